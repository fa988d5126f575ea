// Four screens in both orientations in the running client against the stand-in: the feedback
// and settings sheets turned with the screen, the search field's "搜索" button, the notices page
// over the home page's banner and the common SMS instructions with the query section's share
// button in the top bar. Shots in both orientations; the dumps show the places checked here.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of a dump: its depth, class (with its tag, if any, and text) and frame.
struct Line {
    size_t indent = 0;
    std::string kind;  // the words before the frame, e.g. "Button #3" or "ImageView"
    std::string rest;  // what follows the frame: tag, text, marks
    double x = 0, y = 0, w = 0, h = 0;
    double maxX() const { return x + w; }
    double maxY() const { return y + h; }
};

std::vector<Line> linesOf(const std::string& dump) {
    static const std::regex line(
        R"(^( *)([^(]*?) \((-?[\d.]+), (-?[\d.]+), ([\d.]+), ([\d.]+)\)(.*)$)");
    std::vector<Line> out;
    std::istringstream in(dump);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        out.push_back({size_t(m[1].length()), m[2], m[7], std::stod(m[3]), std::stod(m[4]),
                       std::stod(m[5]), std::stod(m[6])});
    }
    return out;
}

bool overlaps(const Line& a, double x, double y, double maxX, double maxY) {
    return std::max(a.x, x) < std::min(a.maxX(), maxX) &&
           std::max(a.y, y) < std::min(a.maxY(), maxY);
}

// The outermost view of a sheet's size (532 wide, 532 or 630 high): the sheet itself.
std::optional<Line> sheetOf(const std::vector<Line>& lines) {
    for (const Line& l : lines)
        if (l.kind == "View" && l.w == 532 && (l.h == 532 || l.h == 630)) return l;
    return std::nullopt;
}

TEST(TurnedEndToEnd, SheetsSearchNoticesAndSmsInBothOrientations) {
    e2e::Client client("turned-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The search finds nothing for the script's text, so its row opens the notices.
    e2e::searchFindsNothing(client);

    EXPECT_EQ(client.play("turned.script"), 0);
    client.expectShots({"turned-feedback-portrait.png", "turned-feedback-landscape.png",
                        "turned-settings-portrait.png", "turned-settings-landscape.png",
                        "turned-search-landscape.png", "turned-search-portrait.png",
                        "turned-notices-portrait.png", "turned-notices-landscape.png",
                        "turned-sms-landscape.png", "turned-sms-end-landscape.png",
                        "turned-sms-end-portrait.png"});
    auto dump = [&](const std::string& name) {
        return testsupport::readFile(client.output() / (name + ".txt"));
    };

    // A sheet turned to an orientation stands where one opened there stands, on whole points.
    for (const std::string sheet : {"feedback", "settings"}) {
        for (const std::string o : {"portrait", "landscape"}) {
            SCOPED_TRACE(sheet + " " + o);
            const auto turned = sheetOf(linesOf(dump("turned-" + sheet + "-" + o)));
            const auto opened = sheetOf(linesOf(dump("turned-" + sheet + "-opened-" + o)));
            ASSERT_TRUE(turned && opened);
            EXPECT_EQ(turned->x, opened->x);
            EXPECT_EQ(turned->y, opened->y);
            EXPECT_EQ(turned->x, std::round(turned->x));
            EXPECT_EQ(turned->y, std::round(turned->y));
        }
    }

    // "搜索" stands within the field's picture (249 points wide at the field's place).
    for (const std::string o : {"landscape", "portrait"}) {
        SCOPED_TRACE("search " + o);
        std::optional<Line> field, title;
        for (const Line& l : linesOf(dump("turned-search-" + o))) {
            if (l.kind == "ImageView" && l.w == 249 && l.h == 29) field = l;
            if (l.kind == "Label" && l.rest.find("\"搜索\"") != std::string::npos) title = l;
        }
        ASSERT_TRUE(field && title);
        EXPECT_GE(title->x, field->x);
        EXPECT_LE(title->maxX(), field->maxX());
    }

    // The notices page, a sibling after the home page's banner, lies over the banner from its
    // top.
    for (const std::string o : {"portrait", "landscape"}) {
        SCOPED_TRACE("notices " + o);
        const auto lines = linesOf(dump("turned-notices-" + o));
        std::optional<Line> banner, page;
        for (const Line& l : lines) {
            if (!banner) {
                if (l.kind == "View" && l.w == 710 && l.h == 287) banner = l;
                continue;
            }
            if (l.indent < banner->indent) break;  // past the home page's views
            if (l.indent == banner->indent && l.kind == "View") page = l;
        }
        ASSERT_TRUE(banner && page);
        EXPECT_LE(page->y, banner->y);
        EXPECT_LE(page->x, banner->x);
        EXPECT_GE(page->maxX(), banner->maxX());
        EXPECT_GE(page->maxY(), banner->maxY());
    }

    // The common SMS instructions: the share button stands in the top bar, 16 points left of
    // the search field, and no send control the list shows lies under it, at rest and at the
    // list's end (three pages of ten).
    for (const std::string name :
         {"turned-sms-landscape", "turned-sms-end-landscape", "turned-sms-end-portrait"}) {
        SCOPED_TRACE(name);
        const auto lines = linesOf(dump(name));
        std::optional<Line> list, share;
        for (const Line& l : lines) {
            if (l.kind == "ScrollView" && l.w == 492) list = l;
            if (l.kind == "Button" && l.rest.find("tag=4321") != std::string::npos) share = l;
        }
        ASSERT_TRUE(list && share);
        const bool portrait = name.find("portrait") != std::string::npos;
        EXPECT_EQ(share->x, portrait ? 475 : 728);
        EXPECT_EQ(share->y, 20);
        int shown = 0;
        for (const Line& l : lines) {
            if (l.kind.rfind("Button", 0) != 0 || l.rest.find("\"发送\"") == std::string::npos)
                continue;
            // The part of the control the list shows.
            const double top = std::max(l.y, list->y), foot = std::min(l.maxY(), list->maxY());
            if (foot <= top) continue;
            ++shown;
            EXPECT_FALSE(overlaps(*share, l.x, top, l.maxX(), foot))
                << "(" << l.x << ", " << l.y << ") under the share button";
        }
        EXPECT_GT(shown, 0);
    }
    EXPECT_NE(dump("turned-sms-end-landscape").find("取消呼叫转移"), std::string::npos);
}

}  // namespace
