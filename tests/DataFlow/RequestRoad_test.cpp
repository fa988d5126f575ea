// The request road end to end against the stand-in server: the worker with its pause and its
// callback on the main thread, cancellation by notification, the codes without callback, the
// statistics upload, and the requests as the server receives them.
#include "DataFlow/UserActionLog.h"
#include "tests/support/StartFailures.h"
#include "RequestRoadFixture.h"
#include "platform/core/Background.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/RefusingFolder.h"

namespace dataflow::testing {
namespace {

void rememberAutoLogin(const std::string& number, const std::string& password) {
    CommonClass::setKeyWords(number, "F001-1");
    core::Value accounts = CommonClass::settingsForType(SettingClientList);
    accounts.set(number, core::Value::dictionary(
                             {{"F001", core::Value::dictionary(
                                           {{"MobileNo", number},
                                            {"F001-3", CommonClass::storedPasswordForm(password)},
                                            {"F001-4", "YES"}})}}));
    CommonClass::settingValued(accounts, SettingClientList);
}

TEST_F(RequestRoad, AutoLoginStartIsSentAs5401WhileTheScreenHearsCode1) {
    rememberAutoLogin("13800138000", "123456");
    auto screen = std::make_shared<FakeScreen>(core::Dictionary{{"busCode_", 0}});
    CommonClass::dataRequest(1, screen, record("start"));
    // The screen learns the code at once, as it asked for it.
    EXPECT_EQ(screen->valueForKey("busCode_").asInteger(), 1);
    ASSERT_TRUE(allDone());

    const auto sent = receivedWithCode("5401");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("<TEL_NO>13800138000</TEL_NO>"), std::string::npos);
    EXPECT_NE(sent[0].body.find("<PS>123456</PS>"), std::string::npos);
    EXPECT_TRUE(receivedWithCode("1").empty());
    const auto& call = calls_["start"];
    ASSERT_EQ(call.count, 1);
    EXPECT_TRUE(call.onMainThread);
    ASSERT_TRUE(call.data);
    EXPECT_EQ(call.data->intReturn(), 0);
    EXPECT_EQ(call.data->arrayReturnData()["UserName"].asString(), "张明");
    EXPECT_EQ(
        core::UserDefaults::standard().dictionaryForKey("tollIndex").find("bussCode")->asString(),
        "54");
    // A refused automatic login is not tried again within the session.
    SessionDictionary::shared().set("autoLoginFail", "1");
    CommonClass::dataRequest(1, screen, record("again"));
    ASSERT_TRUE(allDone());
    EXPECT_EQ(receivedWithCode("1").size(), 1u);
}

// A screen whose callback is one of its member functions. What it leaves when it goes is
// shared with the test, so that a screen outliving a failed test writes nothing into it.
struct BalanceScreenEnd {
    int callsWhenGone = -1;
    bool goneOnMainThread = false;
};

class BalanceScreen : public FakeScreen {
  public:
    explicit BalanceScreen(std::shared_ptr<BalanceScreenEnd> end) : end_(std::move(end)) {}
    ~BalanceScreen() override {
        end_->callsWhenGone = calls_;
        end_->goneOnMainThread = core::RunLoop::isMainThread();
    }
    void receiveData(std::shared_ptr<DataStruct> data) {
        if (data && data->intReturn() == 0) ++calls_;
    }

  private:
    std::shared_ptr<BalanceScreenEnd> end_;
    int calls_ = 0;
};

TEST_F(RequestRoad, TheRequestKeepsItsScreenUntilTheCallbackReturned) {
    CommonClass::setLogOnNumber("13800138000");
    auto end = std::make_shared<BalanceScreenEnd>();
    auto screen = std::make_shared<BalanceScreen>(end);
    std::weak_ptr<BalanceScreen> watch = screen;
    CommonClass::dataRequest(701, screen, &BalanceScreen::receiveData);
    screen.reset();  // the screen was closed meanwhile
    EXPECT_FALSE(watch.expired());
    // The request's whole road (its pause, the stand-in's answer), on a machine however busy.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return watch.expired(); },
                                               std::chrono::seconds(60)));
    // It went only after its callback had run, and on the main thread.
    EXPECT_EQ(end->callsWhenGone, 1);
    EXPECT_TRUE(end->goneOnMainThread);
}

TEST_F(RequestRoad, CancelReachesOnlyTheRequestsThatListen) {
    delay("2801", std::chrono::milliseconds(1500));
    delay("701", std::chrono::milliseconds(1500));
    CommonClass::setLogOnNumber("13800138000");
    CommonClass::dataRequest(2801, std::make_shared<FakeScreen>(), record("usage"));
    CommonClass::dataRequest(701, std::make_shared<FakeScreen>(), record("balance"));
    // Once both transfers run, the busy panel is closed.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [this] {
            return receivedWithCode("2801").size() == 1 && receivedWithCode("701").size() == 1;
        },
        std::chrono::seconds(60)));
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    ASSERT_TRUE(allDone());
    EXPECT_EQ(calls_.count("usage"), 0u);
    ASSERT_EQ(calls_["balance"].count, 1);
    EXPECT_EQ(calls_["balance"].data->intReturn(), 0);
}

TEST_F(RequestRoad, NamedCancelReachesOnlyItsOwnCode) {
    auto home = std::make_shared<FakeScreen>(core::Dictionary{{"provinceID", "11"}});
    CommonClass::dataRequest(97, home, record("adverts"));
    CommonClass::dataRequest(98, nullptr, record("entries"));
    CommonClass::dataRequest(2801, nullptr, record("usage"));
    core::NotificationCenter::defaultCenter().post("cancel_notification_97");
    ASSERT_TRUE(allDone());
    EXPECT_EQ(calls_.count("adverts"), 0u);
    EXPECT_EQ(calls_["entries"].count, 1);
    EXPECT_EQ(calls_["usage"].count, 1);

    // The plain notification does not reach code 97.
    CommonClass::dataRequest(97, home, record("adverts again"));
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    ASSERT_TRUE(allDone());
    EXPECT_EQ(calls_["adverts again"].count, 1);
}

TEST_F(RequestRoad, CodesWithoutCallback) {
    // The login report never calls back, even with a callback named; it still goes out.
    CommonClass::dataRequest(69, nullptr, record("report"));
    // A code without an operation delivers nil.
    CommonClass::dataRequest(7, std::make_shared<FakeScreen>(), record("unknown"));
    ASSERT_TRUE(allDone());
    EXPECT_EQ(calls_.count("report"), 0u);
    EXPECT_EQ(receivedWithCode("69").size(), 1u);
    ASSERT_EQ(calls_["unknown"].count, 1);
    EXPECT_EQ(calls_["unknown"].data, nullptr);
}

TEST_F(RequestRoad, StatisticsUploadRemovesExactlyTheSentActions) {
    CommonClass::setLogOnNumber("13800138000");
    for (int i = 0; i < 25; ++i) CommonClass::tollUserAction(3003, "s", "e", true);
    CommonClass::setLogOnNumber("13912345678");
    for (int i = 0; i < 10; ++i) CommonClass::tollUserAction(3004, "s", "e", false);
    ASSERT_EQ(UserActionLog::count(), 35u);

    // A failed upload keeps the log.
    standin::Override refuse;
    refuse.rspCode = 1;
    server().setOverride("57", refuse);
    CommonClass::dataRequest(57, nullptr, record("upload"));
    ASSERT_TRUE(allDone());
    EXPECT_EQ(UserActionLog::count(), 35u);
    EXPECT_EQ(calls_.count("upload"), 0u);  // answered inside the request service

    // A successful one removes the 30 actions it carried; one recorded meanwhile stays.
    server().clearOverrides();
    delay("57", std::chrono::milliseconds(500));
    server().clearReceived();
    CommonClass::dataRequest(57, nullptr, nullptr);
    CommonClass::tollUserAction(3005, "late", "late", true);
    ASSERT_TRUE(allDone());
    EXPECT_EQ(UserActionLog::count(), 6u);
    const auto sent = receivedWithCode("57");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("<CNT>25</CNT>"), std::string::npos);
    EXPECT_NE(sent[0].body.find("<CNT>5</CNT>"), std::string::npos);
    const auto left = UserActionLog::takeBatch();
    ASSERT_EQ(left.groups.size(), 1u);
    EXPECT_EQ(left.groups[0].userPhoneNumber, "13912345678");
    EXPECT_EQ(left.groups[0].actions.back()["startActionTime"].asString(), "late");
}

TEST_F(RequestRoad, ServerOutcomesReachTheScreen) {
    CommonClass::setLogOnNumber("13800138000");
    struct Case {
        const char* code;
        standin::Override answer;
        int intReturn;
    };
    standin::Override refused;
    refused.rspCode = 1;
    refused.messageCode = "7219";
    standin::Override timedOut;
    timedOut.rspCode = 3;
    standin::Override broken;
    broken.httpStatus = 500;
    broken.body = "";
    const Case cases[] = {{"1401", refused, -1}, {"1301", timedOut, -3}, {"4701", broken, -4}};
    for (const auto& c : cases) server().setOverride(c.code, c.answer);
    for (const auto& c : cases)
        CommonClass::dataRequest(std::stoi(c.code), nullptr, record(c.code));
    ASSERT_TRUE(allDone());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(calls_[c.code].count, 1);
        EXPECT_EQ(calls_[c.code].data->intReturn(), c.intReturn);
        EXPECT_TRUE(calls_[c.code].data->strReturnMess().has_value());
    }
    EXPECT_EQ(calls_["1401"].data->errorCodeStr(), "7219");
}

constexpr const char* kUnavailable =
    "尊敬的用户，由于系统或网络原因，当前操作暂不可用，对您造成的不便敬请谅解";

// Leaves no failing runs behind for the next case, however this one ends.
struct RequestRoadNoWorker {
    RequestRoadNoWorker(std::size_t runs, core::background::Failure how) {
        core::background::failNextRunsForTesting(runs, how);
    }
    ~RequestRoadNoWorker() { core::background::failNextRunsForTesting(0); }
};

// A request whose worker cannot be made, however the making fails, ends as a failure that
// reached no server: the screen's callback hears it on the main thread after the caller
// returned, and nothing is thrown into the caller.
TEST_F(RequestRoad, ARequestWhoseWorkerCannotBeMadeEndsAsAFailure) {
    CommonClass::setLogOnNumber("13800138000");
    for (const auto& c : testsupport::kStartFailures) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        RequestRoadNoWorker noWorker(1, c.how);
        EXPECT_NO_THROW(
            CommonClass::dataRequest(701, std::make_shared<FakeScreen>(), record("balance")));
        EXPECT_EQ(calls_.count("balance"), 0u) << "not inside the caller";
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return calls_.count("balance") == 1; },
                                                   std::chrono::seconds(60)));
        const Call& call = calls_["balance"];
        EXPECT_EQ(call.count, 1);
        EXPECT_TRUE(call.onMainThread);
        ASSERT_NE(call.data, nullptr);
        EXPECT_EQ(call.data->intReturn(), -4);
        EXPECT_EQ(call.data->strReturnMess(), kUnavailable);
    }
    EXPECT_TRUE(receivedWithCode("701").empty());
}

// The failure is delivered as an answer would be: a cancel posted before it suppresses it, the
// login report never calls back, and a failed statistics upload keeps its log. The callback of a
// last request, which does not listen for cancels, comes after theirs.
TEST_F(RequestRoad, ARequestWithoutAWorkerKeepsTheRulesOfDelivery) {
    CommonClass::setLogOnNumber("13800138000");
    for (int i = 0; i < 3; ++i) CommonClass::tollUserAction(3003, "s", "e", true);
    const std::size_t logged = UserActionLog::count();
    {
        RequestRoadNoWorker noWorker(4, core::background::Failure::NoThread);
        CommonClass::dataRequest(2801, std::make_shared<FakeScreen>(), record("usage"));
        CommonClass::dataRequest(69, nullptr, record("report"));
        CommonClass::dataRequest(57, nullptr, record("upload"));
        core::NotificationCenter::defaultCenter().post("cancel_notification");
        CommonClass::dataRequest(701, std::make_shared<FakeScreen>(), record("balance"));
    }
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return calls_.count("balance") == 1; },
                                               std::chrono::seconds(60)));
    EXPECT_EQ(calls_["balance"].data->intReturn(), -4);
    EXPECT_EQ(calls_.count("usage"), 0u);
    EXPECT_EQ(calls_.count("report"), 0u);
    EXPECT_EQ(calls_.count("upload"), 0u);
    EXPECT_GE(UserActionLog::count(), logged);  // the failures may add theirs, none goes
    EXPECT_TRUE(server().received().empty());
}

TEST_F(RequestRoad, RequestsAsTheServerReceivesThem) {
    CommonClass::setLogOnNumber("13800138000");
    SessionDictionary::shared().set("LocProvince", "11");
    SessionDictionary::shared().set("LocCity", "1101");
    struct Case {
        int code;
        core::Dictionary screen;
        const char* codeHeader;
        std::vector<std::string> inBody;
    };
    const Case cases[] = {
        {1101, {{"getSelectMonth", "11"}}, "1101", {"<TEL_NO>13800138000</TEL_NO>", "11</"}},
        {6302,
         {{"_codestring", "02"}, {"littview", core::Value::array({"x", "10"})}},
         "63",
         {"<TYP>02</TYP>", "<MTH>10</MTH>"}},
        {291,
         {{"userNumbers", "13912345678"}, {"userPwd", "135790"}},
         "291",
         {"<TEL_NO>13912345678</TEL_NO>", "<PS>135790</PS>", "<EB>1</EB>"}},
        {32, {{"currPage_", 2}, {"cusionFlag_", 0}}, "32", {"<PAGE>2</PAGE>"}},
    };
    for (const auto& c : cases) {
        CommonClass::dataRequest(c.code, std::make_shared<FakeScreen>(c.screen), nullptr);
    }
    ASSERT_TRUE(allDone());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto sent = receivedWithCode(c.codeHeader);
        ASSERT_EQ(sent.size(), 1u);
        for (const auto& part : c.inBody) {
            EXPECT_NE(sent[0].body.find(part), std::string::npos) << part << "\n" << sent[0].body;
        }
    }

    // Asked only from the answer cache, code 32 sends nothing and reports the miss.
    server().clearReceived();
    CommonClass::dataRequest(32, std::make_shared<FakeScreen>(core::Dictionary{{"cusionFlag_", 1}}),
                             record("cached"));
    ASSERT_TRUE(allDone());
    EXPECT_TRUE(receivedWithCode("32").empty());
    ASSERT_EQ(calls_["cached"].count, 1);
    EXPECT_EQ(calls_["cached"].data->CusionMess(), 200);
}

// The device identifier is made while the first request is packed; the settings file that keeps
// it is on disk before a server sees it, so that a kill cannot hand the next start a new one.
// The file writer's interval is far away: only the request's own wait brings it to disk.
TEST_F(RequestRoad, TheDeviceIdentifierIsOnDiskBeforeTheFirstRequestSendsIt) {
    testsupport::WriterPace pace(std::chrono::hours(1), core::FileWriter::kRetryDelay);
    ASSERT_TRUE(core::UserDefaults::standard().objectForKey("F000").isNull());
    auto screen = std::make_shared<FakeScreen>(core::Dictionary{{"busCode_", 0}});
    CommonClass::dataRequest(1, screen, record("start"));
    ASSERT_TRUE(allDone());
    const auto sent = receivedWithCode("1");
    ASSERT_EQ(sent.size(), 1u);
    const std::string id = core::UserDefaults::standard().stringForKey("F000");
    ASSERT_EQ(id.size(), 16u);
    EXPECT_NE(sent[0].body.find(id), std::string::npos);
    const auto onDisk = core::Plist::readFile(core::UserDefaults::standard().file());
    ASSERT_TRUE(onDisk && onDisk->isDictionary());
    const core::Value* stored = onDisk->asDictionary().find("F000");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->asString(), id);
}

}  // namespace
}  // namespace dataflow::testing
