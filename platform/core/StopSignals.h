// StopSignals: SIGTERM, SIGINT and SIGHUP end the process the way a quit does. The signal
// handler only writes the signal's number into a pipe (all it may safely do); a watcher thread
// (or the host loop, see `FdWatch`) reads it and posts `quit(signal)` to the main run loop,
// whose road (the application's termination, then the exit, which writes what waits) ends the
// process. When that road has not ended the process within the bound, or a second stop signal
// comes, the watcher writes what waits in the file writer (bounded as well) and ends the
// process at once with status 128 + the signal's number.
// Thread rule: `install` once, from any thread; `quit` runs on the main thread.
#pragma once

#include <chrono>
#include <functional>

namespace core::stopsignals {

struct Bounds {
    // From the first signal until the watcher ends the process itself: longer than the quit's
    // own wait for requests still running (5 s), so that the road normally ends the process.
    std::chrono::milliseconds road{10000};
    // The watcher's own flush of what waits.
    std::chrono::milliseconds flush{3000};
};

// A host loop that watches a file descriptor on the main thread (the window's GLib loop):
// `readable` is to be called there whenever `fd` is readable, for as long as it returns true.
using FdWatch = std::function<void(int fd, std::function<bool()> readable)>;

// False when the pipe or the watcher could not be made (the signals keep their default).
// With `watch`, no thread waits for a signal: the host loop notices the first one, posts the
// quit and only then starts the watcher that bounds the road (every thread counts against a
// user's process limit, and GLib ends the process when one of its own cannot be made). A
// second signal before the first was noticed ends the process at once.
bool install(std::function<void(int signal)> quit, Bounds bounds = {}, FdWatch watch = {});

}  // namespace core::stopsignals
