#include "queries/QueriesScreens.h"

#include "queries/bills/M3PayHistoryViewController.h"
#include "queries/bills/M3billHistoryViewController.h"
#include "queries/bills/MyInfoViewController.h"
#include "queries/itemised/NoticeViewController.h"
#include "shell/FeatureScreens.h"

namespace queries {

void registerScreens() {
    // Each screen of this subsystem adds its line here:
    // shell::FeatureScreens::registerFactory("ClassName", [] { return std::make_shared<ClassName>(); });
    shell::FeatureScreens::registerFactory("M3billHistoryViewController", [] { return std::make_shared<M3billHistoryViewController>(); });
    shell::FeatureScreens::registerFactory("M3PayHistoryViewController", [] { return std::make_shared<M3PayHistoryViewController>(); });
    shell::FeatureScreens::registerFactory("MyInfoViewController", [] { return std::make_shared<MyInfoViewController>(); });
    shell::FeatureScreens::registerFactory("NoticeViewController", [] { return std::make_shared<NoticeViewController>(); });
}

}  // namespace queries
