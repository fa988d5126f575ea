// ItemisedShell: what the itemised-bill screens reach of the application shell without
// including its screens: the root navigation view that full-screen dialogs lie on.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace queries::itemised {

// The view of the root navigation controller (over the whole window); without a running
// application delegate, the key window's root view. Null when neither exists.
ui::ViewPtr overlayHost();

}  // namespace queries::itemised
