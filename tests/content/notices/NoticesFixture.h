// A client launched as a guest with the stand-in servers in this process answering the
// screens' requests, the notices topic's screens and the detail page registered, and helpers
// to seed the message store and to make the stand-in refuse or delay a code.
#pragma once

#include "DataFlow/MessageStore.h"
#include "DataFlow/RequestData.h"
#include "content/ContentScreens.h"
#include "platform/ui/Testing.h"
#include "platform/ui/Window.h"
#include "queries/QueriesScreens.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellScreensRegistry.h"
#include "shell/home/MainPageViewController.h"
#include "shell/start/RootViewController.h"
#include "tests/support/StandInConfig.h"
#include "tests/shell/ShellFixture.h"
#include "tests/shell/ShellStandIn.h"

#include <memory>
#include <string>
#include <vector>

namespace noticestest {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using shelltest::answer;

// With status "0" the notices page shows the notice with this id as unread, with "1" as read.
inline core::Value pushEntry(const std::string& kind, const std::string& id,
                             const std::string& status) {
    return core::Value::dictionary(
        {{"PushKind", kind}, {"PushId", id}, {"ReadStaus", status}, {"PushType", "2"}});
}

class NoticesFixture : public shelltest::ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A fatal failure inside a helper only returns from that helper; the macro makes SetUp()
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        shell::registerShellScreens();
        content::registerNoticesScreens();
        queries::registerScreens();
        launch();
        ASSERT_TRUE(waitForHome());
    }
    void TearDown() override {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        shell::FeatureScreens::reset();
        ShellFixture::TearDown();
        server->stop();
    }

    std::shared_ptr<shell::MainPageViewController> home() const {
        return std::dynamic_pointer_cast<shell::MainPageViewController>(
            root()->detailViewController()->homePage());
    }
    // The child controller of `parent` of class T (the last one), or null.
    template <class T>
    static std::shared_ptr<T> childOf(const ui::ViewController::Ptr& parent) {
        // The search does not stop at the first match, so with several children of class T the one
        // added last is returned.
        std::shared_ptr<T> found;
        for (const auto& c : parent->childViewControllers())
            if (auto t = std::dynamic_pointer_cast<T>(c)) found = t;
        return found;
    }
    // No parent controller presents the page here, so its appearance is reported by hand; that
    // call is what makes the SMS page ask for its first page.
    template <class Page>
    void show(const std::shared_ptr<Page>& page) {
        ui::Application::shared().keyWindow()->addSubview(page->view());
        page->viewWillAppear(false);
    }
    // The requests of `code` the stand-in received, their bodies in order.
    std::vector<std::string> bodies(const std::string& code) const {
        std::vector<std::string> out;
        for (const auto& r : server->received())
            if (r.header("Code") == code) out.push_back(r.body);
        return out;
    }
    size_t sent(const std::string& code) const { return bodies(code).size(); }
    bool waitForCode(const std::string& code, size_t count = 1) {
        return pump([&] { return sent(code) >= count; }, 60s);
    }
    // The override holds for later requests of the code until another one replaces it or the test
    // calls clearOverrides().
    void refuse(const std::string& code, const std::string& messageCode = "7296") {
        standin::Override o;
        o.rspCode = 1;
        o.messageCode = messageCode;
        server->setOverride(code, o);
    }
    // Keeps the request in flight long enough for a test to leave the page or cancel while it
    // loads.
    void delay(const std::string& code, std::chrono::milliseconds d) {
        standin::Override o;
        o.delay = d;
        server->setOverride(code, o);
    }
    void answerWith(const std::string& code, const std::string& body) {
        standin::Override o;
        o.body = body;
        server->setOverride(code, o);
    }
    static void seedStore(core::Dictionary store) {
        dataflow::MessageStore::update([&](core::Dictionary& s) {
            s = store;
            return true;
        });
    }
    // The label may exist while hidden, so finding its text is not enough.
    bool busyShown() const {
        auto v = ui::testing::findByText("加载中...");
        return v && ui::testing::isVisible(*v);
    }
    // Also true at once when nothing has been sent yet, so call it after the request has started.
    // It returns false after 60 seconds.
    bool settled() {
        return pump([] { return dataflow::RequestData::inFlight() == 0; }, 60s);
    }

    std::unique_ptr<testsupport::StandIn> server;
};

}  // namespace noticestest
