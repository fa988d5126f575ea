/*
 * Sends one request and turns its answer into one alert, whose button 0 is announced by
 * notification. The object must be owned by a shared_ptr, since the request and the alert both
 * take a pointer from it.
 */
#include "shell/login/LoginGetPassword.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/NotificationCenter.h"

namespace shell {

using dataflow::CommonClass;

void GetPassword::requestPwdData() {
    CommonClass::showLoading();
    CommonClass::dataRequest(100, shared_from_this(), &GetPassword::receivePassword);
}

void GetPassword::receivePassword(std::shared_ptr<dataflow::DataStruct> result) {
    CommonClass::disappearLoading();
    // No answer at all counts as a failure and gives an alert with an empty text.
    if (!result || result->intReturn() != 0) {
        forgetPwdAlert(result ? result->strReturnMess().value_or("") : "");
        return;
    }
    const core::Value& data = result->arrayReturnData();
    flag_ = data["Flag"].toString();
    message_ = data["Message"].toString();
    sendNum_ = data["SendNumber"].toString();
    sendInfo_ = data["SendInfo"].toString();
    // The server's own message is shown for flag "T"; with another flag the hotline text replaces
    // it.
    if (flag_ != "T") message_ = kHotlineText;
    forgetPwdAlert(message_);
}

void GetPassword::forgetPwdAlert(const std::string& text) {
    ui::AlertView::create("", text, weak_from_this(), "确定")->show();
}

void GetPassword::alertViewClickedButtonAtIndex(ui::AlertView&, int index) {
    if (index == 0) core::NotificationCenter::defaultCenter().post("becomeFirstResponser");
}

}  // namespace shell
