#include "platform/SecondCore.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// Work beside the caller runs on another thread and is done once joined, or once its object is
// given new work or goes; a second one while the first runs gets a thread of its own.
TEST(CWorkBeside, RunsBesideTheCallerUntilJoined)
{
    std::atomic<int> nDone{0};
    std::atomic<bool> bGo{false};
    std::thread::id firstThread, secondThread;
    {
        CWorkBeside first([&] {
            firstThread = std::this_thread::get_id();
            while (!bGo) // holds the kept thread until the second has started
                std::this_thread::yield();
            ++nDone;
        });
        CWorkBeside second([&] {
            secondThread = std::this_thread::get_id();
            bGo = true;
            ++nDone;
        });
        second.Join();
        EXPECT_GE(nDone.load(), 1);
        first = CWorkBeside([&] { nDone += 10; }); // waits for the first work before it starts this one
        EXPECT_GE(nDone.load(), 2);
    }
    EXPECT_EQ(nDone, 12);
    EXPECT_NE(firstThread, std::this_thread::get_id());
    EXPECT_NE(secondThread, std::this_thread::get_id());
    EXPECT_NE(firstThread, secondThread);

    CWorkBeside none;
    none.Join(); // nothing to wait for
}
} // namespace
