// ProvinceSelectViewController: the panel of 32 province buttons over the dimmed window on
// which a guest chooses the province whose adverts, tiles and services the client shows.
// A choice writes the session's "LocProvince" and posts "ProvinceChange" with the
// province's name. In status 1 the nationwide entry cannot be chosen and the panel stays
// open until a real province is.
// Thread rule: main thread only.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "shell/ShellScreens.h"

#include <memory>
#include <string>
#include <vector>

namespace shell {

class ProvinceSelectViewController : public ui::ViewController, public ProvinceSelectPage {
  public:
    static constexpr int kButtonCount = 32;
    static constexpr int kHintSeparatorTag = 1001;
    static constexpr int kHintTag = 1002;

    ProvinceSelectViewController();
    const char* className() const override { return "ProvinceSelectViewController"; }

    // ProvinceSelectPage
    ui::ViewController::Ptr controller() override { return shared_from_this(); }
    void setPageStatus(bool status) override;
    // 1 or 2 portrait, any other value landscape.
    void refreshFrame(int orientation) override;

    void loadView() override;
    void viewDidLoad() override;

    // Observer of "ProvinceChange": the named province's button becomes the current one.
    void posterDidSomething(const core::Notification& n);
    // Observer of "RotationHappen".
    void receiveMsg(const core::Notification& n);
    // The names of every line of the province file, in file order.
    static std::vector<std::string> getProvinceArray();

    void ButtonPressed(ui::Button& button);
    void BtnPressed(ui::Button& button);
    static void btnFrom(ui::Button& button, bool hilighted);
    void removeView();

    int pageStatus() const { return pageStatus_; }
    int totalHeight() const { return totalHeight_; }
    const std::vector<std::string>& provinceArray() const { return provinceArray_; }
    const std::shared_ptr<ui::Button>& globalCoutryBtn() const { return globalCoutryBtn_; }
    std::shared_ptr<ui::Button> currSelectBtn() const { return currSelectBtn_.lock(); }
    const std::string& selectedProStr() const { return selectedProStr_; }
    const std::shared_ptr<ui::ImageView>& selectBackGround() const { return selectBackGround_; }
    const ui::ViewPtr& provineceGround() const { return provineceGround_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

  private:
    void createBtn();

    std::shared_ptr<ui::ImageView> selectBackGround_;
    ui::ViewPtr provineceGround_;
    std::weak_ptr<ui::Button> currSelectBtn_;
    int totalHeight_ = 357;
    std::vector<std::string> provinceArray_;
    std::shared_ptr<ui::Button> globalCoutryBtn_;
    int pageStatus_ = 0;
    std::string selectedProStr_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};

}  // namespace shell
