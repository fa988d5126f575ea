// A launched client as a guest, the stand-in interface server in this process answering the
// pages' requests.
#pragma once

#include "DataFlow/RequestData.h"
#include "tests/shell/ShellStandIn.h"
#include "platform/ui/Window.h"
#include "standin/Server.h"
#include "tests/shell/ShellFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace placestest {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using shelltest::answer;

// Launches the client to its home page against a server started in SetUp. Tests can then show a
// page, count the requests that arrived and have a code refused. The server must be running and
// answers[1] set before launch(), and TearDown stops the server last.
class PlacesFixture : public shelltest::ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
    }
    void TearDown() override {
        // Requests still in flight get up to 10 seconds to end while the server can answer them;
        // the result is not checked.
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        ShellFixture::TearDown();
        server->stop();
    }

    template <class Page>
    void show(const std::shared_ptr<Page>& page) {
        ui::Application::shared().keyWindow()->addSubview(page->view());
        page->viewWillAppear(false);
    }
    // How many requests of `code` the stand-in received.
    size_t sent(const std::string& code) const {
        size_t n = 0;
        for (const auto& r : server->received()) n += r.header("Code") == code;
        return n;
    }
    bool waitForCode(const std::string& code, size_t count = 1) {
        // sent() counts earlier requests too, so waiting for a second one of the same code needs
        // `count` 2.
        return pump([&] { return sent(code) >= count; }, 60s);
    }
    void refuse(const std::string& code, const std::string& messageCode) {
        standin::Override o;
        o.rspCode = 1;
        o.messageCode = messageCode;
        server->setOverride(code, o);
    }

    std::unique_ptr<testsupport::StandIn> server;
};

}  // namespace placestest
