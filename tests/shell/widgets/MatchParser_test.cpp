// The markup parser: tag replacement, icon placements, and the layout with the default
// fixed-advance metrics (14-point text: CJK 14 points, ASCII 7, lines 17 high).
#include "shell/widgets/MatchParser.h"

#include <gtest/gtest.h>

#include "WidgetFixture.h"

namespace {

using shell::MatchParser;

class MatchParserTest : public widgettest::WidgetFixture {};

TEST_F(MatchParserTest, ReplacesKnownTagsByOneBlankEach) {
    struct Case {
        std::string text;
        std::string replaced;
        std::vector<std::pair<std::string, int>> icons;  // image, location
    };
    const std::vector<Case> cases = {
        {"[电话图标] 0571  营业厅", "  0571  营业厅", {{"phonemark.png", 0}}},
        {"[wifi图标] abc  [地图指针]def", "  abc   def", {{"wifimark.png", 0}, {"mapmark.png", 7}}},
        {"[信息图标][钟表图标]x", "  x", {{"smsmark.png", 0}, {"clockmark.png", 1}}},
        // Not in the table, a blank inside, other case: all stay text.
        {"[abc] [电话 图标] [WIFI图标]", "[abc] [电话 图标] [WIFI图标]", {}},
        // Only the inner tag of a doubled pair counts.
        {"[[地图指针]]", "[ ]", {{"mapmark.png", 1}}},
        // Locations count UTF-16 units: the emoji takes two.
        {"\xF0\x9F\x98\x80[钟表图标]", "\xF0\x9F\x98\x80 ", {{"clockmark.png", 2}}},
        {"无标记的文字", "无标记的文字", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MatchParser parser;
        parser.setWidth(400);
        parser.match(c.text);
        EXPECT_EQ(parser.attrString().string, c.replaced);
        ASSERT_EQ(parser.images().size(), c.icons.size());
        ASSERT_EQ(parser.attrString().placeholders.size(), c.icons.size());
        for (size_t i = 0; i < c.icons.size(); ++i) {
            EXPECT_EQ(parser.images()[i].image, c.icons[i].first);
            EXPECT_EQ(parser.images()[i].location, c.icons[i].second);
            EXPECT_EQ(parser.attrString().placeholders[i].location, c.icons[i].second);
            EXPECT_EQ(parser.attrString().placeholders[i].width, 18);
        }
    }
}

TEST_F(MatchParserTest, FaceKeyLookupIsExact) {
    const auto& map = MatchParser::getFaceMap();
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(MatchParser::faceKeyForValue("[wifi图标]", map), "wifimark");
    EXPECT_EQ(MatchParser::faceKeyForValue("[WiFi图标]", map), std::nullopt);
    EXPECT_EQ(MatchParser::faceKeyForValue("wifi图标", map), std::nullopt);
}

TEST_F(MatchParserTest, EmptyOrMissingTextKeepsTheEarlierResults) {
    MatchParser parser;
    parser.setWidth(200);
    parser.match("[电话图标]号码");
    parser.match("");
    parser.match(std::nullopt);
    EXPECT_EQ(parser.attrString().string, " 号码");
    EXPECT_EQ(parser.images().size(), 1u);
    EXPECT_EQ(parser.numberOfTotalLines(), 1);
}

TEST_F(MatchParserTest, AttributesFollowTheSettings) {
    MatchParser parser;
    parser.setWidth(200);
    parser.match("文字");
    EXPECT_EQ(parser.attrString().font, ui::Font::systemFont(14));
    EXPECT_FALSE(parser.attrString().foregroundColor.has_value());
    EXPECT_EQ(parser.attrString().lineBreakMode, ui::LineBreakMode::CharacterWrap);
    EXPECT_EQ(parser.attrString().lineSpacing, 5);
    EXPECT_EQ(parser.attrString().paragraphSpacing, 5);

    parser.set_textColor(ui::Color::red());
    parser.match("文字");
    EXPECT_EQ(parser.attrString().foregroundColor, ui::Color::red());
}

TEST_F(MatchParserTest, WrapsByCharactersAndPlacesIconsOnTheirLines) {
    MatchParser parser;
    parser.setWidth(100);
    // 18 + 5 x 14 = 88 fits, the sixth character does not; the second icon opens line 1.
    parser.match("[电话图标]一二三四五六[地图指针]七");
    ASSERT_EQ(parser.numberOfTotalLines(), 2);
    const auto& lines = parser.ctFrame().lines;
    EXPECT_EQ(lines[0].range, (ui::TextRange{0, 6}));
    EXPECT_EQ(lines[0].origin, (ui::Point{0, 14}));
    ASSERT_EQ(lines[0].runs.size(), 2u);
    EXPECT_TRUE(lines[0].runs[0].placeholder);
    EXPECT_EQ(lines[0].runs[1].text, "一二三四五");
    EXPECT_EQ(lines[0].runs[1].x, 18);
    // Second line: 17 + 5 of line spacing lower; "六", then the icon at x 14.
    EXPECT_EQ(lines[1].origin, (ui::Point{0, 36}));
    EXPECT_EQ(lines[1].runs[0].text, "六");

    const auto& icons = parser.images();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].rects, (ui::Rect{1, 2, 16, 16}));
    EXPECT_EQ(icons[0].line, 0);
    EXPECT_EQ(icons[1].rects, (ui::Rect{15, 24, 16, 16}));
    EXPECT_EQ(icons[1].line, 1);
}

TEST_F(MatchParserTest, LineEndsAddParagraphSpacingAndAreNotDrawn) {
    MatchParser parser;
    parser.setWidth(300);
    parser.match("第一段\n第二段");
    ASSERT_EQ(parser.numberOfTotalLines(), 2);
    EXPECT_EQ(parser.ctFrame().lines[0].runs[0].text, "第一段");
    EXPECT_EQ(parser.ctFrame().lines[0].range, (ui::TextRange{0, 4}));
    EXPECT_EQ(parser.ctFrame().lines[1].top(), 17 + 5 + 5);
}

TEST_F(MatchParserTest, TrailingBlanksHangButIconsWrap) {
    MatchParser parser;
    parser.setWidth(28);
    // "一二" fills the line; the blanks stay on it, the icon goes to the next line.
    parser.match("一二  [信息图标]");
    ASSERT_EQ(parser.numberOfTotalLines(), 2);
    EXPECT_EQ(parser.ctFrame().lines[0].range, (ui::TextRange{0, 4}));
    EXPECT_EQ(parser.images()[0].line, 1);
}

TEST_F(MatchParserTest, NothingIsLaidOutWithoutWidth) {
    MatchParser parser;
    parser.match("[电话图标]号码");
    EXPECT_EQ(parser.numberOfTotalLines(), 0);
    EXPECT_FALSE(parser.images()[0].rects.has_value());

    // A later layout at a width places the icon.
    parser.setWidth(100);
    parser.buildFrames();
    EXPECT_EQ(parser.numberOfTotalLines(), 1);
    EXPECT_TRUE(parser.images()[0].rects.has_value());
}

TEST_F(MatchParserTest, LinesBelowTheLayoutAreaAreDropped) {
    MatchParser parser;
    parser.setWidth(14);
    parser.setLine(0);
    // One character a line, 17 points each: 588 lines fit into 10000 points.
    std::string text;
    for (int i = 0; i < 600; ++i) text += "字";
    parser.match(text);
    EXPECT_EQ(parser.numberOfTotalLines(), 588);
}

}  // namespace
