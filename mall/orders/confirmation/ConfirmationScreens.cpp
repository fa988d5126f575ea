/*
 * Makes the order confirmation screen available under its name; the registered factory builds a
 * new controller each time it runs.
 */
#include "mall/orders/OrdersScreens.h"
#include "mall/orders/confirmation/ROZavuHDOrderConfirmVC.h"
#include "shell/FeatureScreens.h"

namespace mall::orders {

void registerConfirmationScreens() {
    shell::FeatureScreens::registerFactory(
        "ROZavuHDOrderConfirmVC", [] { return std::make_shared<ROZavuHDOrderConfirmVC>(); });
}

}  // namespace mall::orders
