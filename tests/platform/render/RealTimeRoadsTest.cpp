// Closing the roads to a real-time scheduling class, played in a fresh copy of the program
// (it changes the process for good): afterwards neither the process's threads nor a program it
// starts can enter SCHED_RR or SCHED_FIFO, whether the process ran as root or with a raised
// RLIMIT_RTPRIO, and the system bus, where RealtimeKit would be asked, is out of reach even
// when one listens.
#include "platform/render/RealTimeRoads.h"

#include "tests/support/CaseCopy.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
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
    EXPECT_EQ(limit.rlim_max, 0u);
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

}  // namespace
