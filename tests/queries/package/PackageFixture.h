// A launched client signed in as a demo subscriber, the stand-in interface server in this
// process answering the pages' requests, and the pages' routes recorded.
#pragma once

#include "DataFlow/RequestData.h"
#include "tests/shell/ShellStandIn.h"
#include "platform/ui/Window.h"
#include "queries/package/PackageRoutes.h"
#include "standin/Server.h"
#include "tests/shell/ShellFixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace packagetest {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using shelltest::answer;

class PackageFixture : public shelltest::ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
        CommonClass::setLogOnNumber(std::string(kNumber));
        queries::package::PackageRoutes::install(
            {[this](const std::optional<std::string>& code) { catalogueCodes.push_back(code); },
             [this] { ++businessSections; }, [this] { ++dataUsageOpenings; }});
    }
    void TearDown() override {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        queries::package::PackageRoutes::reset();
        ShellFixture::TearDown();
        server->stop();
    }

    // Puts the page in the window and lets it appear.
    template <class Page>
    void show(const std::shared_ptr<Page>& page) {
        ui::Application::shared().keyWindow()->addSubview(page->view());
        page->viewWillAppear(false);
    }
    // The business codes the stand-in received, without the start's.
    std::vector<std::string> pageCodes() const {
        std::vector<std::string> codes;
        for (const auto& r : server->received()) {
            const std::string code = r.header("Code");
            if (code != "55" && code != "1" && code != "57") codes.push_back(code);
        }
        return codes;
    }
    bool waitForCode(const std::string& code, size_t count = 1) {
        return pump([&] {
            size_t n = 0;
            for (const auto& c : pageCodes()) n += c == code;
            return n >= count;
        });
    }
    // The stand-in refuses `code` with a message code of its table.
    void refuse(const std::string& code, const std::string& messageCode) {
        standin::Override o;
        o.rspCode = 1;
        o.messageCode = messageCode;
        server->setOverride(code, o);
    }
    static bool visibleText(const std::string& text, const ui::ViewPtr& from = nullptr) {
        auto v = ui::testing::findByText(text, from);
        return v && ui::testing::isVisible(*v);
    }

    static constexpr const char* kNumber = "13800138000";
    std::unique_ptr<testsupport::StandIn> server;
    std::vector<std::optional<std::string>> catalogueCodes;
    int businessSections = 0;
    int dataUsageOpenings = 0;
};

}  // namespace packagetest
