#include "mall/orders/OrdersScreens.h"
#include "mall/orders/addresses/ROZavuHDAddAddressVC.h"
#include "mall/orders/addresses/ROZavuHDDisplayAddressVC.h"
#include "mall/orders/addresses/ROZavuHDEditAddressVC.h"
#include "mall/orders/addresses/ROZavuHDMyAddressVC.h"
#include "shell/FeatureScreens.h"

namespace mall::orders {

void registerAddressesScreens() {
    shell::FeatureScreens::registerFactory("ROZavuHDMyAddressVC",
                                           [] { return std::make_shared<ROZavuHDMyAddressVC>(); });
    shell::FeatureScreens::registerFactory(
        "ROZavuHDDisplayAddressVC", [] { return std::make_shared<ROZavuHDDisplayAddressVC>(); });
    shell::FeatureScreens::registerFactory("ROZavuHDAddAddressVC",
                                           [] { return std::make_shared<ROZavuHDAddAddressVC>(); });
    shell::FeatureScreens::registerFactory(
        "ROZavuHDEditAddressVC", [] { return std::make_shared<ROZavuHDEditAddressVC>(); });
}

}  // namespace mall::orders
