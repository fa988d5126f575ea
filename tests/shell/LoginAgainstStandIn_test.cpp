// The login road against the stand-in: a demo subscriber logs in through the login page,
// the side panel shows the signed-in state and the account figures, and logs out again.
#include "LoginStandInFixture.h"

namespace shelltest {
namespace {

using LoginAgainstStandIn = LoginStandInFixture;

TEST_F(LoginAgainstStandIn, ServicePasswordLoginShowsTheSignedInPanelWithItsFigures) {
    launchToHome();
    serviceLogin("13800138000", "123456");
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 15000ms));
    EXPECT_FALSE(pageShown());
    EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "1");
    auto p = panel();
    EXPECT_EQ(p->userPhoneNumber_()->text(), "13800138000");
    EXPECT_EQ(p->userName_()->text(), "张明");
    EXPECT_FALSE(p->dataView()->isHidden());
    EXPECT_EQ(p->remindView()->frame(), ui::Rect(0, 0, 250, 130));
    ASSERT_TRUE(pump([&] { return p->balanceIsLoad() == 2 && p->pointIsLoad() == 2; }, 15000ms));
    EXPECT_EQ(p->balanceTextLabel()->text(), "86.50");
    EXPECT_EQ(p->pointTextLabel()->text(), "3280");
}

TEST_F(LoginAgainstStandIn, LoginExpiresAfterTheIdleTimeWithASessionTimeOut) {
    launchToHome();
    serviceLogin("13800138000", "123456");
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 15000ms));
    pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);

    server->setLoginIdleTimeout(0ms);
    std::shared_ptr<DataStruct> expired;
    CommonClass::dataRequest(701, nullptr, [&](std::shared_ptr<DataStruct> r) { expired = r; });
    ASSERT_TRUE(pump([&] { return expired != nullptr; }, 15000ms));
    EXPECT_EQ(expired->intReturn(), -3);

    // The expired session is gone: the next request starts a new one, not signed in, which
    // does not expire.
    std::shared_ptr<DataStruct> next;
    CommonClass::dataRequest(701, nullptr, [&](std::shared_ptr<DataStruct> r) { next = r; });
    ASSERT_TRUE(pump([&] { return next != nullptr; }, 15000ms));
    EXPECT_NE(next->intReturn(), -3);
}

}  // namespace
}  // namespace shelltest
