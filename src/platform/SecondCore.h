#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// One thread kept for work that runs beside the calling thread's (see SideBySide). Once it has
// done a piece of work it waits a moment for the next before it sleeps: a job done in several
// steps, each split over two cores, then does not wait at every step for a new thread to start,
// which takes a millisecond or more where the system runs virtualised.
namespace SecondCore
{
// Starts run(pArg) on the kept thread, started at the first call, and sets nTicket for Wait. False,
// and nothing run, while it is busy with other work or when no thread can be had. The thread is
// free again as soon as run returns. REQUIRES: run does not throw.
bool Start(void (*run)(void*), void* pArg, std::uint64_t& nTicket);
// Returns once the work Start gave this ticket is done.
void Wait(std::uint64_t nTicket);
} // namespace SecondCore

// Work that runs on another thread while the caller goes on: on the kept thread when it is free,
// else on a thread of its own. Join(), or the object's end, waits for it to be done.
class CWorkBeside
{
  public:
    CWorkBeside();
    // Starts the work. Throws std::system_error when no thread can be had, as std::thread does.
    // REQUIRES: work does not throw.
    explicit CWorkBeside(std::function<void()> work);
    CWorkBeside(CWorkBeside&& other) noexcept;
    CWorkBeside& operator=(CWorkBeside&& other) noexcept;
    ~CWorkBeside();

    // Waits until the work is done; nothing to wait for afterwards.
    void Join();

  private:
    struct Running;
    std::unique_ptr<Running> m_pRunning; // where the kept thread finds the work: it never moves
};
