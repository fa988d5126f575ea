// The web view with its recording engine: navigation decisions by the delegate, load events,
// history, and script results routed back to the caller.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Testing.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewRecordingEngine.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/EnginePreparerProbe.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

// A screen that takes its own schemes out of the page's navigations, as the bridge pages do:
// a "mobilefunc:" address is answered through a script and refused; everything else loads.
class BridgeScreen : public WebViewDelegate {
  public:
    bool webViewShouldStartLoad(WebView& view, const std::string& url,
                                WebNavigationType type) override {
        asked.push_back(url);
        types.push_back(type);
        if (url.rfind("mobilefunc:", 0) != 0) return true;
        view.evaluateScript("mobileInvoke('{\"RESULT\":\"ok\"}');",
                            [this](const std::string& r) { answers.push_back(r); });
        return false;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& view) override {
        events.push_back("finish");
        view.evaluateScript("document.title",
                            [this](const std::string& r) { titles.push_back(r); });
    }
    void webViewDidFailLoad(WebView&, const std::string& error) override {
        events.push_back("fail " + error);
    }

    std::vector<std::string> asked;
    std::vector<WebNavigationType> types;
    std::vector<std::string> events;
    std::vector<std::string> answers;
    std::vector<std::string> titles;
};

class WebViewTest : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = View::make<WebView>(Rect{35, 100, 700, 579});
        window->addSubview(view);
        screen = std::make_shared<BridgeScreen>();
        view->setDelegate(screen);
        engine = WebViewRecordingEngine::of(*view);
        ASSERT_NE(engine, nullptr);
    }
    void settle() {
        for (int i = 0; i < 5; ++i) core::RunLoop::main().runOnce();
    }

    std::shared_ptr<WebView> view;
    std::shared_ptr<BridgeScreen> screen;
    WebViewRecordingEngine* engine = nullptr;
};

TEST_F(WebViewTest, LoadAsksTheDelegateOnALaterTurnThenStartsAndFinishes) {
    view->loadURL("http://localhost:8080/pages/zone.html");
    ASSERT_EQ(engine->loads().size(), 1u);
    EXPECT_FALSE(engine->loads()[0].html);
    EXPECT_TRUE(screen->asked.empty());  // not inside loadURL

    settle();
    EXPECT_EQ(screen->asked, (std::vector<std::string>{"http://localhost:8080/pages/zone.html"}));
    EXPECT_EQ(screen->types.at(0), WebNavigationType::Other);
    EXPECT_EQ(screen->events, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(view->url(), "http://localhost:8080/pages/zone.html");

    engine->setScriptResult("document.title", "特色专区");
    engine->finishLoad();
    settle();
    EXPECT_EQ(screen->events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(screen->titles, (std::vector<std::string>{"特色专区"}));
    EXPECT_FALSE(view->isLoading());
}

TEST_F(WebViewTest, DelegateDecidesEveryNavigationOfThePage) {
    view->loadHTMLString("<p>body</p>", "");
    settle();
    engine->finishLoad();
    struct Case {
        std::string url;
        bool allowed;
    };
    for (const Case& c : {Case{"mobilefunc:%7B%22CODE%22%3A1%3A%22a%22%7D", false},
                          Case{"http://localhost:8080/pages/faq.html", true},
                          Case{"movablemobile:type%3A1,code%3A103", true}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(engine->navigate(c.url), c.allowed);
        EXPECT_EQ(engine->decisions().back().allowed, c.allowed);
        EXPECT_EQ(screen->types.back(), WebNavigationType::LinkClicked);
    }
    // The HTML text was loaded without a base: its navigation is "about:blank".
    EXPECT_EQ(engine->decisions().front().url, "about:blank");
    // A refused navigation neither loaded nor entered the history.
    EXPECT_EQ(view->url(), "movablemobile:type%3A1,code%3A103");
    view->goBack();
    EXPECT_EQ(view->url(), "http://localhost:8080/pages/faq.html");
    view->goBack();
    EXPECT_EQ(view->url(), "about:blank");
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());
}

// A load the host asks for and the delegate refuses ends in its failure, so that whoever
// waits for its end (a busy frame) is told; the page's own refused navigations (the bridge's
// messages) are no load of the host's and end nothing.
TEST_F(WebViewTest, ALoadOfTheHostThatTheDelegateRefusesEndsInItsFailure) {
    view->loadHTMLString("<p>body</p>", "");
    settle();
    engine->finishLoad();
    settle();
    ASSERT_EQ(screen->events, (std::vector<std::string>{"start", "finish"}));

    EXPECT_FALSE(engine->navigate("mobilefunc:%7B%22CODE%22%3A1%7D"));
    settle();
    EXPECT_EQ(screen->events.size(), 2u);

    view->loadURL("mobilefunc:%7B%22CODE%22%3A2%7D");
    EXPECT_EQ(screen->events.size(), 2u);  // not inside the load itself
    settle();
    EXPECT_EQ(screen->events.back(), std::string("fail ") + WebView::kRefusedError);
    EXPECT_EQ(screen->events.size(), 3u);
    // The page shown stays, loaded.
    EXPECT_EQ(view->loadState(), WebView::LoadState::Loaded);
    EXPECT_EQ(view->url(), "about:blank");
}

TEST_F(WebViewTest, ScriptResultsComeBackToTheirCallersInOrder) {
    engine->setScriptHandler([](const std::string& script) {
        return script.find("viewport") != std::string::npos ? "" : "42";
    });
    engine->setScriptResult("mobileInvoke('{\"RESULT\":\"ok\"}');", "answered");
    std::vector<std::string> results;
    view->evaluateScript("probeValue", [&](const std::string& r) { results.push_back("a " + r); });
    view->evaluateScript("document.getElementsByName(\"viewport\")[0].content = \"width=700\"",
                         [&](const std::string& r) { results.push_back("b " + r); });
    EXPECT_TRUE(results.empty());  // results arrive on a later turn
    EXPECT_FALSE(engine->navigate("mobilefunc:%7B%22CODE%22%3A3%3Ax%7D"));
    settle();
    EXPECT_EQ(results, (std::vector<std::string>{"a 42", "b "}));
    EXPECT_EQ(screen->answers, (std::vector<std::string>{"answered"}));
    EXPECT_EQ(engine->scripts().size(), 3u);
}

TEST_F(WebViewTest, LoadsRecordWhetherThePagesOwnScriptsMayRunWhileHostScriptsAnswer) {
    engine->setScriptResult("document.title", "原标题");
    EXPECT_TRUE(view->pageScriptsEnabled());
    view->loadHTMLString("<title>原标题</title><script>document.title='x'</script>");
    view->setPageScriptsEnabled(false);
    view->loadURL("http://localhost/pages/probe.html");
    std::string title;
    view->evaluateScript("document.title", [&](const std::string& r) { title = r; });
    settle();
    ASSERT_EQ(engine->loads().size(), 2u);
    EXPECT_TRUE(engine->loads()[0].pageScripts);
    EXPECT_FALSE(engine->loads()[1].pageScripts);
    EXPECT_EQ(title, "原标题");
}

TEST_F(WebViewTest, NothingReachesADelegateOrCallerAfterTheViewHasGone) {
    bool called = false;
    view->loadURL("http://localhost:8080/pages/faq.html");
    view->evaluateScript("1", [&](const std::string&) { called = true; });
    view->removeFromSuperview();
    view.reset();
    settle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(screen->asked.empty());
}

TEST_F(WebViewTest, FailedLoadAndSelfFinishingLoadsReachTheDelegate) {
    view->loadURL("http://localhost:8080/pages/missing.html");
    settle();
    engine->failLoad("HTTP 404");
    EXPECT_EQ(screen->events, (std::vector<std::string>{"start", "fail HTTP 404"}));

    engine->setFinishesLoads(true);
    view->reload();
    settle();
    EXPECT_EQ(screen->types.back(), WebNavigationType::Reload);
    EXPECT_EQ(screen->events.back(), "finish");
}

TEST_F(WebViewTest, PreparingTheEngineRunsItsPreparerOnceAndNothingWithoutOne) {
    WebView::prepareEngine();  // headless: no preparer, nothing happens
    {
        testsupport::EnginePreparerProbe probe;
        WebView::prepareEngine();
        WebView::prepareEngine();
        EXPECT_EQ(probe.runs(), 1);
    }
    // A preparer installed afresh (a new window) readies its engine once more.
    testsupport::EnginePreparerProbe again;
    WebView::prepareEngine();
    EXPECT_EQ(again.runs(), 1);
}

TEST_F(WebViewTest, ViewsWaitingForTheEngineAreMadeOnTheTurnsAfterItIsReady) {
    int made = 0;
    const auto makeOne = [&] { ++made; };
    WebView::whenEngineReady(makeOne);  // headless: ready at once
    EXPECT_EQ(made, 1);
    {
        testsupport::EnginePreparerProbe probe;
        EXPECT_FALSE(WebView::isEngineReady());
        WebView::whenEngineReady(makeOne);
        WebView::whenEngineReady(makeOne);
        EXPECT_EQ(probe.runs(), 1);  // readied once for both
        settle();
        EXPECT_EQ(made, 1);  // the engine still loads: nothing waits on the main thread
        probe.reportReady();
        EXPECT_EQ(made, 1);  // not inside the report: each on a turn of its own
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return made == 3; }, 60s));
        WebView::whenEngineReady(makeOne);  // ready now: at once
        EXPECT_EQ(made, 4);
        EXPECT_EQ(probe.runs(), 1);
    }
    // A preparer that goes before it reported (its window closed) lets what waited run.
    {
        testsupport::EnginePreparerProbe probe;
        WebView::whenEngineReady(makeOne);
    }
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return made == 5; }, 60s));
    // A new preparer while views wait readies the engine for them.
    testsupport::EnginePreparerProbe first;
    WebView::whenEngineReady(makeOne);
    testsupport::EnginePreparerProbe second;
    EXPECT_EQ(second.runs(), 1);
    second.reportReady();
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return made == 6; }, 60s));
}

// The running client's view factory in small: a view made before the engine is ready waits
// for it (it never loads the engine itself), one made after gets the engine at once.
class WaitingFactory {
  public:
    WaitingFactory() {
        WebView::setEngineFactory([this](WebView& view) -> std::unique_ptr<WebViewEngine> {
            if (!WebView::isEngineReady()) return WebView::pendingEngine(view);
            ++made;
            return std::make_unique<WebViewRecordingEngine>(view);
        });
    }
    ~WaitingFactory() { WebView::setEngineFactory(nullptr); }
    int made = 0;
};

TEST_F(WebViewTest, AViewMadeBeforeTheEngineIsReadyHoldsItsLatestLoadUntilTheEngineComes) {
    testsupport::EnginePreparerProbe probe;
    WaitingFactory factory;
    auto page = View::make<WebView>(Rect{35, 100, 700, 579});
    window->addSubview(page);
    page->setDelegate(screen);
    EXPECT_EQ(WebViewRecordingEngine::of(*page), nullptr);
    EXPECT_EQ(probe.runs(), 1);  // the view readied the engine
    page->loadURL("http://pages.example/first.html");
    page->loadURL("http://pages.example/second.html");
    std::string answer = "none";
    page->evaluateScript("document.title", [&](const std::string& r) { answer = r; });
    settle();
    EXPECT_EQ(page->loadState(), WebView::LoadState::Loading);
    EXPECT_TRUE(page->isLoading());
    EXPECT_TRUE(screen->events.empty());
    EXPECT_EQ(answer, "");  // no page to run it in
    EXPECT_EQ(factory.made, 0);

    probe.reportReady();
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return WebViewRecordingEngine::of(*page) != nullptr; }, 60s));
    auto* real = WebViewRecordingEngine::of(*page);
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return !real->loads().empty(); }, 60s));
    ASSERT_EQ(real->loads().size(), 1u);
    EXPECT_EQ(real->loads()[0].url, "http://pages.example/second.html");
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return real->isLoading(); }, 60s));
    real->finishLoad();
    EXPECT_EQ(screen->events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(page->loadState(), WebView::LoadState::Loaded);
}

TEST_F(WebViewTest, AnEngineThatCannotBeMadeFailsTheHeldLoadsAndALaterScreenTriesAgain) {
    testsupport::EnginePreparerProbe probe;
    WaitingFactory factory;
    int made = 0;
    WebView::whenEngineReady([&] { ++made; });
    auto page = View::make<WebView>(Rect{35, 100, 700, 579});
    window->addSubview(page);
    page->setDelegate(screen);
    page->loadHTMLString("<p>offer</p>");
    EXPECT_EQ(probe.runs(), 1);

    probe.reportFailure();
    const std::string failed = std::string("fail ") + WebView::kEngineUnavailable;
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return made == 1 && !screen->events.empty(); }, 60s));
    EXPECT_EQ(screen->events, std::vector<std::string>{failed});
    EXPECT_EQ(page->loadState(), WebView::LoadState::Failed);
    ASSERT_NE(testing::topAlert(), nullptr);
    EXPECT_EQ(testing::topAlert()->message(), WebView::kEngineUnavailableMessage);
    EXPECT_TRUE(testing::answerAlert(0));

    // A view's own loads do not try again (they would without end); a second view's load
    // fails as well, with one alert.
    page->loadURL("http://pages.example/again.html");
    auto other = View::make<WebView>(Rect{0, 0, 100, 100});
    auto watcher = std::make_shared<BridgeScreen>();
    other->setDelegate(watcher);
    other->loadURL("http://pages.example/other.html");
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return screen->events.size() == 2 && watcher->events.size() == 1; }, 60s));
    EXPECT_EQ(screen->events.back(), failed);
    EXPECT_EQ(watcher->events.back(), failed);
    EXPECT_EQ(probe.runs(), 1);
    ASSERT_NE(testing::topAlert(), nullptr);
    EXPECT_TRUE(testing::answerAlert(0));
    EXPECT_EQ(testing::topAlert(), nullptr);

    // A later screen readies the engine again; once ready, the views made meanwhile get it.
    WebView::prepareEngine();
    EXPECT_EQ(probe.runs(), 2);
    page->loadURL("http://pages.example/third.html");
    probe.reportReady();
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return WebViewRecordingEngine::of(*page) != nullptr; }, 60s));
    auto* real = WebViewRecordingEngine::of(*page);
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return !real->loads().empty(); }, 60s));
    EXPECT_EQ(real->loads().back().url, "http://pages.example/third.html");
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Counts the page's size changes reported after a load.
class SizeWatcher : public WebViewDelegate {
  public:
    void webViewDidFinishLoad(WebView& view) override { fitAtFinish = view.sizeThatFits({}); }
    void webViewPageSizeDidChange(WebView& view) override {
        changes.push_back(view.sizeThatFits({}));
    }
    Size fitAtFinish;
    std::vector<Size> changes;
};

// The page's own size once it has loaded: measured before the finished load is reported, and
// reported again when the loaded page grows; before that the view answers its own size.
TEST_F(WebViewTest, SizeThatFitsIsThePagesSizeOnceLoadedAndFollowsItsGrowth) {
    auto watcher = std::make_shared<SizeWatcher>();
    view->setDelegate(watcher);
    struct Step {
        const char* what;
        std::function<void()> act;
        Size fits;
        WebView::LoadState state;
        size_t changes;
    };
    const std::vector<Step> steps{
        {"before any load", [] {}, {700, 579}, WebView::LoadState::None, 0},
        {"loading, size not yet measured",
         [&] {
             view->loadHTMLString("<p>正文</p>");
             settle();
             engine->setPageSize({700, 480});
         },
         {700, 579},
         WebView::LoadState::Loading,
         0},
        {"loaded", [&] { engine->finishLoad(); }, {700, 480}, WebView::LoadState::Loaded, 0},
        {"the loaded page grows",
         [&] {
             engine->setPageSize({700, 1320});
         },
         {700, 1320},
         WebView::LoadState::Loaded,
         1},
        {"the same size again",
         [&] {
             engine->setPageSize({700, 1320});
         },
         {700, 1320},
         WebView::LoadState::Loaded,
         1},
        {"a failed load keeps the page shown",
         [&] {
             engine->navigate("http://localhost:8080/missing.html");
             engine->failLoad();
         },
         {700, 1320},
         WebView::LoadState::Failed,
         1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(view->sizeThatFits({700, 0}), s.fits);
        EXPECT_EQ(view->loadState(), s.state);
        EXPECT_EQ(watcher->changes.size(), s.changes);
    }
    // A load counts as loading from the moment it is asked for; one the delegate refuses
    // leaves the view where it stood.
    view->setDelegate(screen);
    view->loadURL("mobilefunc:x");
    EXPECT_EQ(view->loadState(), WebView::LoadState::Loading);
    settle();
    EXPECT_EQ(view->loadState(), WebView::LoadState::Failed);
    // The finished load was reported with the page's size already known.
    EXPECT_EQ(watcher->fitAtFinish, Size(700, 480));
    EXPECT_EQ(watcher->changes.front(), Size(700, 1320));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A tap reaches the page wherever the page shows: through the view tree, at the page's own
// point (a scrolled holder shifts it), and not where an ancestor cuts it off (a rounded corner
// included) or a view drawn over it takes the tap.
TEST_F(WebViewTest, TapsReachThePageWhereItShows) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Point tap;                    // window point
        std::optional<Point> onPage;  // where the page gets it, if it does
    };
    std::shared_ptr<View> holder;
    const auto inScrollView = [&] {
        auto scroller = View::make<ScrollView>(Rect{35, 100, 700, 300});
        window->addSubview(scroller);
        view->setFrame({0, 0, 700, 1500});
        scroller->addSubview(view);
        scroller->setContentSize({700, 1500});
        scroller->setContentOffset({0, 900});
        holder = scroller;
    };
    const auto inRoundedPane = [&] {
        auto pane = View::make<View>(Rect{35, 100, 700, 579});
        pane->setCornerRadius(20);
        pane->setClipsToBounds(true);
        window->addSubview(pane);
        view->setFrame({0, 0, 700, 579});
        pane->addSubview(view);
        holder = pane;
    };
    std::shared_ptr<AlertView> alert;
    const std::vector<Case> cases{
        {"whole", [] {}, {135, 150}, Point{100, 50}},
        {"whole, outside its frame", [] {}, {20, 150}, std::nullopt},
        {"scrolled scroll view, the part shown", inScrollView, {135, 150}, Point{100, 950}},
        {"scrolled scroll view, below what it shows", inScrollView, {135, 450}, std::nullopt},
        {"rounded pane, inside", inRoundedPane, {40, 130}, Point{5, 30}},
        {"rounded pane, its corner", inRoundedPane, {37, 102}, std::nullopt},
        {"rounded pane, beside the corner", inRoundedPane, {60, 102}, Point{25, 2}},
        {"covered by an alert",
         [&] {
             alert = AlertView::create("", "尊敬的用户，请稍候", {}, "确定");
             alert->show();
         },
         {135, 150},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->removeFromSuperview();
        view->setFrame({35, 100, 700, 579});
        window->addSubview(view);
        c.arrange();
        window->layoutIfNeeded();
        const auto before = engine->taps().size();
        testing::tapAt(c.tap);
        settle();
        if (c.onPage) {
            ASSERT_EQ(engine->taps().size(), before + 1);
            EXPECT_EQ(engine->taps().back(), *c.onPage);
        } else {
            EXPECT_EQ(engine->taps().size(), before);
        }
        if (alert) alert->dismissWithClickedButtonIndex(0, false);
        alert.reset();
        if (holder) holder->removeFromSuperview();
        holder.reset();
    }
}

// A page that grows with its view each time a screen fits the view to it comes to rest at the
// bound; while another page loads, the view answers its own size, not the former page's.
TEST_F(WebViewTest, APageThatGrowsWithItsViewStopsAtTheBound) {
    auto watcher = std::make_shared<SizeWatcher>();
    view->setDelegate(watcher);
    view->loadHTMLString("<div style='min-height:100vh'>正文</div>");
    settle();
    engine->setPageSize({700, 595});
    engine->finishLoad();
    // The screen fits the view to its page plus 10, and the page follows the view.
    int rounds = 0;
    for (; rounds < 10000; ++rounds) {
        const double page = view->sizeThatFits({700, 0}).height;
        if (view->frame().height() == page + 10) break;
        view->setFrame({35, 100, 700, page + 10});
        engine->setPageSize({700, page + 10 + 16});
    }
    EXPECT_LT(rounds, 10000);
    EXPECT_EQ(view->sizeThatFits({700, 0}).height, WebView::kMaxPageHeight);

    view->loadHTMLString("<p>短</p>");
    EXPECT_EQ(view->sizeThatFits({700, 0}), view->bounds().size);
    EXPECT_EQ(view->pageSize(), std::nullopt);
    settle();
    engine->setPageSize({700, 40});
    engine->finishLoad();
    EXPECT_EQ(view->sizeThatFits({700, 0}), Size(700, 40));
}

}  // namespace
}  // namespace ui
