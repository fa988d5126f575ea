// A fresh client per test: a temporary home, the toolkit and the toolbox reset, the process
// exit and URL opening recorded, and the delegate launched with the start's requests
// answered by the test (codes recorded in order) and start-picture downloads faked.
#pragma once

#include "DataFlow/CommonClass.h"
#include "DataFlow/UserActionLog.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/Clock.h"
#include "platform/core/Config.h"
#include "platform/core/LocalNotifications.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SystemHooks.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/start/AppDelegate.h"
#include "shell/ShellScreens.h"
#include "tests/support/ClientReset.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shelltest {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using dataflow::DataStruct;

// A result as the request service would deliver it.
inline std::shared_ptr<DataStruct> answer(int intReturn,
                                          core::Value data = core::Value::dictionary(),
                                          std::string message = "",
                                          std::optional<std::string> code = std::nullopt) {
    auto d = std::make_shared<DataStruct>();
    d->setIntReturn(intReturn);
    d->setArrayReturnData(std::move(data));
    d->setStrReturnMess(std::move(message));
    d->setErrorCodeStr(std::move(code));
    return d;
}

// The start pictures' queue: downloads are held until the test ends them.
class FakePictureQueue : public shell::PictureDownloadQueue {
  public:
    struct Item {
        std::string url, destination;
        int tag;
    };
    void add(const std::string& url, const std::string& destination, int tag) override {
        items.push_back({url, destination, tag});
    }
    std::size_t requestsCount() const override { return items.size() - ended; }
    void go(Callbacks c) override { callbacks = std::move(c); }
    // Ends download `index` with an HTTP status after writing `body` to its file.
    void finish(size_t index, int status, const std::string& body) {
        testsupport::writeFile(items[index].destination, body);
        ++ended;
        callbacks.finished(items[index].tag, status);
    }
    void fail(size_t index) {
        ++ended;
        callbacks.failed(items[index].tag);
    }
    std::vector<Item> items;
    size_t ended = 0;
    Callbacks callbacks;
};

class ShellFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        exits.clear();
        sent.clear();
        answers.clear();
        queue.reset();
        core::RunLoop::main();
        testsupport::startClientOn(dir_.path());
        core::SystemHooks::resetForTesting();
        core::SystemHooks::setExitHandler([this](int code) { exits.push_back(code); });
        shell::ShellScreens::reset();
        shell::RootViewController::setPictureQueueFactory([this] {
            queue = std::make_shared<FakePictureQueue>();
            return queue;
        });
    }

    void TearDown() override {
        EXPECT_TRUE(testsupport::endClient(delegate, 60000ms));
        core::SystemHooks::resetForTesting();
        shell::RootViewController::setPictureQueueFactory(nullptr);
    }

    // Marks the installation as run before (no first-run notice, no new-version guide).
    void notFirstRun() {
        CommonClass::isFirstRun();
        CommonClass::isNewGuide();
    }

    // Launches the client; the start's requests go to `answers` (a code without an entry
    // is recorded and never answered; 55 is answered plainly unless the test says otherwise).
    void launch() {
        if (!answers.count(55)) answers[55] = [] { return answer(0); };
        delegate = std::make_shared<shell::AppDelegate>();
        delegate->didFinishLaunchingWithOptions();
        root()->setRequestSender([this](int code, auto callback) {
            sent.push_back(code);
            auto it = answers.find(code);
            if (it == answers.end() || !callback) return;
            auto result = it->second();
            core::RunLoop::main().post([callback, result] { callback(result); });
        });
    }

    const std::shared_ptr<shell::RootViewController>& root() const {
        return delegate->appRootViewContoller();
    }
    bool pump(const std::function<bool()>& pred, std::chrono::milliseconds t = 60000ms) {
        return core::RunLoop::main().runUntil(pred, t);
    }
    // The new-version guide's "立即体验", shown, inside the screen and not covered.
    static bool guideWithinReach() {
        auto button = ui::testing::findByText("立即体验", nullptr, true);
        return button && ui::testing::reach(button).reachable();
    }
    std::shared_ptr<ui::AlertView> waitForAlert() {
        pump([] { return ui::testing::topAlert() != nullptr; });
        return ui::testing::topAlert();
    }
    bool waitForHome() {
        return pump([this] { return root()->homeEntered(); });
    }
    // The client-start answer with `fields` added to a plain one.
    static core::Value startData(core::Dictionary fields = {}) {
        core::Value d = core::Value::dictionary({{"SysTime", "2026-12-12 10:00:00"}});
        for (const auto& [k, v] : fields) d.set(k, v);
        return d;
    }

    testsupport::TempDir dir_{"shell-test"};
    std::shared_ptr<shell::AppDelegate> delegate;
    std::map<int, std::function<std::shared_ptr<DataStruct>()>> answers;
    std::vector<int> sent;
    std::vector<int> exits;
    std::shared_ptr<FakePictureQueue> queue;
};

}  // namespace shelltest
