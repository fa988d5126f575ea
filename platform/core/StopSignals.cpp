#include "platform/core/StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Background.h"
#include "platform/core/FileWriter.h"
#include "platform/core/RunLoop.h"

namespace core::stopsignals {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int gPipe[2] = {-1, -1};
// Set once a thread waits for the road's bound; until then a second signal ends the process
// at once, as the signal's default would.
std::atomic<bool> gBounded{false};
std::atomic<int> gSignals{0};

extern "C" void onStopSignal(int signal) {
    if (gSignals.fetch_add(1) >= 1 && !gBounded.load()) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe means signals are already waiting: this one adds nothing.
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
    errno = saved;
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

int millis(std::chrono::milliseconds d) {
    return static_cast<int>(std::min<std::chrono::milliseconds::rep>(d.count(), 1 << 30));
}

// The road ends the process; past its bound, or at a second signal, it ends here.
[[noreturn]] void bound(int first, Bounds bounds) {
    const int second = nextSignal(millis(bounds.road));
    const int signal = second != 0 ? second : first;
    std::fprintf(stderr, "stopping on signal %d: writing what waits\n", signal);
    FileWriter::shared().flushFor(bounds.flush);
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
        // No thread: the quit's road alone ends the process, and a second signal at once.
    }
    RunLoop::main().post([quit, first] { quit(first); });
    return false;
}

}  // namespace

bool install(std::function<void(int)> quit, Bounds bounds, FdWatch hostWatch) {
    if (gPipe[0] >= 0) return false;  // once per process
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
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
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
    return true;
}

}  // namespace core::stopsignals
