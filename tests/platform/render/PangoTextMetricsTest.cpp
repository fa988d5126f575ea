#include "platform/render/PangoTextMetrics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const ui::Font kFont = ui::Font::systemFont(17);

std::string joined(const ui::TextLayout& l) {
    std::string s;
    for (const auto& line : l.lines) s += line;
    return s;
}

}  // namespace

TEST(PangoTextMetrics, WidthGrowsWithTextAndChineseIsWiderThanDigits) {
    render::PangoTextMetrics m;
    EXPECT_EQ(m.widthOf("", kFont), 0);
    EXPECT_LT(m.widthOf("12", kFont), m.widthOf("1234", kFont));
    EXPECT_LT(m.widthOf("1234", kFont), m.widthOf("您好您好", kFont));
    EXPECT_LT(m.widthOf("您好", ui::Font::systemFont(12)), m.widthOf("您好", kFont));
    EXPECT_GE(m.lineHeight(kFont), 17);
}

TEST(PangoTextMetrics, WrapsWithinWidthAndKeepsEveryCharacter) {
    render::PangoTextMetrics m;
    const std::string text = "尊敬的用户，您好！您本月的话费账单已经生成，请及时查询。";
    auto l = m.layout(text, kFont, 120);
    EXPECT_GT(l.lineCount, 1);
    EXPECT_EQ(joined(l), text);
    for (const auto& line : l.lines) EXPECT_LE(m.widthOf(line, kFont), 120.5) << line;
    EXPECT_LE(l.size.width, 120);
    EXPECT_DOUBLE_EQ(l.size.height, l.lineCount * m.lineHeight(kFont));
}

TEST(PangoTextMetrics, BreaksAtNewlinesAndBetweenWords) {
    render::PangoTextMetrics m;
    auto l = m.layout("one\ntwo", kFont, 0);
    ASSERT_EQ(l.lineCount, 2);
    EXPECT_EQ(l.lines[0], "one");
    EXPECT_EQ(l.lines[1], "two");

    double w = m.widthOf("hello world", kFont);
    auto words = m.layout("hello world", kFont, w - 5);
    ASSERT_EQ(words.lineCount, 2);
    EXPECT_EQ(words.lines[0], "hello");
    EXPECT_EQ(words.lines[1], "world");
}

TEST(PangoTextMetrics, TruncatingModesCutOneLineWithAnEllipsis) {
    render::PangoTextMetrics m;
    const std::string text = "中国移动网上营业厅欢迎您";
    const std::string dots = render::PangoTextMetrics::kEllipsis;
    struct Case {
        ui::LineBreakMode mode;
        bool startsWithDots, endsWithDots;
    } cases[] = {{ui::LineBreakMode::TruncateTail, false, true},
                 {ui::LineBreakMode::TruncateHead, true, false},
                 {ui::LineBreakMode::TruncateMiddle, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto l = m.layout(text, kFont, 80, c.mode, 1);
        ASSERT_EQ(l.lineCount, 1);
        const std::string& line = l.lines[0];
        EXPECT_NE(line.find(dots), std::string::npos);
        EXPECT_EQ(line.rfind(dots, 0) == 0, c.startsWithDots);
        EXPECT_EQ(line.size() >= dots.size() &&
                      line.compare(line.size() - dots.size(), dots.size(), dots) == 0,
                  c.endsWithDots);
        EXPECT_LE(m.widthOf(line, kFont), 80);
    }
    // Text that fits is left alone.
    auto fits = m.layout("您好", kFont, 200, ui::LineBreakMode::TruncateTail, 1);
    EXPECT_EQ(fits.lines.at(0), "您好");
}

TEST(PangoTextMetrics, MaxLinesLimitsWrappedText) {
    render::PangoTextMetrics m;
    const std::string text = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    auto wrapped = m.layout(text, kFont, 60, ui::LineBreakMode::WordWrap, 2);
    EXPECT_EQ(wrapped.lineCount, 2);
    auto tail = m.layout(text, kFont, 60, ui::LineBreakMode::TruncateTail, 2);
    ASSERT_EQ(tail.lineCount, 2);
    EXPECT_NE(tail.lines[1].find(render::PangoTextMetrics::kEllipsis), std::string::npos);
    EXPECT_LE(m.widthOf(tail.lines[1], kFont), 60);
}
