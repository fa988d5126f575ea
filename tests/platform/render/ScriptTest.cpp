/*
 * Checks how script text becomes a list of commands, or else one error that names the line at
 * fault. Script::parse takes the text itself, while Script::load reads a file and puts the
 * commands of included files where the include line stood. Both return a result with ok(), error
 * and commands, and each case looks at ok() before it reads a command. Where a case looks at the
 * commands of a failed result, it expects none, even when good lines came before the bad one.
 */
#include "platform/render/Script.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    // Fatal, as is the size check after it: the lines below index into the commands, which must
    // not be tried on a shorter list.
    ASSERT_TRUE(p.ok()) << p.error;
    // Twelve lines go in and ten commands come out, since the comment and the blank line give
    // none.
    ASSERT_EQ(p.commands.size(), 10u);
    EXPECT_EQ(p.commands[0].kind, Kind::Tap);
    EXPECT_DOUBLE_EQ(p.commands[0].x, 100);
    EXPECT_DOUBLE_EQ(p.commands[0].y, 200.5);
    // Skipped lines still count, from 1: the first command stands on the third line.
    EXPECT_EQ(p.commands[0].line, 3);
    EXPECT_EQ(p.commands[1].tag, 11);
    // The rest of the line is one argument, so the space inside it is kept.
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

// The lines fail for different reasons: too few or too many arguments, a number that does not
// parse, a negative wait, an unknown command, or a file name with the wrong ending, a folder in it
// or a leading dot.
TEST(Script, ReportsTheFirstBadLine) {
    // clang-format off
    const char* bad[] = {
        "tap 1",          "tap x 2",        "tap-tag",          "tap-tag 1.5", "type",
        "rotate now",     "wait -1",        "wait soon",        "shot",        "shot a.jpg",
        "shot ../up.png", "shot dir/a.png", "shot .hidden.png", "quit 0",      "swipe 1 2",
        "tap-text",       "expect-text",    "dump",             "dump a.png",  "dump ../a.txt",
        "expect-pages 5", "expect-idle 2",
    };
    // clang-format on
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

TEST(Script, NewCommandsGoodAndBadLines) {
    // The rows fill these fields by position, so a new field belongs at the end. The defaults
    // matter too: every field of a good line is compared, so those a command does not use must
    // stay zero or empty.
    struct Case {
        const char* line;
        bool ok;
        Kind kind = Kind::Quit;
        double x = 0, y = 0, x2 = 0, y2 = 0, seconds = 0;
        int tag = 0;
        const char* text = "";
    };
    // A drag of four numbers gets the default duration and a fifth replaces it, as 1.5 does; zero
    // and negative ones are refused. An argument of blanks alone counts as missing, and
    // expect-page-text keeps its quotes and commas as written.
    const Case cases[] = {
        {"drag 10 700 10 100", true, Kind::Drag, 10, 700, 10, 100,
         ScriptCommand::kDefaultDragSeconds},
        {"drag 10 700 10 100 1.5", true, Kind::Drag, 10, 700, 10, 100, 1.5},
        {"drag 10 700 10", false},
        {"drag 10 700 10 100 1 2", false},
        {"drag 10 700 10 100 -1", false},
        {"drag 10 700 10 100 0", false},
        {"drag a 700 10 100", false},
        {"hold 20 30 1.2", true, Kind::Hold, 20, 30, 0, 0, 1.2},
        {"hold 20 30", false},
        {"hold 20 30 1 2", false},
        {"hold 20 30 -0.5", false},
        {"hold-tag 12 0.8", true, Kind::HoldTag, 0, 0, 0, 0, 0.8, 12},
        {"hold-tag 12", false},
        {"hold-tag 12 1 2", false},
        {"hold-tag 12 -1", false},
        {"hold-tag x 1", false},
        {"open 积分商城", true, Kind::Open, 0, 0, 0, 0, 0, 0, "积分商城"},
        {"open mall home", true, Kind::Open, 0, 0, 0, 0, 0, 0, "mall home"},
        {"open", false},
        {"open   ", false},
        {"include login.inc", true, Kind::Include, 0, 0, 0, 0, 0, 0, "login.inc"},
        {"include", false},
        {"include  ", false},
        {R"(expect-page-text "CODE":4, "TOKEN")", true, Kind::ExpectPageText, 0, 0, 0, 0, 0, 0,
         R"("CODE":4, "TOKEN")"},
        {"expect-page-text", false},
        {"expect-idle", true, Kind::ExpectIdle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto p = Script::parse(std::string("rotate\n") + c.line + "\n");
        EXPECT_EQ(p.ok(), c.ok) << p.error;
        if (!c.ok) {
            EXPECT_NE(p.error.find("line 2"), std::string::npos) << p.error;
            // A refused line leaves no second command to compare.
            continue;
        }
        ASSERT_EQ(p.commands.size(), 2u);
        const auto& got = p.commands[1];
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_DOUBLE_EQ(got.x, c.x);
        EXPECT_DOUBLE_EQ(got.y, c.y);
        EXPECT_DOUBLE_EQ(got.x2, c.x2);
        EXPECT_DOUBLE_EQ(got.y2, c.y2);
        EXPECT_DOUBLE_EQ(got.seconds, c.seconds);
        EXPECT_EQ(got.tag, c.tag);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.line, 2);
    }
}

TEST(Script, IncludedFilesArePlayedInPlaceRelativeToTheIncludingScript) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "steps");
    testsupport::writeFile(dir.path() / "main.script",
                           "rotate\ninclude steps/login.inc\nshot done.png\n");
    // Nested includes are relative to the file that includes them.
    testsupport::writeFile(dir.path() / "steps" / "login.inc",
                           "# the shared opening\ntap-text 登录\ninclude type.inc\n");
    testsupport::writeFile(dir.path() / "steps" / "type.inc", "type 13800138000\n");
    auto p = Script::load((dir.path() / "main.script").string());
    ASSERT_TRUE(p.ok()) << p.error;
    // Four commands from three files: an include line leaves no command of its own.
    ASSERT_EQ(p.commands.size(), 4u);
    EXPECT_EQ(p.commands[0].where(), "line 1");
    EXPECT_EQ(p.commands[1].kind, Kind::TapText);
    EXPECT_EQ(p.commands[1].where(), "steps/login.inc line 2 (included from line 2)");
    EXPECT_EQ(p.commands[2].kind, Kind::Type);
    // The file is named as its include line writes it, so without the steps folder it was found
    // in.
    EXPECT_EQ(p.commands[2].where(),
              "type.inc line 1 (included from steps/login.inc line 3 (included from line 2))");
    EXPECT_EQ(p.commands[3].kind, Kind::Shot);
    EXPECT_EQ(p.commands[3].where(), "line 3");
}

TEST(Script, BadIncludesFailBeforeAnythingRunsNamingTheLine) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "self.script", "rotate\ninclude self.script\n");
    testsupport::writeFile(dir.path() / "a.inc", "include b.inc\n");
    testsupport::writeFile(dir.path() / "b.inc", "rotate\ninclude a.inc\n");
    testsupport::writeFile(dir.path() / "cycle.script", "include a.inc\n");
    testsupport::writeFile(dir.path() / "missing.script", "rotate\nrotate\ninclude gone.inc\n");
    testsupport::writeFile(dir.path() / "bad.inc", "rotate\nswipe 1 2\n");
    testsupport::writeFile(dir.path() / "badinner.script", "include bad.inc\n");
    struct Case {
        const char* script;
        const char* error;
    };
    for (const Case& c : {
             Case{"self.script", "line 2: include cycle: self.script"},
             Case{"cycle.script",
                  "b.inc line 2 (included from a.inc line 1 (included from line "
                  "1)): include cycle: a.inc"},
             Case{"missing.script", "line 3: cannot read included file gone.inc"},
             Case{"badinner.script",
                  "bad.inc line 2: unknown command: swipe 1 2 (included from "
                  "line 1)"},
         }) {
        SCOPED_TRACE(c.script);
        auto p = Script::load((dir.path() / c.script).string());
        EXPECT_FALSE(p.ok());
        EXPECT_TRUE(p.commands.empty());
        // The whole message is compared, so the place of the chain counts: before the reason when
        // an include itself fails, after it when a line inside the included file is bad.
        EXPECT_EQ(p.error, c.error);
    }
}
