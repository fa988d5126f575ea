// Linked into every test program: in the builds that check it, a flush to disk made on the main
// run loop thread fails the case that made it (the client's main thread never waits on the
// disk; see platform/core/AtomicFile.h).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/AtomicFile.h"

namespace {

const bool gInstalled = [] {
    core::setMainThreadDiskWaitHandler([](const std::filesystem::path& path) {
        ADD_FAILURE() << "the main thread waited on the disk: flush of " << path;
    });
    return true;
}();

}  // namespace
