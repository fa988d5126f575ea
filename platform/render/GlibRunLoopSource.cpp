#include "platform/render/GlibRunLoopSource.h"

#include "platform/core/RunLoop.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <memory>

namespace render {

namespace {

// The GSource proper: GLib allocates it with room for our fields behind its own.
struct Source {
    GSource base;
    // Set by the waker (any thread) when work was posted; cleared before a turn runs.
    std::atomic<bool>* woken;
    std::function<void()>* afterTurn;
    long* turnsWithWork;
};

gint timeoutFromRunLoop() {
    auto wait = core::RunLoop::main().timeUntilNextTimer();
    if (wait.count() <= 0) return 0;
    // max() means no timer: sleep until woken.
    if (wait >= std::chrono::milliseconds(INT_MAX)) return -1;
    return static_cast<gint>(wait.count());
}

gboolean prepare(GSource* source, gint* timeout) {
    auto* s = reinterpret_cast<Source*>(source);
    if (s->woken->load()) {
        *timeout = 0;
        return TRUE;
    }
    *timeout = timeoutFromRunLoop();
    return *timeout == 0;
}

gboolean check(GSource* source) {
    auto* s = reinterpret_cast<Source*>(source);
    return s->woken->load() || timeoutFromRunLoop() == 0;
}

gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
    auto* s = reinterpret_cast<Source*>(source);
    s->woken->store(false);
    int ran = core::RunLoop::main().runOnce(std::chrono::milliseconds(0));
    if (ran > 0) {
        ++*s->turnsWithWork;
        if (*s->afterTurn) (*s->afterTurn)();
    }
    return G_SOURCE_CONTINUE;
}

void finalize(GSource* source) {
    auto* s = reinterpret_cast<Source*>(source);
    delete s->afterTurn;
    delete s->turnsWithWork;
    // `woken` is shared with the waker, which may still be called from another thread after
    // the source is gone; the waker keeps its own reference (see the constructor).
}

GSourceFuncs kFuncs = {prepare, check, dispatch, finalize, nullptr, nullptr};

}  // namespace

GlibRunLoopSource::GlibRunLoopSource(std::function<void()> afterTurn) {
    // The flag outlives the source: the waker may fire on a worker thread at any time.
    static std::atomic<bool> woken{true};
    woken.store(true);  // tasks posted before the source existed run on the first turn
    source_ = g_source_new(&kFuncs, sizeof(Source));
    auto* s = reinterpret_cast<Source*>(source_);
    s->woken = &woken;
    s->afterTurn = new std::function<void()>(std::move(afterTurn));
    s->turnsWithWork = new long(0);
    g_source_set_name(source_, "core::RunLoop");
    g_source_set_priority(source_, G_PRIORITY_DEFAULT);
    g_source_attach(source_, nullptr);
    core::RunLoop::main().setWaker([] {
        woken.store(true);
        g_main_context_wakeup(nullptr);
    });
}

GlibRunLoopSource::~GlibRunLoopSource() {
    core::RunLoop::main().setWaker({});
    g_source_destroy(source_);
    g_source_unref(source_);
}

long GlibRunLoopSource::turnsWithWork() const {
    return *reinterpret_cast<Source*>(source_)->turnsWithWork;
}

}  // namespace render
