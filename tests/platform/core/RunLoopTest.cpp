#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using core::RunLoop;
using core::Timer;

namespace {

// The loop, with the calling (test) thread as its main thread. Workers use RunLoop::main().
RunLoop& loop() {
    RunLoop& l = RunLoop::main();
    l.adoptCurrentThreadAsMain();
    return l;
}

// Runs whatever a previous test left due so that tests start from an empty loop.
void drain() {
    loop().runOnce();
}

}  // namespace

TEST(RunLoop, TimersFireOnMainThreadInDueOrderAndEqualTimesInSchedulingOrder) {
    drain();
    std::vector<int> order;
    std::vector<bool> onMain;
    auto record = [&](int n) {
        return [&, n] {
            order.push_back(n);
            onMain.push_back(RunLoop::isMainThread());
        };
    };
    // Due times far enough apart that scheduling them on a loaded machine cannot reorder them.
    auto late = loop().after(600ms, record(3));
    auto middleA = loop().after(300ms, record(1));
    auto middleB = loop().after(300ms, record(2));
    auto first = loop().after(0ms, record(0));
    ASSERT_TRUE(loop().runUntil([&] { return order.size() == 4; }, 60s));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    for (bool b : onMain) EXPECT_TRUE(b);
    EXPECT_FALSE(late->isValid());  // a one-shot timer is invalid after it fired
}

TEST(RunLoop, RepeatingTimerFiresUntilInvalidatedFromItsCallback) {
    drain();
    int fired = 0;
    std::shared_ptr<Timer> t;
    t = loop().scheduleTimer(1ms, true, [&](Timer& self) {
        EXPECT_EQ(&self, t.get());  // the callback gets the handle scheduleTimer gave
        if (++fired == 3) self.invalidate();
    });
    EXPECT_TRUE(t->repeats());
    ASSERT_TRUE(loop().runUntil([&] { return !t->isValid(); }, 60s));
    loop().runUntil([] { return false; }, 20ms);
    EXPECT_EQ(fired, 3);
}

TEST(RunLoop, InvalidatedTimerNeverFiresAndFireRunsAtOnce) {
    drain();
    bool late = false;
    auto cancelled = loop().after(1ms, [&] { late = true; });
    cancelled->invalidate();
    int fired = 0;
    auto manual = loop().scheduleTimer(1h, false, [&](Timer&) { ++fired; });
    manual->fire();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(manual->isValid());
    manual->fire();  // an invalid timer does nothing
    loop().runUntil([] { return false; }, 20ms);
    EXPECT_FALSE(late);
    EXPECT_EQ(fired, 1);
}

TEST(RunLoop, PostedTasksRunInOrderOnMainThread) {
    drain();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) RunLoop::main().post([&seen, i] { seen.push_back(i); });
    });
    ASSERT_TRUE(loop().runUntil([&] { return seen.size() == 100; }, 60s));
    worker.join();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST(RunLoop, PostAndWaitFromWorkersWhileMainThreadPumps) {
    drain();
    std::atomic<int> done{0};
    int onMain = 0;  // touched only on the main thread
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                int seen = -1;
                RunLoop::main().postAndWait([&] {
                    if (RunLoop::isMainThread()) ++onMain;
                    seen = i;
                });
                EXPECT_EQ(seen, i);  // the task has run when postAndWait returns
            }
            ++done;
        });
    }
    ASSERT_TRUE(loop().runUntil([&] { return done == 4; }, 60s));
    for (auto& t : workers) t.join();
    EXPECT_EQ(onMain, 100);
}

TEST(RunLoop, PostAndWaitOnMainThreadRunsAtOnce) {
    bool ran = false;
    loop().postAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(RunLoop, NestedRunUntilInsideTaskKeepsTheLoopTurning) {
    drain();
    bool inner = false, outer = false;
    loop().post([&] {
        loop().after(1ms, [&] { inner = true; });
        EXPECT_TRUE(loop().runUntil([&] { return inner; }, 60s));
        outer = true;
    });
    EXPECT_TRUE(loop().runUntil([&] { return outer; }, 60s));
}

TEST(RunLoop, RunReturnsAfterStopFromWorker) {
    drain();
    std::thread worker([] {
        RunLoop::main().postAndWait([] {});
        RunLoop::main().stop();
    });
    loop().run();  // returns only because of the stop
    worker.join();
    SUCCEED();
}

TEST(RunLoop, HostLoopSeesWakerAndTimeUntilNextTimer) {
    drain();
    std::atomic<int> wakes{0};
    loop().setWaker([&] { ++wakes; });
    EXPECT_EQ(loop().timeUntilNextTimer(), std::chrono::milliseconds::max());
    auto t = loop().after(500ms, [] {});
    auto left = loop().timeUntilNextTimer();
    EXPECT_GT(left, 0ms);
    EXPECT_LE(left, 500ms);
    std::thread([] { RunLoop::main().post([] {}); }).join();
    EXPECT_GE(wakes.load(), 2);                   // the timer and the post
    EXPECT_EQ(loop().timeUntilNextTimer(), 0ms);  // a posted task is waiting
    EXPECT_EQ(loop().runOnce(), 1);
    t->invalidate();
    loop().setWaker(nullptr);
    EXPECT_EQ(loop().timeUntilNextTimer(), std::chrono::milliseconds::max());
}

// A task or timer that says it only looked is not counted as work by its turn (a host
// redraws after a turn with work); one beside it that worked is, and the say of a task ends
// with it, also across a turn run inside another task.
TEST(RunLoop, TasksThatOnlyLookedAreNotCountedAsWork) {
    drain();
    int looks = 0, works = 0;
    auto look = [&] {
        ++looks;
        loop().taskOnlyLooked();
    };
    loop().post(look);
    EXPECT_EQ(loop().runOnce(), 0);
    EXPECT_EQ(looks, 1);

    // Two looks (a task and a timer due now) and a task that works, in one turn.
    loop().post(look);
    loop().post([&] { ++works; });
    auto timer = loop().after(0ms, look);
    EXPECT_EQ(loop().runOnce(), 1);
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(works, 1);

    // A task that looks, then turns the loop for a task that works: the inner turn counts
    // the work, the outer one only the look.
    int inner = -1;
    loop().post([&] {
        loop().taskOnlyLooked();
        loop().post([&] { ++works; });
        inner = loop().runOnce();
    });
    EXPECT_EQ(loop().runOnce(), 0);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(works, 2);
    // A task that works and turns the loop for a look: the look does not make it one.
    loop().post([&] {
        ++works;
        loop().post(look);
        inner = loop().runOnce();
    });
    EXPECT_EQ(loop().runOnce(), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(looks, 4);
}
