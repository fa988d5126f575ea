// SkinnedControls: the client's own look for the toolkit's stock controls.
// - `CustomTextField`: a text field drawn on the input-box picture, 44 points high, its text
//   5 points from the left and right edges (password change, card recharge).
// - `installSkins()`: every other text field keeps its text 10 points from its edges, and
//   every alert is re-laid out with the client's background, fonts, colours and button
//   pictures (`skinAlert`, run by the alert after its own layout pass).
// - `setBackgroundImage` / `setCellInfo`: grouped-list cell backgrounds by the row's position
//   in its section, and the separator-line decoration.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace shell {

class CustomTextField : public ui::TextField {
  public:
    explicit CustomTextField(const ui::Rect& frame = {});
    const char* className() const override { return "CustomTextField"; }
    static constexpr double kHeight = 44;
    static constexpr double kInset = 5;

    ui::Rect textRectForBounds(const ui::Rect& bounds) const override;
    ui::Rect editingRectForBounds(const ui::Rect& bounds) const override;
    // The field always keeps the input box's height.
    void setFrame(const ui::Rect& frame) override;
};

// Text fields' inset and the alert skin for the whole process (idempotent).
void installSkins();
// The client's alert look, applied after the alert's own layout pass.
void skinAlert(ui::AlertView& alert);
// The tag of the picture button the skin lays into an alert's background.
constexpr int kAlertSkinTag = 0x5c1;
// Heights from which a message is shown in a scrolling text view (with / without a title).
constexpr double kAlertMessageLimitTitled = 230;
constexpr double kAlertMessageLimitUntitled = 160;

// Grouped cell background for row `row` of a section of `total` rows: "whole", "top",
// "middle" or "bottom" pictures, normal and selected.
void setBackgroundImage(ui::TableViewCell& cell, int row, int total);
// Separator-line decoration (tag −row, white odd rows, "segmentLine.png" above each row and
// below the last).
void setCellInfo(ui::TableViewCell& cell, int row, int total);

}  // namespace shell
