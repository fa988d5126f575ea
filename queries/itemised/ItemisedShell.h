// ItemisedShell: what the itemised-bill screens reach of the application shell without
// including its screens: the root navigation view that full-screen dialogs lie on, and the
// query menu's share button, hidden while the itemised bill is shown.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/View.h"

namespace queries::itemised {

// The view of the root navigation controller (over the whole window); without a running
// application delegate, the key window's root view. Null when neither exists.
ui::ViewPtr overlayHost();

// Hides or shows the query menu's share button. The menu ("QueryViewController", a child
// of the section container) is asked through its named property "sharedBt_hidden"; nothing
// happens while no menu is there.
void setQueryShareButtonHidden(bool hidden);

}  // namespace queries::itemised
