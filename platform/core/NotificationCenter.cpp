/*
 * Keeps one list of registrations per centre and delivers each post from a snapshot of it, so
 * callbacks run with neither mutex held and may post, register or unregister themselves. The
 * centre's mutex guards the list; each entry's own mutex guards its `alive` flag and `running`
 * list, and the two are not held together. A post lists its thread in the entry before calling,
 * while reset clears `alive` and then waits for the listed calls to end.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

// One registration. `running` lists the threads inside its callback now, so that
// unregistering can wait for calls on other threads to return.
struct ObserverToken::Entry {
    std::string name;
    const void* object = nullptr;
    NotificationCenter::Callback callback;
    // Weak, so that a token may outlive its centre: the lock in reset then fails and the removal
    // is skipped.
    std::weak_ptr<NotificationCenter::Impl> center;

    std::mutex mutex;
    std::condition_variable idle;
    bool alive = true;
    // Holds one element per call, not per thread: a callback that posts its own notification again
    // lists its thread twice.
    std::vector<std::thread::id> running;
};

struct NotificationCenter::Impl {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<ObserverToken::Entry>> entries;

    void remove(const ObserverToken::Entry* e) {
        std::lock_guard lock(mutex);
        // Compares addresses, so registrations with equal name and object stay distinct.
        std::erase_if(entries, [&](const auto& p) { return p.get() == e; });
    }
};

// ---- ObserverToken ----

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        entry_ = std::move(other.entry_);
    }
    return *this;
}

ObserverToken::~ObserverToken() {
    reset();
}

void ObserverToken::reset() {
    // Declared before `lock`, so it is released after it: the entry's mutex is not destroyed while
    // held.
    auto e = std::move(entry_);
    entry_.reset();
    if (!e) return;
    // Removal keeps later posts from finding the entry; posts that have already copied it are
    // turned away by `alive`.
    if (auto center = e->center.lock()) center->remove(e.get());
    const auto self = std::this_thread::get_id();
    std::unique_lock lock(e->mutex);
    e->alive = false;
    // Wait for calls on other threads; a call on this thread (the callback destroying its
    // own token) cannot be waited for and is finishing anyway.
    e->idle.wait(lock, [&] {
        return std::all_of(e->running.begin(), e->running.end(),
                           [&](std::thread::id t) { return t == self; });
    });
}

// ---- NotificationCenter ----

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: tokens held by static objects may go after it.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

ObserverToken NotificationCenter::addObserver(std::string name, const void* object,
                                              Callback callback) {
    auto e = std::make_shared<ObserverToken::Entry>();
    e->name = std::move(name);
    e->object = object;
    e->callback = std::move(callback);
    e->center = impl_;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->entries.push_back(e);
    }
    return ObserverToken(std::move(e));
}

void NotificationCenter::post(std::string_view name, const void* object, Value userInfo) {
    post(Notification{std::string(name), object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& n) {
    // Shared ownership keeps an entry and its callback in existence even when the callback
    // destroys its own token.
    std::vector<std::shared_ptr<ObserverToken::Entry>> targets;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& e : impl_->entries)
            if (e->name == n.name && (e->object == nullptr || e->object == n.object))
                targets.push_back(e);
    }
    const auto self = std::this_thread::get_id();
    for (const auto& e : targets) {
        {
            std::lock_guard lock(e->mutex);
            if (!e->alive) continue;  // unregistered by an earlier observer of this post
            e->running.push_back(self);
        }
        // A destructor does this so that a throwing callback also leaves; otherwise a reset on
        // another thread would wait for good.
        struct Leave {
            ObserverToken::Entry& e;
            std::thread::id self;
            ~Leave() {
                std::lock_guard lock(e.mutex);
                // Erases a single element, so the end of a nested call leaves the outer call's
                // mark in place.
                e.running.erase(std::find(e.running.begin(), e.running.end(), self));
                e.idle.notify_all();
            }
        } leave{*e, self};
        // Calling an empty std::function would throw.
        if (e->callback) e->callback(n);
    }
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
    std::lock_guard lock(impl_->mutex);
    // Counts by name alone, whatever object a registration is limited to.
    return static_cast<std::size_t>(std::count_if(impl_->entries.begin(), impl_->entries.end(),
                                                  [&](const auto& e) { return e->name == name; }));
}

}  // namespace core
