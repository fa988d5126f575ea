#include "queries/QueriesScreens.h"

#include "queries/itemised/NoticeViewController.h"
#include "shell/FeatureScreens.h"

namespace queries {

void registerScreens() {
    // Each screen of this subsystem adds its line here:
    // shell::FeatureScreens::registerFactory("ClassName", [] { return std::make_shared<ClassName>(); });
    shell::FeatureScreens::registerFactory("NoticeViewController",
                                           [] { return std::make_shared<NoticeViewController>(); });
}

}  // namespace queries
