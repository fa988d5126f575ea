// The first start through the real request road against the stand-in in this process, the
// server slow to answer: after the data-traffic notice ("知道了") the new-version guide comes,
// its "立即体验" within reach, and no alert.
#include "ShellFixture.h"
#include "StandInAnswers.h"
#include "tests/shell/ShellStandIn.h"

#include "DataFlow/RequestData.h"
#include "standin/Server.h"

namespace shelltest {
namespace {

class StartNoticeAgainstStandIn : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
    }
    void TearDown() override {
        // Requests still running finish before the server and the home go.
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        ShellFixture::TearDown();
        server->stop();
    }
    std::unique_ptr<testsupport::StandIn> server;
};

TEST_F(StartNoticeAgainstStandIn, SlowCacheInformationAndClientStartEndInTheGuide) {
    standin::Override cache;
    cache.delay = 1500ms;
    server->setOverride("55", cache);
    standin::Override start;
    start.body = startAnswer("2");
    start.delay = 1500ms;
    server->setOverride("1", start);
    delegate = std::make_shared<shell::AppDelegate>();
    delegate->didFinishLaunchingWithOptions();

    auto notice = waitForAlert();
    ASSERT_TRUE(notice);
    ASSERT_EQ(notice->tag(), shell::RootViewController::kAlertFirstRun);
    ui::testing::answerAlert(0);
    ASSERT_TRUE(pump([] { return guideWithinReach() || ui::testing::topAlert() != nullptr; }));
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
    EXPECT_TRUE(guideWithinReach());
    std::vector<std::string> codes;
    for (const auto& r : server->received()) codes.push_back(r.header("Code"));
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], "55");
    EXPECT_EQ(codes[1], "1");
}

}  // namespace
}  // namespace shelltest
