// GlibRunLoopSource: makes the GLib main loop and core::RunLoop one loop. A GSource attached
// to the default main context runs `RunLoop::main().runOnce()` whenever work was posted or a
// timer is due, and sleeps in GLib's poll until then; posting from any thread wakes GLib
// through the run loop's waker (g_main_context_wakeup).
// Thread rule: construct, use and destroy on the main thread (the one that runs GLib's
// default context and is core::RunLoop's main thread).
#pragma once

#include <functional>

typedef struct _GSource GSource;

namespace render {

class GlibRunLoopSource {
  public:
    // `afterTurn` runs after every turn that ran at least one task that did more than look
    // (see core::RunLoop::taskOnlyLooked; the window redraws then).
    explicit GlibRunLoopSource(std::function<void()> afterTurn = {});
    ~GlibRunLoopSource();

    GlibRunLoopSource(const GlibRunLoopSource&) = delete;
    GlibRunLoopSource& operator=(const GlibRunLoopSource&) = delete;

    // Number of turns that ran work (for tests).
    long turnsWithWork() const;

  private:
    GSource* source_ = nullptr;
};

}  // namespace render
