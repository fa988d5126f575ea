// MallAddressForm: the page the add-address form (`ROZavuHDAddAddressVC`) and the edit-address
// form (`ROZavuHDEditAddressVC`) share: five captioned rows (receiver name, telephone, region,
// detailed address, post code) on the address panel, a three-column region picker with its
// "取消"/"确定" bar fed by the region file, the field rules with a message under each field,
// typing limits, the content moving up in landscape while the address or post code is edited,
// and "保存" in the bar. The two forms differ in their titles, message places, the landscape
// move, the region's start, what Save tests and sends, and where a success leads; each form
// gives those in its own class.
//
// Save first ends the editing of the field being edited, so that its rules run, and then tests
// the result flags: a text that fails its rules is never sent. A picker whose province has no
// cities (or a locked province missing from the file) shows empty columns; "确定" then confirms
// nothing. The inputs are never printed.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallAreaTree.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/orders/addresses/MallAddressRules.h"
#include "mall/orders/addresses/ROZavuHDMyAddressDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

namespace mall::orders {

class MallAddressForm : public frame::ROZavuHDBaseViewController,
                        public frame::MallRequestReceiver,
                        public frame::ROZavuHDUserAuthenticationDelegate,
                        public ui::TextFieldDelegate,
                        public ui::PickerViewDataSource,
                        public ui::PickerViewDelegate,
                        public ui::AlertViewDelegate {
  public:
    static constexpr int kPanelTag = 50;
    static constexpr int kSuccessAlertTag = 2;

    // Where one form shows its messages and how far its content moves in landscape.
    struct Places {
        double name, telephoneEmpty, telephoneFormat, postCode, address;
        double telephoneFormatWidth;  // the width the format message is measured in
        bool telephoneFormatCentred;
        double promptAtLastWidth, promptAtLastY;  // centred in this width, at this y
        double move;
    };

    MallAddressForm(std::string layoutName, Places places, int failureTag, bool timeOutBranch);
    ~MallAddressForm() override;

    // ---- Lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- Region picker ----
    void showLocationPicker();
    void locationPickerCancel();
    void locationPickerCancelAndQueryFee();
    int numberOfComponents(ui::PickerView&) override { return 3; }
    int numberOfRows(ui::PickerView&, int component) override;
    std::string titleForRow(ui::PickerView&, int row, int component) override;
    void didSelectRow(ui::PickerView&, int row, int component) override;

    // ---- Fields ----
    void viewTapped();
    // Return ends the field's editing: its rules run and a landscape shift comes back.
    bool textFieldShouldReturn(ui::TextField& field) override {
        field.resignFirstResponder();
        return true;
    }
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                       const std::string& replacement) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void animateTextField(bool up);

    // ---- Save and the request cycle ----
    // The bar's "保存".
    virtual void buttonPress() = 0;
    void requestFinished(const frame::MallFinishedRequest& request) override;
    void requestFailed(const frame::MallFinishedRequest& request) override;
    void toLoginViewController() override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // ---- State read by tests ----
    std::shared_ptr<ui::TextField> nameInfo, phoneNumber, addressInfo, postNumber;
    std::shared_ptr<ui::Button> selectProvince, saveButton, cancelItem, confirmItem;
    std::shared_ptr<ui::Label> locationLabel, promptAtLast;
    std::shared_ptr<ui::Label> promptNameInfo, promptPhoneInfo, promptAddressInfo, promptPostInfo;
    std::shared_ptr<ui::PickerView> locationPicker;
    ui::ViewPtr locationToolBar;
    const ui::ViewPtr& panel() const { return panel_; }
    const nlohmann::json& userCurAddDict() const { return userCurAddDict_; }
    const std::shared_ptr<frame::ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }
    const frame::MallAreaRows& rows() const { return rows_; }
    const std::string& provinceCode() const { return provinceCode_; }
    const std::string& cityCode() const { return cityCode_; }
    const std::string& countryCode() const { return countryCode_; }
    bool resultOf(AddressField field) const;
    const std::string& isSuccess() const { return isSuccess_; }

  protected:
    // The form's own parts of building: the title, the text colour, the region's start.
    virtual std::string formTitle() const = 0;
    virtual ui::Color fieldTextColor() const = 0;
    virtual void prepareRegion() = 0;
    // Whether the province column shows only the user's province.
    virtual bool provinceLocked() const { return false; }
    // "确定" gives the region label this colour (none: leave it).
    virtual std::optional<ui::Color> confirmedLabelColor() const = 0;
    // A successful answer's payload; the success alert's button.
    virtual void receiveSaved(const nlohmann::json& retInfo) = 0;
    virtual void successConfirmed() = 0;

    // Sends `bean` (a "tjshdz" or "xgshdz" bean), the busy indicator up first.
    void send(const std::string& name, nlohmann::json bean);
    // Ends the editing of whichever field is being edited (its rules run).
    void endFieldEditing();
    bool allResults() const;
    void setAllResults(bool on);
    void showAlert(const frame::MallAlert& alert);
    void busyOn();
    void busyOff();
    std::string regionNames() const;
    // Back to every address list on the mall navigation, in stack order.
    void backToAddressList();

    Places places_;
    int failureTag_;
    bool timeOutBranch_;
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    nlohmann::json userCurAddDict_ = nlohmann::json::object();
    frame::MallAreaTree tree_;
    frame::MallAreaRows rows_;
    std::string provinceCode_, cityCode_, countryCode_;
    std::string provinceString_, cityString_, countryString_;
    std::string isSuccess_;
    bool resultOfName_ = false, resultOfPhone_ = false, resultOfAddress_ = false,
         resultOfPost_ = false;

  private:
    void showMessage(const std::shared_ptr<ui::Label>& label, const std::string& text, double y,
                     bool formatMessage);
    std::shared_ptr<ui::TextField> makeField(const char* part, const char* placeholder,
                                             ui::KeyboardType keyboard);

    ui::ViewPtr panel_;
    net::RequestId latest_ = 0;
    bool busy_ = false;
    bool moved_ = false;
    // While the pane is moved up: the recogniser on its superview for the strip it uncovered.
    int uncoveredTap_ = 0;
};

}  // namespace mall::orders
