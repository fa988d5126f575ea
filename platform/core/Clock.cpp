/*
 * Serves the current moment, either from the system clock or from one optional frozen date guarded
 * by a mutex. The other calls change that date, and `now` copies it out under the lock.
 */
#include "platform/core/Clock.h"

#include <mutex>
#include <optional>

namespace core {

namespace {
std::mutex gClockMutex;
std::optional<Date> gFrozen;
}  // namespace

Date Clock::now() {
    {
        std::lock_guard lock(gClockMutex);
        if (gFrozen) return *gFrozen;
    }
    return std::chrono::system_clock::now();
}

void Clock::setForTesting(Date date) {
    std::lock_guard lock(gClockMutex);
    gFrozen = date;
}

void Clock::advanceForTesting(std::chrono::milliseconds by) {
    std::lock_guard lock(gClockMutex);
    if (gFrozen) *gFrozen += by;
}

void Clock::reset() {
    std::lock_guard lock(gClockMutex);
    gFrozen.reset();
}

}  // namespace core
