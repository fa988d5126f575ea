/*
 * Registers the order success page with the shell under its class name, with a factory that makes
 * a new page each time.
 */
#include "mall/orders/OrdersScreens.h"
#include "mall/orders/success/ROZavuHDOrdersSuccessTipsVC.h"
#include "shell/FeatureScreens.h"

namespace mall::orders {

void registerSuccessScreens() {
    shell::FeatureScreens::registerFactory("ROZavuHDOrdersSuccessTipsVC", [] {
        return std::make_shared<ROZavuHDOrdersSuccessTipsVC>();
    });
}

}  // namespace mall::orders
