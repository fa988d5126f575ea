// NoticeShell: what the notices, the promotions and the SMS instructions use of the shell and
// the request service, in one place: a business request whose answer reaches the screen's
// callback only while the screen lives, notifications delivered to a living screen on the
// main thread, the detail page of a notice or promotion, and the refresh after a notice was
// read (the home page's unread count and the application badge).
// Thread rule: main thread only.
#pragma once

#include "DataFlow/CommonClass.h"
#include "DataFlow/DataStruct.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace content {

inline constexpr const char* kCancelNotification = "cancel_notification";

// Sends `code` for `screen` (its named properties fill the request); the answer goes to
// `callback` on the main thread unless the screen has gone by then.
template <class Screen>
void sendRequest(Screen& screen, int code,
                 void (Screen::*callback)(std::shared_ptr<dataflow::DataStruct>)) {
    auto self = std::dynamic_pointer_cast<Screen>(screen.shared_from_this());
    std::weak_ptr<Screen> weak = self;
    dataflow::CommonClass::dataRequest(
        code, std::shared_ptr<dataflow::NamedProperties>(self),
        [weak, callback](std::shared_ptr<dataflow::DataStruct> data) {
            if (auto s = weak.lock()) ((*s).*callback)(std::move(data));
        });
}

// Delivers every post of `name` to `fn(screen)` on the main thread while the screen lives;
// the observation ends with the returned token, which the screen keeps.
template <class Screen>
core::ObserverToken observeMain(Screen& screen, const char* name, std::function<void(Screen&)> fn) {
    (void)screen;
    // The screen is not owned yet in its constructor: look it up when a post arrives.
    auto* raw = &screen;
    return core::NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [raw, fn](const core::Notification&) {
            if (core::RunLoop::isMainThread()) {
                fn(*raw);
                return;
            }
            std::weak_ptr<ui::ViewController> weak = raw->weak_from_this();
            core::RunLoop::main().post([weak, fn] {
                if (auto s = std::dynamic_pointer_cast<Screen>(weak.lock())) fn(*s);
            });
        });
}

// Opens the detail page of a notice or promotion over `parent` for business code `code`,
// with the item's "OnlineDate" when `withDate`.
void openNoticeDetail(const std::shared_ptr<ui::ViewController>& parent, const core::Value& item,
                      int code, bool withDate);

// After a notice was marked read: the home page recounts its unread messages and the
// application badge, when 1 or more, goes down by one.
void noticeReadRefresh();

}  // namespace content
