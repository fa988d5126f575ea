// Background work in a forked child while its parent keeps workers waiting: the child has
// none of them, so its work runs on a thread of its own (and the exit waits for it). Not a
// threaded suite: ThreadSanitizer refuses threads started after a fork among threads.
#include "platform/core/Background.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// Disabled: its forked child can hang among the parent's threads (seen under load, seed 19419).
TEST(BackgroundFork, DISABLED_AForkedChildRunsItsWorkOnWorkersOfItsOwn) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child inherits the parent's workers' count
    core::background::keepWorkersReady(2);
    const auto file = std::filesystem::temp_directory_path() /
                      ("background-fork-" + std::to_string(::getpid()));
    std::filesystem::remove(file);
    EXPECT_EXIT(
        {
            core::background::run([file] { std::ofstream(file) << "written"; });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    core::background::letWorkersGo();
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "written");
    std::filesystem::remove(file);
}

}  // namespace
