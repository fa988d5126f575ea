// AboutUsViewController: the About page of the "more" section, a form sheet with the
// client's logo, its version ("For iOS_HD V<version>_Beta"), a close button and the
// hotline button, which only shows the hotline in an alert.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace shell {

class AboutUsViewController : public ui::ViewController {
  public:
    const char* className() const override { return "AboutUsViewController"; }
    static std::shared_ptr<AboutUsViewController> initWithDefaultNib();

    void loadView() override;
    void viewDidLoad() override;
    void closeWindow();
    void call40517();

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& versionLabel() const { return versionLabel_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }

  private:
    std::shared_ptr<ui::ImageView> backgroundImgView_, logoImgView_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::Button> closeBtn_, callBtn_;
    std::shared_ptr<ui::Label> titleLabel_, versionLabel_;
};

// The page frame the "more" section's sheets share: the border picture around the page,
// the clear content view, the bold title and the close button ("关闭").
struct SheetFrame {
    std::shared_ptr<ui::ImageView> backgroundImgView;
    ui::ViewPtr backgroundView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> closeBtn;
};
SheetFrame buildSheetFrame(ui::View& page, const std::string& title, double contentHeight);

// The hotline alert of the "more" section.
void showHotlineAlert();

}  // namespace shell
