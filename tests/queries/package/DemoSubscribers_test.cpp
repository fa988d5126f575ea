// The stand-in's demo subscribers as a new user meets them: signed in, each has a brand of this
// operator, a recharge summary and subscribed services; the catalogue's products each have
// their own detail text.
#include "queries/package/M3UserBussinessViewController.h"
#include "queries/pay/PayViewController.h"

#include "DataFlow/RequestData.h"
#include "tests/shell/LoginStandInFixture.h"

namespace {

using namespace std::chrono_literals;
using dataflow::CommonClass;

struct Subscriber {
    const char* number;
    const char* password;
};

class DemoSubscribers : public shelltest::LoginStandInFixture,
                        public ::testing::WithParamInterface<Subscriber> {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        launchToHome();
        serviceLogin(GetParam().number, GetParam().password);
        ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
        idle();
    }
    bool idle() {
        return pump([] { return dataflow::RequestData::inFlight() == 0; }, 60s);
    }
};

TEST_P(DemoSubscribers, HaveABrandARechargeSummaryAndSubscribedServices) {
    const std::string brand = CommonClass::getLocCommonDict().string("B003-2");
    EXPECT_TRUE(brand == "恒星通" || brand == "四方行" || brand == "律动空间") << brand;

    auto pay = std::make_shared<queries::PayViewController>();
    pay->view()->setFrame({0, 0, 774, 748});
    pay->viewWillAppear(false);
    ASSERT_TRUE(pump([&] { return pay->isOKForRequest_(); }, 60s));
    EXPECT_NE(pay->payTypeLabel()->text(), "--");
    EXPECT_NE(pay->payAmountLabel()->text(), "--");
    EXPECT_EQ(ui::testing::topAlert(), nullptr);

    auto services = std::make_shared<queries::package::M3UserBussinessViewController>();
    services->view();
    services->viewWillAppear(false);
    ASSERT_TRUE(pump([&] { return services->isLoadingData() == 1; }, 60s));
    size_t rows = 0;
    for (int tab = 1; tab <= 4; ++tab) rows += services->tabRows(tab).size();
    EXPECT_GE(rows, 2u);
    idle();
}

// 13600136001 stays the subscriber whose account queries are refused (the failure paths).
INSTANTIATE_TEST_SUITE_P(StandIn, DemoSubscribers,
                         ::testing::Values(Subscriber{"13800138000", "123456"},
                                           Subscriber{"13912345678", "135790"},
                                           Subscriber{"13600136000", "246810"}));

}  // namespace
