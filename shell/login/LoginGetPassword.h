// GetPassword: the forgotten service password of a signed-in user. It asks the server to
// send the password by SMS (code 100) and tells the outcome in an alert; closing the alert
// with its button posts "becomeFirstResponser" (the login page focuses its password field).
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "DataFlow/NamedProperties.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <string>

namespace shell {

class GetPassword : public dataflow::NamedProperties,
                    public ui::AlertViewDelegate,
                    public std::enable_shared_from_this<GetPassword> {
  public:
    static constexpr const char* kHotlineText =
        "尊敬的用户，您可以拨打40517，根据语音提示进行密码重置，谢谢";

    void requestPwdData();
    void receivePassword(std::shared_ptr<dataflow::DataStruct> result);
    void forgetPwdAlert(const std::string& text);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    core::Value valueForKey(std::string_view) const override { return {}; }

    const std::string& flag() const { return flag_; }
    const std::string& message() const { return message_; }
    const std::string& sendInfo() const { return sendInfo_; }
    const std::string& sendNum() const { return sendNum_; }

  private:
    std::string flag_, message_, sendInfo_, sendNum_;
};

}  // namespace shell
