#include "platform/core/Background.h"

#include "platform/core/RunLoop.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace core::background {
namespace {

// Never destroyed: work may still end while the process's static state goes.
struct State {
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t running = 0;
};

State& state() {
    static State* s = new State;
    return *s;
}

// At exit, before the static objects made so far are destroyed, the work still running is
// given a while to end (it cannot if it waits on the main loop, which no longer turns).
void waitAtExit() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    s.ended.wait_for(lock, std::chrono::seconds(10), [&] { return s.running == 0; });
}

}  // namespace

void run(std::function<void()> work) {
    static const bool registered = std::atexit(waitAtExit) == 0;
    (void)registered;
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        ++s.running;
    }
    std::thread([work = std::move(work)]() mutable {
        work();
        work = nullptr;  // what the work held goes before it counts as ended
        auto& s = state();
        std::lock_guard lock(s.mutex);
        --s.running;
        s.ended.notify_all();
    }).detach();
}

std::size_t running() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.running;
}

bool drain(std::chrono::milliseconds limit) {
    return RunLoop::main().runUntil([] { return running() == 0; }, limit);
}

}  // namespace core::background
