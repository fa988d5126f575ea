// Waiting in a window suite for what GLib's main loop brings about (a frame, a launch).
#pragma once

#include <glib.h>

#include <chrono>

namespace rendertest {

// Blocking iterations of GLib's default context until `done` holds or `limit` passes; each
// wakes at least every 200 ms, so a lost wake-up shows as a failed expectation, not a hang.
template <class Pred>
bool iterateUntilOr(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        const guint guard = g_timeout_add(
            200, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        if (GSource* s = g_main_context_find_source_by_id(nullptr, guard)) g_source_destroy(s);
    }
    return done();
}

}  // namespace rendertest
