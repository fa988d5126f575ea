// Linked into every test program: the process's own main thread is the main run loop thread
// (GoogleTest runs the cases on it), named before any case runs, so that a worker that happens
// to reach the run loop first is never taken for it; and in the builds that check it, a flush
// to disk made on that thread fails the case that made it (the client's main thread never
// waits on the disk; see platform/core/AtomicFile.h).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/AtomicFile.h"
#include "platform/core/RunLoop.h"

namespace {

const bool gInstalled = [] {
    // Static initialisers run on the process's main thread, before `main`.
    core::RunLoop::main().adoptCurrentThreadAsMain();
    core::setMainThreadDiskWaitHandler([](const std::filesystem::path& path) {
        ADD_FAILURE() << "the main thread waited on the disk: flush of " << path;
    });
    return true;
}();

}  // namespace
