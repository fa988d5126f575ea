/*
 * Fills the shared address form from an existing record and sends the changed version back. Saving
 * first ends field editing and compares the form with the record: if nothing differs it returns to
 * the list without a request, otherwise the field results decide between sending and showing the
 * prompt. Region codes and region names are kept apart, the codes for comparing and sending, the
 * names for display.
 */
#include "mall/orders/addresses/ROZavuHDEditAddressVC.h"

#include "mall/orders/addresses/MallAddressFormLayout.h"

namespace mall::orders {

namespace {

const ui::Layout kEditAddressLayout{
    MALL_ADDRESS_FORM_ROWS,
    {"saveButton", {662, 13, 60, 40}, {662, 13, 60, 40}},
};

const ui::Color kBlue(37 / 255.0, 96 / 255.0, 156 / 255.0);

// The messages lie over the lower part of the fields; the content moves 150 points.
const MallAddressForm::Places kEditPlaces{120, 181, 180, 362, 300, 300, true, 430, 20, 150};

}  // namespace

ROZavuHDEditAddressVC::ROZavuHDEditAddressVC()
    : MallAddressForm("ROZavuHDEditAddressVC", kEditPlaces, kFailureTag, true) {
    addLayout(kEditAddressLayout);
}

ui::Color ROZavuHDEditAddressVC::fieldTextColor() const {
    return kBlue;
}

void ROZavuHDEditAddressVC::prepareRegion() {
    nameInfo->setText(addressText(data_, "receiverName"));
    phoneNumber->setText(addressText(data_, "receiverTel"));
    addressInfo->setText(addressText(data_, "receiverAddress"));
    postNumber->setText(addressText(data_, "receiverPostCode"));
    // These codes are sent as they are unless another region is chosen, so they come from the
    // record and not from the rows found below.
    provinceCode_ = addressText(data_, "provinceCode");
    cityCode_ = addressText(data_, "cityCode");
    countryCode_ = addressText(data_, "countyCode");
    // A code not in the file takes the first entry of its level (the codes themselves stand).
    rows_ = tree_.preselect(provinceCode_, cityCode_, countryCode_, frame::MallAreaRows());
    // The names are read from the preselected rows, so the label and the picker start on the same
    // region.
    provinceString_ = tree_.provinceName(rows_.row1);
    cityString_ = tree_.cityName(rows_.row1, rows_.row2);
    countryString_ = tree_.countyName(rows_.row1, rows_.row2, rows_.row3);
    locationLabel->setText("  " + regionNames());
    locationLabel->setTextColor(kBlue);
    // The stored values count as passed, so changing one field is enough to save; a field is
    // judged again when its editing ends.
    setAllResults(true);
}

bool ROZavuHDEditAddressVC::unchanged() const {
    // Both sides read the record through addressText, so a missing or null field left blank counts
    // as unchanged. The region is compared by its codes, not by the names shown.
    return nameInfo->text() == addressText(data_, "receiverName") &&
           phoneNumber->text() == addressText(data_, "receiverTel") &&
           provinceCode_ == addressText(data_, "provinceCode") &&
           cityCode_ == addressText(data_, "cityCode") &&
           countryCode_ == addressText(data_, "countyCode") &&
           addressInfo->text() == addressText(data_, "receiverAddress") &&
           postNumber->text() == addressText(data_, "receiverPostCode");
}

void ROZavuHDEditAddressVC::buttonPress() {
    if (!userAuthentication_->getIsAuthenticate()) {
        busyOff();
        userAuthentication_->rozavuSetNoAuthentication();
        showAlert(frame::MallAnswerHandler::loginAlert());
        return;
    }
    // Ending the editing first lets the rules run on the field still open, so the results read
    // below include it.
    endFieldEditing();
    // Tested before the field results: typing the old text back in closes the form without a
    // request.
    if (unchanged()) {
        backToAddressList();
        return;
    }
    if (allResults()) {
        promptAtLast->setHidden(true);
        grabURLInBackground();
        return;
    }
    promptAtLast->setHidden(false);
}

void ROZavuHDEditAddressVC::grabURLInBackground() {
    auto& user = *userAuthentication_;
    nlohmann::json bean = user.getHttpPostParamData("xgshdz");
    // Names the stored address to change; the add form has no id to send at this point.
    bean["addressId"] = frame::mallIdMember(data_, "addressId");
    // The record's text flag becomes a boolean, "1" giving true, so an edit sends the default
    // state the address already had.
    bean["isDefaultAddr"] = addressText(data_, "mainFlag") == "1";
    bean["userMobile"] = user.getUserPhoneNumber();
    bean["province"] = user.getUserProvince();
    bean["receiverTel"] = phoneNumber->text();
    bean["receiverName"] = nameInfo->text();
    bean["receiverAddress"] = addressInfo->text();
    bean["postCode"] = postNumber->text();
    bean["provinceCode"] = provinceCode_;
    bean["cityCode"] = cityCode_;
    // The record calls this code "countyCode"; the request expects it as "districtCode".
    bean["districtCode"] = countryCode_;
    send("xgshdz", std::move(bean));
}

void ROZavuHDEditAddressVC::receiveSaved(const nlohmann::json&) {
    showAlert({kSuccessAlertTag, "地址修改成功!", {"确认"}});
}

void ROZavuHDEditAddressVC::successConfirmed() {
    // Confirming the alert closes the form only while isSuccess_ holds "1".
    if (isSuccess_ == "1") backToAddressList();
}

void ROZavuHDEditAddressVC::enterCertain(const core::Value& handover) {
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
    // After a login the form goes back to the list without sending, so unsaved changes are not
    // carried over.
    backToAddressList();
}

}  // namespace mall::orders
