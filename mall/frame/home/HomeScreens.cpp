#include "mall/frame/FrameScreens.h"

namespace mall::frame {

void registerHomeScreens() {
    // One line for each screen of this topic that is opened by its class name.
}

}  // namespace mall::frame
