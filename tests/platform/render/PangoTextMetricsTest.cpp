/*
 * Checks how text is measured, broken into lines, shortened with an ellipsis and cut when it is
 * extremely long. The results are compared with each other or with the limit passed in, seldom
 * with fixed numbers, because the width of a text depends on the installed fonts. The plain tests
 * call a local PangoTextMetrics directly. The last one installs it as the current metrics, then
 * checks that measuring, the painter's line width and a drawn label all treat an overlong text as
 * its cut.
 */
#include "platform/render/PangoTextMetrics.h"

#include "RenderTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The line height check below relies on the size of 17.
const ui::Font kFont = ui::Font::systemFont(17);

// Puts nothing between the lines, so the result equals the source only where wrapping dropped no
// character. That holds for Chinese text without spaces, while "hello world" broken at its space
// would come back as "helloworld".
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
    // Each line is measured again by itself and may be half a point over; the width the layout
    // reports may not exceed 120 at all.
    for (const auto& line : l.lines) EXPECT_LE(m.widthOf(line, kFont), 120.5) << line;
    EXPECT_LE(l.size.width, 120);
    // No extra space is added between lines or around them: three lines of height 20 would give
    // exactly 60.
    EXPECT_DOUBLE_EQ(l.size.height, l.lineCount * m.lineHeight(kFont));
}

TEST(PangoTextMetrics, BreaksAtNewlinesAndBetweenWords) {
    render::PangoTextMetrics m;
    // A width of 0 sets no limit, so only the newline breaks the text.
    auto l = m.layout("one\ntwo", kFont, 0);
    ASSERT_EQ(l.lineCount, 2);
    EXPECT_EQ(l.lines[0], "one");
    EXPECT_EQ(l.lines[1], "two");

    double w = m.widthOf("hello world", kFont);
    // Five points less than the whole text needs forces one break. It falls at the space, which
    // then belongs to neither line.
    auto words = m.layout("hello world", kFont, w - 5);
    ASSERT_EQ(words.lineCount, 2);
    EXPECT_EQ(words.lines[0], "hello");
    EXPECT_EQ(words.lines[1], "world");
}

TEST(PangoTextMetrics, TruncatingModesCutOneLineWithAnEllipsis) {
    render::PangoTextMetrics m;
    const std::string text = "中国移动网上营业厅欢迎您";
    const std::string dots = render::PangoTextMetrics::kEllipsis;
    // For the middle mode both flags are false: the ellipsis must be found in the line, but
    // neither at its start nor at its end.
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
        // The size is compared first because the subtraction is unsigned: for a line shorter than
        // the ellipsis it would wrap round and compare() would throw.
        EXPECT_EQ(line.size() >= dots.size() &&
                      line.compare(line.size() - dots.size(), dots.size(), dots) == 0,
                  c.endsWithDots);
        // The ellipsis counts towards the width, so the text kept has to make room for it.
        EXPECT_LE(m.widthOf(line, kFont), 80);
    }
    // Text that fits is left alone.
    auto fits = m.layout("您好", kFont, 200, ui::LineBreakMode::TruncateTail, 1);
    EXPECT_EQ(fits.lines.at(0), "您好");
}

TEST(PangoTextMetrics, MaxLinesLimitsWrappedText) {
    render::PangoTextMetrics m;
    const std::string text = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    // Thirty characters of size 17 need far more than two lines of 60 points, so the line limit
    // takes effect in both modes.
    auto wrapped = m.layout(text, kFont, 60, ui::LineBreakMode::WordWrap, 2);
    EXPECT_EQ(wrapped.lineCount, 2);
    auto tail = m.layout(text, kFont, 60, ui::LineBreakMode::TruncateTail, 2);
    ASSERT_EQ(tail.lineCount, 2);
    EXPECT_NE(tail.lines[1].find(render::PangoTextMetrics::kEllipsis), std::string::npos);
    EXPECT_LE(m.widthOf(tail.lines[1], kFont), 60);
}

namespace {

// Counted in characters, not bytes: one Chinese character is a single step towards the bound but
// three bytes in the string.
constexpr size_t kBound = ui::kTextBoundCharacters;

std::string pangoRepeated(const std::string& unit, size_t times) {
    std::string s;
    for (size_t i = 0; i < times; ++i) s += unit;
    return s;
}

}  // namespace

TEST(PangoTextMetrics, TextsPastTheBoundAreCutBetweenClusters) {
    render::PangoTextMetrics m;
    const std::string dots = render::PangoTextMetrics::kEllipsis;
    // Leaves two characters up to the bound. With "e", its accent and "bbb" added the text is too
    // long, and keeping kBound - 1 characters would end between "e" and the accent, so the cut
    // moves back before the "e". Starting from kBound - 3 instead, "e" and accent end exactly at
    // kBound - 1 and both stay. In the last case the text has exactly kBound characters and is
    // left as it is.
    const std::string before = pangoRepeated("a", kBound - 2);
    struct Case {
        const char* name;
        std::string text, expected;
    } cases[] = {
        // The bound's last character is the one before the ellipsis (kBound - 1 kept).
        {"CJK", pangoRepeated("中", kBound + 10), pangoRepeated("中", kBound - 1) + dots},
        {"a combining accent after the bound",
         before + "e\xCC\x81"
                  "bbb",
         before + dots},
        {"a flag of two regional indicators",
         before + "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3"
                  "b",
         before + dots},
        {"an emoji joined by ZWJ",
         before + "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"
                  "b",
         before + dots},
        {"CR LF", before + "\r\nbbb", before + dots},
        {"a whole cluster before the cut",
         pangoRepeated("a", kBound - 3) + "e\xCC\x81"
                                          "bbb",
         pangoRepeated("a", kBound - 3) + "e\xCC\x81" + dots},
        {"within the bound", before + "e\xCC\x81", before + "e\xCC\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string storage;
        // The reference may point into `storage`, which therefore has to live as long as `cut` is
        // used.
        const std::string& cut = m.bounded(c.text, storage);
        // EXPECT_TRUE keeps a failure from printing both huge strings; the last 12 bytes show
        // where the cut fell.
        EXPECT_TRUE(cut == c.expected) << "ends with \"" << cut.substr(cut.size() - 12) << "\"";
        std::string again;
        // A text already cut must count as within the bound, or each further pass would shorten it
        // again.
        EXPECT_TRUE(m.bounded(cut, again) == cut);
    }
}

class PangoTextBoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();  // the test thread is the main thread
        // The test reads the metrics through TextMetrics::current(), so they have to be installed
        // and not just constructed.
        render::PangoTextMetrics::install();
    }
    void TearDown() override { ui::TextMetrics::setCurrent(nullptr); }
};

TEST_F(PangoTextBoundTest, ATextPastTheBoundIsMeasuredAndDrawnAsItsCut) {
    const ui::TextMetrics& m = ui::TextMetrics::current();
    // Four characters 8000 times make 32000; the ASSERT below confirms that this is past the
    // bound.
    const std::string huge = pangoRepeated("礼品名称", 8000);
    std::string storage;
    // A copy, so that it no longer depends on `storage`.
    const std::string cut = m.bounded(huge, storage);
    ASSERT_LT(cut.size(), huge.size());
    const ui::Font font = ui::Font::systemFont(8);

    const ui::TextLayout wrapped = m.layout(huge, font, 1000);
    std::string laid;
    for (const auto& line : wrapped.lines) laid += line;
    // The text has no spaces or newlines for wrapping to drop, so the joined lines must equal the
    // cut byte for byte.
    ASSERT_TRUE(laid == cut) << laid.size() << " bytes laid out of " << huge.size();
    EXPECT_EQ(wrapped.size, m.measure(cut, font, 1000));
    EXPECT_EQ(m.widthOf(huge, font), m.widthOf(cut, font));
    EXPECT_EQ(render::TextPainter::lineWidth(huge, font),
              render::TextPainter::lineWidth(cut, font));

    // Drawn: the label of the whole text shows the same pixels as one of the cut text, the
    // ellipsis included (the whole cut text fits the label).
    auto draw = [&](const std::string& text) {
        auto root = ui::View::make(ui::Rect{0, 0, 1000, 500});
        root->setBackgroundColor(ui::Color::white());
        auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 1000, 500});
        label->setFont(font);
        // 0 lifts the limit on lines; otherwise the end of the cut text, with its ellipsis, would
        // not be drawn.
        label->setNumberOfLines(0);
        label->setText(text);
        root->addSubview(label);
        return std::make_unique<rendertest::Canvas>(*root, 1000, 500);
    };
    auto same = [](const rendertest::Canvas& a, const rendertest::Canvas& b) {
        // Cairo requires a flush before the pixels of a surface are read directly.
        cairo_surface_flush(a.surface());
        cairo_surface_flush(b.surface());
        // The stride is the length of a row in bytes, padding included, so stride times 500 spans
        // the whole image. Both images have the same size and so the same stride.
        return std::memcmp(cairo_image_surface_get_data(a.surface()),
                           cairo_image_surface_get_data(b.surface()),
                           size_t(cairo_image_surface_get_stride(a.surface())) * 500) == 0;
    };
    const auto whole = draw(huge), shortened = draw(cut);
    // Takes off the ellipsis by its length in bytes. Its drawing must differ, which proves that
    // the end of the text is visible and that the pixel comparison would notice a missing
    // ellipsis.
    const auto noDots = draw(cut.substr(0, cut.size() - std::strlen(ui::kTextBoundEllipsis)));
    EXPECT_TRUE(same(*whole, *shortened));
    EXPECT_FALSE(same(*shortened, *noDots)) << "the ellipsis is drawn";
}
