// What the script driver counts as shown: a view a user can see, not one under another view's
// opaque paint, nor one outside the screen.
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/ScriptDriver.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/InertScriptTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using ui::Color;
using ui::Rect;

namespace {

// The default target's reading of the key window; the actions themselves record nothing.
using Screen = testsupport::InertScriptTarget;

class ScriptSight : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();
        render::PangoTextMetrics::install();
        auto& app = ui::Application::shared();
        app.reset();
        controller = std::make_shared<ui::ViewController>();
        app.keyWindow()->setRootViewController(controller);
        app.keyWindow()->makeKeyAndVisible();
        root = controller->view();
        root->setFrame({0, 0, 1024, 768});
        root->setBackgroundColor(Color::white());
        label = std::make_shared<ui::Label>(Rect{100, 100, 200, 40});
        label->setText("我的账单");
        root->addSubview(label);
    }
    void TearDown() override {
        ui::Application::shared().reset();
        ui::TextMetrics::setCurrent(nullptr);
    }

    std::shared_ptr<ui::ViewController> controller;
    ui::ViewPtr root;
    std::shared_ptr<ui::Label> label;
    Screen screen;
};

// A view that takes no touches, so that only its paint stands between a user and the label.
ui::ViewPtr plain(Rect frame, Color background) {
    auto v = std::make_shared<ui::View>(frame);
    v->setBackgroundColor(background);
    v->setUserInteractionEnabled(false);
    return v;
}

ui::ViewPtr picture(Rect frame, Color fill) {
    auto v = std::make_shared<ui::ImageView>(ui::Image::filled(frame.size, fill));
    v->setFrame(frame);
    v->setUserInteractionEnabled(false);
    return v;
}

}  // namespace

// Each case puts views on the screen beside the label; `shown` is whether `expect-text` finds
// the label, `tapped` whether `tap-text` taps it, `mark` what the dump says of it.
TEST_F(ScriptSight, ALabelShowsOnlyWhereAUserCanSeeIt) {
    const Rect whole{0, 0, 1024, 768};
    struct Case {
        const char* name;
        std::function<void(ui::View& root, ui::Label& label)> arrange;
        bool shown;
        bool tapped;
        const char* mark;  // in the label's line of the dump; "" for none of the marks
    } cases[] = {
        {"nothing over it", [](ui::View&, ui::Label&) {}, true, true, ""},
        {"under an opaque picture (the start picture)",
         [&](ui::View& r, ui::Label&) { r.addSubview(picture(whole, Color::red())); }, false,
         false, "[painted over by ImageView]"},
        {"under an opaque picture that takes touches",
         [&](ui::View& r, ui::Label&) {
             auto p = picture(whole, Color::red());
             p->setUserInteractionEnabled(true);
             r.addSubview(p);
         },
         false, false, "[painted over by ImageView]"},
        {"under an opaque background",
         [&](ui::View& r, ui::Label&) { r.addSubview(plain({50, 50, 400, 200}, Color::white())); },
         false, false, "[painted over by View]"},
        {"under a clear view that takes touches",
         [&](ui::View& r, ui::Label&) {
             auto v = plain(whole, Color::clear());
             v->setUserInteractionEnabled(true);
             r.addSubview(v);
         },
         true, false, "[covered by View]"},
        {"under a dimming cover (black at 0.6)",
         [&](ui::View& r, ui::Label&) { r.addSubview(plain(whole, Color{0, 0, 0, 0.6})); }, true,
         true, ""},
        {"under a picture that is wholly clear",
         [&](ui::View& r, ui::Label&) { r.addSubview(picture(whole, Color::clear())); }, true,
         true, ""},
        {"under an opaque view faded to half",
         [&](ui::View& r, ui::Label&) {
             auto v = plain(whole, Color::white());
             v->setAlpha(0.5);
             r.addSubview(v);
         },
         true, true, ""},
        {"its left half covered",
         [&](ui::View& r, ui::Label&) { r.addSubview(plain({0, 0, 200, 768}, Color::white())); },
         true, true, ""},
        {"covered by two views together",
         [&](ui::View& r, ui::Label&) {
             r.addSubview(plain({0, 0, 200, 768}, Color::white()));
             r.addSubview(plain({200, 0, 824, 768}, Color::blue()));
         },
         false, false, "[painted over by View]"},
        {"over an opaque view drawn before it",
         [&](ui::View& r, ui::Label& l) {
             r.insertSubview(plain(whole, Color::blue()), 0);
             (void)l;
         },
         true, true, ""},
        {"outside the screen",
         [](ui::View&, ui::Label& l) { l.setFrame({100, 900, 200, 40}); }, false, false,
         "[off-screen]"},
        {"outside the view that clips it",
         [](ui::View& r, ui::Label& l) {
             auto box = plain({0, 0, 300, 300}, Color::clear());
             box->setClipsToBounds(true);
             r.addSubview(box);
             l.setFrame({100, 400, 200, 40});
             box->addSubview(l.shared_from_this());
         },
         false, false, "[off-screen]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*root, *label);
        EXPECT_EQ(screen.showsText("我的账单"), c.shown);
        std::string error;
        EXPECT_EQ(screen.tapText("我的账单", error), c.tapped) << error;
        if (!c.shown && std::string(c.mark) != "[off-screen]") {
            // Named as a cover, so that a tap made while the screen is busy is aimed again.
            EXPECT_NE(error.find(" is covered by "), std::string::npos) << error;
        }
        const std::string dump = screen.screenText();
        const auto line = dump.find("\"我的账单\"");
        ASSERT_NE(line, std::string::npos) << dump;
        const std::string labelLine = dump.substr(line, dump.find('\n', line) - line);
        if (*c.mark) {
            EXPECT_NE(labelLine.find(c.mark), std::string::npos) << labelLine;
        } else {
            EXPECT_EQ(labelLine.find('['), std::string::npos) << labelLine;
        }
    }
}
