// WebScreenSupport: what the web pages of this topic share: the facts the web bridge tells
// a page, the configured bridge hosts and dispatch pages, and the frame of the 532 x 532
// sheets (border picture, title, close button).
// Thread rule: main thread only.
#pragma once

#include "shell/widgets/SheetFrame.h"
#include "content/web/WebRules.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"

#include <memory>
#include <string>

namespace content::web {

// The client's version, screen, system, number, login state and token for the bridge.
BridgeFacts currentBridgeFacts();
// The hosts whose pages the bridge answers (configuration "WebBridgeHosts").
std::string bridgeHosts();
// `path` on the dispatch server's plain-HTTP address (configuration "DispatchPlainURL").
std::string dispatchPageURL(const std::string& path);

// The parts of a 532 x 532 sheet's frame (the same in both orientations): the content view,
// the title and the close button. The border follows the page's bounds.
const ui::Layout& sheetLayout();

// The frame of a 532 x 532 sheet: the shell's sheet frame, whose border follows the page when
// its opener gives it another size.
using shell::SheetFrame;
SheetFrame buildSheetFrame(ui::View& page, const std::string& title);

}  // namespace content::web
