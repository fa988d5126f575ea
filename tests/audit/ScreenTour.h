// The tour the audits take: the client launched against the stand-in in this process, its
// texts measured as the running client measures them, every subsystem's screens registered,
// and each screen built the way its openers show it (over the shown section, a points-mall page
// in a navigation container of its own, a full page entered from its section), brought to rest
// (its requests answered, its pictures come), looked at, and taken away again with what it laid
// over the window.
#pragma once

#include "app/AllScreens.h"
#include "DataFlow/RequestData.h"
#include "mall/frame/base/DetailViewController.h"
#include "mall/frame/base/MallOrderSuccessInput.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "platform/core/Background.h"
#include "platform/net/HttpClient.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "shell/DetailBaseViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/query/QueryViewController.h"
#include "tests/shell/LoginStandInFixture.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace audittest {

inline constexpr ui::InterfaceOrientation kOrientations[] = {
    ui::InterfaceOrientation::LandscapeRight, ui::InterfaceOrientation::Portrait};

inline std::string orientationName(ui::InterfaceOrientation o) {
    return ui::isPortrait(o) ? "portrait" : "landscape";
}

// The inputs some screens' openers hand over before showing them: demo ones, so that every
// part such a screen builds from its input is audited.
inline void giveDemoInput(const ui::ViewController::Ptr& screen) {
    if (auto in = std::dynamic_pointer_cast<mall::frame::MallOrderSuccessInput>(screen))
        in->setOrderSuccessDict({{"ordSeq", "DD2026121300017"},
                                 {"userScore", "4180"},
                                 {"hasSuccessRemind", "1"},
                                 {"successRemind", "<p>积分已扣除，请留意短信。</p>"},
                                 {"ishasremindSecond", "0"}});
}

// Whether `a` is drawn after (over) `b`; neither contains the other.
inline bool drawnAbove(const ui::View& a, const ui::View& b) {
    const auto chain = [](const ui::View& v) {
        std::vector<const ui::View*> out;
        for (const ui::View* p = &v; p; p = p->superview().get()) out.push_back(p);
        std::reverse(out.begin(), out.end());
        return out;
    };
    const auto ca = chain(a), cb = chain(b);
    size_t i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
    if (i == 0 || i >= ca.size() || i >= cb.size()) return false;
    const auto& siblings = ca[i - 1]->subviews();
    const auto index = [&](const ui::View* v) {
        return std::find_if(siblings.begin(), siblings.end(),
                            [v](const ui::ViewPtr& s) { return s.get() == v; }) -
               siblings.begin();
    };
    return index(ca[i]) > index(cb[i]);
}

class ScreenTour : public shelltest::LoginStandInFixture {
  protected:
    void SetUp() override {
        // Texts are laid out as the running client lays them out, in the faces it draws (on
        // the main loop's thread, as the toolkit's calls are), so that where a text's glyphs
        // lie is where the client draws them.
        core::RunLoop::main();
        render::PangoTextMetrics::install();
        LoginStandInFixture::SetUp();
        app::registerAllScreens();
        ASSERT_NO_FATAL_FAILURE(launchToHome());
    }
    void TearDown() override {
        LoginStandInFixture::TearDown();
        ui::TextMetrics::setCurrent(nullptr);
    }

    // A demo subscriber logs in through the login page.
    void logIn() {
        ASSERT_NO_FATAL_FAILURE(serviceLogin("13800138000", "123456"));
        ASSERT_TRUE(
            pump([] { return !dataflow::CommonClass::isGuest(); }, std::chrono::seconds(60)));
        settle();
    }

    // How far ahead the main loop's one-shot timers are waited for: a step a screen defers by a
    // moment runs before the screen is read; a delayed action (the login page's title that
    // changes after seconds) does not.
    static constexpr std::chrono::milliseconds kSoon{50};

    // Whether the client is at rest: no request or download on its way, no work on a worker,
    // no picture shown still on its way, and nothing posted or due within kSoon on the main
    // loop. The cheap questions first: the pictures' are asked of every view.
    static bool atRest() {
        auto& loop = core::RunLoop::main();
        if (dataflow::RequestData::inFlight() != 0 || net::HttpClient::runningEverywhere() != 0 ||
            core::background::running() != 0 || ui::View::pendingAnimationCount() != 0 ||
            loop.timeUntilNextTimer().count() == 0 || loop.oneShotTimersDueWithin(kSoon) != 0)
            return false;
        return !picturesOnTheirWay();
    }

    // What keeps the client from rest, in words; empty at rest.
    static std::string whatHolds() {
        std::vector<std::string> held;
        const auto count = [&](std::size_t n, const std::string& what) {
            if (n != 0) held.push_back(std::to_string(n) + " " + what);
        };
        auto& loop = core::RunLoop::main();
        count(dataflow::RequestData::inFlight(), "request(s) on their way");
        count(net::HttpClient::runningEverywhere(), "download(s) or mall request(s) on their way");
        count(core::background::running(), "piece(s) of work on a worker");
        count(ui::View::pendingAnimationCount(), "animation(s)");
        if (loop.timeUntilNextTimer().count() == 0) held.push_back("a task or timer due now");
        count(loop.oneShotTimersDueWithin(kSoon),
              "timer(s) due within " + std::to_string(kSoon.count()) + " ms");
        if (picturesOnTheirWay()) held.push_back("a picture on its way");
        std::string out;
        for (const auto& h : held) out += (out.empty() ? "" : ", ") + h;
        return out;
    }

    // Whether a picture shown is still on its way. The view found loading last is asked first:
    // while its picture comes, the window's views need not all be asked again.
    static bool picturesOnTheirWay() {
        static std::weak_ptr<ui::View> last;
        if (auto v = last.lock(); v && ui::RemoteImage::isLoading(*v)) return true;
        auto loading =
            ui::testing::find([](const ui::View& v) { return ui::RemoteImage::isLoading(v); });
        last = loading;
        return loading != nullptr;
    }

    // How long a screen may take to come to rest, each time it is asked to.
    static constexpr std::chrono::milliseconds kRestBound{10000};
    std::chrono::milliseconds restBound = kRestBound;

    // Lets the client come to rest, answers the alerts it raised, and lets the animations end.
    // A screen that does not come to rest within the bound fails the audit, which names what
    // held it: what is read of a screen on its way is no finding about the screen.
    void settle() {
        bool rested = false;
        for (int round = 0; round < 5 && !rested; ++round) {
            if (!pump(atRest, restBound)) break;
            ui::testing::finishAnimations();
            rested = !ui::testing::dismissAlerts() && atRest();
        }
        if (!rested) {
            const std::string held = whatHolds();
            ADD_FAILURE() << "the client did not come to rest within " << restBound.count()
                          << " ms: " << (held.empty() ? "an alert came after each answer" : held);
        }
        dataflow::CommonClass::disappearLoading();
        ui::testing::finishAnimations();
    }

    void turn(ui::InterfaceOrientation o) {
        ui::testing::rotate(o);
        settle();
    }

    // The views at the window's level and the level below it (the navigation container's).
    static std::vector<ui::ViewPtr> topLevel() {
        std::vector<ui::ViewPtr> out;
        for (const auto& v : ui::Application::shared().keyWindow()->subviews()) {
            out.push_back(v);
            for (const auto& w : v->subviews()) out.push_back(w);
        }
        return out;
    }

    // The views at the top levels now that were not there `before` (what a screen laid over
    // the client: a first-use hint, a sheet).
    static std::vector<ui::ViewPtr> laidOver(const std::vector<ui::ViewPtr>& before,
                                             const ui::ViewPtr& besides = nullptr) {
        std::vector<ui::ViewPtr> out;
        for (const auto& v : topLevel())
            if (v != besides && std::find(before.begin(), before.end(), v) == before.end())
                out.push_back(v);
        return out;
    }

    // Opens the login page from the side panel in `o` (its first-use guide let go), lets
    // `look` at it with what it laid over the client, and closes it again.
    void showLoginPage(ui::InterfaceOrientation o,
                       const std::function<void(const std::vector<ui::ViewPtr>&)>& look) {
        turn(o);
        const auto before = topLevel();
        panel()->goLoginView(-1);
        settle();
        ASSERT_TRUE(pageShown());
        // The first-use guide lies over the whole page until it is tapped away.
        if (ui::testing::findByTag(shell::LoginViewController::kGuideTag)) {
            page()->viewControlPressed();
            settle();
        }
        look(laidOver(before, page()->view()));
        page()->backToMainView();
        settle();
    }

    // Opens the section of the side panel's tab `tab`, as a tap on it does; its controller as
    // `Section`, null when the panel or the section is missing or of another class.
    template <typename Section>
    std::shared_ptr<Section> openSection(int tab) {
        if (!panel()) return nullptr;
        panel()->tabPressed(tab);
        settle();
        return std::dynamic_pointer_cast<Section>(shell::ShellServices::shared().section(tab));
    }

    // Shows each of the query section's pages in `o` where the user meets them, inside the
    // section, and lets `look` at it (`before`: the top levels before the page was shown);
    // what the page laid over the client (an access dialog) goes with it afterwards.
    void showQueryTabs(ui::InterfaceOrientation o,
                       const std::function<void(int tab, const ui::ViewController::Ptr& page,
                                                const std::vector<ui::ViewPtr>& before)>& look) {
        turn(o);
        auto query = openSection<shell::QueryViewController>(2);
        ASSERT_TRUE(query);
        for (int tab = 1; tab <= shell::QueryViewController::kTabCount; ++tab) {
            SCOPED_TRACE("tab " + std::to_string(tab));
            const auto before = topLevel();
            query->tabPressed(tab);
            settle();
            auto page = query->currentViewController();
            ASSERT_TRUE(page);
            look(tab, page, before);
            for (const auto& v : laidOver(before)) v->removeFromSuperview();
        }
    }

    // What the tour hands the audit of a shown screen: the screen and what it laid over the
    // client.
    using Look = std::function<void(const ui::ViewController::Ptr& screen,
                                    const std::vector<ui::ViewPtr>& overlays)>;

    // Builds the feature screen `name` the way its openers show it, over the shown section,
    // lets `look` at it, and takes it away again.
    void showFeatureScreen(const std::string& name, ui::InterfaceOrientation o, const Look& look) {
        turn(o);
        const std::vector<ui::ViewPtr> before = topLevel();
        auto parent = shell::ShellServices::shared().currentSection();
        ASSERT_TRUE(parent) << name;
        auto screen = shell::FeatureScreens::make(name);
        ASSERT_TRUE(screen) << name;
        giveDemoInput(screen);
        // A points-mall page lives in the mall section's own navigation container (bar
        // hidden), as the mall frame shows it; it hides the bar of the navigation it is in,
        // which must not be the client's.
        auto clientNav = std::dynamic_pointer_cast<ui::NavigationController>(
            ui::Application::shared().keyWindow()->rootViewController());
        ASSERT_TRUE(clientNav);
        const bool barHidden = clientNav->isNavigationBarHidden();
        ui::ViewController::Ptr hosted = screen;
        if (std::dynamic_pointer_cast<mall::frame::ROZavuHDBaseViewController>(screen)) {
            auto nav = ui::NavigationController::create(screen);
            nav->setNavigationBarHidden(true);
            nav->view()->setFrame(
                mall::frame::DetailViewController::layoutTable().find("navigation")->frameFor(o));
            hosted = nav;
        }
        auto detail = std::dynamic_pointer_cast<shell::DetailBaseViewController>(screen);
        if (detail) {
            detail->enterFromFather(parent);
        } else {
            parent->addChildViewController(hosted);
            parent->view()->addSubview(hosted->view());
            hosted->beginAppearance(true, false);
            hosted->endAppearance(false);
        }
        settle();
        look(screen, laidOver(before, screen->view()));
        if (detail) {
            detail->goBack();
        } else {
            hosted->beginAppearance(false, false);
            hosted->endAppearance(false);
            hosted->removeFromParentViewController();
            hosted->view()->removeFromSuperview();
        }
        while (screen->presentedViewController()) screen->dismissModal(false);
        settle();
        // The client's bar (and so every later page's place below it) is left as it was.
        EXPECT_EQ(clientNav->isNavigationBarHidden(), barHidden) << name;
        // What the screen left over the window (overlays, sheets) goes with it.
        for (const auto& v : laidOver(before)) v->removeFromSuperview();
    }
};

}  // namespace audittest
