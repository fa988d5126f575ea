// The service-points page of the query menu in the running client against the stand-in: the
// halls list near the device, the map mode's pins, a hall's detail page, both orientations.
#include "tests/app/EndToEnd.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/ui/Location.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(HallsEndToEnd, HallsListMapAndDetailInBothOrientations) {
    e2e::Client client("halls-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // A device whose user allows the location and whose position is the installation's
    // default, so that the map shows what a new user sees.
    core::AppPaths::setHomeForTesting(client.home());
    core::Config::shared().set(ui::DevicePosition::kAuthorizationKey, 3);
    core::AppPaths::setHomeForTesting({});

    EXPECT_EQ(client.play("halls.script"), 0);
    client.expectShots({"halls-list-landscape.png", "halls-map-landscape.png",
                        "halls-map-portrait.png", "halls-detail-portrait.png",
                        "halls-detail-landscape.png", "halls-detail-opened-landscape.png"});
    // The list search, the map's search and the hall detail.
    std::set<std::string> codes;
    for (const auto& r : client.server().received()) codes.insert(r.header("Code"));
    for (const char* code : {"5", "4", "50"}) EXPECT_TRUE(codes.count(code)) << code;

    const std::string map = testsupport::readFile(client.output() / "halls-map-landscape.txt");
    EXPECT_NE(map.find("PinAnnotationView"), std::string::npos);
    EXPECT_NE(map.find("CalloutView"), std::string::npos) << "the tapped pin shows its callout";
    // The detail's name row holds the chosen hall's name.
    const std::string detail = testsupport::readFile(client.output() / "halls-detail-portrait.txt");
    const auto caption = detail.find("\"营业厅名称:\"");
    ASSERT_NE(caption, std::string::npos);
    EXPECT_NE(detail.find("\"朝阳门营业厅\"", caption), std::string::npos);
    EXPECT_NE(detail.find("\"H1001\""), std::string::npos);
}

// The dump line of the first view whose line holds `mark` ("" when none).
std::string hallsDumpLine(const std::string& dump, const std::string& mark) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.find(mark) != std::string::npos) return line;
    return "";
}

// The window frame a dump line gives, as x, y, right, bottom (all 0 when it has none).
struct DumpBox {
    double x = 0, y = 0, right = 0, bottom = 0;
};
DumpBox hallsDumpBox(const std::string& line) {
    DumpBox b;
    double w = 0, h = 0;
    const auto open = line.find('(');
    if (open != std::string::npos &&
        std::sscanf(line.c_str() + open, "(%lf, %lf, %lf, %lf)", &b.x, &b.y, &w, &h) == 4) {
        b.right = b.x + w;
        b.bottom = b.y + h;
    }
    return b;
}

// The query section's share button where a new user meets it, in the top bar: back after a
// hall's detail page closes either way, and clear of "充值交费" (470 points wide) on the bill
// and the payment history.
TEST(HallsEndToEnd, QuerySharesButtonComesBackAndLiesClearOfRecharge) {
    e2e::Client client("queryshare-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("queryshare.script"), 0);
    client.expectShots({"queryshare-hall-closed-landscape.png", "queryshare-hall-map-landscape.png",
                        "queryshare-bill-landscape.png", "queryshare-bill-portrait.png",
                        "queryshare-payhistory-landscape.png",
                        "queryshare-payhistory-portrait.png"});
    const auto dump = [&](const char* name) {
        return testsupport::readFile(client.output() /
                                     (std::string("queryshare-") + name + ".txt"));
    };
    const std::string share = "tag=4321";
    EXPECT_NE(hallsDumpLine(dump("hall-detail-landscape"), share).find("[hidden]"),
              std::string::npos);
    for (const char* closed : {"hall-closed-landscape", "hall-map-landscape"}) {
        SCOPED_TRACE(closed);
        const std::string line = hallsDumpLine(dump(closed), share);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find("[hidden]"), std::string::npos) << line;
    }
    for (const char* page :
         {"bill-landscape", "bill-portrait", "payhistory-landscape", "payhistory-portrait"}) {
        SCOPED_TRACE(page);
        const std::string text = dump(page);
        const DumpBox s = hallsDumpBox(hallsDumpLine(text, share));
        // The page's button (44 points high), not the side panel's tab of the same name.
        const std::string recharge = ", 44) \"充值交费\"";
        const DumpBox pay = hallsDumpBox(hallsDumpLine(text, recharge));
        ASSERT_GT(s.right, 0);
        ASSERT_GT(pay.right, 0);
        // The share button 16 points left of the search field in the bar.
        const bool portrait = std::string(page).find("portrait") != std::string::npos;
        EXPECT_EQ(s.x, portrait ? 475 : 728);
        EXPECT_EQ(s.y, 20);
        EXPECT_EQ(pay.right - pay.x, 470);
        const bool apart =
            s.right <= pay.x || pay.right <= s.x || s.bottom <= pay.y || pay.bottom <= s.y;
        EXPECT_TRUE(apart) << hallsDumpLine(text, share) << "\n" << hallsDumpLine(text, recharge);
    }
}

// The query section's share button in each state a user meets: in the bar on a tab's page,
// back there after a login over a hall's detail, out of the bar under the detail, beside the
// open search field (open, typed into, with its results), under a result's page and under the
// QR page; in both orientations.
TEST(HallsEndToEnd, QuerySharesButtonIsInTheBarExactlyWhileATabsPageIsSeen) {
    e2e::Client client("sharebar-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("sharebar.script"), 0);
    // The QR page is open in its shots.
    EXPECT_NE(
        testsupport::readFile(client.output() / "sharebar-qr-landscape.txt").find("扫描上方二维码"),
        std::string::npos);
    struct State {
        const char* name;
        bool shown;
    };
    const State states[] = {
        {"tab-landscape", true},
        {"tab-portrait", true},
        {"hall-landscape", false},
        {"hall-portrait", false},
        {"login-landscape", true},
        {"login-portrait", true},
        {"search-open-landscape", false},
        {"search-typed-landscape", false},
        {"search-results-landscape", false},
        {"search-results-portrait", false},
        {"search-page-landscape", false},
        {"search-page-portrait", false},
        {"search-gone-landscape", true},
        {"qr-landscape", false},
        {"qr-portrait", false},
        {"qr-closed-landscape", true},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        EXPECT_TRUE(client.hasShot(std::string("sharebar-") + state.name + ".png"));
        const std::string line =
            hallsDumpLine(testsupport::readFile(client.output() /
                                                (std::string("sharebar-") + state.name + ".txt")),
                          "tag=4321");
        ASSERT_FALSE(line.empty()) << "the share button is in the bar";
        EXPECT_EQ(line.find("[hidden]") == std::string::npos, state.shown) << line;
        const bool portrait = std::string(state.name).find("portrait") != std::string::npos;
        EXPECT_EQ(hallsDumpBox(line).x, portrait ? 475 : 728) << line;
    }
}

}  // namespace
