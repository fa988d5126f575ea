// A fresh key window (landscape, 1024 x 768) for each test, dropped afterwards.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextMetrics.h"

namespace ui::test {

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();  // the test thread is the main thread
        TextMetrics::setCurrent(nullptr);
        Application::shared().reset();
        // The shared HTTP client starts each case with an empty cookie jar, as a new process.
        net::HttpClient::shared().cookies().clear();
        window = Application::shared().keyWindow();
    }
    void TearDown() override { Application::shared().reset(); }
    std::shared_ptr<Window> window;
};

}  // namespace ui::test
