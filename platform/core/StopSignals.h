// StopSignals: SIGTERM, SIGINT and SIGHUP end the process the way a quit does. The signal
// handler writes the signal's number into a pipe and arms the process's last bound, nothing
// else (all it may safely do); a watcher thread (or the host loop, see `FdWatch`) reads the
// pipe and posts `quit(signal)` to the main run loop, whose road (the application's
// termination, then the exit, which writes what waits) ends the process. When that road has not
// ended the process `road` after the first signal, or a second stop signal comes, the watcher
// puts what waits in the file writer in place and flushes it for at most `flush`
// (`FileWriter::flushForExit`), then ends the process with status 128 + the signal's number.
// Whatever the process is doing meanwhile (a main thread that never turns, no watcher, a flush
// that does not return), it ends `road` + `flush` after the first signal, or `flush` after the
// second, at the latest: the first signal's handler arms a timer for that moment, which a second
// one brings forward, and the timer's expiry ends the process with the status of the signal that
// set it. The first signal's handler also turns the file writer's thread to putting what waits
// in place at once (`FileWriter::stopSignalled`), so that the timer finds every change in place
// though the main loop never turned; a file whose newest content is not in place by then is
// named as lost, and nothing is said of loss when none was.
// Thread rule: `install` once, from any thread; `quit` runs on the main thread.
#pragma once

#include <chrono>
#include <functional>

namespace core::stopsignals {

struct Bounds {
    // From the first signal until the watcher ends the process itself: longer than the quit's
    // own wait for requests still running (5 s), so that the road normally ends the process.
    std::chrono::milliseconds road{10000};
    // The watcher's own flush of what waits, once the files are in place.
    std::chrono::milliseconds flush{3000};
};

// A host loop that watches a file descriptor on the main thread (the window's GLib loop):
// `readable` is to be called there whenever `fd` is readable, for as long as it returns true.
using FdWatch = std::function<void(int fd, std::function<bool()> readable)>;

// False when the pipe or the watcher could not be made (the signals keep their default).
// With `watch`, no thread waits for a signal: the host loop notices the first one, posts the
// quit and only then starts the watcher that bounds the road (every thread counts against a
// user's process limit, and GLib ends the process when one of its own cannot be made). The
// bounds still count from the signal itself, however late the loop notices it; a second signal
// that comes first is taken by that watcher at once. Without a timer (none could be made), the
// watcher alone bounds the road.
bool install(std::function<void(int signal)> quit, Bounds bounds = {}, FdWatch watch = {});

}  // namespace core::stopsignals
