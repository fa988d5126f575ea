#include "places/PlacesScreens.h"

#include "places/numbers/PhoneBelongingViewController.h"
#include "places/numbers/RegularTelephoneViewController.h"
#include "places/roaming/RoamHotPointViewController.h"
#include "shell/FeatureScreens.h"

namespace places {

void registerScreens() {
    // Each screen of this subsystem adds its line here:
    // shell::FeatureScreens::registerFactory("ClassName", [] { return std::make_shared<ClassName>(); });
    using namespace places::numbers;
    shell::FeatureScreens::registerFactory(
        "PhoneBelongingViewController", [] { return std::make_shared<PhoneBelongingViewController>(); });
    shell::FeatureScreens::registerFactory("RegularTelephoneViewController", [] {
        return std::make_shared<RegularTelephoneViewController>();
    });
    shell::FeatureScreens::registerFactory("RoamHotPointViewController", [] {
        return std::make_shared<places::roaming::RoamHotPointViewController>();
    });
}

}  // namespace places
