// FAQCell: a list cell with a picture, the question in its own `textLabel` (it stands in for
// the table cell's styled one, which the cell leaves empty), the answer in a text view, a separator between them and one at the bottom. `fromInterfaceFile`
// makes it with its parts; the list fills them.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace shell {

class FAQCell : public ui::TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    const char* className() const override { return "FAQCell"; }

    // The cell as its layout "FAQCell" makes it: 480 x 120, picture and question on the
    // first line, the answer (not editable) under the middle separator, the bottom line.
    static std::shared_ptr<FAQCell> fromInterfaceFile(
        const std::string& reuseIdentifier = "cellIdentifier");

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    void setImgView(std::shared_ptr<ui::ImageView> v) { imgView_ = std::move(v); }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    void setTextLabel(std::shared_ptr<ui::Label> v) { textLabel_ = std::move(v); }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    void setTextView(std::shared_ptr<ui::TextView> v) { textView_ = std::move(v); }
    const std::shared_ptr<ui::ImageView>& middleLineView() const { return middleLineView_; }
    void setMiddleLineView(std::shared_ptr<ui::ImageView> v) { middleLineView_ = std::move(v); }
    const std::shared_ptr<ui::ImageView>& lineImgView() const { return lineImgView_; }
    void setLineImgView(std::shared_ptr<ui::ImageView> v) { lineImgView_ = std::move(v); }

  private:
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::ImageView> middleLineView_;
    std::shared_ptr<ui::ImageView> lineImgView_;
};

}  // namespace shell
