/*
 * Runs the five topic registrations one after another, protocol first and finding last.
 */
#include "mall/frame/FrameScreens.h"

namespace mall::frame {

void registerScreens() {
    registerProtocolScreens();
    registerBaseScreens();
    registerHomeScreens();
    registerListsScreens();
    registerFindingScreens();
}

}  // namespace mall::frame
