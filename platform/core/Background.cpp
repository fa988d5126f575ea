#include "platform/core/Background.h"

#include "platform/core/RunLoop.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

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

}  // namespace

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
        switch (failingRun()) {
            case Failure::None:
                break;
            case Failure::NoThread:
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            case Failure::NoMemory:
                throw std::bad_alloc();
        }
        std::thread([work = std::move(work), ended]() mutable {
            work();
            work = nullptr;  // what the work held goes before it counts as ended
            ended();
        }).detach();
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
