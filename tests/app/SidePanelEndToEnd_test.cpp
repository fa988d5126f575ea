// The side panel end to end: a guest's and a signed-in subscriber's panel shot in landscape
// and in the portrait popover, with the query section highlighted once signed in; and its place
// through turns made while the search field is open.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(SidePanelEndToEnd, GuestAndSubscriberPanelInBothOrientations) {
    e2e::Client client("sidepanel-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("sidepanel.script"), 0);
    client.expectShots({"panel-guest-landscape.png", "panel-guest-portrait.png",
                        "panel-signed-in-landscape.png", "panel-signed-in-portrait.png"});
    // In the popover the panel shows all six sections, as a guest and signed in.
    for (const char* dump : {"panel-guest-portrait.txt", "panel-signed-in-portrait.txt"}) {
        SCOPED_TRACE(dump);
        const std::string tree = testsupport::readFile(client.output() / dump);
        for (const char* title : {"首页", "查询", "办理", "充值", "积分", "更多"})
            EXPECT_NE(tree.find(std::string("\"") + title + "\""), std::string::npos) << title;
    }
}

// The line of the dump that holds `needle`, counted from 0; -1 when none does.
int lineNumberWith(const std::string& dump, const std::string& needle) {
    std::istringstream in(dump);
    int n = 0;
    for (std::string line; std::getline(in, line); ++n)
        if (line.find(needle) != std::string::npos) return n;
    return -1;
}

// After every road of turns with the search field open, as a guest and signed in, on 首页 and
// 查询: in portrait nothing of the panel is left in the window (its login and settings buttons
// are its own), in landscape with the field open the dimming cover lies over the panel, and
// the tile or tab tapped in portrait where the panel stands in landscape opens its own page
// (the script waits for that page's text).
TEST(SidePanelEndToEnd, NoPanelLeftInPortraitWhateverTheSearchFieldDidDuringTheTurns) {
    e2e::Client client("panelroads-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("panelroads.script"), 0);
    client.expectShots(
        {"panelroads-guest-home-p-open-landscape.png", "panelroads-guest-home-p-portrait.png",
         "panelroads-guest-query-l-open-landscape.png", "panelroads-guest-query-l-portrait.png",
         "panelroads-signed-home-l-open-landscape.png", "panelroads-signed-home-l-portrait.png",
         "panelroads-signed-query-p-open-landscape.png", "panelroads-signed-query-p-portrait.png",
         "panelroads-signed-query-p-halls-portrait.png", "panelroads-signed-home-p-portrait.png",
         "panelroads-signed-home-p-roaming-portrait.png"});
    const std::string login = "tag=7001", settings = "tag=7002", cover = "tag=1111";
    int portraits = 0, covered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(client.output())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("panelroads-", 0) != 0 || entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(name);
        const std::string dump = testsupport::readFile(entry.path());
        if (name.find("-portrait.txt") != std::string::npos) {
            ++portraits;
            EXPECT_EQ(lineNumberWith(dump, login), -1)
                << "the panel's login button is left in portrait";
            EXPECT_EQ(lineNumberWith(dump, settings), -1) << "the panel's settings button is left";
        } else if (name.find("-open-landscape.txt") != std::string::npos) {
            ++covered;
            const int panelLine = lineNumberWith(dump, login),
                      coverLine = lineNumberWith(dump, cover);
            ASSERT_GE(panelLine, 0) << "no panel at the left in landscape";
            ASSERT_GE(coverLine, 0) << "the search's dimming cover is gone";
            EXPECT_GT(coverLine, panelLine) << "the cover lies under the panel";
            EXPECT_EQ(lineNumberWith(dump, cover + " [hidden]"), -1);
        }
    }
    // Every road left its dumps: 8 with the field open in landscape, 16 in portrait.
    EXPECT_EQ(covered, 8);
    EXPECT_EQ(portraits, 16);
}

// The same through turns made while the share panel, the search's results or a result's page
// over the section lie over the client: nothing of the panel in portrait, the panel at the left
// in landscape (under the cover while the search is open), and a tab tapped in portrait opens
// its own page.
TEST(SidePanelEndToEnd, NoPanelLeftInPortraitWhateverLayOverTheClientDuringTheTurns) {
    e2e::Client client("panelroadsover-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("panelroadsover.script"), 0);
    client.expectShots({"panelover-share-open-landscape.png",
                        "panelover-results-open-landscape.png", "panelover-page-portrait.png",
                        "panelover-page-gone-portrait.png"});
    const std::string login = "tag=7001", cover = "tag=1111";
    for (const char* name :
         {"panelover-share-open-portrait.txt", "panelover-share-closed-portrait.txt",
          "panelover-results-open-portrait.txt", "panelover-page-portrait.txt",
          "panelover-page-again-portrait.txt", "panelover-page-gone-portrait.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lineNumberWith(testsupport::readFile(client.output() / name), login), -1)
            << "the panel's login button is left in portrait";
    }
    for (const char* name : {"panelover-share-landscape.txt", "panelover-page-landscape.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(lineNumberWith(testsupport::readFile(client.output() / name), login), 0)
            << "no panel at the left in landscape";
    }
    const std::string results =
        testsupport::readFile(client.output() / "panelover-results-open-landscape.txt");
    const int panelLine = lineNumberWith(results, login);
    const int coverLine = lineNumberWith(results, cover);
    ASSERT_GE(panelLine, 0) << "no panel at the left in landscape";
    ASSERT_GE(coverLine, 0) << "the search's dimming cover is gone";
    EXPECT_GT(coverLine, panelLine) << "the cover lies under the panel";
}

}  // namespace
