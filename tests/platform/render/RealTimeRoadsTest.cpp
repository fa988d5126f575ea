// Closing the roads to a real-time scheduling class, played in a fresh copy of the program
// (it changes the process for good): afterwards neither the process's threads nor a program it
// starts as the web engine does can enter SCHED_RR or SCHED_FIFO, whether the process ran as
// root or with a raised RLIMIT_RTPRIO, and the system bus, where RealtimeKit would be asked, is
// out of reach even when one listens. A program the client opens for the user (the system
// opener's xdg-open) starts as the client was started and holds nothing of it.
#include "platform/render/RealTimeRoads.h"

#include "platform/core/RunLoop.h"
#include "platform/core/SystemHooks.h"
#include "platform/render/ProcessStart.h"
#include "tests/support/CaseCopy.h"
#include "tests/support/StartedPrograms.h"
#include "tests/support/TestFiles.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kCopy = "REALTIME_ROADS_TEST_COPY";

// The calling thread asks for SCHED_RR; the error number (0: granted).
int askForRoundRobin() {
    sched_param param{};
    param.sched_priority = 5;
    return pthread_setschedparam(pthread_self(), SCHED_RR, &param);
}

// A program started now asks for SCHED_RR for itself: its exit status (0: granted).
int programAsksForRoundRobin() {
    std::vector<std::string> args = {"chrt", "--rr", "5", "true"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "chrt", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RealTimeRoads, NoThreadNorStartedProgramEntersARealTimeClassAndNoBusIsReached) {
    if (std::getenv(kCopy) == nullptr) {
        using namespace std::chrono_literals;
        const auto status = testsupport::runCaseInFreshCopy({std::string(kCopy) + "=1"}, 120s);
        ASSERT_TRUE(status) << "the copy never ended";
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << "the copy's case failed (its output is above)";
        return;
    }
    // A limit raised as far as the process may (root with CAP_SYS_RESOURCE: any), so that a
    // raised limit's road is open beside root's capability.
    rlimit raised{};
    ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &raised), 0);
    raised.rlim_cur = raised.rlim_max;
    if (raised.rlim_max < 50) {
        const rlimit fifty{50, 50};
        if (setrlimit(RLIMIT_RTPRIO, &fifty) != 0) setrlimit(RLIMIT_RTPRIO, &raised);
    } else {
        setrlimit(RLIMIT_RTPRIO, &raised);
    }
    rlimit started{};
    ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &started), 0);

    // A system bus of the desktop session's kind: a socket that listens.
    const std::string folder = testing::TempDir() + "realtime-roads-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder + "/system_bus_socket";
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1), 0);

    const auto roads = render::realtime::closeRoads();
    EXPECT_TRUE(roads.priorityLimitClosed);
    EXPECT_TRUE(roads.capabilityClosed);
    EXPECT_TRUE(roads.busClosed);

    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, 0u);
    EXPECT_EQ(limit.rlim_max, started.rlim_max);  // kept for the programs opened for the user
    EXPECT_EQ(askForRoundRobin(), EPERM);
    int fromThread = 0;
    std::thread([&] { fromThread = askForRoundRobin(); }).join();
    EXPECT_EQ(fromThread, EPERM);
    EXPECT_NE(programAsksForRoundRobin(), 0);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);

    // RealtimeKit is asked on the system bus: the address GLib finds for it leads to no
    // socket, and the listening one heard nothing.
    GError* error = nullptr;
    gchar* bus = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    ASSERT_NE(bus, nullptr);
    GIOStream* stream = g_dbus_address_get_stream_sync(bus, nullptr, nullptr, &error);
    EXPECT_EQ(stream, nullptr) << bus;
    if (stream != nullptr) g_object_unref(stream);
    if (error != nullptr) g_error_free(error);
    g_free(bus);
    EXPECT_LT(accept(listener, nullptr, nullptr), 0);
    EXPECT_EQ(errno, EAGAIN);
    close(listener);
    unlink(socketPath.c_str());
    rmdir(folder.c_str());
    EXPECT_STREQ(std::getenv("WEBKIT_USE_PORTAL"), "0");
}

// How the client was started: the system bus address, WEBKIT_USE_PORTAL and GDK_GL (nullptr:
// not set), RLIMIT_RTPRIO (raised to soft 10, hard 50 where the process may; else as it is) and
// whether SIGHUP was ignored (as nohup starts a program).
struct StartState {
    const char* name;
    const char* bus;
    const char* portal;
    const char* gl;
    bool raiseLimit;
    bool hangUpIgnored;
};
const StartState kStarts[] = {
    {"bus address, no portal or GL setting, SIGHUP ignored",
     "unix:path=/run/dbus/system_bus_socket", nullptr, nullptr, true, true},
    {"no bus address, portal and GL set", nullptr, "1", "always", false, false},
};

constexpr const char* kOpenerCopy = "REALTIME_ROADS_OPENER_ROW";

// What a started program saw, as the stand-in opener below records it: "bus=…", "portal=…",
// "gl=…" ("<none>" when not set) and "rtprio=SOFT HARD", under a line "program=ARG".
std::string seen(const std::string& record, const std::string& argument) {
    const auto start = record.find("program=" + argument + "\n");
    if (start == std::string::npos) return {};
    const auto end = record.find("end\n", start);
    return end == std::string::npos ? std::string() : record.substr(start, end - start);
}

std::string expectedSight(const std::string& argument, const char* bus, const char* portal,
                          const char* gl, const rlimit& limit) {
    std::ostringstream s;
    s << "program=" << argument << "\nbus=" << (bus ? bus : "<none>")
      << "\nportal=" << (portal ? portal : "<none>") << "\ngl=" << (gl ? gl : "<none>")
      << "\nrtprio=" << limit.rlim_cur << " " << limit.rlim_max << "\n";
    return s.str();
}

// The client's process start, then what it and its libraries change later (the stop signals
// caught, SIGPIPE ignored by GIO's sockets, connections and files open without close-on-exec),
// then the system opener: the opened program starts as the client was started and holds
// descriptors 0 to 2 only, found on PATH past a folder named as it is; a program started as
// the engine starts its processes keeps every road closed.
TEST(RealTimeRoads, AProgramOpenedForTheUserStartsAsTheClientWasStarted) {
    if (std::getenv(kOpenerCopy) == nullptr) {
        using namespace std::chrono_literals;
        for (std::size_t row = 0; row < std::size(kStarts); ++row) {
            SCOPED_TRACE(kStarts[row].name);
            const auto status = testsupport::runCaseInFreshCopy(
                {std::string(kOpenerCopy) + "=" + std::to_string(row)}, 120s);
            ASSERT_TRUE(status) << "the copy never ended";
            ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
            EXPECT_EQ(WEXITSTATUS(*status), 0) << "the copy's case failed (its output is above)";
        }
        return;
    }
    const StartState& start = kStarts[std::atoi(std::getenv(kOpenerCopy))];
    const auto setOrUnset = [](const char* name, const char* value) {
        return value ? setenv(name, value, 1) : unsetenv(name);
    };
    ASSERT_EQ(setOrUnset("DBUS_SYSTEM_BUS_ADDRESS", start.bus), 0);
    ASSERT_EQ(setOrUnset("WEBKIT_USE_PORTAL", start.portal), 0);
    ASSERT_EQ(setOrUnset("GDK_GL", start.gl), 0);
    if (start.raiseLimit) {
        const rlimit raised{10, 50};
        setrlimit(RLIMIT_RTPRIO, &raised);  // as far as the process may
    }
    rlimit started{};
    ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &started), 0);
    if (start.hangUpIgnored) signal(SIGHUP, SIG_IGN);

    // A stand-in for xdg-open (and for an engine process below) that records what it started
    // with; opened for the user, it then becomes a program that stays (its exec: the opener's
    // process is the program's).
    testsupport::TempDir bin("realtime-opener");
    const auto record = bin.path() / "record";
    const auto tool = bin.path() / "xdg-open";
    testsupport::writeFile(
        tool, "#!/bin/sh\n{ printf 'program=%s\\nbus=%s\\nportal=%s\\ngl=%s\\n' \"$1\" "
              "\"${DBUS_SYSTEM_BUS_ADDRESS-<none>}\" \"${WEBKIT_USE_PORTAL-<none>}\" "
              "\"${GDK_GL-<none>}\"\n"
              "  awk '/^Max realtime priority/ {print \"rtprio=\" $4 \" \" $5}' /proc/$$/limits\n"
              "  echo end; } >> \"" + record.string() + "\"\n"
              "[ \"$1\" = engine ] && exit 0\n"
              "exec sleep 600\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    // An earlier folder on PATH holds a folder of the opener's name, which a search passes over.
    testsupport::TempDir earlier("realtime-opener-folder");
    std::filesystem::create_directories(earlier.path() / "xdg-open");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ASSERT_EQ(setenv("PATH", (earlier.path().string() + ":" + bin.path().string() + ":" + path).c_str(), 1), 0);

    // How the client was started, as the programs it opens are to see it.
    const std::string self = "/proc/thread-self/status";
    const std::string ignoredAtStart = testsupport::statusLine(self, "SigIgn");
    const std::string blockedAtStart = testsupport::statusLine(self, "SigBlk");

    render::prepareProcess();
    // What the client and its libraries change afterwards.
    struct sigaction caught {};
    caught.sa_handler = [](int) {};
    for (int s : {SIGHUP, SIGINT, SIGTERM}) sigaction(s, &caught, nullptr);
    g_type_class_unref(g_type_class_ref(G_TYPE_SOCKET));
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_GE(open("/dev/urandom", O_RDONLY), 0);
    ASSERT_NE(testsupport::statusLine(self, "SigIgn"), ignoredAtStart);  // SIGPIPE, at least
    const char* gl = std::getenv("GDK_GL");
    ASSERT_STREQ(gl, start.gl ? start.gl : "disable");

    // The engine's road: a program started from the client's own environment keeps every
    // road closed.
    std::string engine = "engine";
    std::string toolPath = tool.string();
    char* argv[] = {toolPath.data(), engine.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(seen(testsupport::readFile(record), engine),
              expectedSight(engine, render::realtime::kNoSystemBus, "0", gl,
                            rlimit{0, started.rlim_max}));

    // The user's road: the system opener.
    core::SystemHooks::installSystemOpener();
    const std::string url = "https://localhost/page";
    const auto before = testsupport::childrenOf(getpid());
    ASSERT_TRUE(core::SystemHooks::openURL(url));
    // The opener is the child the open started, found among this process's children as soon as
    // the open returns, and ended on every road out of the case. A thread of the opener's own
    // waits to reap it, but it ends only when killed (the stand-in execs a program that stays),
    // so the guard holds it before it can be reaped. Were it to end on its own and be reaped
    // between the look at the children and the hold, the guard would hold no newcomer of its
    // pid: it holds only a child of this process, and nothing else here starts one.
    testsupport::ProgramGuard guard;
    std::vector<pid_t> openers;
    for (const pid_t child : testsupport::childrenOf(getpid()))
        if (!before.contains(child)) {
            guard.addChild(child);
            openers.push_back(child);
        }
    ASSERT_EQ(openers.size(), 1u);
    const pid_t opened = openers.front();
    const std::string program = "/proc/" + std::to_string(opened) + "/status";
    // The opener's program is read once its own start is over, when it sleeps: its loader and
    // locale set-up hold files of their own for a moment after its exec.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] {
            return testsupport::statusLine(program, "Name") == "sleep" &&
                   testsupport::sleepsInItsOwnCall(opened);
        },
        testsupport::startedProgramWait()))
        << "the opened program never slept: " << testsupport::whatItDoes(opened);
    EXPECT_EQ(seen(testsupport::readFile(record), url),
              expectedSight(url, start.bus, start.portal, start.gl, started));
    EXPECT_EQ(testsupport::statusLine(program, "SigIgn"), ignoredAtStart);
    EXPECT_EQ(testsupport::statusLine(program, "SigBlk"), blockedAtStart);
    EXPECT_EQ(testsupport::statusLine(program, "SigCgt"), "0000000000000000");
    EXPECT_EQ(testsupport::descriptorsOf(opened), (std::set<std::string>{"0", "1", "2"}));
    core::SystemHooks::resetForTesting();
    setenv("PATH", path.c_str(), 1);
}

// A wait for the opened program that fails (a `sleep` that never sleeps behind the opener) fails
// within its bound, says what the program was doing, and leaves nothing running.
TEST(RealTimeRoads, AFailedWaitForTheOpenedProgramSaysWhatItDoesAndEndsIt) {
    testsupport::expectAFailedWaitToNameTheProgramAndEndIt(
        "RealTimeRoads.AProgramOpenedForTheUserStartsAsTheClientWasStarted",
        {std::string(kOpenerCopy) + "=0"});
}

}  // namespace
