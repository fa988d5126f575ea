// The mall home in the running client against the stand-in: as a guest the home with its
// panels, the category overlay level by level, an advertisement, the search box, a gift tile,
// the help centre with one answer open; then the login the mall asks for and the confirmed
// session opening a login-bound entry. Shots in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

TEST(MallHomeEndToEnd, GuestThenSignedInThroughTheMallsLoginPrompt) {
    e2e::Client client("mallhome-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("mallhome.script"), 0);
    client.expectShots({"mallhome-home-landscape.png", "mallhome-home-portrait.png",
                        "mallhome-category-landscape.png", "mallhome-category-portrait.png",
                        "mallhome-category-list-landscape.png", "mallhome-advert-landscape.png",
                        "mallhome-search-landscape.png", "mallhome-gift-landscape.png",
                        "mallhome-help-landscape.png", "mallhome-help-portrait.png",
                        "mallhome-login-alert-landscape.png", "mallhome-orders-landscape.png",
                        "mallhome-signed-in-landscape.png"});
    // The first advertisement's page was fetched from the stand-in's own web host.
    // The mall was asked for the categories, and after the login for the user record.
    bool fetched = false, categories = false, userRecord = false;
    for (const auto& r : client.server().received()) {
        fetched |= r.path == "/ware/W0001.html";
        categories |= r.body.find("lpdzxlcqjk") != std::string::npos;
        userRecord |= r.body.find("hqyhxx") != std::string::npos;
    }
    EXPECT_TRUE(fetched);
    EXPECT_TRUE(categories);
    EXPECT_TRUE(userRecord);
    // The gift's brand rows: each brand's current price (律动空间 tag 5, 四方行 tag 7) beside the
    // struck general price (tags 6 and 8) is not above it.
    const std::string gift = testsupport::readFile(client.output() / "mallhome-gift-landscape.txt");
    const auto price = [&gift](int tag) {
        const std::string key = "tag=" + std::to_string(tag) + " \"";
        const auto at = gift.find(key);
        return at == std::string::npos ? -1 : std::atoi(gift.c_str() + at + key.size());
    };
    for (const auto& [current, general] : {std::pair{5, 6}, std::pair{7, 8}}) {
        SCOPED_TRACE(current);
        ASSERT_GT(price(current), 0) << gift;
        EXPECT_LE(price(current), price(general)) << gift;
    }
}

}  // namespace
