#include "queries/QueriesScreens.h"

#include "queries/business/BussinessViewController.h"
#include "queries/detail/DetailPresentViewController.h"
#include "queries/pay/PayViewController.h"
#include "shell/FeatureScreens.h"

namespace queries {

void registerScreens() {
    // Each screen of this subsystem adds its line here:
    // shell::FeatureScreens::registerFactory("ClassName", [] { return std::make_shared<ClassName>(); });
    shell::FeatureScreens::registerFactory(
        "BussinessViewController", [] { return std::make_shared<BussinessViewController>(); });
    shell::FeatureScreens::registerFactory(
        "PayViewController", [] { return std::make_shared<PayViewController>(); });
    shell::FeatureScreens::registerFactory("DetailPresentViewController", [] {
        return std::make_shared<DetailPresentViewController>();
    });
}

}  // namespace queries
