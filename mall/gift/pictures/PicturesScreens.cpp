#include "mall/gift/GiftScreens.h"

namespace mall::gift {

void registerPicturesScreens() {
    // One line for each screen of this topic that is opened by its class name.
}

}  // namespace mall::gift
