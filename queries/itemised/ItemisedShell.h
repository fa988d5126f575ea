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

// Hides or shows the query menu's share button, the bar button of the section `page` lies in:
// the nearest parent controller of `page` that is a section screen. Nothing happens while the
// page lies in no section.
void setQueryShareButtonHidden(const ui::ViewController& page, bool hidden);

}  // namespace queries::itemised
