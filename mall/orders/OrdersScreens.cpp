#include "mall/orders/OrdersScreens.h"

namespace mall::orders {

void registerScreens() {
    registerAddressesScreens();
    registerConfirmationScreens();
    registerOrdersScreens();
}

}  // namespace mall::orders
