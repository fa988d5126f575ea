// Screens reached as a user reaches them, against the stand-in: the query column opened from
// the home page's bill tile and tapped at a tab it cuts, the recharge section and the "more"
// list in both orientations. The dumps say where the tabs and the pictures lie.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

namespace {

struct Frame {
    double x = 0, y = 0, w = 0, h = 0;
};

// The frame (in window points) of the first view of the dump whose line holds `what`.
std::optional<Frame> frameIn(const std::string& dump, const std::string& what) {
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(what) == std::string::npos) continue;
        const auto open = line.find('(');
        if (open == std::string::npos) continue;
        Frame f;
        if (std::sscanf(line.c_str() + open, "(%lf, %lf, %lf, %lf)", &f.x, &f.y, &f.w, &f.h) == 4)
            return f;
    }
    return std::nullopt;
}

// The tab showing `title` lies wholly inside the query column (the scroll view holding it).
void expectTabWhole(const std::string& dump, const std::string& title, const Frame& column) {
    SCOPED_TRACE(title);
    const auto tab = frameIn(dump, "\"" + title + "\"");
    ASSERT_TRUE(tab) << dump;
    EXPECT_GE(tab->y, column.y) << dump;
    EXPECT_LE(tab->y + tab->h, column.y + column.h) << dump;
}

TEST(ScreensEndToEnd, QueryTabsShownWholeAndRechargeAndMoreInBothOrientations) {
    e2e::Client client("screens-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("screens.script"), 0);
    client.expectShots({"screens-bill-landscape.png", "screens-sms-landscape.png",
                        "screens-pay-landscape.png", "screens-pay-portrait.png",
                        "screens-more-landscape.png", "screens-more-portrait.png"});
    // The query column in landscape: 672 points high, 15 below the top of the menu.
    const std::string bill = testsupport::readFile(client.output() / "screens-bill-landscape.txt");
    const auto column = frameIn(bill, "ScrollView (265, ");
    ASSERT_TRUE(column) << bill;
    EXPECT_EQ(column->h, 672);
    expectTabWhole(bill, "我的账单", *column);
    expectTabWhole(testsupport::readFile(client.output() / "screens-sms-landscape.txt"), "常用短信",
                   *column);
    // The recharge section in portrait: the page's background as high as the section's.
    const std::string pay = testsupport::readFile(client.output() / "screens-pay-portrait.txt");
    EXPECT_NE(pay.find("Window (0, 0, 768, 1024)"), std::string::npos) << pay;
}

}  // namespace
