// NoticeShell: what the notices and the promotions use of the shell beside the screen kit:
// the detail page of a notice or promotion, and the refresh after a notice was read (the
// home page's unread count and the application badge).
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace content {

inline constexpr const char* kCancelNotification = "cancel_notification";

// Opens the detail page of a notice or promotion over `parent` for business code `code`,
// with the item's "OnlineDate" when `withDate`.
void openNoticeDetail(const std::shared_ptr<ui::ViewController>& parent, const core::Value& item,
                      int code, bool withDate);

// After a notice was marked read: the home page recounts its unread messages and the
// application badge, when 1 or more, goes down by one.
void noticeReadRefresh();

}  // namespace content
