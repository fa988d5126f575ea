// Clock: the wall clock every "now" and "today" of the client is read from, settable by
// tests to a fixed moment.
// Thread rule: every member may be called from any thread.
#pragma once

#include <chrono>

#include "platform/core/Value.h"

namespace core {

class Clock {
  public:
    // The current moment: the time set for testing, else the system clock.
    static Date now();
    // Freezes `now()` at `date` (until `reset`).
    static void setForTesting(Date date);
    // Moves a frozen clock on by `by` (no effect when the clock is not frozen).
    static void advanceForTesting(std::chrono::milliseconds by);
    static void reset();
};

}  // namespace core
