// The screen bases' request routine as one table: an answer that is null, whose screen has
// gone, that failed, or that succeeded → busy frame, failure alert, payload.
#include "FakeScreens.h"
#include "ShellFixture.h"
#include "ShellStandIn.h"

#include "DataFlow/RequestData.h"
#include "shell/ScreenKit.h"

namespace shelltest {
namespace {

// A screen that sends the common-numbers request and keeps what the routine hands it.
class Asking : public shell::OverTimeViewController {
  public:
    void ask() { request(84, &Asking::receive); }
    void receive(std::shared_ptr<DataStruct> result) {
        ++calls;
        if (const core::Value* data = acceptAnswer(result)) payload = *data;
    }
    core::Value valueForKey(std::string_view key) const override {
        if (key == shell::names::requestPage) return core::Value("1");
        if (key == shell::names::countPerPage) return core::Value("20");
        return OverTimeViewController::valueForKey(key);
    }
    int calls = 0;
    core::Value payload;
};

class RequestRoutine : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startStandIn(server, dir_.path() / "standin"));
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
        CommonClass::ShellHooks hooks;
        hooks.showLoadingFrame = [this](const std::string&) { busy = true; };
        hooks.closeLoadingFrame = [this] { busy = false; };
        CommonClass::setShellHooks(std::move(hooks));
    }
    void TearDown() override {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        CommonClass::setShellHooks({});
        ShellFixture::TearDown();
        server->stop();
    }
    std::unique_ptr<testsupport::StandIn> server;
    bool busy = false;
};

TEST_F(RequestRoutine, AnswersTable) {
    enum class Answer { Null, ScreenGone, Failed, Success };
    struct Case {
        Answer answer;
        bool alert;
        bool payload;
    } cases[] = {{Answer::Null, false, false},
                 {Answer::ScreenGone, false, false},
                 {Answer::Failed, true, false},
                 {Answer::Success, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        auto screen = std::make_shared<Asking>();
        std::weak_ptr<Asking> weak = screen;
        server->clearOverrides();
        if (c.answer == Answer::Failed) {
            standin::Override refusal;
            refusal.rspCode = 1;
            refusal.messageCode = "6014";
            server->setOverride("84", refusal);
        }
        CommonClass::showLoading();
        ASSERT_TRUE(busy);
        if (c.answer == Answer::Null) {
            screen->receive(nullptr);
        } else {
            screen->ask();
            // The request does not keep the screen: once released it is gone for the answer.
            if (c.answer == Answer::ScreenGone) screen.reset();
            EXPECT_EQ(weak.expired(), c.answer == Answer::ScreenGone);
            ASSERT_TRUE(pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms));
        }
        EXPECT_FALSE(busy);
        auto alert = ui::testing::topAlert();
        EXPECT_EQ(alert != nullptr, c.alert);
        if (alert) {
            EXPECT_FALSE(alert->message().empty());
            ui::testing::answerAlert(0);
        }
        if (screen) {
            EXPECT_EQ(screen->calls, 1);
            EXPECT_EQ(screen->payload["List"].isArray(), c.payload);
            // The code went back to the screen as it asked for it.
            if (c.answer != Answer::Null) {
                EXPECT_EQ(screen->busCode_(), 84);
            }
        }
    }
}

}  // namespace
}  // namespace shelltest
