// Programs the client starts for the user (the browser, mail or telephone program behind an
// opened address) start as the desktop's launcher would start them: with what the user started
// the client with, not with what the client set for itself and its web engine, and holding
// nothing of the client.
//
// At its start the client changes its own environment, limits and signals: its web engine's
// processes, which inherit them, stay out of the real-time scheduling classes
// (platform/render/RealTimeRoads.h), GDK draws without GL, a library ignores SIGPIPE, the stop
// signals are caught. What the process was started with is recorded here before any of that:
// every signal's disposition (ignored or not) and the signal mask (`recordStart`, first thing in
// main), and each variable and limit before the client changes it (`setVariable`, the one road
// by which the client changes its environment, and `keepLimit`).
//
// A program started through `spawn` gets that start state back: every recorded variable as it
// was (set to its value, or left out) with the rest of the environment as it is now, every
// recorded limit, every signal ignored or at its default as at the start, the start's signal
// mask, and descriptors 0, 1 and 2 only. The start copies nothing of the client: the child
// shares the caller's memory until the program runs (as posix_spawn and GLib's spawn do), the
// caller waits only for the program's exec, and no pthread_atfork handler runs. Between the
// start and the exec the child makes only system calls. The engine's processes, started by the
// engine from the client's own environment, keep what the client set.
//
// Thread rule: `recordStart`, `setVariable` and `keepLimit` are called at the start, before
// other threads read the environment; `spawn` and `environment` may be called from any thread.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace core::userprograms {

// Records every signal's disposition and the calling thread's signal mask as they are now;
// the first record holds. Without a record a started program gets every signal at its
// default and none blocked.
void recordStart();

// The client's own change of its environment: records `name` as it is now (its value, or that
// it is not set; the first record of a name holds), then sets it to `value` (kept as it is when
// it is set and `overwrite` is false). False when the environment refused it.
bool setVariable(const std::string& name, const std::string& value, bool overwrite = true);

// Records the resource limit `resource` (RLIMIT_…) as it is now; the first record holds.
void keepLimit(int resource);

// The environment a program started for the user gets: the process's environment now, with
// each recorded variable as it was recorded ("NAME=value" entries).
std::vector<std::string> environment();

// Starts `argv[0]` with the arguments `argv`, the environment above and the start state; a
// name without '/' is looked up on PATH as execvp looks it up (a folder in which the name is
// no program it may run, such as a folder of that name, is passed over; a file without a
// start line runs under /bin/sh). Returns once the program runs: its pid, or -1 when it could
// not be started (not found or not executable, no process to be had), with nothing left to
// reap. The caller reaps the child.
pid_t spawn(const std::vector<std::string>& argv);

// Forgets every record (tests).
void resetForTesting();

}  // namespace core::userprograms
