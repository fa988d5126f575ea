#include "places/PlacesScreens.h"

#include "places/numbers/PhoneBelongingViewController.h"
#include "places/numbers/RegularTelephoneViewController.h"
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
}

}  // namespace places
