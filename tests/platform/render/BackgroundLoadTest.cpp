// A value made once, on a worker ahead of its use or by its first user: a user that comes
// while the worker makes it waits for that making and the maker never runs twice.
#include "platform/render/BackgroundLoad.h"

#include "platform/core/Background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace render {
namespace {

using namespace std::chrono_literals;

// A maker that counts its runs and, when held, stays inside until released.
struct HeldMaker {
    std::atomic<int> runs{0};
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool held = true;

    int make() {
        ++runs;
        if (held) {
            entered.set_value();
            if (released.wait_for(60s) != std::future_status::ready) return -1;
        }
        return 42;
    }
};

class BackgroundLoadTest : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_TRUE(core::background::drain(60000ms)); }
};

TEST_F(BackgroundLoadTest, AUserWhileTheWorkerMakesTheValueWaitsForThatMaking) {
    HeldMaker maker;
    BackgroundLoad<int> load([&] { return maker.make(); });
    // The user releases the worker only once it is about to wait for it.
    std::thread::id waiter;
    load.setOnWaitForTesting([&] {
        waiter = std::this_thread::get_id();
        maker.release.set_value();
    });
    std::atomic<int> afterRuns{0};
    ASSERT_TRUE(load.startInBackground([&] { ++afterRuns; }));
    ASSERT_EQ(maker.entered.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_FALSE(load.startInBackground());  // already under way
    EXPECT_EQ(load.get(), 42);
    EXPECT_EQ(waiter, std::this_thread::get_id());
    EXPECT_EQ(load.get(), 42);
    ASSERT_TRUE(core::background::drain(60000ms));
    EXPECT_EQ(maker.runs, 1);
    EXPECT_EQ(afterRuns, 1);
    EXPECT_FALSE(load.startInBackground());  // made: nothing more to do
    EXPECT_EQ(maker.runs, 1);
}

TEST_F(BackgroundLoadTest, WithoutAWorkerTheFirstUserMakesItOnItsOwnThread) {
    HeldMaker maker;
    maker.held = false;
    BackgroundLoad<int> load([&] { return maker.make(); });
    load.setOnWaitForTesting([] { ADD_FAILURE() << "nothing to wait for"; });
    EXPECT_EQ(load.get(), 42);
    EXPECT_EQ(load.get(), 42);
    EXPECT_FALSE(load.startInBackground());
    EXPECT_EQ(maker.runs, 1);
}

TEST_F(BackgroundLoadTest, AWorkerThatCannotStartLeavesTheMakingToTheFirstUser) {
    HeldMaker maker;
    maker.held = false;
    BackgroundLoad<int> load([&] { return maker.make(); });
    core::background::failNextRunsForTesting(1);
    EXPECT_FALSE(load.startInBackground());
    EXPECT_EQ(load.get(), 42);
    EXPECT_EQ(maker.runs, 1);
}

// A maker that fails (throws) on its first making only.
struct FailingOnceMaker {
    std::atomic<int> runs{0};
    int make() {
        if (++runs == 1) throw std::runtime_error("library not loaded");
        return 42;
    }
};

TEST_F(BackgroundLoadTest, AMakingThatThrowsOnTheWorkerIsMadeAgainByTheUserWaitingForIt) {
    HeldMaker held;
    std::atomic<bool> thrown{false};
    std::atomic<int> afterRuns{0};
    BackgroundLoad<int> load([&] {
        if (!thrown.exchange(true)) {
            held.make();  // held until the user waits, then fails
            throw std::runtime_error("library not loaded");
        }
        return 7;
    });
    load.setOnWaitForTesting([&] { held.release.set_value(); });
    ASSERT_TRUE(load.startInBackground([&] { ++afterRuns; }));
    ASSERT_EQ(held.entered.get_future().wait_for(60s), std::future_status::ready);
    // The worker's making fails while this user waits for it: the user makes it itself.
    EXPECT_EQ(load.get(), 7);
    EXPECT_EQ(load.get(), 7);
    ASSERT_TRUE(core::background::drain(60000ms));
    EXPECT_EQ(afterRuns, 0);  // `after` follows a making that succeeded only
}

TEST_F(BackgroundLoadTest, AMakingThatThrowsInGetReachesTheCallerAndTheNextUserMakesItAgain) {
    FailingOnceMaker maker;
    BackgroundLoad<int> load([&] { return maker.make(); });
    // A user that would wait after the failed making fails the case instead of hanging.
    load.setOnWaitForTesting([] { throw std::logic_error("waits for a making that ended"); });
    EXPECT_THROW(load.get(), std::runtime_error);
    EXPECT_EQ(load.get(), 42);
    EXPECT_EQ(maker.runs, 2);
    EXPECT_FALSE(load.startInBackground());  // made now
}

}  // namespace
}  // namespace render
