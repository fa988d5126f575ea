// MealContentView: one sub-item of an opened allowance row (package name and resource, the
// amounts, a small coloured bar with its percentage). Its tag carries the tab number, which
// chooses the icon; `initContentView` fills it from one sub-item dictionary.
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

namespace queries::package {

class MealContentView : public ui::View {
  public:
    explicit MealContentView(const ui::Rect& frame = {});
    const char* className() const override { return "MealContentView"; }

    // The view as its layout "MealContentView" makes it, `height` high.
    static std::shared_ptr<MealContentView> fromInterfaceFile(double height);
    void initContentView(const core::Value& subItem);

    std::shared_ptr<ui::Label> itemName_;
    std::shared_ptr<ui::Label> itemTotal_;
    std::shared_ptr<ui::Label> itemUsed_;
    std::shared_ptr<ui::Label> itemLeft_;
    std::shared_ptr<ui::Label> percentLabel_;
    std::shared_ptr<ui::ImageView> segView_;
    std::shared_ptr<ui::ImageView> imageScrollBlock;
    std::shared_ptr<ui::ImageView> imageTotal_;
    double percentUsed_ = 0;
    std::shared_ptr<ui::View> percentView_;
    std::shared_ptr<ui::ImageView> bar;
};

}  // namespace queries::package
