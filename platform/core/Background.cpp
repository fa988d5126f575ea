#include "platform/core/Background.h"

#include "platform/core/RunLoop.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace core::background {
namespace {

// Never destroyed: work may still end while the process's static state goes.
struct RunningWork {
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t running = 0;
};

std::atomic<std::size_t> gFailingRuns{0};
std::atomic<Failure> gFailingHow{Failure::NoThread};

// Takes one of the runs a test asked to fail, if any is left, and how it fails.
Failure failingRun() {
    std::size_t left = gFailingRuns.load();
    while (left > 0 && !gFailingRuns.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0 ? gFailingHow.load() : Failure::None;
}

// A start that tests made fail throws as the failing start would: no thread left, or no
// memory for the thread's state.
void throwIfFailingForTesting() {
    switch (failingRun()) {
        case Failure::None:
            return;
        case Failure::NoThread:
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        case Failure::NoMemory:
            throw std::bad_alloc();
    }
}

RunningWork& runningWork() {
    static RunningWork* s = new RunningWork;
    return *s;
}

// At exit, before the static objects made so far are destroyed, the work still running is
// given a while to end (it cannot if it waits on the main loop, which no longer turns).
void waitAtExit() {
    auto& s = runningWork();
    std::unique_lock lock(s.mutex);
    s.ended.wait_for(lock, std::chrono::seconds(10), [&] { return s.running == 0; });
}

// While a library loads on another thread, a thread's start waits on the dynamic loader's
// lock; so before such a load, workers are made ahead (`keepWorkersReady`) and, until the
// load has ended (`letWorkersGo`), a worker whose work has ended waits for more instead of
// ending: work handed to a waiting worker starts no thread. Otherwise each piece of work has a
// thread of its own that ends with it. Never destroyed: workers may still wait while the
// process's static state goes.
struct IdleWorkers {
    std::mutex mutex;
    std::condition_variable handed;
    std::deque<std::function<void()>> jobs;  // handed over, not yet taken (at most `waiting`)
    std::size_t waiting = 0;                 // workers waiting for a job, or about to
    bool keep = false;                       // between `keepWorkersReady` and `letWorkersGo`
    std::deque<std::function<void()>>* jobsAside = nullptr;  // a forked child's, never run
};

// The longest a kept worker waits for work before its thread ends all the same.
constexpr auto kIdleWorkerLife = std::chrono::seconds(20);

IdleWorkers& idleWorkers() {
    static IdleWorkers* s = [] {
        // A forked child has none of its parent's workers: it makes its own. The pool's lock
        // is held across the fork, so the child finds the pool as it stood.
        pthread_atfork([] { idleWorkers().mutex.lock(); }, [] { idleWorkers().mutex.unlock(); },
                       [] {
                           auto& pool = idleWorkers();
                           pool.waiting = 0;
                           pool.keep = false;
                           // The jobs were handed to the parent's workers; the child keeps
                           // them aside, never destroyed (what they hold may be locked by
                           // those threads).
                           if (!pool.jobs.empty()) {
                               pool.jobsAside =
                                   new std::deque<std::function<void()>>(std::move(pool.jobs));
                               pool.jobs.clear();
                           }
                           pool.mutex.unlock();
                       });
        return new IdleWorkers;
    }();
    return *s;
}

// Hands `job` to a waiting worker; false when none waits for one.
bool handToIdleWorker(std::function<void()>& job) {
    auto& pool = idleWorkers();
    {
        std::lock_guard lock(pool.mutex);
        if (pool.waiting <= pool.jobs.size()) return false;
        pool.jobs.push_back(std::move(job));
    }
    pool.handed.notify_one();
    return true;
}

// A worker's thread: its first job (if any), then, while workers are kept, the jobs handed to
// it. A worker made ahead counts as waiting from its making.
void workerLoop(std::function<void()> job) {
    auto& pool = idleWorkers();
    std::unique_lock lock(pool.mutex, std::defer_lock);
    if (job) {
        job();
        job = nullptr;
        lock.lock();
        if (!pool.keep) return;
        ++pool.waiting;
    } else {
        lock.lock();
    }
    for (;;) {
        pool.handed.wait_for(lock, kIdleWorkerLife,
                             [&] { return !pool.jobs.empty() || !pool.keep; });
        if (pool.jobs.empty()) break;  // let go, or waited too long
        job = std::move(pool.jobs.front());
        pool.jobs.pop_front();
        --pool.waiting;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        if (!pool.keep) return;
        ++pool.waiting;
    }
    --pool.waiting;
}

}  // namespace

void keepWorkersReady(std::size_t count) {
    auto& pool = idleWorkers();
    // Under the lock, so that work is handed only to workers that were made.
    std::lock_guard lock(pool.mutex);
    pool.keep = true;
    while (pool.waiting < pool.jobs.size() + count) {
        // Called from the main loop's callbacks: whatever stops a thread's making (no thread
        // left, no memory for its state) ends the making here, never the caller's callback.
        try {
            switch (failingRun()) {
                case Failure::None:
                    break;
                case Failure::NoThread:
                    return;
                case Failure::NoMemory:
                    throw std::bad_alloc();
            }
            std::thread(workerLoop, std::function<void()>()).detach();
        } catch (...) {
            return;  // as many as could be made
        }
        ++pool.waiting;
    }
}

void letWorkersGo() {
    auto& pool = idleWorkers();
    {
        std::lock_guard lock(pool.mutex);
        pool.keep = false;
    }
    pool.handed.notify_all();
}

void run(std::function<void()> work) {
    static const bool registered = std::atexit(waitAtExit) == 0;
    (void)registered;
    auto& s = runningWork();
    {
        std::lock_guard lock(s.mutex);
        ++s.running;
    }
    const auto ended = [] {
        auto& s = runningWork();
        std::lock_guard lock(s.mutex);
        --s.running;
        s.ended.notify_all();
    };
    try {
        throwIfFailingForTesting();
        std::function<void()> job = [work = std::move(work), ended]() mutable {
            work();
            work = nullptr;  // what the work held goes before it counts as ended
            ended();
        };
        if (!handToIdleWorker(job)) std::thread(workerLoop, std::move(job)).detach();
    } catch (const std::system_error&) {
        // No thread could be made: the work never runs, so it is not waited for (drain and
        // the exit would wait out their limits), and the caller hears of the failure.
        ended();
        throw;
    } catch (...) {
        // Any other failure to start (the thread's state could not be allocated) is the same
        // failure to the caller: one error to handle.
        ended();
        throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
    }
}

std::thread makeThread(std::function<void()> body) {
    try {
        throwIfFailingForTesting();
        return std::thread(std::move(body));
    } catch (const std::system_error&) {
        throw;
    } catch (...) {
        // The thread's state could not be allocated: the same failure to the caller.
        throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
    }
}

void failNextRunsForTesting(std::size_t runs, Failure how) {
    gFailingHow = how;
    gFailingRuns = runs;
}

std::size_t running() {
    auto& s = runningWork();
    std::lock_guard lock(s.mutex);
    return s.running;
}

bool drain(std::chrono::milliseconds limit) {
    return RunLoop::main().runUntil([] { return running() == 0; }, limit);
}

}  // namespace core::background
