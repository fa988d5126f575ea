// Background: work on threads of its own that touches the process's shared state (the
// stores, the settings, the session, the home folder) and so must not outlive it. Each piece
// of work is counted: the client's exit and a test's end wait for them (`drain`), and a
// process that exits without draining still waits for them, bounded, before its static state
// is destroyed.
// Thread rule: `run`, `makeThread`, `keepWorkersReady`, `letWorkersGo` and `running` from any
// thread; `drain` on the main thread only (it runs the main loop, so that work handing its
// result over with `postAndWait` can end).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

namespace core::background {

// Runs `work` on a thread of its own, or on a waiting worker (`keepWorkersReady`); when none
// waits and no thread can be made, whatever the reason (no thread left, no memory for its
// state), it throws std::system_error and the work is neither run nor counted. Callers catch
// that one error.
void run(std::function<void()> work);
// A thread its caller owns (joins or detaches) for work that is not counted: a loop that lives
// as long as its owner, or a wait on something outside the process that the exit must not wait
// for. Fails as `run` does: std::system_error whatever the reason, and `body` never runs.
std::thread makeThread(std::function<void()> body);
// Before a library is loaded on another thread (a thread's start then waits on the dynamic
// loader's lock): makes workers ahead, so that at least `count` wait for work, and keeps every
// worker whose work ends waiting for more, until `letWorkersGo`. `run` hands work to a waiting
// worker and starts no thread then. Workers that cannot be made are left out; a kept worker
// that waits long for work ends all the same.
void keepWorkersReady(std::size_t count);
// The load has ended: waiting workers end, and work again ends its thread when it ends.
void letWorkersGo();
// How a run fails in tests: as when the system has no thread left (std::system_error from
// the thread's making) or no memory for the thread's state (std::bad_alloc).
enum class Failure { None, NoThread, NoMemory };
// Tests of the callers' failure paths: the next `runs` calls of `run` or `makeThread` fail to
// start their thread as `how` says (0: none).
void failNextRunsForTesting(std::size_t runs, Failure how = Failure::NoThread);
// How many pieces of work are still running.
std::size_t running();
// Runs the main loop until no work runs, at most `limit`; false when some still runs then.
bool drain(std::chrono::milliseconds limit);

}  // namespace core::background
