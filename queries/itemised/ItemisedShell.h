// ItemisedShell: what the itemised-bill screens reach of the application shell without
// including its screens: the root navigation view that full-screen dialogs lie on, and the
// query menu's share button, hidden while the itemised bill is shown.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace queries::itemised {

// The view of the root navigation controller (over the whole window); without a running
// application delegate, the key window's root view. Null when neither exists.
ui::ViewPtr overlayHost();

// Hides or shows the query menu's share button. The menu is the nearest parent controller of
// `page` whose class is "QueryViewController"; its share button carries the tag the menu
// publishes for its pages. Nothing happens while the page lies in no menu.
void setQueryShareButtonHidden(const ui::ViewController& page, bool hidden);

}  // namespace queries::itemised
