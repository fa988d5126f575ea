#include "queries/QueriesScreens.h"

#include "queries/bills/M3PayHistoryViewController.h"
#include "queries/bills/M3billHistoryViewController.h"
#include "queries/bills/MyInfoViewController.h"
#include "queries/package/GPRSDemandViewController.h"
#include "queries/package/M3UserBussinessViewController.h"
#include "queries/package/MealViewController.h"
#include "queries/itemised/NoticeViewController.h"
#include "shell/FeatureScreens.h"

namespace queries {

void registerScreens() {
    // One line for each screen of this subsystem that is opened by its class name.
    shell::FeatureScreens::registerFactory("M3billHistoryViewController", [] {
        return std::make_shared<M3billHistoryViewController>();
    });
    shell::FeatureScreens::registerFactory("M3PayHistoryViewController", [] {
        return std::make_shared<M3PayHistoryViewController>();
    });
    shell::FeatureScreens::registerFactory("MyInfoViewController",
                                           [] { return std::make_shared<MyInfoViewController>(); });
    shell::FeatureScreens::registerFactory(
        "MealViewController", [] { return std::make_shared<package::MealViewController>(); });
    shell::FeatureScreens::registerFactory("GPRSDemandViewController", [] {
        return std::make_shared<package::GPRSDemandViewController>();
    });
    shell::FeatureScreens::registerFactory("M3UserBussinessViewController", [] {
        return std::make_shared<package::M3UserBussinessViewController>();
    });
    shell::FeatureScreens::registerFactory("NoticeViewController",
                                           [] { return std::make_shared<NoticeViewController>(); });
}

}  // namespace queries
