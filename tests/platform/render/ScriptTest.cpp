#include "platform/render/Script.h"

#include <gtest/gtest.h>

using render::Script;
using render::ScriptCommand;
using Kind = render::ScriptCommand::Kind;

TEST(Script, ParsesEveryCommandAndSkipsCommentsAndBlankLines) {
    auto p = Script::parse(
        "# a comment\n"
        "\n"
        "tap 100 200.5\n"
        "tap-tag 11\n"
        "type 尊敬的 用户\n"
        "rotate\n"
        "wait 0.25\n"
        "shot home.png\n"
        "quit\n"
        "tap-text 我的 账单\n"
        "expect-text 加载中...\n"
        "dump home.txt\n");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.commands.size(), 10u);
    EXPECT_EQ(p.commands[0].kind, Kind::Tap);
    EXPECT_DOUBLE_EQ(p.commands[0].x, 100);
    EXPECT_DOUBLE_EQ(p.commands[0].y, 200.5);
    EXPECT_EQ(p.commands[0].line, 3);
    EXPECT_EQ(p.commands[1].tag, 11);
    EXPECT_EQ(p.commands[2].text, "尊敬的 用户");
    EXPECT_EQ(p.commands[3].kind, Kind::Rotate);
    EXPECT_DOUBLE_EQ(p.commands[4].seconds, 0.25);
    EXPECT_EQ(p.commands[5].text, "home.png");
    EXPECT_EQ(p.commands[6].kind, Kind::Quit);
    EXPECT_EQ(p.commands[7].kind, Kind::TapText);
    EXPECT_EQ(p.commands[7].text, "我的 账单");
    EXPECT_EQ(p.commands[8].kind, Kind::ExpectText);
    EXPECT_EQ(p.commands[8].text, "加载中...");
    EXPECT_EQ(p.commands[9].kind, Kind::Dump);
    EXPECT_EQ(p.commands[9].text, "home.txt");
}

TEST(Script, ReportsTheFirstBadLine) {
    const char* bad[] = {
        "tap 1",          "tap x 2",        "tap-tag",          "tap-tag 1.5", "type",
        "rotate now",     "wait -1",        "wait soon",        "shot",        "shot a.jpg",
        "shot ../up.png", "shot dir/a.png", "shot .hidden.png", "quit 0",      "swipe 1 2",
        "tap-text",       "expect-text",    "dump",             "dump a.png",  "dump ../a.txt",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        auto p = Script::parse(std::string("quit\n") + line + "\n");
        EXPECT_FALSE(p.ok());
        EXPECT_TRUE(p.commands.empty());
        EXPECT_NE(p.error.find("line 2"), std::string::npos) << p.error;
    }
}

TEST(Script, MissingFileIsAnError) {
    auto p = Script::load("/nonexistent/script.txt");
    EXPECT_FALSE(p.ok());
}
