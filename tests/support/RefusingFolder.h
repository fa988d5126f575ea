// A folder that refuses every write into it for a while, as a full disk does: the folder is moved
// aside and a plain file takes its name (root ignores permissions, a file in the way it does
// not). `restore` puts the folder back as it was.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/FileWriter.h"

namespace testsupport {

class RefusingFolder {
  public:
    explicit RefusingFolder(std::filesystem::path folder)
        : folder_(std::move(folder)), aside_(folder_.string() + ".aside") {
        std::filesystem::rename(folder_, aside_);
        std::ofstream(folder_) << "in the way";
    }
    ~RefusingFolder() { restore(); }
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;

    void restore() {
        if (restored_) return;
        restored_ = true;
        std::filesystem::remove(folder_);
        std::filesystem::rename(aside_, folder_);
    }

  private:
    std::filesystem::path folder_;
    std::filesystem::path aside_;
    bool restored_ = false;
};

// Waits (bounded) until `writer` has failed `count` more writes than `before`.
inline bool waitForFailedWrites(const core::FileWriter& writer, std::uint64_t before,
                                std::uint64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (writer.failedWrites() < before + count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The shared writer's interval and retry delay for one case, put back when it goes.
class WriterPace {
  public:
    WriterPace(std::chrono::milliseconds interval, std::chrono::milliseconds retry) {
        core::FileWriter::shared().setIntervalForTesting(interval);
        core::FileWriter::shared().setRetryDelayForTesting(retry);
    }
    ~WriterPace() {
        core::FileWriter::shared().setIntervalForTesting(core::FileWriter::kDefaultInterval);
        core::FileWriter::shared().setRetryDelayForTesting(core::FileWriter::kRetryDelay);
    }
    WriterPace(const WriterPace&) = delete;
    WriterPace& operator=(const WriterPace&) = delete;
};

}  // namespace testsupport
