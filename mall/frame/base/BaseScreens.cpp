/*
 * Makes the base topic's screens available by class name and installs the hook that opens mall
 * screens on request. Each factory call makes a new controller, so no state is shared between two
 * screens of one name.
 */
#include "mall/frame/FrameScreens.h"
#include "mall/frame/base/DetailViewController.h"
#include "mall/frame/base/MallWidgets.h"
#include "mall/frame/base/ROZavuHDAdvertisementVC.h"
#include "mall/frame/base/ROZavuHDFrameViewController.h"
#include "shell/FeatureScreens.h"

namespace mall::frame {

void registerBaseScreens() {
    using shell::FeatureScreens;
    FeatureScreens::registerFactory("DetailViewController",
                                    [] { return std::make_shared<DetailViewController>(); });
    FeatureScreens::registerFactory("ROZavuHDFrameViewController",
                                    [] { return std::make_shared<ROZavuHDFrameViewController>(); });
    FeatureScreens::registerFactory("ROZavuHDAdvertisementVC",
                                    [] { return std::make_shared<ROZavuHDAdvertisementVC>(); });
    FeatureScreens::registerFactory("ROZavuHDRootViewController",
                                    [] { return std::make_shared<ROZavuHDRootViewController>(); });
    // The hook looks names up when it is called, so screens registered after this point can be
    // opened too.
    DetailViewController::installOpenHook();
}

}  // namespace mall::frame
