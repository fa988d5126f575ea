/*
 * Exercises the static, process-wide system hooks: network status, proxy, URL opening and process
 * exit. The fixture resets that shared state around each case and makes the test thread the main
 * one, so run loop waits and notification deliveries happen on it. Handlers stand in for launching
 * a URL and ending the process, a folder laid out like /proc and /sys stands in for the kernel's
 * routing data, and a script on PATH stands in for the desktop's opener. Forced values are checked
 * against measured ones: once a status or a proxy is set by hand, it is the one reported.
 */
#include "platform/core/SystemHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/Background.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "tests/support/TestFiles.h"

using core::NetworkStatus;
using core::SystemHooks;
using namespace std::chrono_literals;

namespace {
class SystemHooksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The run loop and isMainThread go by the adopted thread, so this comes before a case
        // waits on RunLoop::main() or checks the delivery thread.
        core::RunLoop::main().adoptCurrentThreadAsMain();
        SystemHooks::resetForTesting();
    }
    void TearDown() override { SystemHooks::resetForTesting(); }
};
}  // namespace

TEST_F(SystemHooksTest, ReachabilityChangeIsAnnouncedOnTheMainThreadOnlyWhenChanged) {
    std::vector<int> seen;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        SystemHooks::kReachabilityChangedNotification, nullptr, [&](const core::Notification& n) {
            EXPECT_TRUE(core::RunLoop::isMainThread());
            seen.push_back(static_cast<int>(n.userInfo["status"].asInteger()));
        });
    // The status after a reset is already ReachableViaWiFi, so this call must add nothing to
    // `seen`; an announcement here would put a 1 in front of the expected {0, 2}.
    SystemHooks::setReachability(NetworkStatus::ReachableViaWiFi);  // unchanged
    SystemHooks::setReachability(NetworkStatus::NotReachable);
    // The change is made off the main thread, yet the observer must run on it. join() only proves
    // the setter returned; the delivery may still be queued, hence the run loop wait below.
    std::thread([] { SystemHooks::setReachability(NetworkStatus::ReachableViaWWAN); }).join();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return seen.size() == 2; }, 60s));
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    EXPECT_EQ(SystemHooks::reachability(), NetworkStatus::ReachableViaWWAN);
}

TEST_F(SystemHooksTest, ProxyFromEnvironmentAndSettable) {
    struct Case {
        const char* env;
        const char* host;
        // The cases cover what the parser has to strip or fill in: the scheme and the trailing
        // slash, credentials before '@', the brackets around an IPv6 address, and a missing port,
        // which becomes 1080.
        int port;
    } cases[] = {{"http://proxy.example:3128/", "proxy.example", 3128},
                 {"user:pw@10.0.0.1:8080", "10.0.0.1", 8080},
                 {"http://[::1]:9000", "::1", 9000},
                 {"proxy.example", "proxy.example", 1080}};
    const char* saved = std::getenv("http_proxy");
    // Copied because a later setenv may invalidate the pointer getenv returned; after the loop
    // `saved` serves only to tell whether the variable was set.
    std::string savedText = saved ? saved : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        ::setenv("http_proxy", c.env, 1);
        // The variable is read again on this call: each case changes it without a reset in between
        // and expects the new proxy.
        auto p = SystemHooks::systemProxy();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->host, c.host);
        EXPECT_EQ(p->port, c.port);
    }
    if (saved)
        ::setenv("http_proxy", savedText.c_str(), 1);
    else
        ::unsetenv("http_proxy");
    SystemHooks::setSystemProxy(core::ProxySettings{"10.1.1.1", 80});
    EXPECT_EQ(SystemHooks::systemProxy()->host, "10.1.1.1");
    // An empty optional is a setting of its own, meaning no proxy. The environment is already
    // restored here, so on a machine with http_proxy set this must still win over the variable.
    SystemHooks::setSystemProxy(std::nullopt);
    EXPECT_FALSE(SystemHooks::systemProxy());
}

TEST_F(SystemHooksTest, OpenURLOnlyForAllowedSchemesAndRecordsEveryCall) {
    std::vector<std::string> launched;
    SystemHooks::setOpenURLHandler([&](const std::string& u) {
        launched.push_back(u);
        return true;
    });
    struct Case {
        const char* url;
        // Schemes compare without regard to case, so HTTP opens like http. The entry starting with
        // "-n" has no valid scheme and would look like an option to a command-line opener; it is
        // refused, as is the empty string.
        bool opens;
    } cases[] = {{"https://example.com/pay?a=1", true},
                 {"HTTP://example.com", true},
                 {"tel:10086", true},
                 {"mailto:a@b.c", true},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"-n http://x", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(SystemHooks::openURL(c.url), c.opens);
    }
    // Refused calls are recorded too: eight URLs are logged, while the handler sees only the four
    // that may open.
    EXPECT_EQ(SystemHooks::openedURLs().size(), std::size(cases));
    EXPECT_EQ(launched.size(), 4u);
    SystemHooks::allowScheme("itms-apps");
    EXPECT_TRUE(SystemHooks::openURL("itms-apps://store/app"));
}

TEST_F(SystemHooksTest, ExitGoesThroughTheHandler) {
    int code = -1;
    SystemHooks::setExitHandler([&](int c) { code = c; });
    // The call returns here because the handler does; the next line could not run if the process
    // really ended.
    SystemHooks::exitProcess(3);
    EXPECT_EQ(code, 3);
}

namespace {

// A fake kernel tree: one IPv4 table, one IPv6 table and the interfaces' flags and kinds.
struct FakeSystem {
    testsupport::TempDir dir;
    void write(const std::string& relative, const std::string& text) {
        auto path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        testsupport::writeFile(path, text);
    }
    // The flags differ in the lowest bit, which marks the interface as up. An empty devtype leaves
    // out the DEVTYPE line, as for the wired eth0. Calling it again for the same name changes that
    // interface's state between cases.
    void iface(const std::string& name, bool up, const std::string& devtype) {
        write("sys/class/net/" + name + "/flags", up ? "0x1003\n" : "0x1002\n");
        write("sys/class/net/" + name + "/operstate", up ? "up\n" : "down\n");
        write("sys/class/net/" + name + "/uevent",
              "INTERFACE=" + name + "\n" + (devtype.empty() ? "" : "DEVTYPE=" + devtype + "\n"));
    }
};

const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

}  // namespace

TEST_F(SystemHooksTest, ReachabilityIsMeasuredFromTheRouteToTheHost) {
    FakeSystem sys;
    // Wired LAN 192.0.2.0/24 on eth0, mobile broadband default route on wwan0 (down in one
    // case), an IPv6 route for 2001:db8::/32 over wlan0.
    sys.write("proc/net/route", std::string(kRouteHeader) +
                                    "wwan0\t00000000\t01020A0A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
    // The prefix length is hex as well: 20 means 32 bits. 2001:db8::5 shares those bits and goes
    // over wlan0; 2001:db9::5 differs within them and has no route.
    sys.write("proc/net/ipv6_route",
              "20010db8000000000000000000000000 20 00000000000000000000000000000000 00 "
              "00000000000000000000000000000000 00000100 00000001 00000000 00000001 wlan0\n");
    sys.iface("eth0", true, "");
    sys.iface("wlan0", true, "wlan");
    // Set before the first host is given, so that no case is measured against the real machine's
    // routes.
    SystemHooks::setSystemRootForTesting(sys.dir.str());

    struct Case {
        const char* host;
        bool wwanUp;
        NetworkStatus expected;
    } cases[] = {
        {"localhost", false, NetworkStatus::ReachableViaWiFi},
        {"127.0.0.1", false, NetworkStatus::ReachableViaWiFi},
        {"::1", false, NetworkStatus::ReachableViaWiFi},
        {"192.0.2.7", false, NetworkStatus::ReachableViaWiFi},       // LAN route
        {"198.51.100.1", true, NetworkStatus::ReachableViaWWAN},     // default route
        {"service.example", true, NetworkStatus::ReachableViaWWAN},  // name: default route
        {"198.51.100.1", false, NetworkStatus::NotReachable},        // wwan0 down
        {"service.example", false, NetworkStatus::NotReachable},
        {"2001:db8::5", false, NetworkStatus::ReachableViaWiFi},
        {"2001:db9::5", false, NetworkStatus::NotReachable},  // no IPv6 route
    };
    // Starting from WiFi (1), the first four cases change nothing; the fifth gives 2, the seventh
    // 0, the ninth 1 and the tenth 0. The list is compared without running the loop, so a change
    // made on the main thread has to be delivered synchronously.
    std::vector<int> announced;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        SystemHooks::kReachabilityChangedNotification, nullptr, [&](const core::Notification& n) {
            announced.push_back(static_cast<int>(n.userInfo["status"].asInteger()));
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // The interface state has to be in place before the host is set, since the status is
        // measured from these files.
        sys.iface("wwan0", c.wwanUp, "wwan");
        SystemHooks::setReachabilityHost(c.host);
        EXPECT_EQ(SystemHooks::reachability(), c.expected);
    }
    // Every change was announced, and only changes.
    EXPECT_EQ(announced, (std::vector<int>{2, 0, 1, 0}));

    // A forced status stays whatever is measured.
    SystemHooks::setReachability(NetworkStatus::NotReachable);
    // localhost alone would measure as WiFi, as in the first case, so NotReachable here can only
    // come from the forced status.
    SystemHooks::setReachabilityHost("localhost");
    EXPECT_EQ(SystemHooks::reachability(), NetworkStatus::NotReachable);
}

// The system opener launches `xdg-open` only when it can reap it: with no thread for the
// reaper, the open fails and nothing is launched; otherwise the child gets the URL as its one
// argument.
TEST_F(SystemHooksTest, SystemOpenerWithNoThreadForItsReaperLaunchesNothingAndFails) {
    testsupport::TempDir bin("selfservice-opener");
    const auto opened = bin.path() / "opened";
    const auto tool = bin.path() / "xdg-open";
    // The script appends rather than overwrites, so a launch during the failing opens would leave
    // an extra line and break the final comparison.
    testsupport::writeFile(tool, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened.string() + "\"\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.path().string() + ":" + path).c_str(), 1);
    SystemHooks::installSystemOpener();
    // The space, '?' and ';' would be split or interpreted by a shell; finding the text unchanged
    // shows it travelled as a single argument.
    const std::string url = "https://example.com/a b?c=d;e";

    for (auto how : {core::background::Failure::NoThread, core::background::Failure::NoMemory}) {
        core::background::failNextRunsForTesting(1, how);
        EXPECT_FALSE(SystemHooks::openURL(url));
        // Clears the armed failure so that it cannot reach the open that is meant to succeed.
        core::background::failNextRunsForTesting(0);
    }
    EXPECT_TRUE(SystemHooks::openURL(url));
    // The child runs on its own after openURL returns. The script writes the newline last, so
    // seeing it means the whole URL is in the file.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return testsupport::readFile(opened).find('\n') != std::string::npos; }, 60s));
    ::setenv("PATH", path.c_str(), 1);
    // One child only, with the URL as it was given.
    EXPECT_EQ(testsupport::readFile(opened), url + "\n");
}
