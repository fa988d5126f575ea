/*
 * Registers a factory under the order list's screen name, and each call builds a fresh page.
 */
#include "mall/orders/OrdersScreens.h"
#include "mall/orders/orders/ROZavuHDOrderListVC.h"
#include "shell/FeatureScreens.h"

namespace mall::orders {

void registerOrdersScreens() {
    shell::FeatureScreens::registerFactory(
        "ROZavuHDOrderListVC", [] { return std::make_shared<ROZavuHDOrderListVC>(); });
}

}  // namespace mall::orders
