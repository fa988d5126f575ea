#include "shell/ShellScreensRegistry.h"

#include "shell/FeatureScreens.h"
#include "shell/MainPageViewController.h"
#include "shell/QueryViewController.h"
#include "shell/RealnameRegisterViewController.h"
#include "shell/TakePhotoViewController.h"

namespace shell {

void registerShellScreens() {
    // Each screen that is opened by its class name adds its line here:
    // FeatureScreens::registerFactory("ClassName", [] { return std::make_shared<ClassName>(); });
    FeatureScreens::registerFactory("MainPageViewController",
                                    [] { return std::make_shared<MainPageViewController>(); });
    FeatureScreens::registerFactory("QueryViewController",
                                    [] { return std::make_shared<QueryViewController>(); });
    FeatureScreens::registerFactory("RealnameRegisterViewController", [] {
        return std::make_shared<RealnameRegisterViewController>();
    });
    FeatureScreens::registerFactory("TakePhotoViewController",
                                    [] { return std::make_shared<TakePhotoViewController>(); });
}

}  // namespace shell
