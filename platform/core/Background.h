// Background: work on threads of its own that touches the process's shared state (the
// stores, the settings, the session, the home folder) and so must not outlive it. Each piece
// of work is counted: the client's exit and a test's end wait for them (`drain`), and a
// process that exits without draining still waits for them, bounded, before its static state
// is destroyed.
// Thread rule: `run`, `keepWorkersReady` and `running` from any thread; `drain` on the main thread only (it runs
// the main loop, so that work handing its result over with `postAndWait` can end).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace core::background {

// Runs `work` on a worker thread: a waiting one, else a new one (which, its work done, waits a
// while for more); when none waits and no thread can be made it throws (std::system_error)
// and the work is neither run nor counted.
void run(std::function<void()> work);
// Makes workers ahead, so that at least `count` wait for work: `run` hands work to a waiting
// worker and starts no thread then. A thread about to load a library calls it first, so that
// work started while the library loads does not wait on the dynamic loader's lock to start a
// thread. A worker that waits long for work ends; workers that cannot be made are left out.
void keepWorkersReady(std::size_t count);
// Tests of the callers' failure paths: the next `runs` calls of `run` throw as when no thread
// can be made (0: none).
void failNextRunsForTesting(std::size_t runs);
// How many pieces of work are still running.
std::size_t running();
// Runs the main loop until no work runs, at most `limit`; false when some still runs then.
bool drain(std::chrono::milliseconds limit);

}  // namespace core::background
