// The bound on the text a view lays out, with the headless metrics: texts past it are cut at a
// character with the ellipsis, everything that measures or lays out sees the same cut text,
// and texts within it are left alone.
#include <string>

#include "platform/ui/FixedAdvanceTextMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBound.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "tests/platform/ui/UiFixture.h"

namespace ui::test {
namespace {

constexpr size_t kBound = kTextBoundCharacters;
const std::string kDots = kTextBoundEllipsis;

std::string repeated(const std::string& unit, size_t times) {
    std::string s;
    s.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i) s += unit;
    return s;
}

size_t characters(const std::string& text) {
    return decodeUtf8(text).size();
}

std::string joinedLines(const TextLayout& layout) {
    std::string s;
    for (const auto& line : layout.lines) s += line;
    return s;
}

TEST(TextBound, CutsATextPastTheBoundAtACharacterAndEndsItWithTheEllipsis) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"short", "充电宝 1号", "充电宝 1号"},
        {"ASCII at the bound", repeated("a", kBound), repeated("a", kBound)},
        {"CJK at the bound", repeated("中", kBound), repeated("中", kBound)},
        {"ASCII past the bound", repeated("a", kBound + 1), repeated("a", kBound - 1) + kDots},
        {"CJK past the bound", repeated("礼", 3 * kBound), repeated("礼", kBound - 1) + kDots},
        {"four-byte characters", repeated("\xF0\x9F\x98\x80", kBound + 7),
         repeated("\xF0\x9F\x98\x80", kBound - 1) + kDots},
        {"mixed widths", repeated("a", kBound - 2) + "中文字",
         repeated("a", kBound - 2) + "中" + kDots},
        {"malformed bytes", repeated("\xFF", kBound + 1), repeated("\xFF", kBound - 1) + kDots},
        {"a sequence cut short", repeated("a", kBound - 2) + "\xE4\xB8" + "bc",
         repeated("a", kBound - 2) + "\xE4" + kDots},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string storage;
        const std::string& cut = boundedText(c.text, storage);
        EXPECT_EQ(cut, c.expected);
        EXPECT_LE(characters(cut), kBound);
        std::string again;
        EXPECT_EQ(boundedText(cut, again), cut) << "cutting a cut text changes nothing";
    }
}

// A cluster rule that keeps the last two characters before the cut together with it.
size_t twoBack(std::string_view, size_t offset) {
    return offset - 2;
}
size_t pastTheCut(std::string_view, size_t offset) {
    return offset + 5;
}

TEST(TextBound, CutsWhereTheClusterRuleSaysButNeverPastTheBound) {
    const std::string text = repeated("a", kBound + 10);
    std::string storage;
    EXPECT_EQ(boundedText(text, storage, &twoBack), repeated("a", kBound - 3) + kDots);
    EXPECT_EQ(boundedText(text, storage, &pastTheCut), repeated("a", kBound - 1) + kDots);
}

using TextBoundLayoutTest = UiFixture;

// A gift's name far past anything a view shows (the headless metrics lay it out in linear
// time, so the text can be long without slowing the suite).
const std::string& hugeName() {
    static const std::string name = repeated("礼品名称", 25000);
    return name;
}

TEST_F(TextBoundLayoutTest, MetricsLayOutAndMeasureATextPastTheBoundAsItsCut) {
    const TextMetrics& m = TextMetrics::current();
    const Font font = Font::boldSystemFont(16);
    std::string storage;
    const std::string& cut = m.bounded(hugeName(), storage);
    ASSERT_EQ(characters(cut), kBound);
    ASSERT_EQ(cut.substr(cut.size() - kDots.size()), kDots);

    // Wrapped: every character of the cut text, and nothing more (compared whole, printed by
    // their counts: the texts are long).
    const TextLayout wrapped = m.layout(hugeName(), font, 377);
    const std::string laid = joinedLines(wrapped);
    ASSERT_TRUE(laid == cut) << characters(laid) << " characters laid out";
    EXPECT_EQ(wrapped.size, m.measure(cut, font, 377));
    // On one line, unlimited and cut to a width.
    EXPECT_EQ(m.layout(hugeName(), font, 0).lines, std::vector<std::string>{cut});
    EXPECT_EQ(m.widthOf(hugeName(), font), m.widthOf(cut, font));
    const TextLayout truncated = m.layout(hugeName(), font, 377, LineBreakMode::TruncateTail, 1);
    ASSERT_EQ(truncated.lineCount, 1);
    EXPECT_EQ(truncated.lines[0], repeated("礼品名称", 5) + "礼品名" + kDots);

    // A text within the bound is laid out whole.
    const std::string within = repeated("礼品名称", kBound / 4);
    EXPECT_EQ(joinedLines(m.layout(within, font, 377)), within);
}

TEST_F(TextBoundLayoutTest, ViewsKeepTheirWholeTextAndSizeToItsCut) {
    std::string storage;
    const std::string cut = TextMetrics::current().bounded(hugeName(), storage);

    auto whole = std::make_shared<Label>(Rect(0, 0, 377, 20));
    auto shortened = std::make_shared<Label>(Rect(0, 0, 377, 20));
    for (auto* label : {whole.get(), shortened.get()}) {
        label->setFont(Font::boldSystemFont(16));
        label->setNumberOfLines(0);
    }
    whole->setText(hugeName());
    shortened->setText(cut);
    EXPECT_TRUE(whole->text() == hugeName());
    ASSERT_EQ(whole->sizeThatFits({377, 0}), shortened->sizeThatFits({377, 0}));

    auto view = std::make_shared<TextView>(Rect(0, 0, 472, 400));
    auto cutView = std::make_shared<TextView>(Rect(0, 0, 472, 400));
    view->setText(hugeName());
    cutView->setText(cut);
    view->layoutSubviews();
    cutView->layoutSubviews();
    EXPECT_TRUE(view->text() == hugeName());
    EXPECT_EQ(view->contentSize(), cutView->contentSize());
    EXPECT_LT(view->contentSize().height, 20000);

    whole->setNumberOfLines(1);
    shortened->setNumberOfLines(1);
    EXPECT_EQ(whole->sizeThatFits({377, 0}), shortened->sizeThatFits({377, 0}));
    EXPECT_EQ(whole->textRectForBounds(whole->bounds()),
              shortened->textRectForBounds(shortened->bounds()));
}

}  // namespace
}  // namespace ui::test
