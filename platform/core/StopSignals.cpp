#include "platform/core/StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Background.h"
#include "platform/core/FileWriter.h"
#include "platform/core/RunLoop.h"

namespace core::stopsignals {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The last bound's timer signal. The client has no other use for it: libcurl, which would
// take it for its name look-ups, is told not to (CURLOPT_NOSIGNAL).
constexpr int kBoundSignal = SIGALRM;

int gPipe[2] = {-1, -1};
// Set once a thread waits for the road's bound.
std::atomic<bool> gBounded{false};
std::atomic<int> gSignals{0};
// When the first signal came (CLOCK_MONOTONIC, ns), and the status the last bound ends with.
std::atomic<std::int64_t> gFirstAt{0};
std::atomic<int> gEndStatus{0};
// The last bound: made at install, armed by the handler.
timer_t gTimer{};
std::atomic<bool> gTimerMade{false};
std::int64_t gRoadNs = 0;
std::int64_t gFlushNs = 0;

std::int64_t nanos(const timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::int64_t monotonicNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return nanos(now);
}

// Async-signal-safe: the timer's expiry `ns` from now.
void armBound(std::int64_t ns) {
    itimerspec when{};
    ns = std::max<std::int64_t>(ns, 1);
    when.it_value.tv_sec = time_t(ns / 1000000000);
    when.it_value.tv_nsec = long(ns % 1000000000);
    ::timer_settime(gTimer, 0, &when, nullptr);
}

extern "C" void onStopSignal(int signal) {
    const int saved = errno;
    const int before = gSignals.fetch_add(1);
    if (before == 0) {
        gFirstAt.store(monotonicNow());
        gEndStatus.store(128 + signal);
        if (gTimerMade.load()) armBound(gRoadNs + gFlushNs);
        // The writer's thread puts what waits in place now, whether or not the main loop ever
        // turns again to take the quit's road.
        FileWriter::stopSignalled();
    } else if (!gTimerMade.load() && !gBounded.load()) {
        // Nothing would bound the road: a second signal ends the process at once, as the
        // signal's default would.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    } else if (before == 1 && gTimerMade.load()) {
        // The flush after a second signal: the last bound comes forward, never goes back.
        itimerspec left{};
        const bool armed = ::timer_gettime(gTimer, &left) == 0 && nanos(left.it_value) > 0;
        if (!armed || nanos(left.it_value) > gFlushNs) {
            gEndStatus.store(128 + signal);
            armBound(gFlushNs);
        }
    }
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe means signals are already waiting: this one adds nothing.
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

// The last bound passed: the process ends here, whatever its threads are doing.
extern "C" void onBoundPassed(int signal) {
    const int status = gEndStatus.load();
    if (status == 0) {  // not our timer's: the signal's default
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    // Formatted by hand: no formatting function may be called here.
    const auto say = [](const char* text, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(STDERR_FILENO, text, size);
            if (n <= 0) return;
            text += n;
            size -= std::size_t(n);
        }
    };
    const auto sayText = [&](const char* text) { say(text, std::strlen(text)); };
    char number[4] = {};
    const int signalNumber = (status - 128) % 1000;
    const int digits = signalNumber >= 100 ? 3 : signalNumber >= 10 ? 2 : 1;
    for (int i = digits - 1, v = signalNumber; i >= 0; --i, v /= 10) number[i] = char('0' + v % 10);
    sayText("stopping on signal ");
    sayText(number);
    // The files whose newest content is not in place are lost: each is named, as the exit
    // names what it could not write; nothing is said of loss when every change is in place.
    static char unplaced[8192];
    const long length = FileWriter::unplacedForSignal(unplaced, sizeof unplaced);
    if (length < 0) {
        sayText(": its bound passed; what was not written yet may be lost\n");
        ::_exit(status);
    }
    sayText(": its bound passed\n");
    for (long start = 0; start < length;) {
        long end = start;
        while (end < length && unplaced[end] != '\n') ++end;
        sayText("could not write ");
        say(unplaced + start, std::size_t(end - start));
        sayText("; the change is lost\n");
        start = end + 1;
    }
    ::_exit(status);
}

// The next signal's number, waiting at most `bound` (-1: for ever); 0 when none came.
int nextSignal(int bound) {
    for (;;) {
        pollfd readable{gPipe[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, bound);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;
        unsigned char byte = 0;
        const ssize_t n = ::read(gPipe[0], &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return 0;
    }
}

// The road ends the process; past its bound (counted from the first signal), or at a second
// signal, it ends here: what waits is put in place, then flushed for at most `bounds.flush`.
[[noreturn]] void bound(int first, Bounds bounds) {
    const std::int64_t left = gRoadNs - (monotonicNow() - gFirstAt.load());
    const int waitMs = int(std::clamp<std::int64_t>(left / 1000000, 0, 1 << 30));
    const int second = nextSignal(waitMs);
    const int signal = second != 0 ? second : first;
    std::fprintf(stderr, "stopping on signal %d: writing what waits\n", signal);
    FileWriter::shared().flushForExit(bounds.flush);
    ::_exit(128 + signal);
}

void watch(const std::function<void(int)>& quit, Bounds bounds) {
    const int first = nextSignal(-1);
    if (first == 0) return;
    RunLoop::main().post([quit, first] { quit(first); });
    bound(first, bounds);
}

// The host loop noticed the pipe readable (main thread): the first signal starts the bound's
// watcher, when a thread can be made, and takes the quit's road.
bool noticed(const std::function<void(int)>& quit, Bounds bounds) {
    const int first = nextSignal(0);
    if (first == 0) return true;
    try {
        std::thread watcher = background::makeThread([first, bounds] { bound(first, bounds); });
        watcher.detach();
        gBounded.store(true);
    } catch (const std::system_error&) {
        // No thread: the quit's road ends the process, or the last bound's timer does.
    }
    RunLoop::main().post([quit, first] { quit(first); });
    return false;
}

// The timer of the last bound, with its expiry's handler; false when none could be made.
bool makeBoundTimer() {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = kBoundSignal;
    if (::timer_create(CLOCK_MONOTONIC, &event, &gTimer) != 0) return false;
    struct sigaction action {};
    action.sa_handler = &onBoundPassed;
    sigfillset(&action.sa_mask);
    ::sigaction(kBoundSignal, &action, nullptr);
    gTimerMade.store(true);
    return true;
}

}  // namespace

bool install(std::function<void(int)> quit, Bounds bounds, FdWatch hostWatch) {
    if (gPipe[0] >= 0) return false;  // once per process
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    gRoadNs = std::chrono::nanoseconds(bounds.road).count();
    gFlushNs = std::chrono::nanoseconds(bounds.flush).count();
    if (hostWatch) {
        hostWatch(gPipe[0], [quit = std::move(quit), bounds] { return noticed(quit, bounds); });
    } else {
        try {
            std::thread watcher =
                background::makeThread([quit = std::move(quit), bounds] { watch(quit, bounds); });
            watcher.detach();
            gBounded.store(true);
        } catch (const std::system_error&) {
            ::close(gPipe[0]);
            ::close(gPipe[1]);
            gPipe[0] = gPipe[1] = -1;
            return false;
        }
    }
    // Without a timer (the process's timers used up) the watcher alone bounds the road.
    makeBoundTimer();
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    // One handler at a time on a thread: a second signal never interrupts the first's arming.
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
    return true;
}

}  // namespace core::stopsignals
