#include "mall/orders/OrdersScreens.h"

namespace mall::orders {

void registerScreens() {
    registerAddressesScreens();
    registerConfirmationScreens();
    registerOrdersScreens();
    registerSuccessScreens();
}

}  // namespace mall::orders
