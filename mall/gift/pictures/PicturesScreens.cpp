/*
 * Registers a factory for each of three gift screens under its class name; registration has to run
 * before a screen is made by that name, and each factory call constructs a new shared screen
 * object.
 */
#include "mall/gift/GiftScreens.h"
#include "mall/gift/pictures/ROZavuHDCollectGift.h"
#include "mall/gift/pictures/ROZavuHDGiftDetailPictureVC.h"
#include "mall/gift/pictures/ROZavuHDGiftDetailWebViewVC.h"
#include "shell/FeatureScreens.h"

namespace mall::gift {

void registerPicturesScreens() {
    shell::FeatureScreens::registerFactory("ROZavuHDGiftDetailPictureVC", [] {
        return std::make_shared<ROZavuHDGiftDetailPictureVC>();
    });
    shell::FeatureScreens::registerFactory("ROZavuHDGiftDetailWebViewVC", [] {
        return std::make_shared<ROZavuHDGiftDetailWebViewVC>();
    });
    shell::FeatureScreens::registerFactory(
        "ROZavuHDCollectGift", [] { return std::make_shared<ROZavuHDCollectGift>(); });
}

}  // namespace mall::gift
