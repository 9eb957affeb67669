#include "core/TwoHalves.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Both halves run, the second beside the first on another thread, step after step: the thread kept
// for the second halves is reused, and is free again for the next step.
TEST(SideBySide, RunsBothHalvesAtOnceStepAfterStep)
{
    if (std::thread::hardware_concurrency() == 1)
        GTEST_SKIP() << "one core: both halves run on the calling thread";
    for (int nStep = 0; nStep < 200; ++nStep)
    {
        std::thread::id firstThread, secondThread;
        std::atomic<bool> bSecondStarted{false};
        SideBySide(
            true,
            [&] {
                firstThread = std::this_thread::get_id();
                while (!bSecondStarted) // returns only if the second runs at the same time
                    std::this_thread::yield();
            },
            [&] {
                secondThread = std::this_thread::get_id();
                bSecondStarted = true;
            });
        ASSERT_EQ(firstThread, std::this_thread::get_id());
        ASSERT_NE(secondThread, firstThread);
    }
}

// A step inside a half, or on another thread while one runs, finds the kept thread busy and
// still runs both of its halves side by side.
TEST(SideBySide, NestedAndConcurrentStepsRunWhole)
{
    std::atomic<int> nRan{0};
    const auto step = [&] {
        SideBySide(
            true, [&] { ++nRan; }, [&] { ++nRan; });
    };
    SideBySide(true, step, step);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int n = 0; n < 50; ++n)
                SideBySide(true, step, [&] { ++nRan; });
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nRan, 4 + 4 * 50 * 3);
}

// An exception of either half comes out once both are done, the first half's before the second's,
// and leaves the kept thread free for the next step.
TEST(SideBySide, ThrowsAFaultOfEitherHalfOnceBothAreDone)
{
    struct Case
    {
        bool bFirstThrows, bSecondThrows;
        const char* expected;
    } cases[] = {{true, false, "first"}, {false, true, "second"}, {true, true, "first"}};
    for (const Case& test : cases)
    {
        std::atomic<bool> bFirstDone{false}, bSecondDone{false};
        try
        {
            SideBySide(
                true,
                [&] {
                    bFirstDone = true;
                    if (test.bFirstThrows)
                        throw std::runtime_error("first");
                },
                [&] {
                    bSecondDone = true;
                    if (test.bSecondThrows)
                        throw std::runtime_error("second");
                });
            ADD_FAILURE() << "nothing thrown";
        }
        catch (const std::runtime_error& fault)
        {
            EXPECT_STREQ(fault.what(), test.expected);
        }
        EXPECT_TRUE(bFirstDone && bSecondDone);
    }
    int nSum = 0, nOther = 0;
    SideBySide(
        true, [&] { nSum = 1; }, [&] { nOther = 2; });
    EXPECT_EQ(nSum + nOther, 3);
}

// A child process made by fork() has none of its parent's threads: its steps run whole all the same.
TEST(SideBySide, RunsWholeInAChildProcess)
{
    int nSum = 0;
    SideBySide(
        true, [&] { nSum += 1; }, [&] { nSum += 2; }); // the kept thread is there in this process
    const pid_t child = ::fork();
    if (child == 0)
    {
        std::atomic<int> nRan{0};
        SideBySide(
            true, [&] { ++nRan; }, [&] { ++nRan; });
        ::_exit(nRan == 2 ? 0 : 1);
    }
    int nStatus = 0;
    for (int nWait = 0; nWait < 1000 && ::waitpid(child, &nStatus, WNOHANG) == 0; ++nWait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::waitpid(child, &nStatus, WNOHANG) == 0)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, &nStatus, 0);
        FAIL() << "the child's step never ended";
    }
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    EXPECT_EQ(nSum, 3);
}
} // namespace
