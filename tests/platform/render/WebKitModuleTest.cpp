// The web engine's preload and the view factory: the engine loads on a worker only while the
// kernel's limits leave room for its threads, and each browser view is made only once a worker
// found room for its web process; a preload that fails tells every view and screen waiting for
// it and lets a later screen try again; the factory never loads it.
#include "platform/render/WebKitModule.h"

#include "platform/core/Background.h"
#include "platform/core/RunLoop.h"
#include "platform/render/GlibRunLoopSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewRecordingEngine.h"
#include "tests/platform/render/MainLoopWait.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace render {
namespace {

using namespace std::chrono_literals;


// A module whose views are recording engines.
const WebKitModule& fakeModule() {
    static const WebKitModule module(
        [](WindowHost*) {},
        [](ui::WebView* view, WindowHost*) -> ui::WebViewEngine* {
            return new ui::WebViewRecordingEngine(*view);
        });
    return module;
}

// What loads the module in the tests: counts its runs and the threads they ran on; the first
// `failures` runs fail.
struct Loader {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    int failures = 0;

    const WebKitModule* load() {
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        if (int(threads.size()) <= failures) throw std::runtime_error("cannot load");
        return &fakeModule();
    }
    std::size_t runs() {
        std::lock_guard lock(mutex);
        return threads.size();
    }
    bool allOffTheMainThread() {
        std::lock_guard lock(mutex);
        for (const auto& id : threads)
            if (id == mainThread) return false;
        return true;
    }
    std::thread::id mainThread = std::this_thread::get_id();
};

class Page : public ui::WebViewDelegate {
  public:
    void webViewDidFailLoad(ui::WebView&, const std::string& error) override {
        failures.push_back(error);
    }
    std::vector<std::string> failures;
};

// Room for the engine and no worker ahead of it: the cases start no thread they leave behind
// (the death tests of the same program fork).
constexpr long kJustRoom = WebKitModule::kEngineTasks;

class WebKitModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();
        // Headless text metrics: the alerts' layout starts no font matching threads.
        ui::TextMetrics::setCurrent(nullptr);
        ui::Application::shared().reset();
        source_ = std::make_unique<GlibRunLoopSource>();
        ui::WebView::setEngineFactory([this](ui::WebView& view) {
            return WebKitModule::engineFor(view, nullptr, attached_);
        });
        ui::WebView::setEnginePreparer([] { WebKitModule::preloadInBackground(nullptr); });
    }
    void TearDown() override {
        EXPECT_TRUE(core::background::drain(60000ms));
        ui::WebView::setEngineFactory(nullptr);
        ui::WebView::setEnginePreparer(nullptr);
        WebKitModule::setLoaderForTesting(nullptr, nullptr);
        rendertest::iterateUntilOr([] { return false; }, 100ms);  // what the preparer's end let run
        ui::Application::shared().reset();
        source_.reset();
    }
    void use(Loader& loader, std::optional<long> room) {
        WebKitModule::setLoaderForTesting([&loader] { return loader.load(); },
                                          [room](long, long want) { return room.value_or(want); });
    }
    std::shared_ptr<ui::WebView> pageLoading(const std::shared_ptr<Page>& page) {
        auto view = ui::View::make<ui::WebView>(ui::Rect{0, 0, 500, 400});
        view->setDelegate(page);
        view->loadURL("http://pages.example/offer.html");
        return view;
    }
    // A view whose page loads while the engine cannot come, once a waiter added before it
    // (counting its runs in `made`) and the page were told.
    std::shared_ptr<ui::WebView> viewToldTheEngineFailed(const std::shared_ptr<Page>& page,
                                                         int& made) {
        ui::WebView::whenEngineReady([&made] { ++made; });
        auto view = pageLoading(page);
        EXPECT_TRUE(
            rendertest::iterateUntilOr([&] { return made == 1 && !page->failures.empty(); }));
        EXPECT_EQ(page->failures, std::vector<std::string>{ui::WebView::kEngineUnavailable});
        return view;
    }

    bool attached_ = false;
    std::unique_ptr<GlibRunLoopSource> source_;
};

TEST_F(WebKitModuleTest, TheViewFactoryNeverLoadsTheEngineOnTheMainThread) {
    Loader loader;
    use(loader, kJustRoom);
    auto page = std::make_shared<Page>();
    auto view = pageLoading(page);  // before any preload: the factory is asked first
    EXPECT_EQ(loader.runs(), 0u);
    EXPECT_EQ(ui::WebViewRecordingEngine::of(*view), nullptr);
    EXPECT_EQ(view->loadState(), ui::WebView::LoadState::Loading);
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return ui::WebViewRecordingEngine::of(*view) != nullptr; }));
    EXPECT_EQ(loader.runs(), 1u);
    EXPECT_TRUE(loader.allOffTheMainThread());
    EXPECT_NE(WebKitModule::loaded(), nullptr);
    EXPECT_TRUE(attached_);
    ASSERT_EQ(ui::WebViewRecordingEngine::of(*view)->loads().size(), 1u);
    EXPECT_EQ(ui::WebViewRecordingEngine::of(*view)->loads()[0].url,
              "http://pages.example/offer.html");
    EXPECT_TRUE(page->failures.empty());
}

TEST_F(WebKitModuleTest, WithoutRoomForTheEnginesThreadsNothingLoadsAndTheScreenIsTold) {
    Loader loader;
    use(loader, WebKitModule::kEngineTasks - 1);
    int made = 0;
    auto page = std::make_shared<Page>();
    auto view = viewToldTheEngineFailed(page, made);
    EXPECT_EQ(loader.runs(), 0u);
    EXPECT_EQ(WebKitModule::loaded(), nullptr);
    ASSERT_NE(ui::testing::topAlert(), nullptr);
    EXPECT_EQ(ui::testing::topAlert()->message(), ui::WebView::kEngineUnavailableMessage);
}

TEST_F(WebKitModuleTest, AFailedPreloadTellsEveryWaiterAndALaterScreenLoadsTheEngine) {
    Loader loader;
    loader.failures = 1;
    use(loader, kJustRoom);
    int made = 0;
    auto page = std::make_shared<Page>();
    auto view = viewToldTheEngineFailed(page, made);
    EXPECT_EQ(loader.runs(), 1u);
    EXPECT_EQ(WebKitModule::loaded(), nullptr);

    // The next screen that can show a web page tries again, and its views get the engine.
    ui::WebView::whenEngineReady([&] { ++made; });
    view->loadURL("http://pages.example/again.html");
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return made == 2 && ui::WebViewRecordingEngine::of(*view); }));
    EXPECT_EQ(loader.runs(), 2u);
    EXPECT_TRUE(loader.allOffTheMainThread());
    EXPECT_NE(WebKitModule::loaded(), nullptr);
    auto* engine = ui::WebViewRecordingEngine::of(*view);
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return !engine->loads().empty(); }));
    EXPECT_EQ(engine->loads().back().url, "http://pages.example/again.html");
    EXPECT_EQ(page->failures.size(), 1u);
}

TEST_F(WebKitModuleTest, ALaterWebViewIsMadeOnlyOnceAWorkerFoundRoomForItsWebProcess) {
    Loader loader;
    // The tasks that can be made, and what each check asked for and where it ran.
    std::atomic<long> room = WebKitModule::kEngineTasks;
    std::mutex mutex;
    std::vector<long> needs;
    std::vector<std::thread::id> threads;
    WebKitModule::setLoaderForTesting([&loader] { return loader.load(); },
                                      [&](long need, long want) {
                                          std::lock_guard lock(mutex);
                                          needs.push_back(need);
                                          threads.push_back(std::this_thread::get_id());
                                          return std::min(want, room.load());
                                      });
    auto asked = [&] {
        std::lock_guard lock(mutex);
        return needs;
    };
    auto first = std::make_shared<Page>();
    auto firstView = pageLoading(first);
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return ui::WebViewRecordingEngine::of(*firstView) != nullptr; }));
    // The preload's check, then the first view's, for all a first page starts.
    EXPECT_EQ(asked(), (std::vector<long>{WebKitModule::kEngineTasks, WebKitModule::kEngineTasks}));

    // A later view's web process finds one task too few: its load fails and the user is told.
    room = WebKitModule::kWebProcessTasks - 1;
    auto second = std::make_shared<Page>();
    auto secondView = pageLoading(second);
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return !second->failures.empty(); }));
    EXPECT_EQ(second->failures, std::vector<std::string>{ui::WebView::kEngineUnavailable});
    EXPECT_EQ(ui::WebViewRecordingEngine::of(*secondView), nullptr);
    EXPECT_EQ(secondView->loadState(), ui::WebView::LoadState::Failed);
    ASSERT_NE(ui::testing::topAlert(), nullptr);
    EXPECT_EQ(ui::testing::topAlert()->message(), ui::WebView::kEngineUnavailableMessage);
    ui::testing::topAlert()->dismissWithClickedButtonIndex(0, false);
    // Its next load fails as well, without another check.
    const auto checks = asked().size();
    secondView->loadURL("http://pages.example/again.html");
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return second->failures.size() == 2; }));
    EXPECT_EQ(asked().size(), checks);

    // With just the room it needs, the next view gets the engine and its load.
    room = WebKitModule::kWebProcessTasks;
    auto third = std::make_shared<Page>();
    auto thirdView = pageLoading(third);
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return ui::WebViewRecordingEngine::of(*thirdView) != nullptr; }));
    ASSERT_EQ(ui::WebViewRecordingEngine::of(*thirdView)->loads().size(), 1u);
    EXPECT_EQ(ui::WebViewRecordingEngine::of(*thirdView)->loads()[0].url,
              "http://pages.example/offer.html");
    EXPECT_TRUE(third->failures.empty());
    EXPECT_EQ(asked(), (std::vector<long>{WebKitModule::kEngineTasks, WebKitModule::kEngineTasks,
                                          WebKitModule::kWebProcessTasks,
                                          WebKitModule::kWebProcessTasks}));
    std::lock_guard lock(mutex);
    for (const auto& id : threads) EXPECT_NE(id, loader.mainThread);
    EXPECT_EQ(loader.runs(), 1u);
}

TEST_F(WebKitModuleTest, AViewWhoseRoomCheckGetsNoWorkerFailsItsLoad) {
    Loader loader;
    use(loader, kJustRoom);
    auto first = std::make_shared<Page>();
    auto firstView = pageLoading(first);
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return ui::WebViewRecordingEngine::of(*firstView) != nullptr; }));
    core::background::failNextRunsForTesting(1);
    auto page = std::make_shared<Page>();
    auto view = pageLoading(page);
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return !page->failures.empty(); }));
    EXPECT_EQ(page->failures, std::vector<std::string>{ui::WebView::kEngineUnavailable});
    EXPECT_EQ(ui::WebViewRecordingEngine::of(*view), nullptr);
}

TEST(WebKitModuleRoom, TheEngineLoadsOnlyWithRoomForItsTasksAndWorkersLeaveIt) {
    constexpr long need = WebKitModule::kEngineTasks;
    struct Case {
        std::optional<long> room;
        bool loads;
        std::size_t ahead;
    };
    const Case cases[] = {
        {std::nullopt, true, 8}, {-3, false, 0},       {need - 1, false, 0},
        {need, true, 0},         {need + 3, true, 3}, {need + 500, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room.value_or(-1000));
        std::size_t ahead = 99;
        EXPECT_EQ(WebKitModule::roomForEngine(c.room, &ahead), c.loads);
        EXPECT_EQ(ahead, c.ahead);
    }
}

}  // namespace
}  // namespace render
