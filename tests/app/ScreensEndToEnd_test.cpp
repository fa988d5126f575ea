// Screens reached as a user reaches them, against the stand-in: the query column opened from
// the home page's bill tile and tapped at a tab it cuts, the account page beside that tab, the
// recharge section and the "more" list in both orientations, the recharge amount typed in
// landscape, the new-version guide opened in portrait. The dumps say where the tabs and the
// pictures lie, and what the account page shows.
#include "tests/app/AccountPage.h"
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

// The height of the top bar over the section container.
constexpr double kTopBar = 64;

// The frame (in window points) of the first view of the dump whose line holds `what` (and
// `also`), or, with `child` n > 0, of the n-th view one level under it.
std::optional<Frame> frameIn(const std::string& dump, const std::string& what, int child = 0,
                             const std::string& also = "") {
    std::istringstream lines(dump);
    size_t depth = std::string::npos;
    int seen = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t indent = line.find_first_not_of(' ');
        if (depth == std::string::npos) {
            if (line.find(what) == std::string::npos || line.find(also) == std::string::npos)
                continue;
            depth = indent;
            if (child > 0) continue;
        } else if (indent <= depth) {
            return std::nullopt;
        } else if (indent != depth + 2 || ++seen != child) {
            continue;
        }
        const auto open = line.find('(');
        if (open == std::string::npos) return std::nullopt;
        Frame f;
        if (std::sscanf(line.c_str() + open, "(%lf, %lf, %lf, %lf)", &f.x, &f.y, &f.w, &f.h) == 4)
            return f;
        return std::nullopt;
    }
    return std::nullopt;
}

// The first line of the dump that holds `what`.
std::string lineWith(const std::string& dump, const std::string& what) {
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (line.find(what) != std::string::npos) return line;
    return {};
}

// The tab showing `title` lies wholly inside the query column (the scroll view holding it).
void expectTabWhole(const std::string& dump, const std::string& title, const Frame& column) {
    SCOPED_TRACE(title);
    const auto tab = frameIn(dump, "\"" + title + "\"");
    ASSERT_TRUE(tab) << dump;
    EXPECT_GE(tab->y, column.y) << dump;
    EXPECT_LE(tab->y + tab->h, column.y + column.h) << dump;
}

TEST(ScreensEndToEnd, QueryTabsShownWholeAccountRechargeAndMoreInBothOrientations) {
    e2e::Client client("screens-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("screens.script"), 0);
    client.expectShots({"screens-bill-landscape.png", "screens-sms-landscape.png",
                        "screens-account-landscape.png", "screens-account-portrait.png",
                        "screens-pay-landscape.png", "screens-pay-portrait.png",
                        "screens-more-landscape.png", "screens-more-portrait.png"});
    // The README's demo subscriber: the regular card and every row.
    for (const char* dump : {"screens-account-landscape.txt", "screens-account-portrait.txt"}) {
        SCOPED_TRACE(dump);
        e2e::expectAccountPage(testsupport::readFile(client.output() / dump),
                               e2e::kZhangMingAccount);
    }
    // The query column in landscape: 672 points high, 15 below the top of the menu.
    const std::string bill = testsupport::readFile(client.output() / "screens-bill-landscape.txt");
    const auto column = frameIn(bill, "ScrollView (265, ");
    ASSERT_TRUE(column) << bill;
    EXPECT_EQ(column->h, 672);
    expectTabWhole(bill, "我的账单", *column);
    expectTabWhole(testsupport::readFile(client.output() / "screens-sms-landscape.txt"), "常用短信",
                   *column);
    // The recharge section in portrait: the page fills the section under the top bar, the
    // width of the window, and its background is as high as the section's.
    const std::string pay = testsupport::readFile(client.output() / "screens-pay-portrait.txt");
    EXPECT_NE(pay.find("Window (0, 0, 768, 1024)"), std::string::npos) << pay;
    const auto page = frameIn(pay, "PayPageView ");
    ASSERT_TRUE(page) << pay;
    EXPECT_EQ(page->x, 0);
    EXPECT_EQ(page->y, kTopBar);
    EXPECT_EQ(page->w, 768);
    EXPECT_GE(page->y + page->h, 1024) << pay;
    const auto background = frameIn(pay, "PayPageView ", 1);
    ASSERT_TRUE(background) << pay;
    EXPECT_EQ(background->y, kTopBar + 15);
    EXPECT_EQ(background->h, 925);
}

// The amount of the own number ("本机号码") typed in landscape: the section's rows rise by 315
// points inside the section, whose frame stays under the top bar; what rises above it is cut
// there (the tabs are out of sight, not drawn over the bar, whose controls still take their
// taps). A touch beside the panels brings the rows down again.
TEST(ScreensEndToEnd, RechargeAmountTypedInLandscapeKeepsTheSectionUnderTheTopBar) {
    e2e::Client client("payedit-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("payedit.script"), 0);
    client.expectShots({"payedit-landscape.png", "payedit-done-landscape.png"});
    const std::string before = testsupport::readFile(client.output() / "payedit-before.txt");
    const std::string editing = testsupport::readFile(client.output() / "payedit-landscape.txt");
    const std::string done = testsupport::readFile(client.output() / "payedit-done-landscape.txt");
    const auto page = frameIn(before, "PayPageView ");
    ASSERT_TRUE(page) << before;
    EXPECT_EQ(page->x, 250);
    EXPECT_EQ(page->y, kTopBar);
    for (const std::string* dump : {&editing, &done}) {
        const auto same = frameIn(*dump, "PayPageView ");
        ASSERT_TRUE(same) << *dump;
        EXPECT_EQ(same->y, page->y) << *dump;
        EXPECT_EQ(same->h, page->h) << *dump;
    }
    const auto field = frameIn(before, "TextField ", 0, "tag=210");
    const auto raised = frameIn(editing, "TextField ", 0, "tag=210");
    ASSERT_TRUE(field && raised) << editing;
    EXPECT_EQ(raised->y, field->y - 315);
    EXPECT_GE(raised->y, kTopBar);
    EXPECT_NE(lineWith(editing, "tag=210").find("\"500\""), std::string::npos) << editing;
    // The pay tab's button rose above the section: cut, out of sight.
    EXPECT_NE(lineWith(editing, "\"充值交费\"").find("[off-screen]"), std::string::npos) << editing;
    // The top bar's search button is nobody's cover.
    EXPECT_EQ(lineWith(editing, "tag=1521").find("[covered"), std::string::npos) << editing;
    const auto down = frameIn(done, "TextField ", 0, "tag=210");
    ASSERT_TRUE(down) << done;
    EXPECT_EQ(down->y, field->y);
}

// The new-version guide opened from "更多" with the screen held in portrait: it shows in
// landscape; let go, the window turns back to portrait.
TEST(ScreensEndToEnd, NewVersionGuideFromMoreInPortraitAndBack) {
    e2e::Client client("guideturn-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("guideturn.script"), 0);
    client.expectShots(
        {"guideturn-more-portrait.png", "guideturn-guide.png", "guideturn-after-portrait.png"});
    const std::string guide = testsupport::readFile(client.output() / "guideturn-guide.txt");
    EXPECT_NE(guide.find("Window (0, 0, 1024, 768)"), std::string::npos) << guide;
    const std::string after =
        testsupport::readFile(client.output() / "guideturn-after-portrait.txt");
    EXPECT_NE(after.find("Window (0, 0, 768, 1024)"), std::string::npos) << after;
    EXPECT_EQ(after.find("\"立即体验\""), std::string::npos) << after;
}

}  // namespace
