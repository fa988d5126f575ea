// ROZavuHDAddAddressVC: "新增地址", the form for a new delivery address (the shared page of
// MallAddressForm). Save sends "tjshdz" once every field passed its rules and a region was
// confirmed; after the server's "新增地址成功!" the new address (the bean with the answer's
// "addressId" and the region names) goes to the delegate, when there is one, and the form
// closes. With `selectTag` "true" the province column offers only the user's own province.
// Requests follow the mall request cycle without a time-out branch (failure tag 2010, a
// request without answer keeps the hand-over flag, a login prompt from the session object does
// not forget the session).
// Thread rule: main thread only.
#pragma once

#include "mall/orders/addresses/MallAddressForm.h"

namespace mall::orders {

// What the order confirmation sets on the add form before pushing it.
class MallAddAddressInput {
  public:
    virtual ~MallAddAddressInput() = default;
    virtual void setDelegate(std::weak_ptr<ROZavuHDMyAddressDelegate> delegate) = 0;
    virtual void setSelectTag(const std::string& tag) = 0;
};

class ROZavuHDAddAddressVC : public MallAddressForm, public MallAddAddressInput {
  public:
    static constexpr int kFailureTag = 2010;

    ROZavuHDAddAddressVC();
    const char* className() const override { return "ROZavuHDAddAddressVC"; }

    void setDelegate(std::weak_ptr<ROZavuHDMyAddressDelegate> delegate) override {
        delegate_ = std::move(delegate);
    }
    void setSelectTag(const std::string& tag) override { selectTag_ = tag; }
    const std::string& selectTag() const { return selectTag_; }

    void buttonPress() override;
    void enterCertain(const core::Value& handover) override;
    void grabURLInBackground();

  protected:
    std::string formTitle() const override { return "新增地址"; }
    ui::Color fieldTextColor() const override;
    void prepareRegion() override;
    bool provinceLocked() const override { return selectTag_ == "true"; }
    std::optional<ui::Color> confirmedLabelColor() const override;
    void receiveSaved(const nlohmann::json& retInfo) override;
    void successConfirmed() override;

  private:
    std::weak_ptr<ROZavuHDMyAddressDelegate> delegate_;
    std::string selectTag_;
};

}  // namespace mall::orders
