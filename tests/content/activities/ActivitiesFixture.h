// A launched client with a demo subscriber's number signed in, the stand-in interface server in
// this process answering the activity pages' requests (its per-subscriber lottery and prize
// data), and a fake share panel that records the share codes it is handed.
#pragma once

#include "DataFlow/RequestData.h"
#include "content/ContentScreens.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Testing.h"
#include "platform/ui/Window.h"
#include "standin/Server.h"
#include "tests/shell/ShellFixture.h"
#include "tests/shell/ShellStandIn.h"

#include <memory>
#include <string>
#include <vector>

namespace activitiestest {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using shelltest::answer;

class RecordingSharePanel : public shell::SharePanel,
                            public std::enable_shared_from_this<RecordingSharePanel> {
  public:
    ui::ViewController::Ptr controller() override { return vc; }
    void setOriention(const std::string&) override {}
    void setupShareViews() override {}
    void setShareCode_(int code) override { codes.push_back(code); }
    ui::ViewController::Ptr vc = std::make_shared<ui::ViewController>();
    std::vector<int> codes;
};

class ActivitiesFixture : public shelltest::ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        share = std::make_shared<RecordingSharePanel>();
        shell::ShellScreens::shared().sharePanel = [this] { return share; };
        launch();
        ASSERT_TRUE(waitForHome());
        content::registerActivitiesScreens();
        signIn("13800138000");
        // The opener's page lies in the navigation container's view, as the section pages do,
        // so that the dialog's overlay goes over it.
        parent = std::make_shared<ui::ViewController>();
        parent->view()->setFrame(ui::Rect{0, 0, 1024, 768});
        auto top = shell::ShellServices::shared().topView();
        (top ? top : ui::Application::shared().keyWindow())->addSubview(parent->view());
    }
    void TearDown() override {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        ShellFixture::TearDown();
        server->stop();
    }
    static void signIn(const std::string& number) { CommonClass::setLogOnNumber(number); }
    // Lets the share panel go again, as its close button does.
    void closeShare() {
        core::NotificationCenter::defaultCenter().post("CancelShare");
        share->vc->view()->removeFromSuperview();
    }
    void settle() {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        ui::testing::finishAnimations();
    }

    // The bodies of the requests of `code` the stand-in received, in order.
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
    // Element `name` of request `index` of `code` ("" when absent or empty).
    std::string element(const std::string& code, size_t index, const std::string& name) const {
        const auto all = bodies(code);
        if (index >= all.size()) return "<no request>";
        const std::string& body = all[index];
        const std::string open = "<" + name + ">";
        const size_t at = body.find(open);
        if (at == std::string::npos) return "";
        const size_t end = body.find("</" + name + ">", at);
        return end == std::string::npos ? ""
                                        : body.substr(at + open.size(), end - at - open.size());
    }
    void refuse(const std::string& code, const std::string& messageCode = "6014") {
        standin::Override o;
        o.rspCode = 1;
        o.messageCode = messageCode;
        server->setOverride(code, o);
    }
    std::shared_ptr<ui::AlertView> alertAfter(const std::function<bool()>& more = {}) {
        pump([&] { return ui::testing::topAlert() != nullptr && (!more || more()); }, 10000ms);
        return ui::testing::topAlert();
    }
    // The child of `parent` of class `Screen` that was added last, or null.
    template <class Screen>
    std::shared_ptr<Screen> shownOver(const ui::ViewController::Ptr& over) const {
        std::shared_ptr<Screen> found;
        for (const auto& child : over->childViewControllers())
            if (auto s = std::dynamic_pointer_cast<Screen>(child)) found = s;
        return found;
    }

    // Every visible control under `root`: sized, inside its parent and reached by a touch
    // (not covered). One line per fault.
    static std::vector<std::string> controlFaults(const ui::ViewPtr& root) {
        std::vector<std::string> faults;
        for (const auto& v : ui::testing::findAll(
                 [](const ui::View& view) {
                     return dynamic_cast<const ui::Control*>(&view) != nullptr &&
                            ui::testing::isVisible(view);
                 },
                 root)) {
            const std::string name = ui::testing::describe(*v);
            const ui::Rect f = v->frame();
            if (f.width() <= 0 || f.height() <= 0) faults.push_back(name + ": not sized");
            if (auto parent = v->superview()) {
                const ui::Rect b = parent->bounds();
                if (f.x() < b.x() || f.y() < b.y() || f.x() + f.width() > b.x() + b.width() ||
                    f.y() + f.height() > b.y() + b.height())
                    faults.push_back(name + ": outside its parent");
            }
            if (!ui::testing::reach(v).reachable()) faults.push_back(name + ": not reached");
        }
        return faults;
    }

    std::unique_ptr<testsupport::StandIn> server;
    std::shared_ptr<RecordingSharePanel> share;
    ui::ViewController::Ptr parent;
};

}  // namespace activitiestest
