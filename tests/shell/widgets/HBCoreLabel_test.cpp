// The rich-text label: parser hand-over, drawing modes and the line limit.
#include "shell/widgets/HBCoreLabel.h"

#include <gtest/gtest.h>

#include "WidgetFixture.h"

namespace {

using shell::HBCoreLabel;
using shell::MatchParser;

// Checks what the label decides to draw without drawing it: drawing() returns a description with
// the plain-text flag, the line indices and the placed pictures. Setting marked-up text lays it
// out in the parser at the label's width, and the tests read that parser through match(). The
// numbers rest on the fixed-advance metrics that the fixture puts in place.
class HBCoreLabelTest : public widgettest::WidgetFixture {};

// Five lines of 60 points (an 18-point icon and three 14-point characters), one icon each.
const char* const kFiveLines =
    "[电话图标]一二三[信息图标]四五六[地图指针]七八九[钟表图标]甲乙丙[wifi图标]丁戊己";

TEST_F(HBCoreLabelTest, LineLimitKeepsOnlyTheFirstLinesAndTheirPictures) {
    auto label = std::make_shared<HBCoreLabel>(ui::Rect{0, 0, 60, 200});
    label->setAttributedText(kFiveLines);
    ASSERT_EQ(label->match()->numberOfTotalLines(), 5);
    // The parser only holds the number; the label's own switch decides whether it counts. The
    // second case below therefore draws all five lines while the limit is still 2.
    label->match()->setNumberOfLimitLines(2);

    struct Case {
        bool linesLimit;
        std::vector<size_t> lines;
        std::vector<std::string> pictures;
    };
    const std::vector<Case> cases = {
        {true, {0, 1}, {"phonemark.png", "smsmark.png"}},
        {false,
         {0, 1, 2, 3, 4},
         {"phonemark.png", "smsmark.png", "mapmark.png", "clockmark.png", "wifimark.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linesLimit);
        label->setLinesLimit(c.linesLimit);
        auto drawing = label->drawing();
        EXPECT_FALSE(drawing.plainText);
        EXPECT_EQ(drawing.lines, c.lines);
        std::vector<std::string> names;
        for (const auto& p : drawing.pictures) names.push_back(p.image);
        EXPECT_EQ(names, c.pictures);
    }

    // A limit of the whole text or more, or none, draws everything.
    label->setLinesLimit(true);
    // 0 stands for no limit, 5 equals the line count and 7 exceeds it.
    for (int limit : {0, 5, 7}) {
        SCOPED_TRACE(limit);
        label->match()->setNumberOfLimitLines(limit);
        EXPECT_EQ(label->drawing().lines.size(), 5u);
        EXPECT_EQ(label->drawing().pictures.size(), 5u);
    }
}

TEST_F(HBCoreLabelTest, PicturesLieInTheirRectangles) {
    auto label = std::make_shared<HBCoreLabel>(ui::Rect{0, 0, 60, 200});
    label->setAttributedText(kFiveLines);
    auto drawing = label->drawing();
    ASSERT_EQ(drawing.pictures.size(), 5u);
    // Line i's baseline lies at 14 + 22 x i; the icon rises 12 points above it.
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Lines are 17 high plus 5 of spacing, hence the step of 22. For i = 3 the baseline is 14
        // + 66 = 80 and the icon's top 80 - 12 = 68. The x of 1 centres the 16-point icon in its
        // 18-point slot.
        EXPECT_EQ(drawing.pictures[i].rect, (ui::Rect{1, 2 + 22.0 * i, 16, 16}));
    }
}

TEST_F(HBCoreLabelTest, TitleColourAndWidthGoToTheParser) {
    auto label = std::make_shared<HBCoreLabel>(ui::Rect{0, 0, 120, 40});
    label->set_titlecolor(ui::Color::rgb255(51, 51, 51));
    label->setAttributedText("[电话图标] 10086");
    EXPECT_EQ(label->match()->width(), 120);
    EXPECT_EQ(label->match()->attrString().foregroundColor, ui::Color::rgb255(51, 51, 51));
}

TEST_F(HBCoreLabelTest, EmptyMarkedUpTextDrawsNothing) {
    auto label = std::make_shared<HBCoreLabel>(ui::Rect{0, 0, 100, 40});
    // Gives the label a parser first, so that the empty text has something to drop.
    label->setAttributedText("[电话图标]");
    for (const std::optional<std::string>& text : {std::optional<std::string>(""),
                                                   std::optional<std::string>()}) {
        label->setAttributedText(text);
        // The label stays in marked-up mode with no parser, so it draws nothing instead of falling
        // back to plain text.
        EXPECT_TRUE(label->isAttributed());
        EXPECT_EQ(label->match(), nullptr);
        auto drawing = label->drawing();
        EXPECT_FALSE(drawing.plainText);
        EXPECT_TRUE(drawing.lines.empty());
        EXPECT_TRUE(drawing.pictures.empty());
    }
}

TEST_F(HBCoreLabelTest, SameParserTwiceDoesNotRedraw) {
    auto label = std::make_shared<HBCoreLabel>(ui::Rect{0, 0, 100, 40});
    auto parser = std::make_shared<MatchParser>();
    label->setMatch(parser);
    const auto generation = label->displayGeneration();
    label->setMatch(parser);
    EXPECT_EQ(label->displayGeneration(), generation);
    // Parsers are compared by identity: this one is as empty as the first, yet it still asks for a
    // redraw.
    label->setMatch(std::make_shared<MatchParser>());
    EXPECT_GT(label->displayGeneration(), generation);
}

TEST_F(HBCoreLabelTest, PlainTextSwitchesBackToOrdinaryDrawing) {
    auto label = std::make_shared<HBCoreLabel>(ui::Rect{0, 0, 100, 40});
    label->setAttributedText("[电话图标] 10086");
    label->setText("10086");
    // Plain text leaves the parser in place and only switches the mode, so a non-null match() does
    // not mean that marked-up text is showing.
    EXPECT_NE(label->match(), nullptr);
    EXPECT_TRUE(label->drawing().plainText);
    EXPECT_EQ(label->text(), "10086");

    label->setAttributedText("[电话图标] 10086");
    EXPECT_FALSE(label->drawing().plainText);
}

TEST_F(HBCoreLabelTest, WideningKeepsTheOldLayoutUntilTheTextIsSetAgain) {
    auto label = std::make_shared<HBCoreLabel>(ui::Rect{0, 0, 60, 200});
    label->setAttributedText(kFiveLines);
    // A new frame does not lay the text out again. Only setting the text does, and then all five
    // groups of 60 points, 300 in total, fit on one line of 400.
    label->setFrame({0, 0, 400, 200});
    EXPECT_EQ(label->match()->numberOfTotalLines(), 5);
    label->setAttributedText(kFiveLines);
    EXPECT_EQ(label->match()->numberOfTotalLines(), 1);
}

}  // namespace
