// The screen bases' request routine as one table: an answer that is null, whose screen has
// gone, that failed, or that succeeded → busy frame, failure alert, payload; and the ways a
// screen asks for a failure to be answered (silently, silently but for a time-out, in the page
// for a refusal meant for it) as a second table.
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
    // The answer comes back through the member pointer, so a request made here and an answer
    // handed over directly by a test both end in receive().
    void ask() { request(84, &Asking::receive); }
    void receive(std::shared_ptr<DataStruct> result) {
        // Counted before the answer is judged, so null and failed answers count too.
        ++calls;
        // acceptAnswer gives a null pointer when there is nothing for the screen to use, and
        // payload then keeps its default value. The data is copied, so it can be examined after
        // the answer itself is released.
        if (const core::Value* data = acceptAnswer(result, onFailure)) payload = *data;
    }
    // Supplies the two paging values itself, page 1 with 20 entries, and leaves other keys to the
    // base class.
    core::Value valueForKey(std::string_view key) const override {
        if (key == shell::names::requestPage) return core::Value("1");
        if (key == shell::names::countPerPage) return core::Value("20");
        return OverTimeViewController::valueForKey(key);
    }
    int calls = 0;
    core::Value payload;
    shell::OnFailure onFailure;
};

class RequestRoutine : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A fatal failure inside a helper only leaves that helper. The macro makes SetUp stop as
        // well, before the client is launched without its server.
        ASSERT_NO_FATAL_FAILURE(startStandIn(server, dir_.path() / "standin"));
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
        // The hooks go in once home is reached, so busy follows only the loading calls made from
        // here on, not those of the launch.
        CommonClass::ShellHooks hooks;
        hooks.showLoadingFrame = [this](const std::string&) { busy = true; };
        hooks.closeLoadingFrame = [this] { busy = false; };
        CommonClass::setShellHooks(std::move(hooks));
    }
    void TearDown() override {
        // Waits for open requests before the hooks are cleared and the server stops, since a late
        // answer could still call a hook that writes to this fixture.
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
        // Watches the screen without owning it, so the reset below can really destroy it.
        std::weak_ptr<Asking> weak = screen;
        // Overrides stay on the server between rows. Without this the refusal set for Failed would
        // also answer the Success row that follows it.
        server->clearOverrides();
        if (c.answer == Answer::Failed) {
            standin::Override refusal;
            refusal.rspCode = 1;
            refusal.messageCode = "6014";
            server->setOverride("84", refusal);
        }
        // Raises busy first, so finding it false at the end of the row shows that the answer
        // closed the frame, even with no screen left to receive it.
        CommonClass::showLoading();
        ASSERT_TRUE(busy);
        if (c.answer == Answer::Null) {
            // The null answer is handed over directly and no request is sent, which is why the
            // code check at the end leaves this row out.
            screen->receive(nullptr);
        } else {
            screen->ask();
            // The request does not keep the screen: once released it is gone for the answer.
            if (c.answer == Answer::ScreenGone) screen.reset();
            // Checked straight after sending, while the request may still be open: a reference
            // held by the request would keep the released screen alive and fail here.
            EXPECT_EQ(weak.expired(), c.answer == Answer::ScreenGone);
            ASSERT_TRUE(pump([] { return dataflow::RequestData::inFlight() == 0; }, 60s));
        }
        EXPECT_FALSE(busy);
        auto alert = ui::testing::topAlert();
        EXPECT_EQ(alert != nullptr, c.alert);
        if (alert) {
            EXPECT_FALSE(alert->message().empty());
            // Closes the alert so that topAlert() in the next row does not find this one again.
            ui::testing::answerAlert(0);
        }
        if (screen) {
            EXPECT_EQ(screen->calls, 1);
            // One check serves both outcomes: a payload that was never filled has no "List" array,
            // while the accepted answer brings one.
            EXPECT_EQ(screen->payload["List"].isArray(), c.payload);
            // The code went back to the screen as it asked for it.
            if (c.answer != Answer::Null) {
                EXPECT_EQ(screen->busCode_(), 84);
            }
        }
    }
}

// No request is sent in this test. Each row builds its answer by hand and passes it to receive(),
// so the outcome can be checked as soon as the call returns.
TEST_F(RequestRoutine, FailureOptionsTable) {
    enum class Option { None, Silent, SilentButTimeOut, InPage };
    struct Case {
        const char* name;
        Option option;
        int status;  // intReturn; 0 is a success
        int flag;    // RetErrorFlag
        bool alert;
        bool inPage;
        bool payload;
    } cases[] = {
        {"refusal alerts by default", Option::None, -1, 0, true, false, false},
        {"refusal for the page alerts by default", Option::None, -1, 2, true, false, false},
        {"silent refusal", Option::Silent, -1, 0, false, false, false},
        {"silent time-out", Option::Silent, -3, 0, false, false, false},
        {"refusal silent but for time-outs", Option::SilentButTimeOut, -1, 0, false, false, false},
        {"refusal for the page", Option::InPage, -1, 2, false, true, false},
        {"other refusal with a page handler", Option::InPage, -1, 1, true, false, false},
        {"success with a silent screen", Option::Silent, 0, 0, false, false, true},
        {"success with a page handler", Option::InPage, 0, 2, false, false, true},
        // Last: answering the time-out alert logs the subscriber out.
        {"time-out through silence", Option::SilentButTimeOut, -3, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<Asking>();
        std::string shownInPage;
        bool inPage = false;
        // onFailure must be set before receive(), which passes it to acceptAnswer. The None rows
        // leave it as constructed and so show the default behaviour.
        if (c.option == Option::Silent) screen->onFailure = shell::OnFailure::silently();
        if (c.option == Option::SilentButTimeOut)
            screen->onFailure = shell::OnFailure::silently(true);
        // Having a page handler is not enough. With status -1, flag 2 goes to the handler and
        // raises no alert, while flag 1 raises the alert and leaves the handler uncalled.
        if (c.option == Option::InPage)
            screen->onFailure = shell::OnFailure::inPage([&](const std::string& m) {
                inPage = true;
                shownInPage = m;
            });
        auto answer = std::make_shared<DataStruct>();
        answer->setIntReturn(c.status);
        answer->setRetErrorFlag(c.flag);
        if (c.status != 0) answer->setStrReturnMess("暂时无法办理");
        // Failed answers carry the "List" array too, so an empty payload in those rows proves that
        // the data was held back, not that there was none.
        core::Value data{core::Dictionary{}};
        data.set("List", core::Value(core::Array{}));
        answer->setArrayReturnData(std::move(data));
        CommonClass::showLoading();
        screen->receive(answer);
        EXPECT_FALSE(busy);
        EXPECT_EQ(inPage, c.inPage);
        if (inPage) {
            EXPECT_EQ(shownInPage, "暂时无法办理");
        }
        EXPECT_EQ(screen->payload["List"].isArray(), c.payload);
        auto alert = ui::testing::topAlert();
        EXPECT_EQ(alert != nullptr, c.alert);
        if (alert) {
            EXPECT_EQ(alert->message(), "暂时无法办理");
            // Holds in both directions: status -3 must give the time-out tag, and an alert for -1
            // must not have it, though both show the same message.
            EXPECT_EQ(alert->tag() == shell::OverTimeViewController::kTimeOutTag, c.status == -3);
            ui::testing::answerAlert(0);
        }
    }
}

}  // namespace
}  // namespace shelltest
