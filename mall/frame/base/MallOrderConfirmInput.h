// MallOrderConfirmInput: what the order confirmation ("ROZavuHDOrderConfirmVC", opened by class
// name through `shell::FeatureScreens`) takes from the gift detail: the gift's whole record,
// shared with the gift detail (any delivery fee it asked for included), and the exchange
// pre-check's record ("retInfo" of "zjdh").
// Thread rule: main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>

namespace mall::frame {

class MallOrderConfirmInput {
  public:
    virtual ~MallOrderConfirmInput() = default;
    virtual void setGiftDetailInfoDict(std::shared_ptr<nlohmann::json> gift) = 0;
    virtual void setExchangeInfoDict(nlohmann::json exchangeInfo) = 0;
};

}  // namespace mall::frame
