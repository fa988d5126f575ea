// The page frame the form sheets share ("more" section, FAQ, authorisation page): the border
// picture around the page, the clear content view, the bold grey title and the close button
// ("关闭"). Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace shell {

// Where a 532 x 532 form sheet stands on the screen, the same for every sheet of the client.
inline const ui::LayoutRow kFormSheet{"formSheet", {118, 266, 532, 532}, {245, 152, 532, 532}};

struct SheetFrame {
    std::shared_ptr<ui::ImageView> backgroundImgView;
    ui::ViewPtr backgroundView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> closeBtn;
};
// Adds the frame to `page`: the border is the page's bounds grown by 14 on every side, the
// content view is 532 wide and `contentHeight` high.
SheetFrame buildSheetFrame(ui::View& page, const std::string& title, double contentHeight);

}  // namespace shell
