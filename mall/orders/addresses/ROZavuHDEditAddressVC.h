// ROZavuHDEditAddressVC: "修改地址", the form for an address the server holds (the shared page
// of MallAddressForm), filled in with the record, its fields valid and its region confirmed.
// Save without a change (also after a change undone) sends nothing and returns to the address
// list; otherwise it sends "xgshdz" and, after "地址修改成功!", returns to the address list,
// passing over the address view. "isDefaultAddr" is true only for the record whose "mainFlag"
// is "1". Requests follow the mall request cycle (failure tag 2014, a request without answer
// keeps the hand-over flag, a login prompt from the session object does not forget the
// session).
// Thread rule: main thread only.
#pragma once

#include "mall/orders/addresses/MallAddressForm.h"

namespace mall::orders {

class ROZavuHDEditAddressVC : public MallAddressForm, public MallAddressRecordInput {
  public:
    static constexpr int kFailureTag = 2014;

    ROZavuHDEditAddressVC();
    const char* className() const override { return "ROZavuHDEditAddressVC"; }

    void setData(const MallAddressRecord& record) override { data_ = record; }
    const MallAddressRecord& data() const { return data_; }

    void buttonPress() override;
    void enterCertain(const core::Value& handover) override;
    void grabURLInBackground();

  protected:
    std::string formTitle() const override { return "修改地址"; }
    ui::Color fieldTextColor() const override;
    void prepareRegion() override;
    std::optional<ui::Color> confirmedLabelColor() const override { return std::nullopt; }
    void receiveSaved(const nlohmann::json& retInfo) override;
    void successConfirmed() override;

  private:
    bool unchanged() const;

    MallAddressRecord data_ = nlohmann::json::object();
};

}  // namespace mall::orders
