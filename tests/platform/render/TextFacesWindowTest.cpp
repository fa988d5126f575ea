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
#include "tests/platform/render/MainLoopWait.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstddef>

namespace {

bool displayForFaces() {
    static bool ok = gtk_init_check(nullptr, nullptr);
    return ok;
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
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return looked; }));
    EXPECT_EQ(readiedAtFirstFrame, 0u);
    EXPECT_TRUE(readyWhenLooked) << render::TextFaces::readiedCount() << " faces readied";
    EXPECT_TRUE(render::TextFaces::isReady());
}
