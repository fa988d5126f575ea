// The stand-in's demo subscribers as a new user meets them: signed in, each has a brand of this
// operator, a recharge summary and subscribed services, payments in the months the payment
// history shows and every row of the account page; the side panel's VIP mark agrees with the
// account page's card.
#include "queries/bills/M3PayHistoryViewController.h"
#include "queries/bills/MyInfoViewController.h"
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
    const char* name;
    bool vip;  // the account page's card
};

void PrintTo(const Subscriber& s, std::ostream* out) {
    *out << s.number;
}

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

// The payment history lists payments of the last six months, each channel named; the account
// page fills its card and its six rows, and the side panel marks a VIP as the card does.
TEST_P(DemoSubscribers, HavePaymentsAndEveryAccountRow) {
    auto history = std::make_shared<queries::M3PayHistoryViewController>();
    history->view();
    history->viewWillAppear(false);
    ASSERT_TRUE(pump([&] { return history->isFirstLoading() == 1; }, 60s));
    EXPECT_TRUE(history->noDataView() == nullptr) << "the no-payment page";
    ASSERT_FALSE(history->shownPayments().empty());
    for (const auto& payment : history->shownPayments()) {
        EXPECT_NE(payment.channel, "其他") << payment.date;
        EXPECT_EQ(payment.time.size(), 8u) << payment.date;
    }

    auto account = std::make_shared<queries::MyInfoViewController>();
    account->view();
    account->viewWillAppear(false);
    ASSERT_TRUE(pump([&] { return account->isFirstLoading() == 1; }, 60s));
    EXPECT_EQ(account->userName_()->text(), GetParam().name);
    // Home location, joining date, telephone, e-mail, address, postcode.
    for (int row = 5; row <= 10; ++row) {
        ASSERT_TRUE(account->rowValue(row)) << row;
        EXPECT_FALSE(account->rowValue(row)->text().empty()) << row;
    }
    EXPECT_EQ(account->rowValue(6)->text().size(), 10u) << "the joining date";
    EXPECT_EQ(account->isVIP_(), GetParam().vip);
    EXPECT_EQ(account->vipBackgroundView_()->isHidden(), !GetParam().vip);
    if (GetParam().vip) {
        EXPECT_FALSE(account->VIPType_()->text().empty());
        EXPECT_FALSE(account->VIPcardNumber()->text().empty());
        EXPECT_FALSE(account->VIPFreeTimes()->text().empty());
    }
    ASSERT_TRUE(idle());
    EXPECT_EQ(panel()->VIPIconImage_()->isHidden(), !GetParam().vip);
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
}

// 13600136001 stays the subscriber whose account queries are refused (the failure paths).
// Between them the three show both account cards.
INSTANTIATE_TEST_SUITE_P(StandIn, DemoSubscribers,
                         ::testing::Values(Subscriber{"13800138000", "123456", "张明", false},
                                           Subscriber{"13912345678", "135790", "李华", true},
                                           Subscriber{"13600136000", "246810", "王芳", true}));

}  // namespace
