// A fresh application home per test: the saved and session dictionaries, the settings
// store, the logged-in number, the clock and the scheduled notifications start empty.
#pragma once

#include "DataFlow/CommonClass.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/FileWriter.h"
#include "platform/core/LocalNotifications.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dataflow::testing {

class TestHome : public ::testing::Test {
  protected:
    void SetUp() override {
        core::AppPaths::setHomeForTesting(home_);
        core::Clock::reset();
        core::LocalNotifications::shared().reload();
        SavedDictionary::shared().load();
        SessionDictionary::shared().clear();
        CommonClass::setLogOnNumber(std::nullopt);
    }

    void TearDown() override {
        // The cancellation is written on the notifications' worker: it lands before the
        // home goes, or the write would make the removed folder again.
        core::LocalNotifications::shared().cancelAll();
        core::LocalNotifications::shared().flush();
        // The state files still waiting in the file writer land before the home goes.
        core::FileWriter::shared().flush();
        core::Clock::reset();
        CommonClass::setLogOnNumber(std::nullopt);
        core::AppPaths::setHomeForTesting({});
    }

    std::filesystem::path documents() const { return home_ / "Documents"; }

    testsupport::TempDir dir_{"dataflow-test"};
    std::filesystem::path home_ = dir_.path();
};

}  // namespace dataflow::testing
