// A fresh application home per test: the saved and session dictionaries, the settings
// store, the logged-in number, the clock and the scheduled notifications start empty.
#pragma once

#include "DataFlow/CommonClass.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/LocalNotifications.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace dataflow::testing {

class TestHome : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        home_ = std::filesystem::temp_directory_path() /
                ("dataflow-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        core::AppPaths::setHomeForTesting(home_);
        core::Clock::reset();
        core::LocalNotifications::shared().reload();
        SavedDictionary::shared().load();
        SessionDictionary::shared().clear();
        CommonClass::setLogOnNumber(std::nullopt);
    }

    void TearDown() override {
        core::LocalNotifications::shared().cancelAll();
        core::Clock::reset();
        CommonClass::setLogOnNumber(std::nullopt);
        core::AppPaths::setHomeForTesting({});
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    std::filesystem::path documents() const { return home_ / "Documents"; }

    std::filesystem::path home_;
};

}  // namespace dataflow::testing
