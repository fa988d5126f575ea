// BindWeak: callables that reach an object only while it lives. A control's action or a
// request's callback made with `bindWeak(weak, &Screen::method)` holds the screen weakly and
// does nothing once the screen has gone, so no screen is kept alive by its own buttons and
// no callback reaches a screen that has been closed and released. Inside a view controller
// use its members `bindWeak(&Screen::method)` and `weakSelf<Screen>()`.
// Thread rule: the callables call the object on the thread they are called on (actions and
// request callbacks run on the main thread).
#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace ui {

// `method` of `*weak` with the call's arguments.
template <class T, class R, class... Args>
std::function<void(Args...)> bindWeak(std::weak_ptr<T> weak, R (T::*method)(Args...)) {
    return [weak = std::move(weak), method](Args... args) {
        if (auto self = weak.lock()) ((*self).*method)(std::forward<Args>(args)...);
    };
}

// `method` of `*weak` with all its arguments bound: bindWeak(weak, &Screen::tabPressed, 3) is a
// `void()` (a control action).
template <class T, class R, class... Args, class... Bound>
requires(sizeof...(Bound) > 0 && sizeof...(Bound) == sizeof...(Args))
    std::function<void()> bindWeak(std::weak_ptr<T> weak, R (T::*method)(Args...), Bound... bound) {
    return [weak = std::move(weak), method, tuple = std::make_tuple(Args(std::move(bound))...)] {
        if (auto self = weak.lock())
            std::apply([&](const auto&... b) { ((*self).*method)(b...); }, tuple);
    };
}

// `fn(object, args…)` while the object lives, as a `void(Args…)`.
template <class... Args, class T, class Fn>
std::function<void(Args...)> bindWeakFn(std::weak_ptr<T> weak, Fn fn) {
    return [weak = std::move(weak), fn = std::move(fn)](Args... args) {
        if (auto self = weak.lock()) fn(*self, std::forward<Args>(args)...);
    };
}

}  // namespace ui
