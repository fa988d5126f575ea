/*
 * Replaces the look of stock text fields, alerts and grouped cells with bundled pictures.
 * installSkins registers skinAlert as the alert's layout hook, and skinAlert then walks the
 * alert's subviews once, in order. The picture view sets the `bottom` from which later buttons
 * take their place, so the order of the subviews matters. The two cell functions work on the cell
 * they are given and share no state with the alert code.
 */
#include "shell/more/SkinnedControls.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Codec.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <vector>

namespace shell {

using dataflow::CommonClass;

namespace {

// Gives null when the picture is missing, so callers hand a null image on instead of failing.
ui::ImagePtr stretchable(const std::string& name, int left, int top) {
    auto image = ui::Image::named(name);
    return image ? image->stretchableImage(left, top) : nullptr;
}

// Pictures of an alert button; caps: half the width (rounded up) across, none down.
void skinButtonPictures(ui::Button& b, const std::string& normal, const std::string& pressed) {
    // A missing picture skips just that state; the fonts below are still set. A picture 45 pixels
    // wide gets a left cap of (45 + 1) >> 1 = 23.
    for (auto [name, state] : {std::pair{normal, ui::StateNormal},
                               std::pair{pressed, ui::StateHighlighted}}) {
        auto image = ui::Image::named(name);
        if (!image) continue;
        b.setBackgroundImage(image->stretchableImage((image->pixelWidth() + 1) >> 1, 0), state);
    }
    b.titleLabel()->setFont(ui::Font::systemFont(16));
    b.titleLabel()->setMinimumFontSize(10);
    b.titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    b.setBackgroundColor(ui::Color::clear());
}

}  // namespace

// While the base constructor runs, a virtual call cannot reach this class's setFrame, so the frame
// is set again here to bring in the fixed height.
CustomTextField::CustomTextField(const ui::Rect& frame) : ui::TextField(frame) {
    setBackground(stretchable("inputPic.png", 10, 10));
    setFrame(frame);
}

ui::Rect CustomTextField::textRectForBounds(const ui::Rect& bounds) const {
    return ui::Rect(bounds.x() + kInset, bounds.y(), bounds.width() - 2 * kInset,
                    bounds.height());
}

// Same area as the resting text, so the text does not jump when editing begins.
ui::Rect CustomTextField::editingRectForBounds(const ui::Rect& bounds) const {
    return textRectForBounds(bounds);
}

// The height passed in is dropped: a frame 30 high becomes 44 high, while position and width are
// kept.
void CustomTextField::setFrame(const ui::Rect& frame) {
    ui::TextField::setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), kHeight));
}

void installSkins() {
    ui::TextField::setDefaultHorizontalInset(10);
    ui::AlertView::setLayoutHook(skinAlert);
}

void skinAlert(ui::AlertView& alert) {
    const ui::Color grey = CommonClass::changeTextColor(4);
    // Looked up before the main loop because the look of button 1 depends on whether button 2
    // exists, and button 1 may come first.
    bool twoButtons = false;
    for (const auto& v : alert.subviews())
        if (v->tag() == 2) twoButtons = true;
    // The alert's message offsets changed with 6.0.
    const bool before6 = core::DeviceInfo::systemVersionNumber() < 6.0;
    // The bottom of the skinned background; buttons before any picture view keep B = 0's
    // geometry relative to the alert's own height.
    double bottom = alert.bounds().height() + 30;
    // A copy, as the loop adds and removes subviews of the alert. A text view added in this pass
    // is not in the copy, so the branch that removes old text views cannot take it away again.
    const std::vector<ui::ViewPtr> snapshot = alert.subviews();
    for (const auto& view : snapshot) {
        if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(view)) {
            const ui::Rect f = picture->frame();
            // For a picture 140 high, bottom is 170. Buttons then start at 170 - 55 = 115 and end
            // at 158, 12 points above it.
            bottom = f.height() + 30;
            // One skin button per background: an earlier pass's is replaced.
            for (const auto& old : std::vector<ui::ViewPtr>(picture->subviews()))
                if (old->tag() == kAlertSkinTag) old->removeFromSuperview();
            auto image = ui::Image::named("popWindow-p9.png");
            auto skin = ui::Button::create(ui::ButtonType::Custom);
            if (image)
                skin->setBackgroundImage(
                    image->stretchableImage(image->pixelWidth() / 2, image->pixelHeight() / 2));
            skin->setBackgroundColor(ui::Color::clear());
            skin->setFrame(ui::Rect(f.x(), f.y(), f.width(), bottom));
            // The skin is a button used purely as a picture, so it must not take touches.
            skin->setUserInteractionEnabled(false);
            skin->setTag(kAlertSkinTag);
            picture->setImage(nullptr);
            picture->setBackgroundColor(ui::Color::clear());
            picture->addSubview(skin);
            // The limit is met by pictures less than 40 high; views after it in the list keep the
            // look they had.
            if (bottom < 70) return;  // a picture too low to carry the skin ends the pass
            continue;
        }
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) {
            label->setBackgroundColor(ui::Color::clear());
            label->setShadowColor(grey);
            label->setTextColor(grey);
            label->setShadowOffset({0, 0});
            // The title is recognised by its text. In an untitled alert every label is handled as
            // a message.
            if (!alert.title().empty() && label->text() == alert.title()) {
                label->setNumberOfLines(0);
                label->setLineBreakMode(ui::LineBreakMode::WordWrap);
                label->setTextAlignment(ui::TextAlignment::Center);
                label->setFont(ui::Font::systemFont(20));
                continue;
            }
            // Counted in UTF-16 units: 14 are centred, 15 are left-aligned, and a character
            // outside the basic plane counts as two.
            label->setTextAlignment(core::Codec::utf16Length(label->text()) <= 14
                                        ? ui::TextAlignment::Center
                                        : ui::TextAlignment::Left);
            label->setFont(ui::Font::systemFont(16));
            const ui::Rect f = label->frame();
            // The offsets start from the label's current frame, so the alert's layout must have
            // set it afresh or they add up. From 6.0 on, (12, 50, 260, 90) becomes (29, 55, 225,
            // 110).
            const ui::Rect moved =
                before6 ? ui::Rect(f.x() + 5, f.y(), f.width() - 10, f.height() + 10)
                        : ui::Rect(f.x() + 17, f.y() + 5, f.width() - 35, f.height() + 20);
            label->setFrame(moved);
            const double limit =
                alert.title().empty() ? kAlertMessageLimitUntitled : kAlertMessageLimitTitled;
            // The fraction is cut off first, so with a title 229.9 stays a label and 230 turns
            // into a text view.
            if (double(int(moved.height())) >= limit) {
                auto text = std::make_shared<ui::TextView>(
                    before6 ? ui::Rect(moved.x(), moved.y(), moved.width(), limit)
                            : ui::Rect(moved.x(), moved.y() + 5, moved.width(), limit + 10));
                text->setFont(ui::Font::systemFont(16));
                text->setBackgroundColor(ui::Color::clear());
                text->setEditable(false);
                text->setTextColor(grey);
                text->setText(label->text());
                if (auto parent = label->superview()) parent->addSubview(text);
                // Hidden but kept among the subviews, so a later pass can measure it and build the
                // text view anew.
                label->setHidden(true);
            }
            continue;
        }
        if (std::dynamic_pointer_cast<ui::TextView>(view)) {
            view->removeFromSuperview();  // the scrolling message of an earlier pass
            continue;
        }
        auto button = std::dynamic_pointer_cast<ui::Button>(view);
        if (!button || button->tag() < 1) continue;
        const double top = bottom - 55;
        // A pair stands at 27 to 127 and 147 to 252, with a 20-point gap; a lone button spans 27
        // to 247.
        if (button->tag() == 1 && twoButtons) {
            skinButtonPictures(*button, "alert_cancel.png", "alert_cancel_pressed.png");
            button->setTitleShadowColor(grey);
            button->titleLabel()->setShadowOffset({0, 0});
            button->setTitleColor(grey);
            button->setFrame(ui::Rect(27, top, 100, 43));
        } else if (button->tag() == 1) {
            skinButtonPictures(*button, "alert_confirm.png", "alert_confirm_pressed.png");
            button->setTitleShadowColor(ui::Color::white());
            button->titleLabel()->setShadowOffset({0, 0});
            button->setTitleColor(ui::Color::white());
            button->setFrame(ui::Rect(27, top, 220, 43));
        } else {
            skinButtonPictures(*button, "alert_confirm.png", "alert_confirm_pressed.png");
            button->setTitleColor(ui::Color::white());
            button->setFrame(ui::Rect(147, top, 105, 43));
        }
        button->setCornerRadius(0);
    }
}

void setBackgroundImage(ui::TableViewCell& cell, int row, int total) {
    struct Look {
        const char *normal, *selected;
        // Left and top caps of the normal picture, then of the selected one. They differ just for
        // the bottom row.
        int nl, nt, sl, st;
    };
    Look look;
    // Tested first, since a lone row is both first and last. With three rows, 0 is top, 1 middle
    // and 2 bottom.
    if (total == 1)
        look = {"more_cell_whole.png", "more_cell_whole_select.png", 8, 13, 8, 13};
    else if (row == 0)
        look = {"more_cell_top.png", "more_cell_top_select.png", 8, 13, 8, 13};
    else if (row == total - 1)
        look = {"more_cell_bottom.png", "more_cell_bottom_select.png", 8, 2, 8, 13};
    else
        look = {"more_cell_middle.png", "more_cell_middle_select.png", 3, 0, 3, 0};
    auto normal = std::make_shared<ui::ImageView>(stretchable(look.normal, look.nl, look.nt));
    normal->setContentMode(ui::ContentMode::ScaleToFill);
    cell.setBackgroundView(normal);
    auto selected = std::make_shared<ui::ImageView>(stretchable(look.selected, look.sl, look.st));
    selected->setContentMode(ui::ContentMode::ScaleToFill);
    cell.setSelectedBackgroundView(selected);
    cell.textLabel()->setBackgroundColor(ui::Color::clear());
    if (cell.detailTextLabel()) cell.detailTextLabel()->setBackgroundColor(ui::Color::clear());
}

void setCellInfo(ui::TableViewCell& cell, int row, int total) {
    cell.setTag(-row);
    if (row % 2 == 1) cell.setBackgroundColor(ui::Color::white());
    auto line = ui::Image::named("segmentLine.png");
    const double lineHeight = line ? line->size().height : 1;
    // The client draws at scale 1, where the upper line starts at the row's top.
    auto top = std::make_shared<ui::ImageView>(line);
    top->setFrame(ui::Rect(0, 0, 320, lineHeight));
    // Lines are added on each call and none is removed, so a second call on the same cell stacks
    // another set.
    cell.addSubview(top);
    if (row == total - 1) {
        auto bottomLine = std::make_shared<ui::ImageView>(line);
        bottomLine->setFrame(
            ui::Rect(0, double(int(cell.bounds().height())) - lineHeight + 1, 320, lineHeight));
        cell.addSubview(bottomLine);
    }
}

}  // namespace shell
