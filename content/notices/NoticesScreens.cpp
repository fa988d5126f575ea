#include "content/ContentScreens.h"

namespace content {

void registerNoticesScreens() {
    // One line for each screen of this topic that is opened by its class name.
}

}  // namespace content
