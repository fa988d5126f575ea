// Background work: counted while it runs, drained by the main loop (work that hands its
// result over with postAndWait ends too), and waited for when the process exits.
#include "platform/core/Background.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(Background, DrainRunsTheMainLoopUntilWorkHandingItsResultOverHasEnded) {
    core::RunLoop::main();
    std::atomic<bool> release{false};
    bool handedOver = false;
    core::background::run([&] {
        while (!release) std::this_thread::sleep_for(1ms);
        core::RunLoop::main().postAndWait([&] { handedOver = true; });
    });
    EXPECT_EQ(core::background::running(), 1u);
    // Still held: the bound passes with the work running.
    EXPECT_FALSE(core::background::drain(20ms));
    release = true;
    EXPECT_TRUE(core::background::drain(60000ms));
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(core::background::running(), 0u);
}

TEST(Background, ExitWaitsForWorkStillRunning) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the file name
    const auto file = std::filesystem::temp_directory_path() /
                      ("background-exit-" + std::to_string(::getpid()));
    std::filesystem::remove(file);
    EXPECT_EXIT(
        {
            core::background::run([file] {
                std::this_thread::sleep_for(200ms);
                std::ofstream(file) << "written";
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "written");
    std::filesystem::remove(file);
}

}  // namespace
