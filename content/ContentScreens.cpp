/*
 * Fills the shell's screen table by calling each topic's registration function in turn.
 */
#include "content/ContentScreens.h"

namespace content {

void registerScreens() {
    registerNoticesScreens();
    registerFeedbackScreens();
    registerWebScreens();
    registerShareScreens();
    registerActivitiesScreens();
}

}  // namespace content
