// TwoDimensionCodeScannerViewController: a full page with the QR code of the client's
// download page, a hint and a link that opens that page in the system browser.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/DetailBaseViewController.h"

#include <memory>
#include <string>

namespace shell {

class TwoDimensionCodeScannerViewController : public DetailBaseViewController {
  public:
    const char* className() const override { return "TwoDimensionCodeScannerViewController"; }
    void viewDidLoad() override;
    // Opens the download page in the system.
    void btnPressed();
    // The client's download page on the operator's configured web host.
    static std::string downloadAddress();

    const std::shared_ptr<ui::Button>& btnTip_() const { return btnTip_value_; }

  private:
    std::shared_ptr<ui::Button> btnTip_value_;
    std::shared_ptr<ui::Label> labelTip_;
    std::shared_ptr<ui::ImageView> dimensionImg_;
};

}  // namespace shell
