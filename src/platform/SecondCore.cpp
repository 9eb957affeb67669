#include "platform/SecondCore.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <pthread.h>
#include <thread>
#include <utility>

namespace
{
// Turns given away before a thread waiting for the other sleeps: a millisecond or two, in which
// the other threads of the process may still have the core.
constexpr int kYieldsBeforeSleep = 2000;

// Returns once counter holds at least nWanted.
void AwaitCount(const std::atomic<std::uint64_t>& counter, std::uint64_t nWanted)
{
    std::uint64_t nNow = counter.load(std::memory_order_acquire);
    for (int i = 0; nNow < nWanted && i < kYieldsBeforeSleep; ++i)
    {
        std::this_thread::yield();
        nNow = counter.load(std::memory_order_acquire);
    }
    while (nNow < nWanted)
    {
        counter.wait(nNow, std::memory_order_acquire);
        nNow = counter.load(std::memory_order_acquire);
    }
}

// Each piece of work handed over is numbered, from 1 on; the thread counts those it has done.
class CKeptThread
{
  public:
    CKeptThread()
    {
        // A child process made by fork() has no kept thread: its work goes to threads of its own.
        ::pthread_atfork(nullptr, nullptr, [] { s_bForked = true; });
        std::thread([this] { Serve(); }).detach();
    }

    bool Start(void (*run)(void*), void* pArg, std::uint64_t& nTicket)
    {
        bool bBusy = false;
        if (s_bForked || !m_bBusy.compare_exchange_strong(bBusy, true, std::memory_order_acquire))
            return false;
        m_run = run;
        m_pArg = pArg;
        nTicket = m_nHanded.load(std::memory_order_relaxed) + 1;
        m_nHanded.store(nTicket, std::memory_order_release);
        m_nHanded.notify_one();
        return true;
    }

    void Wait(std::uint64_t nTicket) const { AwaitCount(m_nDone, nTicket); }

  private:
    // Never returns: the thread lives as long as the process.
    [[noreturn]] void Serve()
    {
        for (std::uint64_t nNext = 1;; ++nNext)
        {
            AwaitCount(m_nHanded, nNext);
            m_run(m_pArg);
            m_nDone.store(nNext, std::memory_order_release);
            m_nDone.notify_all();
            m_bBusy.store(false, std::memory_order_release);
        }
    }

    static inline bool s_bForked = false; // set only in a child, while it has one thread
    std::atomic<bool> m_bBusy{false};     // work handed over and not done
    std::atomic<std::uint64_t> m_nHanded{0};
    std::atomic<std::uint64_t> m_nDone{0};
    void (*m_run)(void*) = nullptr;
    void* m_pArg = nullptr;
};

// Null when no thread could be started.
CKeptThread* KeptThread()
{
    static CKeptThread* const pKept = []() -> CKeptThread* {
        try
        {
            return new CKeptThread; // never freed: its thread may be waiting as the process ends
        }
        catch (const std::exception&) // no thread or no memory to be had
        {
            return nullptr;
        }
    }();
    return pKept;
}
} // namespace

struct CWorkBeside::Running
{
    std::function<void()> work;
    bool bKept = false; // on the kept thread, with this ticket, else on this thread
    std::uint64_t nTicket = 0;
    std::thread thread;
};

CWorkBeside::CWorkBeside(std::function<void()> work) : m_pRunning(std::make_unique<Running>())
{
    Running& running = *m_pRunning;
    running.work = std::move(work);
    CKeptThread* const pKept = KeptThread();
    running.bKept = pKept != nullptr && pKept->Start([](void* pRunning) { static_cast<Running*>(pRunning)->work(); },
                                                     &running, running.nTicket);
    if (!running.bKept)
        running.thread = std::thread([&running] { running.work(); });
}

CWorkBeside::CWorkBeside() = default;

CWorkBeside::CWorkBeside(CWorkBeside&& other) noexcept = default;

CWorkBeside::~CWorkBeside()
{
    Join();
}

CWorkBeside& CWorkBeside::operator=(CWorkBeside&& other) noexcept
{
    Join();
    m_pRunning = std::move(other.m_pRunning);
    return *this;
}

void CWorkBeside::Join()
{
    if (m_pRunning == nullptr)
        return;
    if (m_pRunning->bKept)
        KeptThread()->Wait(m_pRunning->nTicket);
    else
        m_pRunning->thread.join();
    m_pRunning.reset();
}
