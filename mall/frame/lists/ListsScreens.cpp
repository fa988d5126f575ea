/*
 * Registers three list screens under their class names, so that a caller can obtain one from
 * shell::FeatureScreens by name alone; each factory call makes a new controller, and no instance
 * is kept here.
 */
#include "mall/frame/FrameScreens.h"
#include "mall/frame/lists/ROZavuHDFrameListViewController.h"
#include "mall/frame/lists/ROZavuHDGiftListSortVC.h"
#include "mall/frame/lists/ROZavuHDGiftListVC.h"
#include "shell/FeatureScreens.h"

namespace mall::frame {

void registerListsScreens() {
    shell::FeatureScreens::registerFactory("ROZavuHDFrameListViewController", [] {
        return std::make_shared<ROZavuHDFrameListViewController>();
    });
    shell::FeatureScreens::registerFactory("ROZavuHDGiftListVC",
                                           [] { return std::make_shared<ROZavuHDGiftListVC>(); });
    shell::FeatureScreens::registerFactory(
        "ROZavuHDGiftListSortVC", [] { return std::make_shared<ROZavuHDGiftListSortVC>(); });
}

}  // namespace mall::frame
