#include "platform/core/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace core {

namespace {
// Made at its first use, so that a static initialiser of another file may already name the
// main thread (the test programs do).
std::atomic<std::thread::id>& mainThread() {
    static std::atomic<std::thread::id> id{};
    return id;
}
constexpr std::chrono::milliseconds kMinRepeatInterval{1};
}  // namespace

// Shared between the loop's timer table and every handle of the timer.
struct Timer::State {
    RunLoop::Impl* loop = nullptr;
    std::chrono::milliseconds interval{0};
    bool repeats = false;
    // Guarded by the loop's mutex.
    bool valid = true;
    bool scheduled = false;
    RunLoop::Clock::time_point due{};
    std::uint64_t seq = 0;
    // Shared so that a callback that invalidates its own timer keeps running safely.
    std::shared_ptr<Timer::Callback> callback;
    // The handle given out by scheduleTimer, passed to the callback while it lives.
    std::weak_ptr<Timer> handle;
};

struct RunLoop::Impl {
    using Key = std::pair<Clock::time_point, std::uint64_t>;

    mutable std::mutex mutex;
    std::condition_variable cv;
    std::deque<Task> tasks;
    std::map<Key, std::shared_ptr<Timer::State>> timers;
    std::uint64_t nextSeq = 0;
    std::function<void()> waker;
    std::atomic<bool> stopped{false};
    int runDepth = 0;  // nested run() calls (main thread only)
    bool onlyLooked = false;  // the running task said so (main thread only)

    void wake() {
        std::function<void()> w;
        {
            std::lock_guard lock(mutex);
            w = waker;
        }
        cv.notify_all();
        if (w) w();
    }

    // Caller holds the mutex.
    void insertLocked(const std::shared_ptr<Timer::State>& s, Clock::time_point due) {
        s->due = due;
        s->seq = nextSeq++;
        s->scheduled = true;
        timers.emplace(Key{s->due, s->seq}, s);
    }

    // Caller holds the mutex.
    void removeLocked(Timer::State& s) {
        if (!s.scheduled) return;
        timers.erase(Key{s.due, s.seq});
        s.scheduled = false;
    }
};

// ---- Timer ----

void Timer::invalidate() {
    std::shared_ptr<Callback> drop;
    {
        std::lock_guard lock(state_->loop->mutex);
        state_->valid = false;
        state_->loop->removeLocked(*state_);
        drop = std::move(state_->callback);
    }
    // `drop` releases the callback (and what it captured) outside the lock.
}

bool Timer::isValid() const {
    std::lock_guard lock(state_->loop->mutex);
    return state_->valid;
}

std::chrono::milliseconds Timer::interval() const {
    return state_->interval;
}

bool Timer::repeats() const {
    return state_->repeats;
}

void Timer::fire() {
    std::shared_ptr<Callback> cb;
    {
        std::lock_guard lock(state_->loop->mutex);
        if (!state_->valid) return;
        cb = state_->callback;
    }
    if (!state_->repeats) invalidate();
    if (cb && *cb) (*cb)(*this);
}

// ---- RunLoop ----

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}
RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
    // Never destroyed: workers may still post while the process exits.
    static RunLoop* loop = [] {
        std::thread::id none{};
        mainThread().compare_exchange_strong(none, std::this_thread::get_id());
        return new RunLoop();
    }();
    return *loop;
}

bool RunLoop::isMainThread() {
    return mainThread().load() == std::this_thread::get_id();
}

void RunLoop::adoptCurrentThreadAsMain() {
    mainThread().store(std::this_thread::get_id());
}

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->tasks.push_back(std::move(task));
    }
    impl_->wake();
}

void RunLoop::postAndWait(Task task) {
    if (isMainThread()) {
        task();
        return;
    }
    struct Done {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    post([task = std::move(task), done] {
        // Releases the waiting worker even when the task throws.
        struct Signal {
            Done& d;
            ~Signal() {
                std::lock_guard lock(d.m);
                d.done = true;
                d.cv.notify_all();
            }
        } signal{*done};
        task();
    });
    std::unique_lock lock(done->m);
    done->cv.wait(lock, [&] { return done->done; });
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(std::chrono::milliseconds interval, bool repeats,
                                              Timer::Callback callback) {
    auto state = std::make_shared<Timer::State>();
    state->loop = impl_.get();
    if (interval.count() < 0) interval = std::chrono::milliseconds(0);
    if (repeats && interval < kMinRepeatInterval) interval = kMinRepeatInterval;
    state->interval = interval;
    state->repeats = repeats;
    state->callback = std::make_shared<Timer::Callback>(std::move(callback));
    auto handle = std::shared_ptr<Timer>(new Timer(state));
    state->handle = handle;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->insertLocked(state, Clock::now() + interval);
    }
    impl_->wake();
    return handle;
}

std::shared_ptr<Timer> RunLoop::after(std::chrono::milliseconds delay, Task task) {
    return scheduleTimer(delay, false, [task = std::move(task)](Timer&) { task(); });
}

void RunLoop::run() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->runDepth;
        impl_->stopped = false;
    }
    while (!impl_->stopped) runOnce(std::chrono::milliseconds(100));
    std::lock_guard lock(impl_->mutex);
    --impl_->runDepth;
    impl_->stopped = false;
}

void RunLoop::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->runDepth == 0) return;  // nothing to stop
        impl_->stopped = true;
    }
    impl_->wake();
}

int RunLoop::runOnce(std::chrono::milliseconds maxWait) {
    Impl& d = *impl_;
    std::deque<Task> tasks;
    std::vector<std::shared_ptr<Timer::State>> due;
    {
        std::unique_lock lock(d.mutex);
        auto anythingDue = [&] {
            if (!d.tasks.empty() || d.stopped) return true;
            return !d.timers.empty() && d.timers.begin()->first.first <= Clock::now();
        };
        if (!anythingDue() && maxWait.count() > 0) {
            const auto deadline = Clock::now() + maxWait;
            while (!anythingDue()) {
                auto wakeAt = deadline;
                if (!d.timers.empty()) wakeAt = std::min(wakeAt, d.timers.begin()->first.first);
                if (Clock::now() >= deadline) break;
                d.cv.wait_until(lock, wakeAt);
                if (Clock::now() >= deadline) break;
            }
        }
        tasks.swap(d.tasks);
        // Timers due now, in due order (equal times in scheduling order). A repeating
        // timer is re-inserted for its next time, so it fires at most once per turn.
        const auto now = Clock::now();
        while (!d.timers.empty() && d.timers.begin()->first.first <= now) {
            auto s = d.timers.begin()->second;
            d.timers.erase(d.timers.begin());
            s->scheduled = false;
            due.push_back(s);
            if (s->repeats) {
                auto next = s->due + s->interval;
                if (next <= now) next = now + s->interval;  // skip missed firings
                d.insertLocked(s, next);
            }
        }
    }

    int ran = 0;
    // Runs one task or timer and counts it unless it only looked (kept across a nested turn).
    auto runCounted = [&d, &ran](const std::function<void()>& work) {
        const bool outer = d.onlyLooked;
        d.onlyLooked = false;
        work();
        if (!d.onlyLooked) ++ran;
        d.onlyLooked = outer;
    };
    // Timers and tasks that became due in the same turn run in time order would need
    // their post times; tasks were queued before this turn and run first.
    for (auto& t : tasks) runCounted(t);
    for (auto& s : due) {
        std::shared_ptr<Timer::Callback> cb;
        {
            std::lock_guard lock(d.mutex);
            if (!s->valid) continue;  // invalidated by an earlier callback this turn
            cb = s->callback;
            if (!s->repeats) {
                s->valid = false;
                s->callback.reset();
            }
        }
        runCounted([&] {
            if (!cb || !*cb) return;
            if (auto handle = s->handle.lock()) {
                (*cb)(*handle);
            } else {
                Timer temporary(s);
                (*cb)(temporary);
            }
        });
    }
    return ran;
}

void RunLoop::taskOnlyLooked() {
    impl_->onlyLooked = true;
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        if (predicate()) return true;
        const auto now = Clock::now();
        if (now >= deadline) return predicate();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // Wake regularly so that predicates depending on other threads are re-checked.
        runOnce(std::clamp(left, std::chrono::milliseconds(1), std::chrono::milliseconds(10)));
    }
}

std::chrono::milliseconds RunLoop::timeUntilNextTimer() const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->tasks.empty()) return std::chrono::milliseconds(0);
    if (impl_->timers.empty()) return std::chrono::milliseconds::max();
    auto left = impl_->timers.begin()->first.first - Clock::now();
    if (left.count() <= 0) return std::chrono::milliseconds(0);
    // Round up so the host does not wake just before the timer is due.
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

std::size_t RunLoop::oneShotTimersDueWithin(std::chrono::milliseconds horizon) const {
    std::lock_guard lock(impl_->mutex);
    const auto until = Clock::now() + horizon;
    std::size_t n = 0;
    // By due time: the walk ends at the first timer past the horizon.
    for (const auto& [key, state] : impl_->timers) {
        if (key.first > until) break;
        if (!state->repeats) ++n;
    }
    return n;
}

void RunLoop::setWaker(std::function<void()> waker) {
    std::lock_guard lock(impl_->mutex);
    impl_->waker = std::move(waker);
}

}  // namespace core
