#pragma once

#include <functional>
#include <memory>

// Work that runs on another thread while the caller goes on: on the one thread the process keeps
// for such work when it is free, else on a thread of its own. Join(), or the object's end, waits
// for it to be done. Once the kept thread has done a piece of work it waits a moment for the next
// before it sleeps: a job done in several steps, each split over two cores (see SideBySide), then
// does not wait at every step for a new thread to start, which takes a millisecond or more where
// the system runs virtualised.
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
