// A value made once, on a worker ahead of its use or by its first user: a user that comes
// while the worker makes it waits for that making and the maker never runs twice.
#include "platform/render/BackgroundLoad.h"

#include "platform/core/Background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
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

}  // namespace
}  // namespace render
