#include "mall/frame/FrameScreens.h"
#include "mall/frame/lists/ROZavuHDFrameListViewController.h"
#include "shell/FeatureScreens.h"

namespace mall::frame {

void registerListsScreens() {
    shell::FeatureScreens::registerFactory("ROZavuHDFrameListViewController", [] {
        return std::make_shared<ROZavuHDFrameListViewController>();
    });
}

}  // namespace mall::frame
