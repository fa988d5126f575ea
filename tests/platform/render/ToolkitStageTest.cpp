/*
 * Drives a render::ToolkitStage against real toolkit views and checks what it taps, types, draws,
 * writes and reports. A fixture builds a fresh application with one white root view for each test.
 * The tests then work on the stage either by direct calls or by parsing a small script and letting
 * a ScriptDriver play it while the main run loop turns. Results are read back from touch counters,
 * pixels of an off-screen surface, dump files and captured standard error. Timers, animations,
 * page loads and scripts need the run loop to turn, so those tests wait in runUntil with a time
 * bound.
 */
#include "platform/render/ToolkitStage.h"

#include "RenderTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/render/ScriptDriver.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewRecordingEngine.h"
#include "tests/support/TestFiles.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <map>

using ui::Color;
using ui::Rect;

namespace {

// The fixture's members, the stage among them, are constructed before SetUp runs, so the stage
// already exists when the application is reset and its window shown. Tests add their views to
// controller->view() and act through `stage`.
class ToolkitStageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();  // the test thread is the main thread
        // Text metrics are in place before any view is made, so whatever measures text during
        // layout finds them. TearDown takes them away again.
        render::PangoTextMetrics::install();
        auto& app = ui::Application::shared();
        app.reset();
        controller = std::make_shared<ui::ViewController>();
        auto& window = app.keyWindow();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        controller->view()->setBackgroundColor(Color::white());
        // The root view follows the window's size, which changes from 1024 by 768 to 768 by 1024
        // when a test rotates the stage.
        controller->view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    }
    // The application and the text metrics are shared by the whole process; clearing both keeps
    // one test's views from reaching the next.
    void TearDown() override {
        ui::Application::shared().reset();
        ui::TextMetrics::setCurrent(nullptr);
    }

    // The current screen, drawn off-screen.
    render::SurfacePtr draw() {
        // One pixel per point at the stage's present size, so window coordinates can be used
        // directly as pixel coordinates. The returned pointer owns the surface.
        render::SurfacePtr s(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, stage.width(), stage.height()));
        cairo_t* cr = cairo_create(s.get());
        stage.paint(cr);
        cairo_destroy(cr);
        return s;
    }
    // Splits one ARGB32 pixel into red, green, blue and alpha. The word is read in the machine's
    // own byte order with alpha on top: 0xffff0000 gives 255, 0, 0, 255. Colours are premultiplied
    // by alpha, as cairo stores them. The position is not checked, so it must lie inside the
    // surface.
    static rendertest::Pixel at(cairo_surface_t* s, int x, int y) {
        // cairo asks for a flush before its pixels are read directly; without it, pending drawing
        // might not be in the buffer yet.
        cairo_surface_flush(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        // Rows are a stride apart in bytes, and a pixel takes 4. With a stride of 4096, the pixel
        // (200, 250) starts at byte 250 * 4096 + 200 * 4 = 1024800.
        uint32_t v =
            *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s) + x * 4);
        return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), int(v >> 24)};
    }

    std::shared_ptr<ui::ViewController> controller;
    // The two flags are written by the stage's callbacks below. They are declared before the
    // stage, so they are initialised before it and destroyed after it.
    bool quitCalled = false;
    bool rotatedPortrait = false;
    render::ToolkitStage stage{[this] { quitCalled = true; },
                               [this](bool portrait) { rotatedPortrait = portrait; }};
};

}  // namespace

// The button spans x 100 to 220 and y 100 to 144, so the tap at (150, 120) lands on it just as the
// tap by tag does, which makes two taps. A tag nobody has, or a point beyond the 1024 wide screen,
// must fail with a return value.
TEST_F(ToolkitStageTest, TapsTypesAndRotatesThroughTheToolkit) {
    auto button = ui::Button::create(ui::ButtonType::RoundedRect, Rect{100, 100, 120, 44});
    button->setTag(11);
    int taps = 0;
    button->addTarget(ui::TouchUpInside, [&] { ++taps; });
    controller->view()->addSubview(button);
    auto field = ui::View::make<ui::TextField>(Rect{100, 200, 300, 40});
    field->setTag(20);
    controller->view()->addSubview(field);

    std::string error;
    EXPECT_TRUE(stage.tapTag(11, error)) << error;
    EXPECT_TRUE(stage.tap(150, 120, error)) << error;
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(stage.tapTag(99, error));
    EXPECT_NE(error.find("99"), std::string::npos);
    EXPECT_FALSE(stage.tap(2000, 10, error));

    // Typing goes to whatever is being edited, so it has to fail until the tap on tag 20 has put
    // the field into editing.
    EXPECT_FALSE(stage.type("138", error)) << "typed with nothing being edited";
    EXPECT_TRUE(stage.tapTag(20, error)) << error;
    EXPECT_TRUE(stage.type("138中文", error)) << error;
    EXPECT_EQ(field->text(), "138中文");

    EXPECT_EQ(stage.width(), 1024);
    // The first rotation swaps 1024 by 768 for 768 by 1024, tells the callback it is portrait, and
    // has to reach the key window's bounds as well as the stage's own size. The second one turns
    // it back.
    EXPECT_TRUE(stage.rotate(error)) << error;
    EXPECT_TRUE(rotatedPortrait);
    EXPECT_EQ(stage.width(), 768);
    EXPECT_EQ(stage.height(), 1024);
    EXPECT_EQ(ui::Application::shared().keyWindow()->bounds().size, (ui::Size{768, 1024}));
    EXPECT_TRUE(stage.rotate(error)) << error;
    EXPECT_EQ(stage.width(), 1024);

    stage.quit();
    EXPECT_TRUE(quitCalled);
}

TEST_F(ToolkitStageTest, AlertIsDrawnOverTheScreen) {
    // Taken before the alert exists, as the reference for the comparison of the dimmed
    // surroundings at the end.
    auto before = draw();
    auto alert = ui::AlertView::create("尊敬的用户，您好", "演示提示", {}, "确定");
    alert->show();
    // Layout is settled before drawing, so that the frame read below matches what was painted.
    ui::Application::shared().keyWindow()->layoutIfNeeded();
    auto after = draw();
    Rect f = alert->frameInWindow();
    // An empty frame would leave the pixel loop with nothing to visit, so the test stops here
    // instead.
    ASSERT_FALSE(f.isEmpty());
    // The panel covers the white screen, and its title and button have ink of their own.
    auto panel = at(after.get(), int(f.x() + 6), int(f.midY()));
    EXPECT_FALSE(panel.near(255, 255, 255)) << "no panel under the alert";
    // Counts the distinct colours inside the alert's frame, packed as 0xRRGGBB. Smoothed glyph
    // edges bring many shades with them, hence the demand for more than 20.
    std::map<uint32_t, int> colours;
    for (int y = int(f.y()); y < int(f.maxY()); ++y)
        for (int x = int(f.x()); x < int(f.maxX()); ++x) {
            auto p = at(after.get(), x, y);
            ++colours[uint32_t(p.r << 16 | p.g << 8 | p.b)];
        }
    EXPECT_GT(colours.size(), 20u) << "alert texts missing";
    // Around the alert the screen is dimmed or unchanged, never lighter.
    EXPECT_LE(at(after.get(), 5, 5).r, at(before.get(), 5, 5).r);
    // Dismissed without animation, so no transition is still running when TearDown resets the
    // application.
    alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ToolkitStageTest, ShotWritesAPngOfTheScreen) {
    testsupport::TempDir dir("toolkit-stage");
    auto path = dir.path() / "shot.png";
    std::string error;
    // A shot reports failure through its return value and `error`. Its success is judged by the
    // file's size alone; the picture is not decoded.
    ASSERT_TRUE(stage.shot(path.string(), error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    EXPECT_FALSE(stage.shot("/nonexistent-dir/shot.png", error));
}

// The text commands read the screen as a user sees it: hidden and covered views do not count.
TEST_F(ToolkitStageTest, ScriptReadsAndTapsTheScreenByText) {
    auto root = controller->view();
    int tapped = 0;
    auto go = ui::Button::create(ui::ButtonType::RoundedRect);
    go->setFrame(Rect(100, 100, 120, 40));
    go->setTitle("查询");
    go->setTag(7);
    go->addTarget(ui::TouchUpInside, [&] { ++tapped; });
    root->addSubview(go);
    auto hidden = ui::Button::create(ui::ButtonType::RoundedRect);
    hidden->setFrame(Rect(300, 100, 120, 40));
    hidden->setTitle("隐藏");
    hidden->setHidden(true);
    root->addSubview(hidden);
    // A label that shows up only after a while, as a screen does after its answer came.
    auto later = std::make_shared<ui::Label>();
    later->setFrame(Rect(100, 200, 200, 30));
    root->addSubview(later);
    // 300 ms is well inside the one second the driver is given below, so expect-text in the first
    // script has to wait for the label rather than look once.
    auto timer = core::RunLoop::main().after(std::chrono::milliseconds(300),
                                             [&] { later->setText("已完成"); });

    testsupport::TempDir dir;
    struct Case {
        const char* script;
        bool ok;
        int taps;
    } cases[] = {
        {"tap-text 查询\nexpect-text 已完成\ndump tree.txt\n", true, 1},
        {"tap-text 隐藏\n", false, 0},
        {"expect-text 隐藏\n", false, 0},
    };
    // The cases share one screen and run in order. The label is filled in during the first, and
    // the counter is cleared each time so that a tap counts for its own script.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        tapped = 0;
        auto parsed = render::Script::parse(c.script);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        bool finished = false, ok = false;
        // The driver reports its end through this callback, which writes to locals of this pass of
        // the loop; the driver is declared after them and so is destroyed first.
        render::ScriptDriver driver(parsed.commands, dir.str(), stage, [&](bool success) {
            finished = true;
            ok = success;
        });
        // Long enough for the 300 ms label, and short enough that a text which does not appear
        // fails long before the 30 second bound on the run.
        driver.setExpectTimeout(std::chrono::milliseconds(1000));
        driver.start();
        ASSERT_TRUE(
            core::RunLoop::main().runUntil([&] { return finished; }, std::chrono::seconds(30)));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(tapped, c.taps);
    }
    // Written by the dump command of the first script, after its expect-text had passed, so the
    // late label is in it. The hidden button is listed too, with a mark, although the text
    // commands pass it over.
    const std::string tree = testsupport::readFile(dir.path() / "tree.txt");
    EXPECT_NE(tree.find("Button (100, 100, 120, 40) tag=7 \"查询\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"已完成\""), std::string::npos);
    EXPECT_NE(tree.find("\"隐藏\" [hidden]"), std::string::npos) << tree;
}

namespace {

// Plays `script` on the stage; whether it succeeded, with what it wrote to standard error.
bool play(render::ToolkitStage& stage, const std::string& script, const std::string& folder,
          std::string* errors = nullptr) {
    auto parsed = render::Script::parse(script);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    bool finished = false, ok = false;
    render::ScriptDriver driver(parsed.commands, folder, stage, [&](bool success) {
        finished = true;
        ok = success;
    });
    driver.setExpectTimeout(std::chrono::milliseconds(500));
    // Capturing starts before the driver does, so that messages written during start() are kept.
    // GoogleTest allows one capture of a stream at a time, so there must be no way out of this
    // function between here and GetCapturedStderr.
    testing::internal::CaptureStderr();
    driver.start();
    core::RunLoop::main().runUntil([&] { return finished; }, std::chrono::seconds(30));
    const std::string err = testing::internal::GetCapturedStderr();
    if (errors) *errors = err;
    // Checked after the capture has been closed, so a script that hangs is reported without
    // leaving standard error captured for the next call.
    EXPECT_TRUE(finished);
    return ok;
}

// A table of 20 rows of 60 points (1200 points of content) that records the end of drags.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    int numberOfRows(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&,
                                                  const ui::IndexPath& ip) override {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("行 " + std::to_string(ip.row));
        return cell;
    }
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 60; }
    // Whether the release will decelerate is recorded in the event's own text, so one comparison
    // of the list checks both the order of the calls and this flag.
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "endDragging decelerate" : "endDragging");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override {
        events.push_back("willBeginDecelerating");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override {
        events.push_back("didEndDecelerating");
    }
    std::vector<std::string> events;
};

}  // namespace

TEST_F(ToolkitStageTest, TapTagAndTapTextActOnlyOnTheViewATouchWouldReach) {
    auto root = controller->view();
    // Taps are counted by tag. The two buttons with tag 21 share a counter, so a count of 1 means
    // that just one of them was touched.
    std::map<int, int> taps;
    auto button = [&](int tag, const char* title, Rect frame, const ui::ViewPtr& parent) {
        auto b = ui::Button::create(ui::ButtonType::RoundedRect);
        b->setFrame(frame);
        b->setTitle(title);
        b->setTag(tag);
        // The tag is captured by value because the parameter is gone once this helper returns; the
        // map is captured by reference and outlives the taps.
        b->addTarget(ui::TouchUpInside, [&taps, tag] { ++taps[tag]; });
        parent->addSubview(b);
        return b;
    };
    // A hidden view with the same tag comes first in the tree, as on the query menu.
    button(21, "可见", Rect(100, 100, 120, 40), root)->setHidden(true);
    button(21, "可见", Rect(100, 100, 120, 40), root);
    button(22, "隐藏项", Rect(300, 100, 120, 40), root)->setHidden(true);
    // The screen is 1024 wide, so a button starting at x = 1100 lies wholly outside it.
    button(23, "屏幕外", Rect(1100, 100, 120, 40), root);
    auto scroller = std::make_shared<ui::ScrollView>(Rect(0, 300, 400, 200));
    scroller->setContentSize({400, 1000});
    root->addSubview(scroller);
    // The scroll view shows content from y 0 to 200 at rest, and this button starts at 600, so it
    // is clipped away entirely.
    button(24, "滚出", Rect(10, 600, 120, 40), scroller);
    button(25, "被盖住", Rect(600, 100, 120, 40), root);
    // Spans x 580 to 780 and y 80 to 180, around the whole of button 25 at 600 to 720 by 100 to
    // 140. Being added later, it lies on top and takes the touch.
    auto cover = std::make_shared<ui::View>(Rect(580, 80, 200, 100));
    cover->setTag(99);
    root->addSubview(cover);

    testsupport::TempDir dir;
    struct Case {
        int tag;
        const char* text;
        bool tapped;
        const char* tagError;
        const char* textError;
    };
    const char* outside = "is hidden or outside the visible screen";
    const Case cases[] = {
        {21, "可见", true, "", ""},
        {22, "隐藏项", false, outside, "no visible view shows \"隐藏项\""},
        // Text a user cannot see is not looked for at all.
        {23, "屏幕外", false, outside, "no visible view shows \"屏幕外\""},
        {24, "滚出", false, outside, "no visible view shows \"滚出\""},
        {25, "被盖住", false, "the view with tag 25 is covered by View tag=99",
         "the view showing \"被盖住\" is covered by View tag=99"},
    };
    for (const auto& c : cases) {
        // Each case is played by tag and by text, since the two commands must agree on what can be
        // reached but word their errors differently.
        for (bool byTag : {true, false}) {
            const std::string script = byTag ? "tap-tag " + std::to_string(c.tag) + "\n"
                                             : std::string("tap-text ") + c.text + "\n";
            SCOPED_TRACE(script);
            taps.clear();
            std::string errors;
            EXPECT_EQ(play(stage, script, dir.str(), &errors), c.tapped);
            EXPECT_EQ(taps[c.tag], c.tapped ? 1 : 0);
            EXPECT_NE(errors.find(byTag ? c.tagError : c.textError), std::string::npos) << errors;
            // A failure shows the screen as it stood, as a dump writes it.
            if (!c.tapped) {
                EXPECT_NE(errors.find("The screen then:\nWindow "), std::string::npos) << errors;
                EXPECT_NE(errors.find("\"被盖住\" [covered by View tag=99]"), std::string::npos);
            }
        }
    }
    EXPECT_TRUE(play(stage, "dump marks.txt\n", dir.str()));
    const std::string tree = testsupport::readFile(dir.path() / "marks.txt");
    EXPECT_NE(tree.find("\"隐藏项\" [hidden]"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"屏幕外\" [off-screen]"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"滚出\" [off-screen]"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"被盖住\" [covered by View tag=99]"), std::string::npos) << tree;
    // Both searches must land on the same place: the first entry for tag 21 that carries a mark is
    // the one marked hidden.
    EXPECT_EQ(tree.find("tag=21 \"可见\" ["), tree.find("tag=21 \"可见\" [hidden]")) << tree;
}

// A transition lays a cover over the screen for its time (as the mall's pushes do): a tap
// that comes while it runs, as on a slow machine, is aimed once it has ended instead of
// failing as covered; `expect-text` likewise judges the screen once it has come to rest.
TEST_F(ToolkitStageTest, TapsAndExpectedTextsWaitForATransitionThatCoversTheScreen) {
    auto root = controller->view();
    int tapped = 0;
    auto orders = ui::Button::create(ui::ButtonType::RoundedRect);
    orders->setFrame(Rect(100, 100, 120, 40));
    orders->setTitle("我的订单");
    orders->setTag(31);
    orders->addTarget(ui::TouchUpInside, [&] { ++tapped; });
    root->addSubview(orders);
    testsupport::TempDir dir;
    for (const char* script :
         {"tap-text 我的订单\n", "tap-tag 31\n", "expect-text 我的订单\ntap 160 120\n"}) {
        SCOPED_TRACE(script);
        tapped = 0;
        // A new cover for each script, as large as the root view and added last, so the button
        // beneath is out of reach when the script starts.
        auto cover = std::make_shared<ui::View>(root->bounds());
        root->addSubview(cover);
        // The completion holds its own reference to the cover and removes it after 0.4 seconds.
        // That is shorter than the 500 ms expect timeout set in play(), so expect-text can outwait
        // it.
        ui::View::animate(
            0.4, [&] { cover->setAlpha(0.5); }, [cover](bool) { cover->removeFromSuperview(); });
        std::string errors;
        EXPECT_TRUE(play(stage, script, dir.str(), &errors)) << errors;
        EXPECT_EQ(tapped, 1);
        // The cover is gone by the time the script has ended, which shows that the script did not
        // finish ahead of the transition.
        EXPECT_FALSE(cover->superview());
    }
}

TEST_F(ToolkitStageTest, DragOfATableReleasesWithItsSpeedSoOnlyAFlickDecelerates) {
    auto events = std::make_shared<Rows>();
    auto scroller = std::make_shared<ui::TableView>(Rect(0, 0, 1024, 768));
    scroller->setDataSource(events);
    scroller->setTableDelegate(events);
    controller->view()->addSubview(scroller);
    scroller->reloadData();
    scroller->layoutIfNeeded();
    // The expected offsets rest on this height: 1200 points of content in a view 768 high leave
    // 432 as the furthest offset.
    ASSERT_DOUBLE_EQ(scroller->contentSize().height, 1200);
    testsupport::TempDir dir;
    struct Case {
        const char* script;
        double offset;  // where the content rests
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // 500 points up in a quarter second, past the end (432): one deceleration to the end.
        {"drag 500 700 500 200 0.25\n",
         432,
         {"endDragging decelerate", "willBeginDecelerating", "didEndDecelerating"}},
        // 100 points in two seconds: the finger rests before it lifts; no deceleration.
        {"drag 500 600 500 500 2\n", 100, {"endDragging"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Each drag starts from the top with an empty event list, because the table and its
        // recorder are shared by the cases.
        scroller->setContentOffset({0, 0});
        events->events.clear();
        // The offset and events are compared as soon as play() returns, so the script must not end
        // before a deceleration has. The first drag moves at 500 / 0.25 = 2000 points a second,
        // the second at 100 / 2 = 50.
        EXPECT_TRUE(play(stage, c.script, dir.str()));
        EXPECT_DOUBLE_EQ(scroller->contentOffset().y, c.offset);
        EXPECT_EQ(events->events, c.events);
        EXPECT_FALSE(scroller->isDecelerating());
    }
    // The screen is 768 high, so y = 900 is no place a finger could reach and the command has to
    // fail.
    EXPECT_FALSE(play(stage, "drag 500 700 500 900\n", dir.str()));  // ends off the screen
}

TEST_F(ToolkitStageTest, HoldKeepsTheFingerDownForItsSeconds) {
    auto target = std::make_shared<ui::View>(Rect(100, 400, 100, 100));
    target->setTag(31);
    int holds = 0, taps = 0;
    // The hold recognizer fires after 0.5 seconds. The scripts stay clearly on either side of
    // that: 0.1 and 0.2 seconds must count as a tap, 0.7 as a hold with no tap after it.
    target->addHoldRecognizer([&](ui::View&) { ++holds; }, 0.5);
    target->addTapRecognizer([&](ui::View&) { ++taps; });
    controller->view()->addSubview(target);
    testsupport::TempDir dir;
    struct Case {
        const char* script;
        int holds;
        int taps;
    };
    for (const Case& c : {Case{"hold 150 450 0.2\n", 0, 1}, Case{"hold 150 450 0.7\n", 1, 0},
                          Case{"hold-tag 31 0.7\n", 1, 0}, Case{"hold-tag 31 0.1\n", 0, 1}}) {
        SCOPED_TRACE(c.script);
        holds = taps = 0;
        EXPECT_TRUE(play(stage, c.script, dir.str()));
        EXPECT_EQ(holds, c.holds);
        EXPECT_EQ(taps, c.taps);
    }
    // A hidden view cannot be held by its tag, just as it cannot be tapped.
    target->setHidden(true);
    EXPECT_FALSE(play(stage, "hold-tag 31 0.7\n", dir.str()));
}

// A shot after a tap waits for a visible web view's page as it waits for a busy wheel: the
// page may still be on its way (the engine itself loads on the first web view), and then its
// picture for the shot.
TEST_F(ToolkitStageTest, AVisibleWebViewLoadingItsPageKeepsTheStageBusy) {
    auto web = std::make_shared<ui::WebView>(Rect{0, 0, 300, 200});
    controller->view()->addSubview(web);
    // The recording engine lets the test decide when a page finishes and when its picture arrives.
    // The reference is borrowed from the web view, which `web` keeps alive.
    auto& engine = *ui::WebViewRecordingEngine::of(*web);
    EXPECT_FALSE(stage.isBusy());
    // `expect-pages` waits for a page not asked for yet; a shot does not.
    EXPECT_EQ(stage.pageStillLoading(), "a web view's page");
    web->loadURL("http://127.0.0.1:1/page.html");
    // The engine need not be loading the moment loadURL returns, so the loop turns until it is;
    // the busy check below would otherwise depend on timing.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return engine.isLoading(); },
                                               std::chrono::seconds(2)));
    EXPECT_TRUE(stage.isBusy());
    web->setHidden(true);
    EXPECT_FALSE(stage.isBusy()) << "a hidden web view holds no shot";
    web->setHidden(false);
    // Ending the load is not enough: the stage stays busy until the page's picture is set as well,
    // or a shot would show an empty place.
    engine.finishLoad();
    EXPECT_TRUE(stage.isBusy()) << "the loaded page's picture is still to come";
    engine.setPageImage(ui::Image::filled({300, 200}, Color::white()));
    EXPECT_FALSE(stage.isBusy());
    EXPECT_EQ(stage.pageStillLoading(), "");
}

// `expect-page-text` reads what the visible, loaded pages hold; a page still loading or a
// hidden one is not read.
TEST_F(ToolkitStageTest, PageTextIsReadFromTheVisibleLoadedPages) {
    auto web = std::make_shared<ui::WebView>(Rect{0, 0, 300, 200});
    controller->view()->addSubview(web);
    auto& engine = *ui::WebViewRecordingEngine::of(*web);
    // Stands in for the page's contents: whatever script the stage runs, the engine gives this
    // same answer.
    engine.setScriptHandler([](const std::string&) { return std::string("答案 {\"CODE\":4}"); });
    // Turns the callback into a plain result by running the loop until it has been called. The
    // optional keeps "no answer yet" apart from "not found", so a missing answer fails the
    // expectation instead of passing as false.
    auto shows = [&](const std::string& text) {
        std::optional<bool> answer;
        stage.pageShowsText(text, [&](bool found) { answer = found; });
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return answer.has_value(); },
                                                   std::chrono::seconds(2)));
        return answer.value_or(false);
    };
    web->loadURL("http://127.0.0.1:1/page.html");
    // Asked before the engine is known to be loading. The answer must still come, and be false,
    // even though the script handler would already supply the text.
    EXPECT_FALSE(shows("\"CODE\":4")) << "not loaded yet";
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return engine.isLoading(); },
                                               std::chrono::seconds(2)));
    engine.finishLoad();
    EXPECT_TRUE(shows("\"CODE\":4"));
    EXPECT_FALSE(shows("\"CODE\":5"));
    web->setHidden(true);
    EXPECT_FALSE(shows("\"CODE\":4")) << "a hidden page is not read";
}

// The screen (and so a shot) shows a web view's page picture at its place: inside the scroll
// view that holds it, and under a panel drawn over it.
TEST_F(ToolkitStageTest, AWebViewsPagePictureIsDrawnClippedAndCoveredInPlace) {
    auto scroll = std::make_shared<ui::ScrollView>(Rect{100, 100, 400, 200});
    scroll->setContentSize({400, 1000});
    controller->view()->addSubview(scroll);
    auto web = std::make_shared<ui::WebView>(Rect{0, 100, 400, 600});
    // With a clear background and no opacity, the web view adds no colour of its own, so any red
    // seen below comes from the page's picture.
    web->setBackgroundColor(Color::clear());
    web->setOpaque(false);
    scroll->addSubview(web);
    // No picture yet: the page's place shows what lies under it.
    EXPECT_TRUE(at(draw().get(), 200, 250).near(255, 255, 255));
    ui::WebViewRecordingEngine::of(*web)->setPageImage(
        ui::Image::filled({400, 600}, Color(1, 0, 0, 1)));
    // Moves the page's top edge in the window from 200 to 100 + 100 - 50 = 150. That is why y =
    // 152 must be red and y = 140 white.
    scroll->setContentOffset({0, 50});
    auto panel = std::make_shared<ui::View>(Rect{300, 200, 100, 50});
    panel->setBackgroundColor(Color(0, 0, 1, 1));
    controller->view()->addSubview(panel);
    const auto s = draw();
    struct Case {
        const char* what;
        int x, y;
        int r, g, b;
    };
    // The page would reach down to y = 750, but the scroll view ends at 300, so y = 320 must stay
    // white. The point (350, 220) is inside the blue panel, which was added after the scroll view
    // and covers it.
    for (const Case& c :
         {Case{"the page", 200, 250, 255, 0, 0}, Case{"the page's top", 200, 152, 255, 0, 0},
          Case{"above the page, in the scroll view", 200, 140, 255, 255, 255},
          Case{"below the scroll view", 200, 320, 255, 255, 255},
          Case{"the panel over the page", 350, 220, 0, 0, 255}}) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(at(s.get(), c.x, c.y).near(c.r, c.g, c.b));
    }
}
