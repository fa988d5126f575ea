// NotificationCenter: in-process broadcast of named notifications ("logout",
// "ProvinceChange", "kNetworkReachabilityChangedNotification", …) to observers.
// An observer is registered with a callback and lives as long as the ObserverToken that
// `addObserver` returns: destroying (or resetting) the token unregisters it, so an observer
// never outlives its owner.
// Thread rule: every member may be called from any thread. `post` delivers synchronously on
// the posting thread to the observers registered when the post began; an observer whose
// token is destroyed during a post is not called afterwards, and destroying a token waits
// until calls of that observer running on other threads have returned (a token may be
// destroyed inside its own callback).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

struct Notification {
    std::string name;
    const void* object = nullptr;
    Value userInfo;
};

class NotificationCenter;

// Move-only owner of one observer registration.
class ObserverToken {
  public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept = default;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    // Unregisters now (idempotent).
    void reset();
    bool isActive() const { return entry_ != nullptr; }

    struct Entry;

  private:
    friend class NotificationCenter;
    ObserverToken(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
    std::shared_ptr<Entry> entry_;
};

class NotificationCenter {
  public:
    using Callback = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    // Registers `callback` for notifications named `name`; with a non-null `object` only
    // posts carrying that same object are delivered. Keep the token as long as the
    // observer should receive.
    [[nodiscard]] ObserverToken addObserver(std::string name, const void* object,
                                            Callback callback);

    // Delivers synchronously to every matching observer registered at the time of the post,
    // in registration order.
    void post(std::string_view name, const void* object = nullptr, Value userInfo = {});
    void post(const Notification& notification);

    // Number of observers registered for `name` (diagnostics and tests).
    std::size_t observerCount(std::string_view name) const;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace core
