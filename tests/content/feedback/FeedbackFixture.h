// A launched client (a guest unless the test signs in) with the stand-in servers in this
// process: the interface server answers the feedback codes, the dispatch server takes the
// picture uploads. Requests and uploads still running end before the server goes.
#pragma once

#include "DataFlow/RequestData.h"
#include "content/feedback/FeedbackViewController.h"
#include "platform/core/Config.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Testing.h"
#include "shell/widgets/SheetFrame.h"
#include "standin/DispatchService.h"
#include "standin/Server.h"
#include "tests/support/StandInConfig.h"
#include "tests/shell/ShellFixture.h"
#include "tests/shell/ShellStandIn.h"

#include <memory>
#include <string>
#include <vector>

namespace feedbacktest {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using shelltest::answer;

class FeedbackFixture : public shelltest::ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
        core::Config::shared().set(ui::ImagePickerController::kFolderKey,
                                   (dir_.path() / "album").string());
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
    }
    void TearDown() override {
        // The client's end drains the business requests' workers; a picture or upload still on
        // its way calls back into no screen (the screens have gone), and the next case has a
        // stand-in of its own.
        ShellFixture::TearDown();
        server->stop();
    }

    static void signIn(const std::string& number = "13800138000") {
        CommonClass::setLogOnNumber(number);
        CommonClass::getLocCommonDict().set("loginType", "1");
    }
    // The form presented as a form sheet, as the home page and the "more" page open it.
    std::shared_ptr<content::FeedbackViewController> openForm() {
        auto form = content::FeedbackViewController::initWithDefaultNib();
        form->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        root()->presentModal(form, false);
        // As the home page opens it: the common form sheet's place.
        form->placeModalSheet(shell::kFormSheet, ui::InterfaceOrientation::LandscapeLeft);
        return form;
    }
    std::vector<standin::HttpRequest> received(const std::string& code) const {
        std::vector<standin::HttpRequest> out;
        for (const auto& r : server->received())
            if (r.header("Code") == code) out.push_back(r);
        return out;
    }
    std::vector<standin::HttpRequest> uploads() const {
        std::vector<standin::HttpRequest> out;
        for (const auto& r : server->received())
            if (r.path == "/file.php") out.push_back(r);
        return out;
    }
    // The text of element `name` in a request body ("" when absent).
    static std::string element(const std::string& body, const std::string& name) {
        const std::string open = "<" + name + ">";
        const auto at = body.find(open);
        if (at == std::string::npos) return "";
        const auto end = body.find("</" + name + ">", at);
        return body.substr(at + open.size(), end - at - open.size());
    }
    bool waitFor(const std::string& code, size_t count = 1) {
        return pump([&] { return received(code).size() >= count; }, 60s);
    }
    void refuse(const std::string& code, const std::string& messageCode) {
        standin::Override o;
        o.rspCode = 1;
        o.messageCode = messageCode;
        server->setOverride(code, o);
    }

    std::unique_ptr<testsupport::StandIn> server;
};

}  // namespace feedbacktest
