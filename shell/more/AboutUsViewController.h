// AboutUsViewController: the About page of the "more" section, a form sheet with the
// client's logo, its version ("For iOS_HD V<version>_Beta"), a close button and the
// hotline button, which only shows the hotline in an alert.
// Thread rule: main thread only.
#pragma once

#include "shell/widgets/SheetFrame.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace shell {

class AboutUsViewController : public ui::ViewController {
  public:
    const char* className() const override { return "AboutUsViewController"; }
    AboutUsViewController();
    static std::shared_ptr<AboutUsViewController> initWithDefaultNib();

    void loadView() override;
    void viewDidLoad() override;
    void closeWindow();
    void call40517();

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& versionLabel() const { return versionLabel_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<ui::Button>& callBtn() const { return callBtn_; }

  private:
    std::shared_ptr<ui::ImageView> backgroundImgView_, logoImgView_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::Button> closeBtn_, callBtn_;
    std::shared_ptr<ui::Label> titleLabel_, versionLabel_;
};

// The hotline alert of the "more" section.
void showHotlineAlert();

}  // namespace shell
