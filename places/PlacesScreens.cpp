/*
 * Fills the shell's table of screens with one factory for each screen of the service points,
 * number tools and roaming, so that they can be opened by name.
 */
#include "places/PlacesScreens.h"

#include "places/afterpoints/AfterpointViewController.h"
#include "places/halls/HallWlanViewController.h"
#include "places/numbers/PhoneBelongingViewController.h"
#include "places/numbers/RegularTelephoneViewController.h"
#include "places/roaming/RoamHotPointViewController.h"
#include "places/roaming/internationalRoamingViewController.h"
#include "shell/FeatureScreens.h"

namespace places {

// Each key is plain text that the compiler cannot check against the class, so a renamed class
// needs its key and those who open it changed together.
void registerScreens() {
    // One line for each screen of this subsystem that is opened by its class name.
    shell::FeatureScreens::registerFactory(
        "HallWlanViewController", [] { return std::make_shared<HallWlanViewController>(); });
    // This screen is made through its own create() function, unlike the others, which are built
    // directly with make_shared.
    shell::FeatureScreens::registerFactory("AfterpointViewController",
                                           [] { return AfterpointViewController::create(); });
    using namespace places::numbers;
    shell::FeatureScreens::registerFactory("PhoneBelongingViewController", [] {
        return std::make_shared<PhoneBelongingViewController>();
    });
    shell::FeatureScreens::registerFactory("RegularTelephoneViewController", [] {
        return std::make_shared<RegularTelephoneViewController>();
    });
    shell::FeatureScreens::registerFactory("RoamHotPointViewController", [] {
        return std::make_shared<places::roaming::RoamHotPointViewController>();
    });
    shell::FeatureScreens::registerFactory("internationalRoamingViewController", [] {
        return std::make_shared<places::roaming::internationalRoamingViewController>();
    });
}

}  // namespace places
