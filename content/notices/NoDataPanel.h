// NoDataPanel: what the notices, the promotions and the SMS instructions show in place of a
// list whose first page came back empty — a clear panel with the exclamation picture and the
// centred grey text "尊敬的用户，您好，暂无数据信息!".
// Thread rule: main thread only.
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace content {

inline constexpr const char* kNoDataText = "尊敬的用户，您好，暂无数据信息!";

// A new panel at `frame` (477 x 673 in every list that shows it).
ui::ViewPtr makeNoDataPanel(const ui::Rect& frame);

}  // namespace content
