#include "places/PlacesScreens.h"

#include "places/afterpoints/AfterpointViewController.h"
#include "places/halls/HallWlanViewController.h"
#include "shell/FeatureScreens.h"

namespace places {

void registerScreens() {
    // Each screen of this subsystem adds its line here:
    // shell::FeatureScreens::registerFactory("ClassName", [] { return std::make_shared<ClassName>(); });
    shell::FeatureScreens::registerFactory("HallWlanViewController",
                                           [] { return std::make_shared<HallWlanViewController>(); });
    shell::FeatureScreens::registerFactory("AfterpointViewController",
                                           [] { return AfterpointViewController::create(); });
}

}  // namespace places
