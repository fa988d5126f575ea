#include "mall/orders/OrdersScreens.h"

namespace mall::orders {

void registerAddressesScreens() {
    // One line for each screen of this topic that is opened by its class name.
}

}  // namespace mall::orders
