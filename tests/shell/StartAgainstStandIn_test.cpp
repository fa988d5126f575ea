// The start through the real request road against the stand-in interface server in this
// process: the order of the requests it receives, the refused automatic login, the update
// flag of the server's own answer, the server's start picture downloaded and stored.
#include "ShellFixture.h"
#include "tests/shell/ShellStandIn.h"
#include "StandInAnswers.h"

#include "DataFlow/RequestData.h"
#include "platform/core/Background.h"
#include "shell/start/NetPictureQueue.h"
#include "standin/Server.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace shelltest {
namespace {

class StartAgainstStandIn : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
        notFirstRun();
    }
    void TearDown() override {
        // Requests still running finish before the server and the home go.
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        ShellFixture::TearDown();
        server->stop();
    }
    void launchWithTheRealRoad() {
        delegate = std::make_shared<shell::AppDelegate>();
        delegate->didFinishLaunchingWithOptions();
    }
    std::vector<std::string> receivedCodes() const {
        std::vector<std::string> codes;
        for (const auto& r : server->received()) codes.push_back(r.header("Code"));
        return codes;
    }
    std::unique_ptr<testsupport::StandIn> server;
};

TEST_F(StartAgainstStandIn, CacheInformationComesBeforeTheClientStart) {
    standin::Override start;
    start.body = startAnswer("2");
    server->setOverride("1", start);
    launchWithTheRealRoad();
    ASSERT_TRUE(pump([&] { return root()->homeEntered(); }, 60s));
    const auto codes = receivedCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], "55");
    EXPECT_EQ(codes[1], "1");
}

TEST_F(StartAgainstStandIn, RefusedAutomaticLoginStartsAgainAsAPlainClientStart) {
    standin::Override start;
    start.body = startAnswer("2");
    server->setOverride("1", start);
    // Automatic login with a remembered password the server does not take.
    CommonClass::setKeyWords("13800138000", "F001-1");
    CommonClass::settingValued(
        core::Value::dictionary(
            {{"13800138000",
              core::Value::dictionary(
                  {{"F001",
                    core::Value::dictionary({{"F001-3", CommonClass::storedPasswordForm("999999")},
                                             {"F001-4", "YES"}})}})}}),
        dataflow::SettingClientList);
    launchWithTheRealRoad();
    auto alert = [&] {
        pump([] { return ui::testing::topAlert() != nullptr; }, 15000ms);
        return ui::testing::topAlert();
    }();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 105);
    EXPECT_FALSE(alert->message().empty());
    EXPECT_EQ(CommonClass::getCommonDict().string("F001-1"), "");
    ui::testing::answerAlert(0);
    ASSERT_TRUE(pump([&] { return root()->homeEntered(); }, 60s));
    const auto codes = receivedCodes();
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 4),
              (std::vector<std::string>{"55", "5401", "55", "1"}));
}

// A start that gets no thread for anything (a process limit reached) ends in the failed-start
// alert, whose button quits, and never in a throw out of the start's requests.
TEST_F(StartAgainstStandIn, StartWithoutThreadsEndsInTheFailedStartAlert) {
    struct NoThreads {
        NoThreads() { core::background::failNextRunsForTesting(1000); }
        ~NoThreads() { core::background::failNextRunsForTesting(0); }
    } noThreads;
    launchWithTheRealRoad();
    ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
    const auto alert = ui::testing::topAlert();
    EXPECT_EQ(alert->tag(), shell::RootViewController::kAlertFailedStart);
    EXPECT_EQ(alert->message(),
              "尊敬的用户，由于系统或网络原因，当前操作暂不可用，对您造成的不便敬请谅解");
    EXPECT_TRUE(server->received().empty());
    ui::testing::answerAlert(0);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_FALSE(root()->homeEntered());
}

TEST_F(StartAgainstStandIn, ServersForcedUpdateQuitsOnEveryButton) {
    standin::Override start;
    start.body = startAnswer("0");
    server->setOverride("1", start);
    launchWithTheRealRoad();
    auto alert = [&] {
        pump([] { return ui::testing::topAlert() != nullptr; }, 15000ms);
        return ui::testing::topAlert();
    }();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 102);
    EXPECT_EQ(alert->message(), "新版本\n 修复问题");
    ui::testing::answerAlert(0);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_FALSE(root()->homeEntered());
}

// The stand-in's own client-start answer offers a start picture at its own address: it is
// downloaded into the cache root, recorded, and named the picture of the next start.
TEST_F(StartAgainstStandIn, ServersStartPictureIsStoredInTheCacheRoot) {
    // The client's own downloads, not the fixture's queue that tests finish by hand.
    shell::RootViewController::setPictureQueueFactory(
        [] { return std::make_shared<shell::NetPictureQueue>(); });
    launchWithTheRealRoad();
    ASSERT_TRUE(
        pump([] { return CommonClass::getCommonDict().get("StartImgList").size() == 1; }, 60s));
    const core::Value list = CommonClass::getCommonDict().get("StartImgList");
    const core::Value& record = list[size_t(0)];
    EXPECT_EQ(record["fileName"].toString(), "Default-1@2x.png");
    EXPECT_EQ(record["StartImgUrl"].toString(), server->httpRoot() + "/pictures/start-1.jpg");
    EXPECT_EQ(CommonClass::getCommonDict().string("UILaunchImageFile"), "Default-1@2x.png");
    const auto path = CommonClass::getCusionFilePath("Default-1@2x.png");
    ASSERT_TRUE(path.has_value());
    std::ifstream in(*path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << "a JPEG as the stand-in serves it";
}

}  // namespace
}  // namespace shelltest
