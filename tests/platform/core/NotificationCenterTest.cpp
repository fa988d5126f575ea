/*
 * Exercises the notification center's contract: which observers a post reaches, and how the life
 * of an ObserverToken bounds its callback. Posts are expected to run callbacks before returning,
 * so the single-threaded tests check their counters right after post. Except for the last test, a
 * local center is used, so registrations do not leak between tests. The later tests change
 * registrations during delivery and from several threads.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using core::Notification;
using core::NotificationCenter;
using core::ObserverToken;
using core::Value;

TEST(NotificationCenter, DeliversNameObjectAndUserInfoToMatchingObservers) {
    NotificationCenter center;
    int a = 0, b = 0;
    std::vector<std::string> got;
    auto any = center.addObserver("ProvinceChange", nullptr, [&](const Notification& n) {
        got.push_back(n.userInfo["name"].asString());
    });
    auto onlyA = center.addObserver("ProvinceChange", &a, [&](const Notification& n) {
        EXPECT_EQ(n.object, &a);
        got.push_back("a");
    });
    auto other = center.addObserver("logout", nullptr,
                                    [&](const Notification&) { got.push_back("logout"); });
    // Object &b fails the filter of onlyA, so this post reaches only the observer registered with
    // nullptr, which accepts any object.
    center.post("ProvinceChange", &b, Value::dictionary({{"name", "北京"}}));
    center.post("ProvinceChange", &a, Value::dictionary({{"name", "上海"}}));
    // The second post adds "上海" before "a" because observers run in registration order; the
    // "logout" observer adds nothing.
    EXPECT_EQ(got, (std::vector<std::string>{"北京", "上海", "a"}));
}

TEST(NotificationCenter, ObserverWhoseTokenIsGoneReceivesNothing) {
    NotificationCenter center;
    int calls = 0;
    {
        auto token = center.addObserver("logout", nullptr, [&](const Notification&) { ++calls; });
        center.post("logout");
    }
    center.post("logout");
    auto reset = center.addObserver("logout", nullptr, [&](const Notification&) { ++calls; });
    reset.reset();
    center.post("logout");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("logout"), 0u);
}

TEST(NotificationCenter, MovedTokenKeepsTheRegistration) {
    NotificationCenter center;
    int calls = 0;
    // Declared outside the block so it outlives the moved-from token, whose destruction must not
    // end the registration.
    ObserverToken kept;
    {
        auto token = center.addObserver("x", nullptr, [&](const Notification&) { ++calls; });
        kept = std::move(token);
    }
    center.post("x");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, TokenDestroyedDuringDeliveryStopsLaterCalls) {
    NotificationCenter center;
    // Both optionals exist before the callbacks that capture them by reference. Registering second
    // after first puts it later in the delivery, so it is still pending when first resets it.
    std::optional<ObserverToken> second;
    std::optional<ObserverToken> first;
    int firstCalls = 0, secondCalls = 0;
    first = center.addObserver("x", nullptr, [&](const Notification&) {
        ++firstCalls;
        first.reset();   // destroys its own token while running
        second.reset();  // and the next observer's, before it is reached
    });
    second = center.addObserver("x", nullptr, [&](const Notification&) { ++secondCalls; });
    center.post("x");
    center.post("x");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenter, ObserverAddedDuringPostWaitsForTheNextPost) {
    NotificationCenter center;
    int late = 0;
    std::vector<ObserverToken> added;
    auto token = center.addObserver("x", nullptr, [&](const Notification&) {
        added.push_back(center.addObserver("x", nullptr, [&](const Notification&) { ++late; }));
    });
    center.post("x");
    EXPECT_EQ(late, 0);
    center.post("x");
    // The first post adds one late observer and the second calls it while adding another that must
    // wait, so the count is 1, not 2.
    EXPECT_EQ(late, 1);
}

TEST(NotificationCenter, TokenResetWaitsForCallbackRunningOnAnotherThread) {
    NotificationCenter center;
    std::atomic<bool> inside{false}, release{false}, finished{false};
    auto token =
        std::make_unique<ObserverToken>(center.addObserver("x", nullptr, [&](const Notification&) {
            inside = true;
            while (!release) std::this_thread::yield();
            finished = true;
        }));
    std::thread poster([&] { center.post("x"); });
    while (!inside) std::this_thread::yield();
    std::thread releaser([&] {
        // Let the reset below start waiting, then let the callback end.
        while (center.observerCount("x") != 0) std::this_thread::yield();
        // The count reaches zero only once reset has removed the registration, so reset must
        // unregister before it waits; in the other order this loop and the callback would wait
        // forever.
        release = true;
    });
    token.reset();  // must not return while the callback runs
    // The callback sets this flag as its last step, so seeing it here shows that reset outwaited
    // the callback.
    EXPECT_TRUE(finished);
    poster.join();
    releaser.join();
}

TEST(NotificationCenter, ConcurrentPostsAndRegistrations) {
    NotificationCenter center;
    std::atomic<int> calls{0};
    auto keep = center.addObserver("x", nullptr, [&](const Notification&) { ++calls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Dies at the end of each pass, so registrations come and go while other threads
                // are posting.
                auto tmp = center.addObserver("x", nullptr, [](const Notification&) {});
                center.post("x");
            }
        });
    }
    for (auto& t : threads) t.join();
    // 4 threads times 200 posts gives 800 calls to keep, which is registered before the threads
    // start and outlives them.
    EXPECT_EQ(calls.load(), 800);
}

TEST(NotificationCenter, DefaultCenterIsOneObject) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}
