// Web pages live where they show in the running client: a notice longer than the screen,
// scrolled to the lottery link at its end, takes the tap on it and the lottery opens (turned
// at its end on the way, the page keeps its content in view); a gift's description longer
// than the screen, scrolled to its link, follows it in place. The pages are in the shots; what
// they loaded is read from the dumps and the stand-in's request log.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct LiveFrame {
    double y = 0, height = 0;
    double bottom() const { return y + height; }
};

// The window frame of the last line of a dump that `pattern` matches (its first two groups:
// y and height).
std::optional<LiveFrame> lastFrame(const std::string& dump, const std::regex& pattern) {
    std::optional<LiveFrame> found;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, pattern))
            found = LiveFrame{std::stod(m[1]), std::stod(m[2])};
    }
    return found;
}

// The detail page's holder (742 wide), its body and its title.
const std::regex kDetailHolder(R"(ScrollView \([-\d.]+, ([-\d.]+), 742, ([\d.]+)\))");
const std::regex kDetailBody(R"(WebView \([-\d.]+, ([-\d.]+), 702, ([\d.]+)\))");
const std::regex kDetailTitle(
    R"(Label \([-\d.]+, ([-\d.]+), 662, ([\d.]+)\) "春节期间营业厅营业时间调整"$)");

TEST(LivePagesEndToEnd, LongNoticeScrolledToItsLotteryLinkOpensTheLottery) {
    e2e::Client client("livepages-notice-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The search finds nothing for the script's text, so its row opens the notices.
    e2e::searchFindsNothing(client);

    EXPECT_EQ(client.play("livenotice.script"), 0);
    client.expectShots({"livenotice-top.png", "livenotice-end.png",
                        "livenotice-turned-portrait.png", "livenotice-lottery.png"});
    const auto dump = [&](const char* name) {
        return testsupport::readFile(client.output() / name);
    };
    // The whole body came (with the link at its end), taller than the page that holds it.
    const std::string top = dump("livenotice-top.txt");
    const auto holder = lastFrame(top, kDetailHolder);
    const auto body = lastFrame(top, kDetailBody);
    ASSERT_TRUE(holder && body) << top;
    EXPECT_GT(body->bottom(), holder->bottom());
    EXPECT_NE(e2e::webViewLine(top).find(" loaded page=702x"), std::string::npos) << top;
    // Dragged to its end, the body's end rests in view, not covered.
    for (const char* name : {"livenotice-end.txt", "livenotice-end-again.txt"}) {
        SCOPED_TRACE(name);
        const std::string end = dump(name);
        const auto h = lastFrame(end, kDetailHolder);
        const auto b = lastFrame(end, kDetailBody);
        ASSERT_TRUE(h && b) << end;
        // (The page's content ends with the body, give or take the point of its rounding.)
        EXPECT_LE(b->bottom(), h->bottom() + 2);
        EXPECT_GT(b->bottom(), h->bottom() - 60);
        // The script's tap (y 703) lies on the link, the body's last line.
        EXPECT_GT(703, b->bottom() - 60);
        EXPECT_LT(703, b->bottom());
        EXPECT_EQ(e2e::webViewLine(end).find("covered"), std::string::npos) << end;
    }
    // Turned to portrait at its end, the page shows from its top (its content is shorter than
    // the taller holder): nothing scrolled past the end.
    const std::string turned = dump("livenotice-turned-portrait.txt");
    const auto tall = lastFrame(turned, kDetailHolder);
    const auto title = lastFrame(turned, kDetailTitle);
    ASSERT_TRUE(tall && title) << turned;
    EXPECT_GT(tall->height, 672);
    EXPECT_GE(title->y, tall->y);
    const auto turnedBody = lastFrame(turned, kDetailBody);
    ASSERT_TRUE(turnedBody);
    EXPECT_LE(turnedBody->bottom(), tall->bottom());
    // The tap on the link opened the lottery.
    // (The home page's "幸运抽奖" tile lies under it, painted over: the lottery's own button.)
    EXPECT_NE(dump("livenotice-lottery.txt").find("\"中奖详情\""), std::string::npos);
}

TEST(LivePagesEndToEnd, LongGiftDescriptionScrolledToItsLinkFollowsIt) {
    e2e::Client client("livepages-gift-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("livegift.script"), 0);
    client.expectShots({"livegift-end.png", "livegift-link.png"});
    const std::string end = e2e::webViewLine(
        testsupport::readFile(client.output() / "livegift-end.txt"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(end, m, std::regex(R"(loaded page=742x(\d+))"))) << end;
    EXPECT_GT(std::stod(m[1]), 768);
    EXPECT_EQ(end.find("covered"), std::string::npos) << end;
    // The link near the description's end was followed in the description's place.
    bool followed = false;
    for (const auto& r : client.server().received())
        followed = followed || r.path == "/ware/W0006.html";
    EXPECT_TRUE(followed);
    const std::string link = e2e::webViewLine(
        testsupport::readFile(client.output() / "livegift-link.txt"));
    EXPECT_NE(link.find("/ware/W0006.html"), std::string::npos) << link;
    EXPECT_NE(link.find(" loaded page=742x"), std::string::npos) << link;
}

}  // namespace
