// Looks: the shared looks of this client's controls, as values (ui::Look) that a screen
// adjusts where its design differs:
//   ui::makeButton(looks::blueButton().title("确定"))
//   ui::makeLabel(looks::textLabel(16).text("温馨提示"))
// Pictures are drawn by resources/make_*_pictures.py; the caps are those the pictures are
// drawn for.
// Thread rule: plain values; the controls made from them belong to the main thread.
#pragma once

#include "platform/ui/Look.h"

#include <memory>

namespace ui {
class Button;
class View;
}  // namespace ui

namespace shell::looks {

// The grey of the client's running text (51, 51, 51) and of its secondary text (102, 102, 102).
ui::Color textGrey();
ui::Color secondaryGrey();

// The wide blue button: "LoginView_LoginBtn.png" / "…Pressed.png" with caps 5, white title
// in the 18-point system font.
ui::Look blueButton();
// The tab button of a strip of tabs: "title_bg_btn.png", pressed and selected
// "title_bg_btn_pressed.png", caps 5, grey title.
ui::Look tabButton();
// The back button of the detail pages: "back_bt.png" inset to its arrow.
ui::Look backButton();

// A label of running text in the system font of `size`, grey, on clear.
ui::Look textLabel(double size);
// A label in the system font of `size` in the grey of `white` (0 black, 1 white), on clear.
ui::Look greyLabel(double size, double white);
// A section heading: bold 18 points, grey.
ui::Look sectionLabel();
// The detail pages' title: bold 26 points, black, centred.
ui::Look pageTitle();

// The stretched backgrounds: the input field's ("inputPic.png", caps 10) and the separator
// lines ("news_segmentLine.png" under a page title, "FAQ_segmentLine.png" between rows).
ui::Picture inputBackground();
ui::Look inputField();
ui::Look separatorLine();
ui::Look listSeparatorLine();

// Fills `box` (200 x 60) as the busy box of the form sheets (password change, feedback form
// and history): the pop-up frame, a turning spinner, the text label (tag 1), a divider and the
// close button, which is returned for the sheet's own action.
std::shared_ptr<ui::Button> fillSheetBusyBox(ui::View& box);

}  // namespace shell::looks
