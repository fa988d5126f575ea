/*
 * Ties the names of four web screens to factories in the shell's registry. Registering builds no
 * screen; each lambda captures nothing and makes a new object when it is called. The name strings
 * are the lookup keys, so a changed spelling must be changed wherever the screen is requested.
 */
#include "content/ContentScreens.h"
#include "content/web/FAQ_iPadViewController.h"
#include "content/web/LoginSinaViewController.h"
#include "content/web/ServiceChannelGuideViewController.h"
#include "content/web/SpecialZoneViewController.h"
#include "shell/FeatureScreens.h"

namespace content {

void registerWebScreens() {
    using shell::FeatureScreens;
    FeatureScreens::registerFactory("SpecialZoneViewController",
                                    [] { return std::make_shared<SpecialZoneViewController>(); });
    FeatureScreens::registerFactory("ServiceChannelGuideViewController", [] {
        return std::make_shared<ServiceChannelGuideViewController>();
    });
    FeatureScreens::registerFactory("FAQ_iPadViewController",
                                    [] { return FAQ_iPadViewController::initWithDefaultNib(); });
    FeatureScreens::registerFactory("LoginSinaViewController",
                                    [] { return std::make_shared<LoginSinaViewController>(); });
}

}  // namespace content
