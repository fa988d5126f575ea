// HBCoreLabelPainter: the look of the rich-text label's markup view, registered with the
// renderer's control painters: the laid-out runs set with pango on their baselines in the
// parser's text colour (black by default), then the icon pictures in their rectangles, all
// clipped to the label.
// Thread rule: main thread only.
#pragma once

namespace shell {

// Registers the painter (once; later calls do nothing). The label calls it when it first
// shows marked-up text.
void registerHBCoreLabelPainter();

}  // namespace shell
