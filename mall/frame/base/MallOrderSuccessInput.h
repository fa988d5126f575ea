// MallOrderSuccessInput: what the order-success page ("ROZavuHDOrdersSuccessTipsVC", opened by
// class name through `shell::FeatureScreens`) takes from the order confirmation: the accepted
// order's "retInfo", with the flags "hasSuccessRemind" and "ishasremindSecond" written into it.
// Thread rule: main thread only.
#pragma once

#include <nlohmann/json.hpp>

namespace mall::frame {

class MallOrderSuccessInput {
  public:
    virtual ~MallOrderSuccessInput() = default;
    virtual void setOrderSuccessDict(nlohmann::json orderSuccess) = 0;
};

}  // namespace mall::frame
