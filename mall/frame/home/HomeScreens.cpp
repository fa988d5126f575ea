/*
 * Registers factories for the home and help screens under their class names, so that
 * shell::FeatureScreens::make can build them for callers that know only the name.
 */
#include "mall/frame/FrameScreens.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/home/ROZavuHDHelpDetailVC.h"
#include "shell/FeatureScreens.h"

namespace mall::frame {

void registerHomeScreens() {
    shell::FeatureScreens::registerFactory("ROZavuHDDetailViewController", [] {
        return std::make_shared<ROZavuHDDetailViewController>();
    });
    shell::FeatureScreens::registerFactory("ROZavuHDHelpDetailVC",
                                           [] { return std::make_shared<ROZavuHDHelpDetailVC>(); });
}

}  // namespace mall::frame
