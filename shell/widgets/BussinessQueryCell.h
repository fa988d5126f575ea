// BussinessQueryCell: the list cell of the subscribed services, the common numbers, the
// roaming hot spots and the common SMS texts. Its parts are plain properties that the list
// using it places, shows and fills; `fromInterfaceFile` makes it with all of them.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace shell {

class BussinessQueryCell : public ui::TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    const char* className() const override { return "BussinessQueryCell"; }

    // The cell as its layout "BussinessQueryCell" makes it: 480 x 64, the title line, two
    // rows of caption and value labels, the row's button (hidden), the separator picture at
    // the top and an unused text view (hidden).
    static std::shared_ptr<BussinessQueryCell> fromInterfaceFile(
        const std::string& reuseIdentifier = "cellIdentifier");

    const std::shared_ptr<ui::Label>& labelTitleName() const { return labelTitleName_; }
    void setLabelTitleName(std::shared_ptr<ui::Label> v) { labelTitleName_ = std::move(v); }
    const std::shared_ptr<ui::Label>& labelTitleDate() const { return labelTitleDate_; }
    void setLabelTitleDate(std::shared_ptr<ui::Label> v) { labelTitleDate_ = std::move(v); }
    const std::shared_ptr<ui::Label>& dLineLabel_top() const { return dLineLabel_top_; }
    void setDLineLabel_top(std::shared_ptr<ui::Label> v) { dLineLabel_top_ = std::move(v); }
    const std::shared_ptr<ui::Label>& teleNumLabel() const { return teleNumLabel_; }
    void setTeleNumLabel(std::shared_ptr<ui::Label> v) { teleNumLabel_ = std::move(v); }
    const std::shared_ptr<ui::Label>& dLineLabel() const { return dLineLabel_; }
    void setDLineLabel(std::shared_ptr<ui::Label> v) { dLineLabel_ = std::move(v); }
    const std::shared_ptr<ui::Label>& labelTitleDispose() const { return labelTitleDispose_; }
    void setLabelTitleDispose(std::shared_ptr<ui::Label> v) { labelTitleDispose_ = std::move(v); }
    const std::shared_ptr<ui::Label>& otherLabel() const { return otherLabel_; }
    void setOtherLabel(std::shared_ptr<ui::Label> v) { otherLabel_ = std::move(v); }
    const std::shared_ptr<ui::Label>& fourthLabel_() const { return fourthLabelPart_; }
    void setFourthLabel_(std::shared_ptr<ui::Label> v) { fourthLabelPart_ = std::move(v); }
    const std::shared_ptr<ui::Button>& button() const { return button_; }
    void setButton(std::shared_ptr<ui::Button> v) { button_ = std::move(v); }
    const std::shared_ptr<ui::ImageView>& detailView() const { return detailView_; }
    void setDetailView(std::shared_ptr<ui::ImageView> v) { detailView_ = std::move(v); }
    const std::shared_ptr<ui::TextView>& contentTextView_() const { return contentTextViewPart_; }
    void setContentTextView_(std::shared_ptr<ui::TextView> v) { contentTextViewPart_ = std::move(v); }

  private:
    std::shared_ptr<ui::Label> labelTitleName_;
    std::shared_ptr<ui::Label> labelTitleDate_;
    std::shared_ptr<ui::Label> dLineLabel_top_;
    std::shared_ptr<ui::Label> teleNumLabel_;
    std::shared_ptr<ui::Label> dLineLabel_;
    std::shared_ptr<ui::Label> labelTitleDispose_;
    std::shared_ptr<ui::Label> otherLabel_;
    std::shared_ptr<ui::Label> fourthLabelPart_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::ImageView> detailView_;
    std::shared_ptr<ui::TextView> contentTextViewPart_;
};

}  // namespace shell
