#include "shell/ShellScreensRegistry.h"

#include "shell/FeatureScreens.h"
#include "shell/MainPageViewController.h"
#include "shell/MessageCenterViewController.h"
#include "shell/MoreViewController.h"
#include "shell/QueryViewController.h"
#include "shell/SettingViewController.h"
#include "shell/TwoDimensionCodeScannerViewController.h"
#include "shell/RealnameRegisterViewController.h"
#include "shell/TakePhotoViewController.h"

namespace shell {

void registerShellScreens() {
    // One line for each shell screen that is opened by its class name.
    FeatureScreens::registerFactory("MainPageViewController",
                                    [] { return std::make_shared<MainPageViewController>(); });
    FeatureScreens::registerFactory("QueryViewController",
                                    [] { return std::make_shared<QueryViewController>(); });
    FeatureScreens::registerFactory("MessageCenterViewController",
                                    [] { return std::make_shared<MessageCenterViewController>(); });
    FeatureScreens::registerFactory("TwoDimensionCodeScannerViewController", [] {
        return std::make_shared<TwoDimensionCodeScannerViewController>();
    });
    FeatureScreens::registerFactory("SettingViewController",
                                    [] { return SettingViewController::initWithDefaultNib(); });
    FeatureScreens::registerFactory("MoreViewController",
                                    [] { return std::make_shared<MoreViewController>(); });
    FeatureScreens::registerFactory("RealnameRegisterViewController", [] {
        return std::make_shared<RealnameRegisterViewController>();
    });
    FeatureScreens::registerFactory("TakePhotoViewController",
                                    [] { return std::make_shared<TakePhotoViewController>(); });
}

}  // namespace shell
