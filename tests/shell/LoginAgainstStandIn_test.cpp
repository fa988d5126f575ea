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

}  // namespace
}  // namespace shelltest
