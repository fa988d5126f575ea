// The query section in the client with its own pages, against the stand-in, in both
// orientations: its share button stands in the top bar while the section is shown, clear of
// every page; the pages' full-width buttons ("充值交费", "更多业务办理", "修改密码") take their
// frames and their whole width to the touch; the share button is out of the bar while the
// itemised bill, a hall's detail, a search result's page or the QR page is shown and while the
// search field is open, and back on a tab's page after a login, a logout or a change of user
// made over those pages; it leaves the bar with the section and shares from the bar.
#include "FakeScreens.h"
#include "LoginStandInFixture.h"

#include "places/PlacesScreens.h"
#include "places/halls/HallWlanDetailViewController.h"
#include "places/halls/HallWlanViewController.h"
#include "platform/core/Background.h"
#include "platform/ui/ScrollView.h"
#include "queries/QueriesScreens.h"
#include "shell/DetailBaseViewController.h"
#include "shell/query/QueryViewController.h"
#include "shell/search/SearchViewController.h"
#include "shell/start/RootDetailViewController.h"
#include "shell/ShellScreensRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using O = ui::InterfaceOrientation;

// The share button's place in the top bar.
ui::Rect sharePlace(O o) {
    return ui::isPortrait(o) ? ui::Rect(475, 20, 44, 44) : ui::Rect(728, 20, 44, 44);
}

// Whether a touch at the window point `at` reaches `v`.
bool reaches(const ui::ViewPtr& v, ui::Point at) {
    auto hit = ui::Application::shared().keyWindow()->hitTest(at);
    return hit && (hit == v || hit->isDescendantOf(*v));
}

class QuerySection : public LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        shell::ShellScreens::shared().sharePanel = [this] { return sharePanel; };
        shell::registerShellScreens();
        queries::registerScreens();
        places::registerScreens();
        ASSERT_NO_FATAL_FAILURE(launchToHome());
        ASSERT_NO_FATAL_FAILURE(serviceLogin("13800138000", "123456"));
        ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
        settle();
    }

    // Lets the requests and the background work end, answers the alerts they raised and lets
    // the animations end.
    void settle() {
        for (int round = 0; round < 5; ++round) {
            EXPECT_TRUE(pump(
                [this] {
                    const auto& loading = root()->loadingView_();
                    return dataflow::RequestData::inFlight() == 0 &&
                           core::background::running() == 0 && !(loading && loading->superview());
                },
                60s))
                << "requests or background work still on their way";
            ui::testing::finishAnimations();
            if (!ui::testing::dismissAlerts()) break;
        }
    }

    // Turns the screen to `o` (a turn to the orientation shown changes nothing).
    void turn(O o) {
        if (ui::Application::shared().statusBarOrientation() != o) {
            ASSERT_TRUE(ui::testing::rotate(o));
        }
        settle();
    }
    std::shared_ptr<shell::QueryViewController> menu() const {
        return std::dynamic_pointer_cast<shell::QueryViewController>(
            shell::ShellServices::shared().section(2));
    }
    void showSection(int section) {
        panel()->tabPressed(section);
        settle();
    }
    // Opens tab `tab` and takes away what its page laid over the whole client (a first-use
    // hint, the itemised bill's access check), as the user would close it.
    ui::ViewController::Ptr showTab(int tab) {
        const auto& top = root()->navigationContainer()->view();
        const std::vector<ui::ViewPtr> before = top->subviews();
        menu()->tabPressed(tab);
        settle();
        for (const auto& v : std::vector<ui::ViewPtr>(top->subviews()))
            if (std::find(before.begin(), before.end(), v) == before.end())
                v->removeFromSuperview();
        return menu()->currentViewController();
    }

    // The share button stands in the top bar at its place for `o`, shown, reachable, and
    // clear of the page's view.
    void expectShareInTheBar(O o, const ui::ViewController::Ptr& page) {
        const auto& share = menu()->sharedBt_();
        ASSERT_TRUE(share);
        EXPECT_EQ(share->superview(), root()->navigationContainer()->view());
        EXPECT_FALSE(share->isHidden());
        EXPECT_EQ(share->frameInWindow(), sharePlace(o));
        const ui::Point middle{sharePlace(o).midX(), sharePlace(o).midY()};
        auto hit = ui::Application::shared().keyWindow()->hitTest(middle);
        EXPECT_TRUE(reaches(share, middle)) << (hit ? ui::testing::describe(*hit) : "nothing");
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->view()->frameInWindow().intersects(share->frameInWindow()))
            << page->className() << " " << page->view()->frameInWindow();
    }

    std::shared_ptr<FakeSharePanel> sharePanel = std::make_shared<FakeSharePanel>();
};

// Each page's full-width button at its frame, 470 points wide, shown whole (the page scrolled
// to it where it scrolls) and reached by a touch at both ends and in the middle, while the
// share button stands in the bar.
TEST_F(QuerySection, PagesButtonsTakeTheirWholeWidthWithTheShareButtonInTheBar) {
    struct Case {
        int tab;
        const char* title;
        ui::Rect portrait, landscape;  // y 0: the button follows the page's list
    };
    const Case cases[] = {
        {8, "充值交费", {10, 783, 470, 44}, {10, 530, 470, 44}},
        {10, "更多业务办理", {4, 878, 470, 44}, {4, 603, 470, 44}},
        {11, "充值交费", {10, 0, 470, 44}, {10, 0, 470, 44}},
        {12, "修改密码", {10, 615, 470, 44}, {10, 615, 470, 44}},
    };
    showSection(2);
    for (O o : {O::LandscapeRight, O::Portrait}) {
        SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
        ASSERT_NO_FATAL_FAILURE(turn(o));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.title);
            auto page = showTab(c.tab);
            ASSERT_TRUE(page);
            auto button = ui::testing::findByText(c.title, page->view(), true);
            ASSERT_TRUE(button);
            ui::Rect frame = ui::isPortrait(o) ? c.portrait : c.landscape;
            if (frame.y() == 0) frame.origin.y = button->frame().y();
            EXPECT_EQ(button->frame(), frame);

            if (ui::testing::visiblePart(*button).height() < frame.height())
                if (auto scroller = std::dynamic_pointer_cast<ui::ScrollView>(page->view()))
                    scroller->setContentOffset(scroller->maxContentOffset());
            const ui::Rect whole = button->frameInWindow();
            ASSERT_EQ(ui::testing::visiblePart(*button), whole);
            for (double x : {whole.x() + 4, whole.midX(), whole.maxX() - 4})
                for (double y : {whole.y() + 4, whole.midY(), whole.maxY() - 4})
                    EXPECT_TRUE(reaches(button, {x, y})) << "at (" << x << ", " << y << ")";
            expectShareInTheBar(o, page);
        }
    }
}

// Every page of the section lies clear of the share button in the bar. The itemised bill hides
// it while it is shown, and so does a hall's detail page over the halls; each gives it back
// when it goes.
TEST_F(QuerySection, EveryPageLiesClearOfTheShareButtonAndThePagesOverTheSectionHideIt) {
    showSection(2);
    const auto& share = menu()->sharedBt_();
    for (O o : {O::LandscapeRight, O::Portrait}) {
        SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
        ASSERT_NO_FATAL_FAILURE(turn(o));
        for (int tab = 1; tab <= shell::QueryViewController::kTabCount; ++tab) {
            SCOPED_TRACE("tab " + std::to_string(tab));
            auto page = showTab(tab);
            ASSERT_TRUE(page);
            if (tab == 15) {
                EXPECT_TRUE(share->isHidden());
                EXPECT_FALSE(page->view()->frameInWindow().intersects(share->frameInWindow()));
                continue;
            }
            expectShareInTheBar(o, page);
        }
        // Back from the itemised bill, on the halls: a hall's detail hides it, its back button
        // gives it back.
        auto halls = std::dynamic_pointer_cast<places::HallWlanViewController>(showTab(6));
        ASSERT_TRUE(halls);
        EXPECT_FALSE(share->isHidden());
        ASSERT_TRUE(pump([&] { return !halls->keySearchArray().empty(); }, 60s));
        halls->openPlace(places::HallWlanViewController::kResultTable, 0);
        settle();
        ASSERT_TRUE(halls->detailPage());
        EXPECT_TRUE(share->isHidden());
        halls->detailPage()->backView();
        settle();
        expectShareInTheBar(o, halls);
    }
}

// A login, a logout (切换账号, then the login page closed) and a change of user drop the
// section's pages while a hall's detail or the itemised bill lies over the section, without
// their disappearance; back in the section, its tab's page shows the share button again.
TEST_F(QuerySection, ShareButtonComesBackAfterALoginALogoutOrAChangeOfUserOverAPage) {
    enum class Road { Login, Logout, ChangeOfUser };
    enum class Over { HallDetail, ItemisedBill };
    struct Case {
        const char* what;
        Road road;
        Over over;
    };
    // A guest cannot open the itemised bill: it asks for the login first.
    const Case cases[] = {
        {"login over a hall's detail", Road::Login, Over::HallDetail},
        {"logout over a hall's detail", Road::Logout, Over::HallDetail},
        {"logout over the itemised bill", Road::Logout, Over::ItemisedBill},
        {"change of user over a hall's detail", Road::ChangeOfUser, Over::HallDetail},
        {"change of user over the itemised bill", Road::ChangeOfUser, Over::ItemisedBill},
    };
    const auto signedIn = [this](const char* number, const char* password) {
        ASSERT_NO_FATAL_FAILURE(serviceLogin(number, password));
        ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
        settle();
    };
    const auto loggedOut = [this] {
        panel()->switchUser();
        settle();
        ASSERT_TRUE(pageShown());
    };
    const auto& share = menu()->sharedBt_();
    for (O o : {O::LandscapeRight, O::Portrait}) {
        SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
        ASSERT_NO_FATAL_FAILURE(turn(o));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.road == Road::Login && !CommonClass::isGuest()) {
                ASSERT_NO_FATAL_FAILURE(loggedOut());
                page()->backToMainView();
            } else if (c.road != Road::Login && CommonClass::isGuest()) {
                ASSERT_NO_FATAL_FAILURE(signedIn("13800138000", "123456"));
            }
            showSection(2);
            if (c.over == Over::HallDetail) {
                auto halls = std::dynamic_pointer_cast<places::HallWlanViewController>(showTab(6));
                ASSERT_TRUE(halls);
                // A page made afresh asks for the halls once the device's place is known.
                ASSERT_TRUE(pump([&] { return !halls->keySearchArray().empty(); }, 60s));
                halls->openPlace(places::HallWlanViewController::kResultTable, 0);
                settle();
                ASSERT_TRUE(halls->detailPage());
                ASSERT_TRUE(halls->detailPage()->view()->window());
            } else {
                ASSERT_TRUE(showTab(15));
            }
            EXPECT_TRUE(share->isHidden());

            switch (c.road) {
                case Road::Login:
                    ASSERT_NO_FATAL_FAILURE(signedIn("13800138000", "123456"));
                    break;
                case Road::Logout:
                    ASSERT_NO_FATAL_FAILURE(loggedOut());
                    page()->backToMainView();
                    settle();
                    break;
                case Road::ChangeOfUser:
                    ASSERT_NO_FATAL_FAILURE(loggedOut());
                    ASSERT_NO_FATAL_FAILURE(signedIn("13912345678", "135790"));
                    break;
            }
            showSection(2);
            const auto shown = menu()->currentViewController();
            ASSERT_TRUE(shown) << "the section opens a tab's page when it is shown";
            expectShareInTheBar(o, shown);
        }
    }
}

// The search field: open, typed into, with its results and with a result's page over the
// section, the share button is not in the bar beside it; the search closed, or the result's
// page gone with a change of section, it is back.
TEST_F(QuerySection, ShareButtonStaysOutOfTheSearchAndItsResultsPage) {
    for (O o : {O::LandscapeRight, O::Portrait}) {
        SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
        ASSERT_NO_FATAL_FAILURE(turn(o));
        showSection(2);
        const auto tab = showTab(8);
        const auto& share = menu()->sharedBt_();
        ASSERT_NO_FATAL_FAILURE(expectShareInTheBar(o, tab));

        ASSERT_TRUE(
            ui::testing::tap(ui::testing::findByTag(shell::RootViewController::kSearchButtonTag)));
        const auto search =
            std::dynamic_pointer_cast<shell::SearchViewController>(root()->searchViewContoller());
        ASSERT_TRUE(search);
        ASSERT_TRUE(root()->searchOpen());
        EXPECT_TRUE(share->isHidden()) << "the field open";
        search->inputFild()->setText("");
        ui::testing::typeText("夜间");
        EXPECT_EQ(search->inputFild()->text(), "夜间");
        EXPECT_TRUE(share->isHidden()) << "typed into";
        search->searchAction();
        settle();
        ASSERT_EQ(search->mode(), shell::SearchViewController::Mode::Results);
        ASSERT_FALSE(search->isHiddenResultWindow());
        EXPECT_TRUE(share->isHidden()) << "with its results";
        // Closed without choosing: back at once.
        root()->bgSwipeUp();
        settle();
        ASSERT_FALSE(root()->searchOpen());
        ASSERT_NO_FATAL_FAILURE(expectShareInTheBar(o, tab));

        // A business found opens its page over the section.
        ASSERT_TRUE(
            ui::testing::tap(ui::testing::findByTag(shell::RootViewController::kSearchButtonTag)));
        search->inputFild()->setText("夜间");
        search->searchAction();
        settle();
        ASSERT_EQ(search->mode(), shell::SearchViewController::Mode::Results);
        search->resultListTableView()->layoutIfNeeded();
        search->resultListTableView()->userSelectRow({1, 0});
        settle();
        const auto resultPage = root()->detailViewController()->controller()->view()->viewWithTag(
            shell::RootDetailViewController::kSearchDetailTag);
        ASSERT_TRUE(resultPage && resultPage->window());
        EXPECT_TRUE(share->isHidden()) << "a result's page";
        showSection(1);
        showSection(2);
        ASSERT_NO_FATAL_FAILURE(expectShareInTheBar(o, tab));
    }
}

// The QR page the share panel opens lies over the section's page area: the share button is
// not in the bar while it is open, and back when it goes.
TEST_F(QuerySection, ShareButtonStaysOutOfTheQrPage) {
    for (O o : {O::LandscapeRight, O::Portrait}) {
        SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
        ASSERT_NO_FATAL_FAILURE(turn(o));
        showSection(2);
        const auto tab = showTab(13);
        const auto& share = menu()->sharedBt_();
        ASSERT_NO_FATAL_FAILURE(expectShareInTheBar(o, tab));
        // As the share panel's QR row opens it.
        auto qr = std::dynamic_pointer_cast<shell::DetailBaseViewController>(
            shell::FeatureScreens::make("TwoDimensionCodeScannerViewController"));
        ASSERT_TRUE(qr);
        qr->enterFromFather(shell::ShellServices::shared().currentSection());
        settle();
        ASSERT_TRUE(qr->view()->window());
        EXPECT_TRUE(share->isHidden());
        qr->goBack();
        settle();
        ASSERT_NO_FATAL_FAILURE(expectShareInTheBar(o, tab));
    }
}

// The share button leaves the bar with the query section and comes back with it, at its place
// for the orientation turned to meanwhile; from the bar it shares with the shown page's code.
TEST_F(QuerySection, ShareButtonLeavesTheBarWithTheSectionAndSharesFromIt) {
    ASSERT_NO_FATAL_FAILURE(turn(O::LandscapeRight));
    showSection(2);
    const auto share = menu()->sharedBt_();
    ASSERT_TRUE(share);
    auto page = showTab(8);
    expectShareInTheBar(O::LandscapeRight, page);
    for (int other : {1, 3, 4, 6}) {
        SCOPED_TRACE("section " + std::to_string(other));
        showSection(other);
        EXPECT_EQ(share->superview(), nullptr);
        EXPECT_EQ(root()->sectionBarButton(), nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(turn(O::Portrait));
    showSection(2);
    expectShareInTheBar(O::Portrait, menu()->currentViewController());

    auto shown = std::dynamic_pointer_cast<shell::OverTimeViewController>(page);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(ui::testing::tap(share));
    EXPECT_EQ(sharePanel->codes, std::vector<int>{shown->busCode_()});
    EXPECT_EQ(CommonClass::getLocCommonDict().string("shareContent"),
              shell::QueryViewController::shareText("我的账单"));
}

}  // namespace
}  // namespace shelltest
