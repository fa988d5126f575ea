// The client's look for text fields, alerts and grouped cells.
#include "shell/more/SkinnedControls.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Testing.h"
#include "platform/ui/TextView.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Checks the frames, pictures and insets that installSkins() gives to alerts and text fields, and
// the pictures of grouped cells. The skin is applied during an alert's layout, so the tests show()
// an alert first and read its geometry afterwards; some force a second pass, because a skin that
// added views each time would pile them up. The layout hook and the default inset belong to the
// control classes and not to one object, so TearDown resets both for the tests that follow.
class SkinnedControls : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();
        core::AppPaths::setHomeForTesting(dir_.path());
        core::Config::shared().reload();
        ui::Application::shared().reset();
        ui::Application::shared().keyWindow()->makeKeyAndVisible();
        shell::installSkins();
    }
    void TearDown() override {
        // An alert that a test leaves up is closed before the hook and the application are reset;
        // without animation it need not wait for the run loop.
        for (auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
        ui::AlertView::setLayoutHook(nullptr);
        ui::TextField::setDefaultHorizontalInset(0);
        ui::Application::shared().reset();
        core::AppPaths::setHomeForTesting({});
    }
    // Gives an empty name where a state has no picture, so a missing picture fails the comparison
    // instead of dereferencing null.
    static std::string pictureOf(const ui::Button& b, unsigned state) {
        auto image = b.backgroundImageForState(state);
        return image ? image->name() : "";
    }
    testsupport::TempDir dir_;
};

TEST_F(SkinnedControls, OneButtonAlertHasAWideConfirmButton) {
    auto alert = ui::AlertView::create("", "尊敬的用户，请稍候", {}, "确定");
    alert->show();
    // The skin reaches 30 points below the picture view, and buttons are placed from that lower
    // edge. For a view 140 high, bottom is 170, the button starts at 115 and ends at 158, which
    // leaves 12 points under it.
    const double bottom = alert->backgroundView()->frame().height() + 30;
    auto b = alert->buttonAtIndex(0);
    EXPECT_EQ(b->frame(), ui::Rect(27, bottom - 55, 220, 43));
    EXPECT_EQ(pictureOf(*b, ui::StateNormal), "alert_confirm.png");
    EXPECT_EQ(pictureOf(*b, ui::StateHighlighted), "alert_confirm_pressed.png");
    // The background picture goes into a button laid over the (emptied) picture view.
    auto skin = alert->backgroundView()->viewWithTag(shell::kAlertSkinTag);
    ASSERT_NE(skin, nullptr);
    // The skin is a subview yet taller than its parent by those 30 points, so its height is
    // compared with bottom and not with the parent's own height.
    EXPECT_EQ(skin->frame().height(), bottom);
    EXPECT_EQ(alert->backgroundView()->image(), nullptr);
    // A second layout pass replaces the skin rather than stacking another one.
    alert->setNeedsLayout();
    alert->layoutIfNeeded();
    EXPECT_EQ(alert->backgroundView()->subviews().size(), 1u);
}

TEST_F(SkinnedControls, TwoButtonAlertHasCancelThenConfirm) {
    // The cancel title becomes index 0 and the first of the other titles index 1; the frames and
    // pictures below rely on that order.
    auto alert = ui::AlertView::create("标题", "确定吗？", {}, "取消", {"确定"});
    alert->show();
    const double bottom = alert->backgroundView()->frame().height() + 30;
    auto cancel = alert->buttonAtIndex(0), confirm = alert->buttonAtIndex(1);
    // Cancel covers x from 27 to 127 and confirm from 147 to 252, a gap of 20. The picture at
    // index 0 depends on the number of buttons: a lone button there wears the confirm picture, as
    // the one-button test shows.
    EXPECT_EQ(cancel->frame(), ui::Rect(27, bottom - 55, 100, 43));
    EXPECT_EQ(confirm->frame(), ui::Rect(147, bottom - 55, 105, 43));
    EXPECT_EQ(pictureOf(*cancel, ui::StateNormal), "alert_cancel.png");
    EXPECT_EQ(pictureOf(*confirm, ui::StateNormal), "alert_confirm.png");
    EXPECT_EQ(alert->titleLabel()->font().pointSize(), 20);
    // The buttons still answer taps at their new places.
    int clicked = -1;
    alert->onClicked([&](ui::AlertView&, int i) { clicked = i; });
    // The tap goes to the button at its moved place, and the handler must still report the index
    // it had before the skin moved it.
    ASSERT_TRUE(ui::testing::tap(confirm));
    EXPECT_EQ(clicked, 1);
}

TEST_F(SkinnedControls, MessageAlignmentFollowsItsLength) {
    struct Case {
        std::string message;
        ui::TextAlignment alignment;
    };
    // The two messages sit on either side of the limit: 14 characters are still centred, 15 are
    // aligned left.
    for (const Case& c : {Case{"一二三四五六七八九十一二三四", ui::TextAlignment::Center},
                          Case{"一二三四五六七八九十一二三四五", ui::TextAlignment::Left}}) {
        SCOPED_TRACE(c.message);
        auto alert = ui::AlertView::create("", c.message, {}, "确定");
        alert->show();
        EXPECT_EQ(alert->messageLabel()->textAlignment(), c.alignment);
        // Closed inside the loop so that the next case does not show its alert on top of this one.
        alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(SkinnedControls, LongMessageScrollsInATextViewOfTheLimitHeight) {
    std::string longText;
    // 40 times a sentence of 16 characters makes 640, far more than an alert shows without
    // scrolling.
    for (int i = 0; i < 40; ++i) longText += "尊敬的用户，这是一条很长的消息。";
    // A title takes room from the message, so each form has its own height limit and both are run.
    for (bool titled : {false, true}) {
        SCOPED_TRACE(titled);
        auto alert = ui::AlertView::create(titled ? "标题" : "", longText, {}, "确定");
        alert->show();
        auto text = ui::testing::findFirst<ui::TextView>(alert);
        ASSERT_NE(text, nullptr);
        const double limit =
            titled ? shell::kAlertMessageLimitTitled : shell::kAlertMessageLimitUntitled;
        EXPECT_EQ(text->frame().height(), limit + 10);  // system version 6.1
        EXPECT_FALSE(text->isEditable());
        // The text view takes the place of the alert's own label; if the label stayed visible the
        // message would be drawn twice.
        EXPECT_TRUE(alert->messageLabel()->isHidden());
        // Another pass keeps a single text view.
        alert->setNeedsLayout();
        alert->layoutIfNeeded();
        EXPECT_EQ(ui::testing::findAllOf<ui::TextView>(alert).size(), 1u);
        alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(SkinnedControls, LowBackgroundEndsThePassBeforeTheButtons) {
    auto alert = ui::AlertView::create("", "m", {}, "确定");
    alert->show();
    // The skin applied to an alert whose picture is lower than 40 points leaves the rest.
    alert->backgroundView()->setFrame(ui::Rect(0, 0, 284, 30));
    // A frame that no layout would choose. Had the pass gone on, the formula of the one-button
    // test would give a bottom of 60 and move the button to (27, 5, 220, 43).
    alert->buttonAtIndex(0)->setFrame(ui::Rect(1, 2, 3, 4));
    // Called directly and not through a layout pass, so that nothing but the skin can touch the
    // two frames set above.
    shell::skinAlert(*alert);
    EXPECT_EQ(alert->buttonAtIndex(0)->frame(), ui::Rect(1, 2, 3, 4));
}

TEST_F(SkinnedControls, TextFieldsInsetTheirText) {
    ui::TextField plain(ui::Rect(0, 0, 200, 30));
    // A plain field gets the default inset of 10 on both sides: 200 wide leaves 180 for the text.
    EXPECT_EQ(plain.textRectForBounds(plain.bounds()), ui::Rect(10, 0, 180, 30));
    shell::CustomTextField custom(ui::Rect(30, 82, 472, 45));
    // The custom field keeps the position and width it is given but fixes its height at 44,
    // whatever was asked; here 45 was.
    EXPECT_EQ(custom.frame(), ui::Rect(30, 82, 472, 44));
    // Its own inset of 5 applies in place of the default 10, so 472 leaves 462. Editing uses the
    // same rectangle, which keeps the text from jumping when the field gets the focus.
    EXPECT_EQ(custom.textRectForBounds(custom.bounds()), ui::Rect(5, 0, 462, 44));
    EXPECT_EQ(custom.editingRectForBounds(custom.bounds()), ui::Rect(5, 0, 462, 44));
    ASSERT_NE(custom.background(), nullptr);
    EXPECT_EQ(custom.background()->name(), "inputPic.png");
}

TEST_F(SkinnedControls, GroupedCellPicturesFollowTheRowPosition) {
    struct Case {
        // The row counts from 0 and total is the number of rows in the group. Row 0 of 1 is first
        // and last at once and needs the fully rounded picture, so it must be told apart before
        // the top and bottom cases.
        int row, total;
        std::string normal, selected;
    };
    for (const Case& c : {Case{0, 1, "more_cell_whole.png", "more_cell_whole_select.png"},
                          Case{0, 2, "more_cell_top.png", "more_cell_top_select.png"},
                          Case{1, 2, "more_cell_bottom.png", "more_cell_bottom_select.png"},
                          Case{1, 3, "more_cell_middle.png", "more_cell_middle_select.png"}}) {
        SCOPED_TRACE(c.normal);
        ui::TableViewCell cell(ui::TableViewCellStyle::Default, "c");
        shell::setBackgroundImage(cell, c.row, c.total);
        auto normal = std::dynamic_pointer_cast<ui::ImageView>(cell.backgroundView());
        auto selected = std::dynamic_pointer_cast<ui::ImageView>(cell.selectedBackgroundView());
        // A background view of another type makes the cast null, so views and images are both
        // checked before their names are read.
        ASSERT_TRUE(normal && normal->image() && selected && selected->image());
        EXPECT_EQ(normal->image()->name(), c.normal);
        EXPECT_EQ(selected->image()->name(), c.selected);
    }
}

}  // namespace
