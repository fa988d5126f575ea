// Programs the client starts for the user (the browser, mail or telephone program behind an
// opened address) start with what the user started the client with, not with what the client
// set for itself and its web engine.
//
// At its start the client changes its own environment and limits so that the web engine's
// processes, which inherit them, stay out of the real-time scheduling classes
// (platform/render/RealTimeRoads.h). Before each such change it records here what the process
// was started with: a variable's value or its absence, a resource limit's soft and hard values.
// A program started through `spawn` gets every recorded variable back as it was (set to its
// value, or left out) and every recorded limit back, the rest of the environment as it is now;
// the engine's processes, started by the engine from the client's own environment, keep what
// the client set.
//
// Thread rule: `keepVariable` and `keepLimit` are called at the start, before the change they
// record; `spawn` and `environment` may be called from any thread.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace core::userprograms {

// Records the variable `name` as it is now (its value, or that it is not set). The first
// record of a name holds: a later call records nothing.
void keepVariable(const std::string& name);

// Records the resource limit `resource` (RLIMIT_…) as it is now; the first record holds.
void keepLimit(int resource);

// The environment a program started for the user gets: the process's environment now, with
// each recorded variable as it was recorded ("NAME=value" entries).
std::vector<std::string> environment();

// Starts `argv[0]` (looked up on PATH when it holds no '/') with the arguments `argv` and the
// environment above; in the child, before the program runs, every recorded limit is set back
// and every signal is delivered as the program would have it (caught ones at their default,
// the caller's mask). The child's pid, or -1 when it could not be started (the program not
// found or not executable, no process to be had). The caller reaps the child.
pid_t spawn(const std::vector<std::string>& argv);

// Forgets every record (tests).
void resetForTesting();

}  // namespace core::userprograms
