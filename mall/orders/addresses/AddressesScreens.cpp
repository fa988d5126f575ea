#include "mall/orders/OrdersScreens.h"
#include "mall/orders/addresses/ROZavuHDDisplayAddressVC.h"
#include "mall/orders/addresses/ROZavuHDMyAddressVC.h"
#include "shell/FeatureScreens.h"

namespace mall::orders {

void registerAddressesScreens() {
    shell::FeatureScreens::registerFactory(
        "ROZavuHDMyAddressVC", [] { return std::make_shared<ROZavuHDMyAddressVC>(); });
    shell::FeatureScreens::registerFactory(
        "ROZavuHDDisplayAddressVC", [] { return std::make_shared<ROZavuHDDisplayAddressVC>(); });
}

}  // namespace mall::orders
