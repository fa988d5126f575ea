// DialogboxViewController: the small panel in which the user types, or takes from the address
// book, the 11-digit number of the subscriber who is to receive a prize. It checks the number
// itself and hands the result to its `selDelegate` (kind 1 with the number, kind 0 with ""
// when cancelled); it sends no request. The prize detail page lays its view over a dark
// overlay and moves the panel with `setDialogFrame` when the orientation changes.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ContactPicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace content::activities {

class DialogboxViewDelegate {
  public:
    virtual ~DialogboxViewDelegate() = default;
    // kind 1: give to `phoneNumber` (11 digits, checked); kind 0: cancelled ("").
    virtual void dialogResponseData(int kind, const std::string& phoneNumber) = 0;
};

class DialogboxViewController : public ui::ViewController,
                                public ui::TextFieldDelegate,
                                public ui::PeoplePickerDelegate {
  public:
    DialogboxViewController();
    const char* className() const override { return "DialogboxViewController"; }

    void loadView() override;
    void viewDidLoad() override;

    // YES (portrait): the panel at (152, 262); NO (landscape): at (404, 262).
    void setDialogFrame(bool portrait);
    // The same for orientation `o`.
    void setDialogFrame(ui::InterfaceOrientation o);
    int frameFlag() const { return frameFlag_; }
    void setFrameFlag(int flag) { frameFlag_ = flag; }
    std::shared_ptr<DialogboxViewDelegate> selDelegate() const { return selDelegate_.lock(); }
    void setSelDelegate(std::weak_ptr<DialogboxViewDelegate> d) { selDelegate_ = std::move(d); }

    void btnSend();
    void btnCancel();
    void btnABPersonPhone();

    // Digits only, at most 11; deleting is always allowed.
    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                       const std::string& replacement) override;

    bool shouldContinueAfterSelectingPerson(ui::PeoplePickerController&,
                                            const ui::Person&) override {
        return true;
    }
    bool shouldContinueAfterSelectingProperty(ui::PeoplePickerController&, const ui::Person&,
                                              ui::PersonProperty, size_t index) override;
    void didCancel(ui::PeoplePickerController&) override;

    const std::shared_ptr<ui::View>& dialogView() const { return dialogView_; }
    const std::shared_ptr<ui::TextField>& userIphoneTel() const { return userIphoneTel_; }
    const std::shared_ptr<ui::Label>& messageLable() const { return messageLable_; }
    const std::shared_ptr<ui::Button>& selectPersonTelButton() const {
        return selectPersonTelButton_;
    }
    const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    ui::InterfaceOrientation interDirection_() const { return interDirection_value_; }

    // Tags of the number field, the address-book button and "赠送" ("取消" has tag 1).
    static constexpr int kFieldTag = 12241, kAddressBookTag = 12242, kOkTag = 12243;

    static constexpr const char* kLengthMessage = "对不起,请您输入11位澜川手机号码,谢谢";
    static constexpr const char* kNotOurNumberMessage = "对不起，您输入的号码不是澜川手机号码";

  private:
    void closePicker();

    std::weak_ptr<DialogboxViewDelegate> selDelegate_;
    int frameFlag_ = 0;
    ui::InterfaceOrientation interDirection_value_ = ui::InterfaceOrientation::LandscapeLeft;
    std::shared_ptr<ui::View> dialogView_;
    std::shared_ptr<ui::TextField> userIphoneTel_;
    std::shared_ptr<ui::Label> messageLable_;
    std::shared_ptr<ui::Button> selectPersonTelButton_, okButton_, cancelButton_;
};

}  // namespace content::activities
