// Every subsystem hands its screens to the shell: the client's entry calls this before anything
// is shown, and the suites and benchmarks that run the whole client call it the same way.
// Thread rule: main thread only.
#pragma once

#include "content/ContentScreens.h"
#include "mall/frame/FrameScreens.h"
#include "mall/gift/GiftScreens.h"
#include "mall/orders/OrdersScreens.h"
#include "places/PlacesScreens.h"
#include "queries/QueriesScreens.h"
#include "shell/ShellScreensRegistry.h"

namespace app {

inline void registerAllScreens() {
    shell::registerShellScreens();
    queries::registerScreens();
    places::registerScreens();
    content::registerScreens();
    mall::frame::registerScreens();
    mall::gift::registerScreens();
    mall::orders::registerScreens();
}

}  // namespace app
