/*
 * Hooks the stateful answers into the mall service, one call a topic, and passes the order store
 * on to the order placement.
 */
#include "standin/MallResponders.h"

#include "standin/MallAddressResponders.h"
#include "standin/MallConfirmResponders.h"
#include "standin/MallDeliveryFeeResponders.h"
#include "standin/MallFavouriteResponders.h"
#include "standin/MallGiftDetailResponders.h"
#include "standin/MallOrderPlaceResponders.h"
#include "standin/MallOrderResponders.h"
#include "standin/MallService.h"

namespace standin {

void addMallResponders(MallService& mall, const std::string& demoDir, const std::string& dataDir) {
    // One line a topic, e.g. addMallOrderResponders(mall, demoDir, dataDir);
    addMallGiftDetailResponders(mall, demoDir);
    // Has to come before the order placement, which takes this store; sharing it lets both topics
    // work on the same orders.
    const auto orders = addMallOrderResponders(mall);
    addMallAddressResponders(mall, demoDir);
    addMallDeliveryFeeResponders(mall, demoDir);
    addMallFavouriteResponders(mall, demoDir);
    addMallConfirmResponders(mall, demoDir);
    addMallOrderPlaceResponders(mall, demoDir, orders);
    (void)mall;
    (void)demoDir;
    (void)dataDir;
}

}  // namespace standin
