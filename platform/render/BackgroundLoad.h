// BackgroundLoad: a value that is slow to make (a library loaded, say), made once: on a worker
// ahead of its first use (`startInBackground`), or by its first user when no worker has begun.
// A user that comes while the worker still makes it waits for that one making instead of
// making it a second time, so the loading never runs twice, nor twice at once. A making that
// fails (its maker throws) leaves the value unmade, and the next user makes it again: nothing
// waits for ever on a making that ended, and nothing thrown leaves the worker.
// Thread rule: any thread; the value's maker runs on the worker or on a user's thread, one
// at a time, and once more only after a making that failed.
#pragma once

#include "platform/core/Background.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace render {

template <typename T>
class BackgroundLoad {
  public:
    explicit BackgroundLoad(std::function<T()> make) : make_(std::move(make)) {}
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    // Makes the value on a worker (core::background), then runs `after` there. True when this
    // call started it; false when it was started or made before, or no thread could be made
    // (the first user then makes it itself). A making that fails on the worker (it throws)
    // leaves the value unmade: a user waiting for it, or the next one, makes it again, and
    // `failed` runs on the worker, so that whoever waits for the making hears of its end.
    bool startInBackground(std::function<void()> after = {},
                           std::function<void()> failed = {}) {
        {
            std::lock_guard lock(mutex_);
            if (state_ != State::Idle) return false;
            state_ = State::Making;
        }
        try {
            core::background::run(
                [this, after = std::move(after), failed = std::move(failed)] {
                    // Nothing thrown leaves the worker.
                    try {
                        makeHere();
                    } catch (...) {
                        if (failed) failed();
                        return;
                    }
                    if (after) after();
                });
        } catch (const std::system_error&) {
            unmade();
            return false;
        }
        return true;
    }

    // The value when it has been made, without making it nor waiting for a making under way.
    std::optional<T> ifMade() {
        std::lock_guard lock(mutex_);
        if (state_ != State::Made) return std::nullopt;
        return value_;
    }

    // The value: made here when nothing made it yet, else waited for while the worker makes it
    // (and made here after all when the worker's making failed). A making that throws here
    // leaves the value unmade, for the next user to make again, and the throw reaches the
    // caller.
    T get() {
        std::unique_lock lock(mutex_);
        while (state_ != State::Made) {
            if (state_ == State::Idle) {
                state_ = State::Making;
                lock.unlock();
                makeHere();
                lock.lock();
            } else {
                if (onWait_) onWait_();
                done_.wait(lock, [this] { return state_ != State::Making; });
            }
        }
        return value_;
    }

    // Tests: called on a user's thread (under the lock) just before it waits for the worker.
    void setOnWaitForTesting(std::function<void()> onWait) { onWait_ = std::move(onWait); }

  private:
    enum class State { Idle, Making, Made };

    // Makes the value on this thread; a making that throws leaves it unmade (waiting users
    // wake to make it) and the throw goes on to the caller.
    void makeHere() {
        try {
            finish(make_());
        } catch (...) {
            unmade();
            throw;
        }
    }

    void finish(T value) {
        {
            std::lock_guard lock(mutex_);
            value_ = std::move(value);
            state_ = State::Made;
        }
        done_.notify_all();
    }

    // A making that failed: back to unmade, and every user waiting for it wakes to make it.
    void unmade() {
        {
            std::lock_guard lock(mutex_);
            state_ = State::Idle;
        }
        done_.notify_all();
    }

    std::function<T()> make_;
    std::function<void()> onWait_;
    std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Idle;
    T value_{};
};

}  // namespace render
