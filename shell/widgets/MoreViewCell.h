// MoreViewCell: the shared list cell with a title icon, a title, a middle text, a detail
// text and a detail picture ("更多" menu, settings, bills, data usage, halls and hotspots).
// Lists make it with `fromInterfaceFile` and then place, colour and fill its parts; a cell
// made with the plain constructor is the ordinary table cell without them.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace shell {

class MoreViewCell : public ui::TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    const char* className() const override { return "MoreViewCell"; }

    // The cell as its layout "MoreViewCell" makes it: 480 x 45, the parts in the content
    // view from left to right, labels on a clear background.
    static std::shared_ptr<MoreViewCell> fromInterfaceFile(
        const std::string& reuseIdentifier = "cellIdentifier");

    const std::shared_ptr<ui::ImageView>& titleImgView() const { return titleImgView_; }
    void setTitleImgView(std::shared_ptr<ui::ImageView> v) { titleImgView_ = std::move(v); }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    void setTitleLabel(std::shared_ptr<ui::Label> v) { titleLabel_ = std::move(v); }
    const std::shared_ptr<ui::ImageView>& detailImgView() const { return detailImgView_; }
    void setDetailImgView(std::shared_ptr<ui::ImageView> v) { detailImgView_ = std::move(v); }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    void setDetailLabel(std::shared_ptr<ui::Label> v) { detailLabel_ = std::move(v); }
    const std::shared_ptr<ui::Label>& middleLable() const { return middleLable_; }
    void setMiddleLable(std::shared_ptr<ui::Label> v) { middleLable_ = std::move(v); }

  private:
    std::shared_ptr<ui::ImageView> titleImgView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> detailImgView_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::shared_ptr<ui::Label> middleLable_;
};

}  // namespace shell
