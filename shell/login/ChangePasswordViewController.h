// ChangePasswordViewController: the password-change page (a form sheet). It checks the
// entered passwords on the device in a fixed order (account in arrears, old password length,
// the stored old password, weak new passwords including runs of the user's own number,
// equal lengths, the repeat, old = new), sends business code 2501 with its own busy panel,
// and after success forgets the number's remembered password, signs the user out and closes.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "shell/OverTimeViewController.h"
#include "shell/more/SkinnedControls.h"

#include <memory>
#include <string>

namespace shell {

class ChangePasswordViewController : public OverTimeViewController, public ui::TextFieldDelegate {
  public:
    const char* className() const override { return "ChangePasswordViewController"; }
    ChangePasswordViewController();
    // The sheet's fields, their boxes, the commit button and the rules text.
    static const ui::Layout& layoutTable();
    static std::shared_ptr<ChangePasswordViewController> initWithDefaultNib();

    void loadView() override;
    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) override {}

    static void setPassType(ui::TextField& field);
    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                       const std::string& replacement) override;
    // Checks and, when everything holds, submits.
    void deal();
    void hideKeyBoard();
    void requestChangePswdData();
    void receiveChangePswdData(std::shared_ptr<dataflow::DataStruct> result);
    void showWithLable(const std::string& text);
    void closeLoadingFrame();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void closeWindow();

    // Whether `password` is refused as too simple for the main number `number`.
    static bool isWeakPassword(const std::string& password, const std::string& number);

    // "textNewPswd_" and "oldPwdField" for code 2501.
    core::Value valueForKey(std::string_view key) const override;

    const std::shared_ptr<CustomTextField>& oldPwdField() const { return oldPwdField_; }
    const std::shared_ptr<CustomTextField>& textNewPswd_() const { return textNewPswd_value_; }
    const std::shared_ptr<CustomTextField>& confirmPwdField() const { return confirmPwdField_; }
    const std::shared_ptr<ui::Button>& commitBtn() const { return commitBtn_; }
    const ui::ViewPtr& loadingView_() const { return loadingView_value_; }

    static constexpr int kRefusalTag = 9;
    static constexpr int kSuccessTag = 100;

  private:
    void refuse(const std::string& message, bool clearOld, bool clearNew);

    std::shared_ptr<ui::ImageView> backgroundImgView_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::Button> closeBtn_, commitBtn_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<CustomTextField> oldPwdField_, textNewPswd_value_, confirmPwdField_;
    std::shared_ptr<ui::TextView> alertTextView_;
    ui::ViewPtr loadingView_value_, smallLoadingView_;
};

}  // namespace shell
