#include "queries/QueriesScreens.h"

#include "queries/package/GPRSDemandViewController.h"
#include "queries/package/M3UserBussinessViewController.h"
#include "queries/package/MealViewController.h"
#include "shell/FeatureScreens.h"

namespace queries {

void registerScreens() {
    // Each screen of this subsystem adds its line here:
    // shell::FeatureScreens::registerFactory("ClassName", [] { return
    // std::make_shared<ClassName>(); });
    shell::FeatureScreens::registerFactory(
        "MealViewController", [] { return std::make_shared<package::MealViewController>(); });
    shell::FeatureScreens::registerFactory("GPRSDemandViewController", [] {
        return std::make_shared<package::GPRSDemandViewController>();
    });
    shell::FeatureScreens::registerFactory("M3UserBussinessViewController", [] {
        return std::make_shared<package::M3UserBussinessViewController>();
    });
}

}  // namespace queries
