// TempHome: a fresh application home for one test, removed afterwards.
#pragma once

#include <filesystem>

#include "platform/core/AppPaths.h"
#include "platform/core/FileWriter.h"
#include "tests/support/TestFiles.h"

namespace core::testing {

class TempHome {
  public:
    TempHome() { AppPaths::setHomeForTesting(dir_.path()); }
    ~TempHome() {
        FileWriter::shared().flush();  // the state files land before the home goes
        AppPaths::setHomeForTesting({});
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& path() const { return dir_.path(); }

  private:
    testsupport::TempDir dir_{"core-home"};
};

}  // namespace core::testing
