// Search and the "more" section in the running client: a function found and opened from the
// search window, the settings opened from the "more" section with the month-end reminder
// turned off; shots in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

namespace {

TEST(MoreEndToEnd, SearchOpensAFunctionAndSettingsChangeASwitch) {
    e2e::Client client("more-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("more.script"), 0);
    client.expectShots({"search-landscape.png", "search-opened.png", "more-landscape.png",
                        "settings-landscape.png", "settings-portrait.png", "more-portrait.png",
                        "about-landscape.png", "about-portrait.png"});
    // The list, and its tint, reach to 10 points above the page area's foot in either
    // orientation: 662 points in landscape, 920 in portrait.
    for (const auto& [name, height] : {std::pair<const char*, const char*>{
                                           "more-landscape.txt", "676, 662)"},
                                       {"more-portrait.txt", "676, 920)"}}) {
        SCOPED_TRACE(name);
        std::ifstream in(client.output() / name);
        const std::string dump{std::istreambuf_iterator<char>(in), {}};
        bool found = false;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);)
            found = found || (line.find("TableView (") != std::string::npos &&
                              line.find(height) != std::string::npos);
        EXPECT_TRUE(found) << dump;
    }
    bool searched = false;
    for (const auto& r : client.server().received())
        searched =
            searched || (r.header("Code") == "80" && r.body.find("wlan") != std::string::npos);
    EXPECT_TRUE(searched);
}

TEST(MoreEndToEnd, MessageCentreOpensAMessage) {
    e2e::Client client("messages-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("messages.script"), 0);
    client.expectShots(
        {"messages-landscape.png", "message-detail-landscape.png", "message-detail-portrait.png"});
    // The detail page shows the message with its content, not the general failure alert.
    std::ifstream in(client.output() / "message-detail-landscape.txt");
    const std::string dump{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(dump.find("您本月流量已使用60%"), std::string::npos);
    EXPECT_EQ(dump.find("AlertView"), std::string::npos) << dump;
    bool asked = false;
    for (const auto& r : client.server().received())
        asked = asked || (r.header("Code") == "36" && r.body.find("LP01") != std::string::npos);
    EXPECT_TRUE(asked);
}

}  // namespace
