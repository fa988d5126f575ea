/*
 * Fills the feature-screen table with one factory for each shell screen that is opened by class
 * name, so an opener needs only the string and not the controller's header. No screen is built
 * while registering; each factory makes a fresh one when it runs.
 */
#include "shell/ShellScreensRegistry.h"

#include "shell/FeatureScreens.h"
#include "shell/home/MainPageViewController.h"
#include "shell/login/ChangePasswordViewController.h"
#include "shell/more/MessageCenterViewController.h"
#include "shell/more/MoreViewController.h"
#include "shell/query/QueryViewController.h"
#include "shell/more/SettingViewController.h"
#include "shell/more/TwoDimensionCodeScannerViewController.h"
#include "shell/realname/RealnameRegisterViewController.h"
#include "shell/realname/TakePhotoViewController.h"

namespace shell {

// The strings are the lookup keys, and the compiler does not check them against the type made
// beside them. When a class is renamed, its key and the openers that use it have to change
// together. The lambdas capture nothing, so they can be stored and run at any later time.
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
    // The password change is opened from the "more" page and from the account page.
    FeatureScreens::registerFactory("ChangePasswordViewController",
                                    [] { return ChangePasswordViewController::initWithDefaultNib(); });
    // Made through its own static maker, like the password change, rather than with make_shared;
    // keep that road, since it is the class that decides how its nib is applied.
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
