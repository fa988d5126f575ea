// Web pages in their place in the running client: a gift's long description sized to its
// page and kept under the mall bar when the page scrolls, and the parameters page's busy
// pop-up closed by its button before the parameters show. The pages are in the shots.
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using namespace std::chrono_literals;

TEST(WebPagesEndToEnd, GiftDescriptionUnderTheBarAndParametersAfterTheBusyPopUp) {
    e2e::Client client("webpages-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The gift and its parameters answer 2 s late, so the parameters page's pop-up stays.
    standin::MallOverride late;
    late.delay = 2000ms;
    client.server().mall().setOverride("lpxqym", late);

    EXPECT_EQ(client.play("webpages.script"), 0);
    client.expectShots({"webpages-gift-top.png", "webpages-gift-scrolled.png",
                        "webpages-parameters-busy.png", "webpages-parameters-busy-closed.png",
                        "webpages-parameters.png"});

    // The description took its page's whole height (heading, list and table), more than its
    // first place below the columns.
    const std::string top =
        e2e::webViewLine(testsupport::readFile(client.output() / "webpages-gift-top.txt"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        top, m,
        std::regex(
            R"(\(([-\d.]+), ([-\d.]+), ([-\d.]+), ([-\d.]+)\).* loaded page=742x(\d+) pictured)")))
        << top;
    const double height = std::stod(m[4]), page = std::stod(m[5]);
    EXPECT_EQ(height, page + 10);
    EXPECT_GT(page, 500);
    // Dragged up, the description passes under the bar; the bar's buttons stay uncovered.
    const std::string scrolled =
        testsupport::readFile(client.output() / "webpages-gift-scrolled.txt");
    const std::string scrolledWeb = e2e::webViewLine(scrolled);
    ASSERT_TRUE(std::regex_search(scrolledWeb, m, std::regex(R"(\([-\d.]+, ([-\d.]+),)")))
        << scrolledWeb;
    EXPECT_LT(std::stod(m[1]), 100);
    EXPECT_EQ(scrolled.find("[covered by WebView"), std::string::npos);
    // The pop-up was over the parameters page, and its page came after it had been closed.
    const std::string busy =
        testsupport::readFile(client.output() / "webpages-parameters-busy.txt");
    EXPECT_NE(busy.find("加载中......"), std::string::npos);
    const std::string params = testsupport::readFile(client.output() / "webpages-parameters.txt");
    EXPECT_EQ(params.find("加载中......"), std::string::npos);
    EXPECT_NE(e2e::webViewLine(params).find(" loaded page="), std::string::npos) << e2e::webViewLine(params);
}

}  // namespace
