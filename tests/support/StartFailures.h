// The ways the making of a background thread can fail, as `core::background` simulates them:
// a table the tests of its callers run their failure paths over.
// Thread rule: any thread.
#pragma once

#include "platform/core/Background.h"

namespace testsupport {

struct StartFailure {
    const char* name;
    core::background::Failure how;
};

inline constexpr StartFailure kStartFailures[] = {
    {"no thread left", core::background::Failure::NoThread},
    {"no memory for the thread", core::background::Failure::NoMemory}};

}  // namespace testsupport
