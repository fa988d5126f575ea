// MainThread: the toolkit's debug check that it is called on the main thread.
// Thread rule: callable from any thread (it is the check).
#pragma once

#include <cassert>

#include "platform/core/RunLoop.h"

namespace ui {

inline void assertMainThread() {
#ifndef NDEBUG
    assert(core::RunLoop::isMainThread() && "toolkit call off the main thread");
#endif
}

}  // namespace ui
