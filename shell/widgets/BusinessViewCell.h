// BusinessViewCell: the list cell of the service catalogue, the message centre and the
// notice list: an icon, a title and a second line. It adds no behaviour of its own; each
// list that uses it places, colours and fills the three parts on a new cell.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace shell {

class BusinessViewCell : public ui::TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    const char* className() const override { return "BusinessViewCell"; }

    // The cell as its layout "BusinessViewCell" makes it: 642 x 65, the icon at the left, the
    // title and the second line beside it, labels on a clear background.
    static std::shared_ptr<BusinessViewCell> fromInterfaceFile(
        const std::string& reuseIdentifier = "BusinessCellIdentifier");

    const std::shared_ptr<ui::ImageView>& iconImgView() const { return iconImgView_; }
    void setIconImgView(std::shared_ptr<ui::ImageView> v) { iconImgView_ = std::move(v); }
    const std::shared_ptr<ui::Label>& productNameLabel() const { return productNameLabel_; }
    void setProductNameLabel(std::shared_ptr<ui::Label> v) { productNameLabel_ = std::move(v); }
    const std::shared_ptr<ui::Label>& productIntroLabel() const { return productIntroLabel_; }
    void setProductIntroLabel(std::shared_ptr<ui::Label> v) { productIntroLabel_ = std::move(v); }

  private:
    std::shared_ptr<ui::ImageView> iconImgView_;
    std::shared_ptr<ui::Label> productNameLabel_;
    std::shared_ptr<ui::Label> productIntroLabel_;
};

}  // namespace shell
