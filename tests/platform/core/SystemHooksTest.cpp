#include "platform/core/SystemHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"

using core::NetworkStatus;
using core::SystemHooks;
using namespace std::chrono_literals;

namespace {
class SystemHooksTest : public ::testing::Test {
  protected:
    void SetUp() override {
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
    SystemHooks::setReachability(NetworkStatus::ReachableViaWiFi);  // unchanged
    SystemHooks::setReachability(NetworkStatus::NotReachable);
    std::thread([] { SystemHooks::setReachability(NetworkStatus::ReachableViaWWAN); }).join();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return seen.size() == 2; }, 2000ms));
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    EXPECT_EQ(SystemHooks::reachability(), NetworkStatus::ReachableViaWWAN);
}

TEST_F(SystemHooksTest, ProxyFromEnvironmentAndSettable) {
    struct Case {
        const char* env;
        const char* host;
        int port;
    } cases[] = {{"http://proxy.example:3128/", "proxy.example", 3128},
                 {"user:pw@10.0.0.1:8080", "10.0.0.1", 8080},
                 {"http://[::1]:9000", "::1", 9000},
                 {"proxy.example", "proxy.example", 1080}};
    const char* saved = std::getenv("http_proxy");
    std::string savedText = saved ? saved : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        ::setenv("http_proxy", c.env, 1);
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
    EXPECT_EQ(SystemHooks::openedURLs().size(), std::size(cases));
    EXPECT_EQ(launched.size(), 4u);
    SystemHooks::allowScheme("itms-apps");
    EXPECT_TRUE(SystemHooks::openURL("itms-apps://store/app"));
}

TEST_F(SystemHooksTest, ExitGoesThroughTheHandler) {
    int code = -1;
    SystemHooks::setExitHandler([&](int c) { code = c; });
    SystemHooks::exitProcess(3);
    EXPECT_EQ(code, 3);
}
