// Quitting the running client while HTTP transfers are in flight: the mall's requests on
// their way (answers held back, or the connections still being set up) and the mall's
// pictures downloading. The process ends cleanly (under the sanitizers a use of the TLS
// library's state after the exit released it would end it with an error status).
#include "tests/app/EndToEnd.h"

#include "standin/MallService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;

// How many times the quick quit is played (SELFSERVICE_QUIT_RUNS, default 3).
int quickQuits() {
    const char* runs = std::getenv("SELFSERVICE_QUIT_RUNS");
    const int n = runs ? std::atoi(runs) : 0;
    return n > 0 ? n : 3;
}

bool askedTheMall(standin::Server& server) {
    for (const auto& r : server.received())
        if (r.path == "/mPhoneServer/httpReceiver") return true;
    return false;
}

TEST(QuitEndToEnd, QuitsWhileTheMallsRequestsAreOnTheirWay) {
    for (int run = 0; run < quickQuits(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        e2e::Client client("quit-loading-e2e");
        ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
        // Every other run holds the mall's answers back, so that its requests are still
        // waiting when the client quits; the others quit as the connections are set up.
        if (run % 2 == 1) {
            standin::MallOverride held;
            held.delay = 120s;
            client.server().mall().setOverride("*", held);
        }
        EXPECT_EQ(client.play("quitloading.script"), 0);
        client.server().releaseDelayed();
    }
}

TEST(QuitEndToEnd, QuitsWhileTheMallsPicturesDownload) {
    e2e::Client client("quit-pictures-e2e");
    // A picture host that holds every picture back until the test ends.
    testsupport::StandIn pictures;
    pictures.addRoute(
        standin::Scheme::Both, "/pic/(.+)",
        [](const standin::HttpRequest&) {
            standin::HttpAnswer a;
            a.delay = 120s;
            a.contentType = "image/png";
            return a;
        },
        standin::Method::Get);
    ASSERT_TRUE(pictures.start()) << pictures.lastError();
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    core::AppPaths::setHomeForTesting(client.home());
    core::Config::shared().reload();
    ASSERT_TRUE(
        core::Config::shared().set(core::Config::kMallAssetURL, core::Value(pictures.httpRoot())));
    core::AppPaths::setHomeForTesting({});

    EXPECT_EQ(client.play("quitpictures.script"), 0);
    EXPECT_TRUE(askedTheMall(client.server()));
    std::size_t asked = 0;
    for (const auto& r : pictures.received()) asked += r.path.rfind("/pic/", 0) == 0 ? 1 : 0;
    EXPECT_GT(asked, 0u);
    pictures.releaseDelayed();
}

}  // namespace
