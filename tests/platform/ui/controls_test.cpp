/*
 * Checks what the basic controls compute and report: the values a button resolves for its state,
 * layout arithmetic, text edits, picks and line breaking. The control tests take their window from
 * the shared fixture, put a control in it where layout or touches matter, drive it through setters
 * or simulated taps and keys, and compare exact numbers. Those numbers hold because text has fixed
 * advances. Delegates and targets record what reaches them in counters and lists, so a test can
 * tell an edit or pick by the user from a change made by code.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/FixedAdvanceTextMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/Testing.h"
#include "platform/ui/TextField.h"

namespace ui::test {
namespace {

using ControlsTest = UiFixture;

TEST_F(ControlsTest, ButtonStateValuesFallBackToNormal) {
    auto b = Button::create(ButtonType::Custom, Rect(0, 0, 100, 40));
    auto normalBg = Image::filled({10, 10}, Color::red());
    auto pressedBg = Image::filled({10, 10}, Color::blue());
    auto selectedImg = Image::filled({8, 8}, Color::green());
    b->setTitle("Go");
    b->setTitle("Going", StateHighlighted);
    b->setTitleColor(Color::black());
    b->setBackgroundImage(normalBg);
    b->setBackgroundImage(pressedBg, StateHighlighted);
    // The selected state gets only an image. Its title and background have to come from the normal
    // state, which the selected rows below rely on.
    b->setImage(selectedImg, StateSelected);

    struct Case {
        const char* name;
        bool highlighted, selected, enabled;
        std::string title;
        ImagePtr background, image;
    };
    // In the last row both flags are set and the title is "Go", not "Going": the lookup goes from
    // selected straight to normal and does not pass through highlighted.
    const Case cases[] = {
        {"normal", false, false, true, "Go", normalBg, nullptr},
        {"highlighted", true, false, true, "Going", pressedBg, nullptr},
        {"selected", false, true, true, "Go", normalBg, selectedImg},
        {"disabled", false, false, false, "Go", normalBg, nullptr},
        {"selected and highlighted: selected first", true, true, true, "Go", normalBg, selectedImg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b->setEnabled(c.enabled);
        b->setSelected(c.selected);
        b->setHighlighted(c.highlighted);
        EXPECT_EQ(b->currentTitle(), c.title);
        // No layout pass has run and the button is in no window, so the label has to carry the
        // current state's title as soon as it is asked for.
        EXPECT_EQ(b->titleLabel()->text(), c.title);
        EXPECT_EQ(b->currentBackgroundImage(), c.background);
        EXPECT_EQ(b->currentImage(), c.image);
        EXPECT_EQ(b->currentTitleColor(), Color::black());
        // Puts the button back to enabled and plain, so that the setters of the next row don't act
        // on flags left by this one.
        b->setHighlighted(false);
        b->setSelected(false);
        b->setEnabled(true);
    }
    // The per-state getters do not fall back.
    EXPECT_FALSE(b->titleForState(StateSelected).has_value());
    EXPECT_EQ(b->backgroundImageForState(StateSelected), nullptr);
}

TEST_F(ControlsTest, ButtonLaysOutPictureAndTitleCentred) {
    auto b = Button::create(ButtonType::Custom, Rect(0, 0, 200, 40));
    b->setImage(Image::filled({20, 20}, Color::red()));
    b->setTitle("abcd");  // 4 x 9 = 36 wide in bold 18 with the fixed metrics
    window->addSubview(b);
    window->layoutIfNeeded();
    // Picture and title are centred as one block: 20 + 36 = 56 wide, so it starts at (200 - 56) /
    // 2 = 72 and the title follows at 72 + 20 = 92. Vertically the picture sits at (40 - 20) / 2 =
    // 10.
    EXPECT_EQ(b->imageView()->frame(), Rect(72, 10, 20, 20));
    EXPECT_EQ(b->titleLabel()->frame().x(), 92);
    EXPECT_EQ(b->titleLabel()->frame().width(), 36);
}

// Title insets narrow the room of the title, not the title: it keeps its text's width while
// the room holds it, and a centred title moves by half the difference of its insets.
TEST_F(ControlsTest, ButtonTitleInsetsMoveTheTitleWithoutCuttingIt) {
    struct Case {
        ContentHorizontalAlignment align;
        EdgeInsets insets;
        // Insets are given as top, left, bottom, right. In the first row the room is 180 - 5 - 30
        // = 145, so x is 5 + (145 - 36) / 2 = 59.5. A negative right inset widens the room and
        // leaves a left-aligned title where it was. In the last row 80 + 100 uses up all 180, so
        // the width drops to 0.
        double x, width;
    } cases[] = {
        {ContentHorizontalAlignment::Center, EdgeInsets(0, 5, 0, 30), 59.5, 36},
        {ContentHorizontalAlignment::Left, EdgeInsets(0, 10, 0, 0), 10, 36},
        {ContentHorizontalAlignment::Left, EdgeInsets(0, 6, 0, -40), 6, 36},
        {ContentHorizontalAlignment::Center, EdgeInsets(0, 80, 0, 100), 80, 0},
    };
    for (const auto& c : cases) {
        auto b = Button::create(ButtonType::Custom, Rect(0, 0, 180, 30));
        b->setTitle("abcd");
        b->setContentHorizontalAlignment(c.align);
        b->setTitleEdgeInsets(c.insets);
        window->addSubview(b);
        window->layoutIfNeeded();
        // The left inset differs in each row, so printing it tells which row failed.
        EXPECT_EQ(b->titleLabel()->frame().x(), c.x) << c.insets.left;
        EXPECT_EQ(b->titleLabel()->frame().width(), c.width) << c.insets.left;
        b->removeFromSuperview();
    }
}

// Keeps a field to at most `max` UTF-16 units, as the number fields do.
struct MaxLength : TextFieldDelegate {
    explicit MaxLength(int m) : max(m) {}
    bool shouldChangeCharactersInRange(TextField& f, TextRange range,
                                       const std::string& s) override {
        // Recorded before the verdict, so refused edits are listed too. That is why the test finds
        // five ranges but four changes.
        ranges.push_back(range);
        // The length the text would have after the edit. A fifth digit gives 4 - 0 + 1 = 5 and is
        // refused; deleting one gives 4 - 1 + 0 = 3 and passes.
        return TextEditing::length(f.text()) - range.length + TextEditing::length(s) <= max;
    }
    bool textFieldShouldReturn(TextField& f) override {
        // Giving up first responder is what ends the editing, and so what raises `ends` when
        // return is pressed.
        f.resignFirstResponder();
        return true;
    }
    void textFieldDidBeginEditing(TextField&) override { ++begins; }
    void textFieldDidEndEditing(TextField&) override { ++ends; }
    int max;
    int begins = 0, ends = 0;
    std::vector<TextRange> ranges;
};

TEST_F(ControlsTest, TextFieldDelegateVetoesAndEditingChanged) {
    auto field = std::make_shared<TextField>(Rect(10, 10, 200, 30));
    auto rule = std::make_shared<MaxLength>(4);
    field->setDelegate(rule);
    int changes = 0;
    field->addTarget(EditingChanged, [&] { ++changes; });
    window->addSubview(field);

    EXPECT_FALSE(testing::typeText("1"));  // nothing being edited yet
    ASSERT_TRUE(testing::tap(field));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(rule->begins, 1);
    // The string arrives as single characters, each asking the delegate and sending its own
    // EditingChanged, hence the count of 4 below.
    testing::typeText("1388");
    testing::typeText("9");  // a fifth character is refused
    EXPECT_EQ(field->text(), "1388");
    EXPECT_EQ(changes, 4);
    // Fatal on a mismatch, because the next line indexes the fifth element.
    ASSERT_EQ(rule->ranges.size(), 5u);
    EXPECT_EQ(rule->ranges[4], (TextRange{4, 0}));
    testing::deleteBackward();
    EXPECT_EQ(field->text(), "138");
    EXPECT_EQ(rule->ranges.back(), (TextRange{3, 1}));
    // Ranges count UTF-16 units: a CJK character is one unit, an emoji two.
    testing::typeText("中");
    EXPECT_EQ(field->text(), "138中");
    testing::deleteBackward();
    field->setText("😀");
    // Typing goes on after the text just set: "a" goes in at 2, behind the emoji's two units, and
    // "b" at 3, which fills the limit of 4.
    testing::typeText("ab");
    EXPECT_EQ(field->text(), "😀ab");
    EXPECT_EQ(rule->ranges.back(), (TextRange{3, 0}));
    EXPECT_FALSE(field->insertText("c"));  // 2 + 2 + 1 > 4

    testing::pressReturn();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(rule->ends, 1);
}

TEST_F(ControlsTest, TextRectHonoursTheProcessWideInset) {
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 30));
    EXPECT_EQ(field->textRectForBounds(field->bounds()), Rect(0, 0, 200, 30));
    TextField::setDefaultHorizontalInset(10);
    EXPECT_EQ(field->textRectForBounds(field->bounds()), Rect(10, 0, 180, 30));
    // The inset is shared by the whole process, so it has to go back to 0 or later tests would lay
    // out their fields with it.
    TextField::setDefaultHorizontalInset(0);
    field->setSecureTextEntry(true);
    field->setText("ab中");
    // One bullet per character, not per byte: "ab中" is five bytes in UTF-8 but shows three.
    EXPECT_EQ(field->displayText(), "\u2022\u2022\u2022");
}

TEST_F(ControlsTest, SwitchAndSegmentsSendValueChangedOnTaps) {
    auto sw = std::make_shared<Switch>(Rect(0, 0, 0, 0));
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"A", "B", "C"},
                                                  Rect(100, 0, 300, 30));
    window->addSubview(sw);
    window->addSubview(seg);
    int swChanges = 0, segChanges = 0;
    sw->addTarget(ValueChanged, [&] { ++swChanges; });
    seg->addTarget(ValueChanged, [&] { ++segChanges; });
    testing::tap(sw);
    EXPECT_TRUE(sw->isOn());
    sw->setOn(false);  // by code: no event
    EXPECT_EQ(swChanges, 1);
    // Three equal segments of 300 / 3 = 100 start at x = 100, so 350 is the middle of the third.
    testing::tapAt({350, 15});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    testing::tapAt({350, 15});  // the same segment again: no change
    EXPECT_EQ(segChanges, 1);
}

// Provinces and their cities, as the region pickers have them.
struct Regions : PickerViewDataSource, PickerViewDelegate {
    int numberOfComponents(PickerView&) override { return 2; }
    int numberOfRows(PickerView& p, int c) override {
        // The second column depends on the first one's selection: province row 1 has two cities,
        // C0 and C1.
        return c == 0 ? 3 : p.selectedRowInComponent(0) + 1;
    }
    std::string titleForRow(PickerView&, int row, int c) override {
        std::string title = c == 0 ? "P" : "C";
        return title += std::to_string(row);
    }
    void didSelectRow(PickerView& p, int row, int c) override {
        picks.push_back({row, c});
        // A new province changes the number of cities, so the second column has to be asked for
        // again.
        if (c == 0) p.reloadComponent(1);
    }
    std::vector<std::pair<int, int>> picks;
};

TEST_F(ControlsTest, PickerTellsTheDelegateOnlyOfUserPicks) {
    auto regions = std::make_shared<Regions>();
    auto picker = std::make_shared<PickerView>(Rect(0, 0, 320, 216));
    picker->setDataSource(regions);
    picker->setDelegate(regions);
    // The first column has rows 0 to 2, so 5 becomes 2. The call comes from code, so the delegate
    // hears nothing.
    picker->selectRow(5, 0);  // clamped
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_TRUE(regions->picks.empty());
    picker->userSelectRow(1, 0);
    EXPECT_EQ(regions->picks, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 2);
    EXPECT_EQ(picker->titleForRow(1, 1), "C1");
    // There is no component 7; the answer is -1, not a failure.
    EXPECT_EQ(picker->selectedRowInComponent(7), -1);
}

TEST(TextMetricsTest, FixedAdvanceBreaksWordsAndCjk) {
    FixedAdvanceTextMetrics m;
    Font f = Font::systemFont(10);  // ASCII 5, CJK 10, line 12
    struct Case {
        const char* name;
        std::string text;
        // 0 means unlimited.
        double width;
        LineBreakMode mode;
        // 0 means as many lines as the text needs.
        int maxLines;
        std::vector<std::string> lines;
    };
    // At 40 wide eight letters fit, so "world" wraps and the space stays at the end of the first
    // line. Truncating "abcdefghij" at 30 keeps five letters, 25 wide, and leaves 5 for the
    // ellipsis; at 8 even one letter would leave only 3, so the ellipsis stands alone. Under word
    // wrap the line limit drops the rest without an ellipsis.
    const Case cases[] = {
        {"one line unlimited", "hello world", 0, LineBreakMode::WordWrap, 0, {"hello world"}},
        {"word wrap", "hello world", 40, LineBreakMode::WordWrap, 0, {"hello ", "world"}},
        {"long word split", "abcdefghij", 25, LineBreakMode::WordWrap, 0, {"abcde", "fghij"}},
        {"CJK anywhere",
         "尊敬的用户你好",
         30,
         LineBreakMode::WordWrap,
         0,
         {"尊敬的", "用户你", "好"}},
        {"newline", "a\nb", 100, LineBreakMode::WordWrap, 0, {"a", "b"}},
        {"tail truncation", "abcdefghij", 30, LineBreakMode::TruncateTail, 1, {"abcde\u2026"}},
        {"tail truncation within a word",
         "ab cdefgh",
         30,
         LineBreakMode::TruncateTail,
         1,
         {"ab cd\u2026"}},
        {"tail truncation after spaces",
         "abcd  efgh",
         30,
         LineBreakMode::TruncateTail,
         1,
         {"abcd  \u2026"}},
        {"tail truncation keeps nothing",
         "abcdefghij",
         8,
         LineBreakMode::TruncateTail,
         1,
         {"\u2026"}},
        {"line limit", "aa bb cc", 15, LineBreakMode::WordWrap, 2, {"aa ", "bb "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = m.layout(c.text, f, c.width, c.mode, c.maxLines);
        EXPECT_EQ(l.lines, c.lines);
        EXPECT_EQ(l.lineCount, int(c.lines.size()));
        EXPECT_EQ(l.size.height, 12 * double(c.lines.size()));
    }
    EXPECT_EQ(m.widthOf("ab中", f), 20);
}

TEST_F(ControlsTest, LabelSizeToFitUsesTheMetrics) {
    auto l = std::make_shared<Label>(Rect(0, 0, 60, 10));
    l->setFont(Font::systemFont(10));
    l->setText("abc de");
    l->sizeToFit();
    EXPECT_EQ(l->frame().size, (Size{30, 12}));
    l->setNumberOfLines(0);
    // Four characters fit in 20, so the text breaks after "abc ". The fitted width is 15, as the
    // trailing space is not counted, and two lines of 12 give 24.
    l->setFrame(Rect(0, 0, 20, 10));
    l->sizeToFit();
    EXPECT_EQ(l->frame().size, (Size{15, 24}));
}

}  // namespace
}  // namespace ui::test
