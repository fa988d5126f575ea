#include "platform/render/GlibRunLoopSource.h"

#include "platform/core/RunLoop.h"
#include "platform/render/TurnReport.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// One blocking iteration of GLib's default context (as gtk_main runs it), bounded by a guard
// timeout so that a lost wake-up shows as a failed expectation rather than a hang.
void iterateOnce(std::chrono::milliseconds guard) {
    GSource* timeout = g_timeout_source_new(static_cast<guint>(guard.count()));
    g_source_set_callback(
        timeout, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(timeout, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(timeout);
    g_source_unref(timeout);
}

template <class Pred>
bool iterateGlibUntil(Pred pred, std::chrono::milliseconds timeout,
                      std::chrono::milliseconds guard = std::chrono::milliseconds(200)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred() && std::chrono::steady_clock::now() < end) iterateOnce(guard);
    return pred();
}

}  // namespace

TEST(GlibRunLoopSource, RunsPostedTasksFromGlibIteration) {
    core::RunLoop::main();
    int turns = 0;
    render::GlibRunLoopSource source([&] { ++turns; });
    bool ran = false;
    core::RunLoop::main().post([&] { ran = true; });
    EXPECT_TRUE(iterateGlibUntil([&] { return ran; }, 2000ms));
    EXPECT_GE(turns, 1);
}

TEST(GlibRunLoopSource, FiresTimersAtTheirTime) {
    core::RunLoop::main();
    render::GlibRunLoopSource source;
    bool fired = false;
    auto start = std::chrono::steady_clock::now();
    auto timer = core::RunLoop::main().after(50ms, [&] { fired = true; });
    EXPECT_TRUE(iterateGlibUntil([&] { return fired; }, 2000ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 45ms);
}

TEST(GlibRunLoopSource, WorkerPostWakesTheSleepingGlibLoop) {
    core::RunLoop::main();
    render::GlibRunLoopSource source;
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(20ms);  // let the main thread fall asleep in poll
        core::RunLoop::main().post([&] { ran = true; });
    });
    // The guard is far longer than the worker's delay: only the waker can end the wait early.
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(iterateGlibUntil([&] { return ran.load(); }, 3000ms, 2000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    worker.join();
    EXPECT_TRUE(ran);
}

// A turn whose tasks only looked (a script's looks at a screen that has not changed) does not
// ask the window to redraw; a turn that worked does.
TEST(GlibRunLoopSource, ATurnOfLooksAloneAsksNoRedraw) {
    core::RunLoop::main();
    int turns = 0;
    render::GlibRunLoopSource source([&] { ++turns; });
    bool looked = false;
    core::RunLoop::main().post([&] {
        looked = true;
        core::RunLoop::main().taskOnlyLooked();
    });
    ASSERT_TRUE(iterateGlibUntil([&] { return looked; }, 2000ms));
    EXPECT_EQ(turns, 0);
    bool worked = false;
    core::RunLoop::main().post([&] { worked = true; });
    ASSERT_TRUE(iterateGlibUntil([&] { return worked; }, 2000ms));
    EXPECT_EQ(turns, 1);
}

// The turn report counts the work of each GLib iteration (not the wait inside its poll) under
// the phase named after it, and writes a line a phase.
TEST(TurnReport, TimesEachIterationsWorkByPhase) {
    int phase = 1;
    const std::string path = ::testing::TempDir() + "turn-report.tsv";
    {
        render::TurnReport report(path, [&] { return phase; },
                                  [](int n) { return "phase " + std::to_string(n); });
        // Phase 1: one idle source that works 30 ms.
        bool worked = false;
        g_idle_add(
            [](gpointer done) {
                std::this_thread::sleep_for(30ms);
                *static_cast<bool*>(done) = true;
                return G_SOURCE_REMOVE;
            },
            &worked);
        ASSERT_TRUE(iterateGlibUntil([&] { return worked; }, 60000ms));
        // The iteration that did the work ends at its next poll; phase 2 is read after it.
        iterateOnce(5ms);
        phase = 2;
        // Phase 2: iterations that only wait in their poll, a second each.
        iterateOnce(1000ms);
        iterateOnce(1000ms);
        const auto& phases = report.phases();
        ASSERT_EQ(phases.count(1), 1u);
        EXPECT_GE(phases.at(1).longestMs, 30);
        EXPECT_GE(phases.at(1).over16, 1);
        ASSERT_EQ(phases.count(2), 1u);
        EXPECT_GE(phases.at(2).count, 1);
        EXPECT_LT(phases.at(2).longestMs, 1000) << "the wait in the poll is not work";
        ASSERT_TRUE(report.write());
    }
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("1\t", 0), 0u) << first;
    EXPECT_NE(first.find("\tphase 1"), std::string::npos) << first;
}
