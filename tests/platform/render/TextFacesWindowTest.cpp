// The client window's readying of its text faces: none before the window's first frame (the
// start to the first frame does not pay for them), all of them before the run loop's next
// work (nothing the client does, which may start threads of its own, comes between the first
// frame and the last face). Needs a display: the suite skips without one (ctest also runs it
// under a virtual display).
#include "platform/core/RunLoop.h"
#include "platform/render/GlibRunLoopSource.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/TextFaces.h"
#include "platform/render/WindowHost.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstddef>

namespace {

bool displayForFaces() {
    static bool ok = gtk_init_check(nullptr, nullptr);
    return ok;
}

// Blocking iterations of GLib's default context until `done` holds or `limit` passes; each
// wakes at least every 200 ms, so a lost wake-up shows as a failed expectation, not a hang.
template <class Pred>
bool iterateUntilOr(Pred done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        const guint guard = g_timeout_add(200, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        if (GSource* s = g_main_context_find_source_by_id(nullptr, guard)) g_source_destroy(s);
    }
    return done();
}

}  // namespace

TEST(TextFacesWindow, ReadiedAfterTheFirstFrameAndBeforeTheRunLoopsNextWork) {
    if (!displayForFaces()) GTEST_SKIP() << "no display";
    core::RunLoop::main();
    render::PangoTextMetrics::install();
    render::GlibRunLoopSource source([] {});
    bool painted = false, looked = false, readyWhenLooked = false;
    std::size_t readiedAtFirstFrame = 0;
    render::WindowHost::Hooks hooks;
    hooks.paint = [&](cairo_t*, int, int) {
        if (painted) return;
        painted = true;
        readiedAtFirstFrame = render::TextFaces::readiedCount();
        // The client's next piece of work, due as the first frame is drawn.
        core::RunLoop::main().post([&] {
            looked = true;
            readyWhenLooked = render::TextFaces::isReady();
        });
    };
    render::WindowHost host("faces", hooks);
    render::TextFaces::makeReadyAfterFirstFrame(host.window());
    host.show();
    ASSERT_TRUE(iterateUntilOr([&] { return looked; }, std::chrono::seconds(60)));
    EXPECT_EQ(readiedAtFirstFrame, 0u);
    EXPECT_TRUE(readyWhenLooked) << render::TextFaces::readiedCount() << " faces readied";
    EXPECT_TRUE(render::TextFaces::isReady());
}
