#include "places/PlacesScreens.h"

#include "shell/FeatureScreens.h"

namespace places {

void registerScreens() {
    // Each screen of this subsystem adds its line here:
    // shell::FeatureScreens::registerFactory("ClassName", [] { return std::make_shared<ClassName>(); });
}

}  // namespace places
