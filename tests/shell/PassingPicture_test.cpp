// A downloaded start picture is read on a worker: a worker that cannot be made, however its
// making fails, gives no picture and never a throw into the start.
#include "shell/start/PassingPicture.h"
#include "tests/support/StartFailures.h"

#include "platform/core/Background.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Color.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class PassingPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();  // the test thread is the main thread
        file_ = std::filesystem::temp_directory_path() /
                ("passing-picture-" + std::to_string(::getpid()) + ".png");
        const auto png = ui::Image::filled({8, 6}, ui::Color::red())->encodePng();
        ASSERT_TRUE(png);
        std::ofstream(file_, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    }
    void TearDown() override {
        core::background::failNextRunsForTesting(0);
        EXPECT_TRUE(core::background::drain(60s));
        std::filesystem::remove(file_);
    }
    // Reads the file as the start does and waits for the answer.
    std::optional<ui::ImagePtr> read() {
        std::optional<ui::ImagePtr> got;
        EXPECT_NO_THROW(shell::readDownloadedPicture(
            file_.string(), {8, 6}, [&](const ui::ImagePtr& picture) { got = picture; }));
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return got.has_value(); }, 60s));
        return got;
    }
    std::filesystem::path file_;
};

TEST_F(PassingPicture, AWorkerThatCannotBeMadeGivesNoPicture) {
    for (const auto& c : testsupport::kStartFailures) {
        SCOPED_TRACE(c.name);
        core::background::failNextRunsForTesting(1, c.how);
        const auto got = read();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, nullptr);
    }
    // The same file with a worker is a picture.
    const auto got = read();
    ASSERT_TRUE(got.has_value());
    ASSERT_NE(*got, nullptr);
    EXPECT_EQ((*got)->size(), (ui::Size{8, 6}));
}

}  // namespace
