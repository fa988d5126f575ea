/*
 * Registers the gift screens by calling each topic's registration function.
 */
#include "mall/gift/GiftScreens.h"

namespace mall::gift {

void registerScreens() {
    registerDetailScreens();
    registerPicturesScreens();
}

}  // namespace mall::gift
