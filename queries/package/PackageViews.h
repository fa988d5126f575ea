// PackageViews: the views the allowance and subscribed-service pages share: the tab strip
// with its tagged background, strip picture, segment tabs and separators, the tab strip's
// layout for the shown tabs, and the "nothing here" notice with its exclamation mark and an
// optional wide button. Single controls are made with the looks of shell/widgets/Looks.h.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "platform/ui/View.h"
#include "shell/widgets/Looks.h"
#include "shell/widgets/UICustomTabButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace queries::package {

// The grey of the pages' notices.
constexpr double kGreyTitle = 0.4;

// The tab strip `totalView`: background (tag 10), strip picture (111), the tabs with tags
// 1..n and their separators with tags separatorBase + 1..n. `titles` in tab order, the
// first gets the left picture and the bold title, the last the right one.
struct TabStrip {
    std::shared_ptr<ui::View> totalView;
    std::vector<std::shared_ptr<shell::UICustomTabButton>> tabs;
    std::vector<std::shared_ptr<ui::ImageView>> separators;
};
TabStrip makeTabStrip(const std::vector<std::string>& titles, int separatorBase,
                      const std::function<void(shell::UICustomTabButton&)>& pressed);
// Lays out the shown tabs (hidden ones are hidden) over the strip's width.
void layoutTabStrip(TabStrip& strip, const std::vector<bool>& shown);
// Highlights or un-highlights a tab of the strip.
void setTabSelected(shell::UICustomTabButton& tab, bool selected);

// A clear notice view: the exclamation mark at (203, 180, 70, 70) and a centred grey
// multi-line label at `labelFrame`, plus, when `buttonTitle` is given, the wide button at
// (38, 405, 400, 45) calling `action`.
std::shared_ptr<ui::View> noticeView(const ui::Rect& frame, const ui::Rect& labelFrame,
                                     const std::string& text, const std::string& buttonTitle = "",
                                     std::function<void()> action = {});
}  // namespace queries::package
