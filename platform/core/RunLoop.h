// RunLoop: the main thread's loop. Taps, timers, request callbacks and notifications all run
// on it. Workers hand work to it with `post` (fire and forget) or `postAndWait` (the worker
// blocks until the function has run on the main thread).
// Thread rule: `post`, `postAndWait`, `isMainThread` and `wakeUp` may be called from any
// thread; timers are created, fired and invalidated on the main thread; `run`, `runOnce`
// and `runUntil` are called on the main thread only. The main thread is the thread that
// first calls `RunLoop::main()` (tests: the test thread), or the one named by
// `adoptCurrentThreadAsMain()`.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace core {

class RunLoop;

// A one-shot or repeating timer. Fires on the main thread. Invalidate it to stop it; a
// one-shot timer is invalid after it fired. Dropping the last handle does not stop it
// (as the platform's run loop kept its timers): call `invalidate`.
class Timer {
public:
    using Callback = std::function<void(Timer&)>;
    void invalidate();
    bool isValid() const;
    std::chrono::milliseconds interval() const;
    bool repeats() const;
    // Fires now (on the calling main thread), as the platform's `fire` did; a one-shot
    // timer becomes invalid.
    void fire();

private:
    friend class RunLoop;
    struct State;
    explicit Timer(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

class RunLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;

    // The process's main run loop.
    static RunLoop& main();
    static bool isMainThread();
    // Makes the calling thread the main thread (the application entry and tests that run
    // the loop on a thread of their own call this before anything else).
    void adoptCurrentThreadAsMain();

    // Queues `task` to run on the main thread, after the tasks queued before it.
    void post(Task task);
    // Runs `task` on the main thread and returns when it has run. Called on the main
    // thread it runs the task at once.
    void postAndWait(Task task);

    // Schedules a timer on the main loop. `interval` 0 fires on the next turn of the loop.
    std::shared_ptr<Timer> scheduleTimer(std::chrono::milliseconds interval, bool repeats,
                                         Timer::Callback callback);
    // A one-shot timer that runs `task` after `delay` (performSelector:afterDelay:).
    std::shared_ptr<Timer> after(std::chrono::milliseconds delay, Task task);

    // Runs until `stop` is called.
    void run();
    void stop();
    // Runs every task that is due now (posted tasks and timers whose time has come),
    // waiting up to `maxWait` for the first one. Returns the number of tasks run, less those
    // that only looked (`taskOnlyLooked`).
    int runOnce(std::chrono::milliseconds maxWait = std::chrono::milliseconds(0));
    // Called by the running task or timer: it changed nothing, it only looked (a script
    // driver's look at the screen that found its moment not yet come). `runOnce` does not
    // count it, so a host that redraws the window after a turn that ran work
    // (render::GlibRunLoopSource) does not redraw it for a turn of looks alone.
    void taskOnlyLooked();
    // Pumps the loop until `predicate` holds or `timeout` passes; returns the predicate's
    // last value. Tests use this instead of sleeping.
    bool runUntil(const std::function<bool()>& predicate,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

    // The time until the next timer is due (for a host loop such as GLib's that drives this
    // loop); nullopt-like max() when no timer is scheduled.
    std::chrono::milliseconds timeUntilNextTimer() const;
    // One-shot timers still to fire that are due within `horizon` from now: work the program
    // has scheduled for itself (a pause before a request, a delayed step), which a script
    // waiting for rest waits for. Repeating timers never end and are not counted.
    std::size_t oneShotTimersDueWithin(std::chrono::milliseconds horizon) const;
    // A host loop registers a waker that is called (from any thread) when work is posted,
    // so that it can call `runOnce` on the main thread.
    void setWaker(std::function<void()> waker);

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

private:
    RunLoop();
    ~RunLoop();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend class Timer;
};

}  // namespace core
