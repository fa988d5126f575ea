/*
 * Adds the parts of a new address to the shared form: an empty start, the save request and the
 * hand-back of the result. Saving checks the session, ends field editing and then sends the bean.
 * The answer's id is put into the kept record at once, but the delegate receives that record only
 * when the user confirms the success alert.
 */
#include "mall/orders/addresses/ROZavuHDAddAddressVC.h"

#include "mall/orders/addresses/MallAddressFormLayout.h"

namespace mall::orders {

namespace {

const ui::Layout kAddAddressLayout{
    MALL_ADDRESS_FORM_ROWS,
    {"saveButton", {662, 15, 60, 40}, {662, 15, 60, 40}},
};

const MallAddressForm::Places kAddPlaces{135, 201, 200, 412, 340, 600, false, 500, 60, 200};

}  // namespace

ROZavuHDAddAddressVC::ROZavuHDAddAddressVC()
    : MallAddressForm("ROZavuHDAddAddressVC", kAddPlaces, kFailureTag, false) {
    addLayout(kAddAddressLayout);
}

ui::Color ROZavuHDAddAddressVC::fieldTextColor() const {
    return ui::Color::rgb255(51, 51, 51);
}

std::optional<ui::Color> ROZavuHDAddAddressVC::confirmedLabelColor() const {
    return ui::Color::rgb255(51, 51, 51);
}

void ROZavuHDAddAddressVC::prepareRegion() {
    rows_ = frame::MallAreaRows();
    // With the province locked, row1 points at the user's own province from the start; -1 stands
    // for no row found.
    if (provinceLocked()) {
        // A user's province missing from the file leaves every column empty.
        const auto row = tree_.provinceRow(userAuthentication_->getUserProvince());
        rows_.row1 = row ? *row : -1;
    }
    // A blank form starts with no field passed, so Save cannot send until the rules have been met.
    setAllResults(false);
}

void ROZavuHDAddAddressVC::buttonPress() {
    if (!userAuthentication_->getIsAuthenticate()) {
        busyOff();
        userAuthentication_->rozavuSetNoAuthentication();
        showAlert(frame::MallAnswerHandler::loginAlert());
        return;
    }
    // Field rules run when editing ends, so the field still being typed in must be closed before
    // allResults() is read.
    endFieldEditing();
    // The codes are filled apart from the text fields, so a missing region has to be tested on its
    // own.
    if (allResults() && !provinceCode_.empty() && !cityCode_.empty() && !countryCode_.empty()) {
        promptAtLast->setHidden(true);
        grabURLInBackground();
        return;
    }
    promptAtLast->setHidden(false);
}

void ROZavuHDAddAddressVC::grabURLInBackground() {
    auto& user = *userAuthentication_;
    nlohmann::json bean = user.getHttpPostParamData("tjshdz");
    bean["isDefaultAddr"] = false;
    bean["userMobile"] = user.getUserPhoneNumber();
    bean["province"] = user.getUserProvince();
    bean["receiverTel"] = phoneNumber->text();
    bean["receiverName"] = nameInfo->text();
    bean["receiverAddress"] = addressInfo->text();
    bean["postCode"] = postNumber->text();
    // The post code goes out under two keys; the display and edit screens read it back from
    // "receiverPostCode".
    bean["receiverPostCode"] = postNumber->text();
    bean["provinceCode"] = provinceCode_;
    bean["cityCode"] = cityCode_;
    bean["districtCode"] = countryCode_;
    send("tjshdz", std::move(bean));
}

void ROZavuHDAddAddressVC::receiveSaved(const nlohmann::json& retInfo) {
    // The id exists only once the server has answered, and later edit or delete requests need it
    // to name the address.
    userCurAddDict_["addressId"] = frame::mallIdMember(retInfo, "addressId");
    showAlert({kSuccessAlertTag, "新增地址成功!", {"确认"}});
}

void ROZavuHDAddAddressVC::successConfirmed() {
    userCurAddDict_["provinceName"] = provinceString_;
    userCurAddDict_["cityName"] = cityString_;
    userCurAddDict_["countyName"] = countryString_;
    // The delegate is held weakly: if its owner has gone, the hand-back is skipped and the form
    // still closes.
    if (auto delegate = delegate_.lock()) delegate->setUserCurAddr(userCurAddDict_);
    backToPreviousView();
}

void ROZavuHDAddAddressVC::enterCertain(const core::Value& handover) {
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
    backToPreviousView();
}

}  // namespace mall::orders
