// A fresh key window and a fresh application home (configuration, outbox, address book)
// for each test of the platform services.
#pragma once

#include "UiFixture.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/ui/Location.h"
#include "tests/support/TestFiles.h"

namespace ui::test {

class ServiceFixture : public UiFixture {
  protected:
    void SetUp() override {
        core::AppPaths::setHomeForTesting(home.path());
        core::Config::shared().reload();
        DevicePosition::reset();
        UiFixture::SetUp();
    }
    void TearDown() override {
        UiFixture::TearDown();
        // Messages posted by the services reach no test after its own.
        core::RunLoop::main().runOnce();
        DevicePosition::reset();
        core::AppPaths::setHomeForTesting({});
    }
    // Sets a configuration value before the service under test first reads it.
    static void configure(const char* key, core::Value value) {
        core::Config::shared().set(key, std::move(value));
    }
    bool pump(const std::function<bool()>& pred) {
        return core::RunLoop::main().runUntil(pred, std::chrono::seconds(60));
    }

    testsupport::TempDir home{"services-home"};
};

}  // namespace ui::test
