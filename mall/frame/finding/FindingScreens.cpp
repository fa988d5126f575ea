/*
 * Registers a factory for each of the three finding screens, so that other code can create them by
 * name without including their headers.
 */
#include "mall/frame/FrameScreens.h"
#include "mall/frame/finding/ROZavuHDGiftBrandListVC.h"
#include "mall/frame/finding/ROZavuHDGiftCategoryVC.h"
#include "mall/frame/finding/ROZavuHDSearchGiftVC.h"
#include "shell/FeatureScreens.h"

namespace mall::frame {

// Each factory call makes a new screen. Registration has to come before the first request for one
// of these names.
void registerFindingScreens() {
    shell::FeatureScreens::registerFactory("ROZavuHDSearchGiftVC",
                                           [] { return std::make_shared<ROZavuHDSearchGiftVC>(); });
    shell::FeatureScreens::registerFactory(
        "ROZavuHDGiftBrandListVC", [] { return std::make_shared<ROZavuHDGiftBrandListVC>(); });
    shell::FeatureScreens::registerFactory(
        "ROZavuHDGiftCategoryVC", [] { return std::make_shared<ROZavuHDGiftCategoryVC>(); });
}

}  // namespace mall::frame
