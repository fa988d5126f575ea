// The GTK window host, fed with synthesised GDK events. Needs a display: the suite skips
// without one (ctest also runs it under xvfb-run when that is installed).
#include "platform/render/WindowHost.h"

#include "platform/core/RunLoop.h"
#include "platform/render/ClientWindow.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/TextFaces.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/render/MainLoopWait.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// The static makes gtk_init_check run once, on the first call; later tests reuse its answer.
// Unlike gtk_init, it returns false when no display can be opened instead of ending the process,
// which is what lets the fixture skip.
bool haveDisplay() {
    static bool ok = gtk_init_check(nullptr, nullptr);
    return ok;
}


// The colour the display shows at (x, y) of `widget`, red, green and blue from 0 to 255.
std::array<int, 3> shownAt(GtkWidget* widget, int x, int y) {
    // x and y count from the widget's own GDK window, which exists only once the widget is
    // realized. The pixbuf returned belongs to the caller.
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(widget), x, y, 1, 1);
    // No real channel is negative, so a failed capture can't match an expected colour.
    if (shot == nullptr) return {-1, -1, -1};
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    // The shot is one pixel, so its first three bytes are the colour. They are copied out before
    // the unref frees the pixel memory.
    std::array<int, 3> rgb{p[0], p[1], p[2]};
    g_object_unref(shot);
    return rgb;
}

// The seat owns both devices, so callers borrow the pointer and don't unref it.
GdkDevice* device(bool keyboard) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    return keyboard ? gdk_seat_get_keyboard(seat) : gdk_seat_get_pointer(seat);
}

// Delivers one left-button event with coordinates relative to the area. gtk_widget_event runs the
// handlers before it returns, so a test can check the result on the next line. The area must be
// realized, or there is no window to put in the event.
void sendButton(GtkWidget* area, GdkEventType type, double x, double y) {
    GdkEvent* e = gdk_event_new(type);
    // gdk_event_free drops a reference on the event's window. Without this extra one, each event
    // sent would take a reference away from the widget.
    e->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
    e->button.x = x;
    e->button.y = y;
    e->button.button = 1;
    e->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(e, device(false));
    gtk_widget_event(area, e);
    gdk_event_free(e);
}

void sendMotion(GtkWidget* area, double x, double y) {
    GdkEvent* e = gdk_event_new(GDK_MOTION_NOTIFY);
    e->motion.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
    e->motion.x = x;
    e->motion.y = y;
    // The mask is set on every motion, even one sent after the release, so a host that ignores
    // such a move must go by the presses and releases it saw and not by this state.
    e->motion.state = GDK_BUTTON1_MASK;
    e->motion.time = GDK_CURRENT_TIME;
    gdk_event_set_device(e, device(false));
    gtk_widget_event(area, e);
    gdk_event_free(e);
}

// A press and its release, carrying only the key value: no hardware code or modifier state is
// filled in.
void sendKey(GtkWidget* area, guint keyval) {
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* e = gdk_event_new(type);
        e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
        e->key.keyval = keyval;
        e->key.time = GDK_CURRENT_TIME;
        gdk_event_set_device(e, device(true));
        gtk_widget_event(area, e);
        gdk_event_free(e);
    }
}

class WindowHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test touches
        // GTK without a display.
        if (!haveDisplay()) GTEST_SKIP() << "no display";
        core::RunLoop::main();
    }
};

}  // namespace

TEST_F(WindowHostTest, PaintsAndPassesPointerAndKeysToItsHooks) {
    std::vector<std::string> seen;
    int paintedWidth = 0, paintedHeight = 0;
    render::WindowHost::Hooks hooks;
    hooks.paint = [&](cairo_t*, int w, int h) {
        paintedWidth = w;
        paintedHeight = h;
    };
    // Makes a hook that logs its label and whole coordinates, such as "down 10 20". The label is
    // captured by value because the parameter is gone when the hook runs.
    auto point = [&](const char* what) {
        return [&seen, what](double x, double y) {
            seen.push_back(std::string(what) + " " + std::to_string(int(x)) + " " +
                           std::to_string(int(y)));
        };
    };
    hooks.pointerDown = point("down");
    hooks.pointerMoved = point("move");
    hooks.pointerUp = point("up");
    hooks.type = [&](const std::string& t) { seen.push_back("type " + t); };
    hooks.key = [&](render::WindowHost::Key k) {
        seen.push_back(k == render::WindowHost::Key::Backspace ? "backspace" : "other key");
    };
    render::WindowHost host("test", hooks);
    host.show();
    GtkWidget* area = host.drawingArea();
    // Realizing and painting happen as the main loop turns. The wait is an assertion because the
    // events below need the area's window.
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return gtk_widget_get_realized(area) && paintedWidth > 0; }));
    EXPECT_EQ(paintedWidth, 1024);
    EXPECT_EQ(paintedHeight, 768);

    sendButton(area, GDK_BUTTON_PRESS, 10, 20);
    sendMotion(area, 30, 40);
    sendButton(area, GDK_BUTTON_RELEASE, 30, 40);
    sendMotion(area, 50, 50);  // no button down: not a drag
    sendKey(area, GDK_KEY_a);
    sendKey(area, GDK_KEY_BackSpace);
    // The move to 50, 50 leaves no entry, and each key leaves just one although sendKey sends two
    // events. Printable text comes through the type hook, Backspace through the key hook.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 10 20", "move 30 40", "up 30 40", "type a",
                                              "backspace"}));

    host.setPortrait(true);
    // Checked without turning the main loop, so setPortrait must swap the sizes before it returns.
    EXPECT_EQ(host.width(), 768);
    EXPECT_EQ(host.height(), 1024);
    int w = 0, h = 0;
    gtk_widget_get_size_request(area, &w, &h);
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 1024);
    EXPECT_NE(host.overlayLayer(), nullptr);
}

TEST_F(WindowHostTest, ClientWindowTurnsClicksAndKeysIntoToolkitInput) {
    render::PangoTextMetrics::install();
    auto& app = ui::Application::shared();
    app.reset();
    auto controller = std::make_shared<ui::ViewController>();
    app.keyWindow()->setRootViewController(controller);
    app.keyWindow()->makeKeyAndVisible();
    auto button = ui::Button::create(ui::ButtonType::RoundedRect, ui::Rect{100, 100, 120, 44});
    int taps = 0;
    button->addTarget(ui::TouchUpInside, [&] { ++taps; });
    controller->view()->addSubview(button);
    auto field = ui::View::make<ui::TextField>(ui::Rect{100, 200, 300, 40});
    controller->view()->addSubview(field);
    {
        // The enclosing block destroys the window before the application is reset and the text
        // metrics are removed.
        render::ClientWindow window("test");
        window.host().show();
        GtkWidget* area = window.host().drawingArea();
        ASSERT_TRUE(rendertest::iterateUntilOr([&] { return gtk_widget_get_realized(area); }));

        // The button spans 100 to 220 across and 100 to 144 down, so 150, 120 presses and releases
        // inside it and counts one tap.
        sendButton(area, GDK_BUTTON_PRESS, 150, 120);
        sendButton(area, GDK_BUTTON_RELEASE, 150, 120);
        EXPECT_EQ(taps, 1);

        sendButton(area, GDK_BUTTON_PRESS, 150, 220);
        sendButton(area, GDK_BUTTON_RELEASE, 150, 220);
        // The tap at 150, 220 lands in the field and gives it the focus; the keys below depend on
        // that. Typing 1 and 3, then Backspace, leaves "1".
        EXPECT_TRUE(field->isFirstResponder());
        sendKey(area, GDK_KEY_1);
        sendKey(area, GDK_KEY_3);
        sendKey(area, GDK_KEY_BackSpace);
        EXPECT_EQ(field->text(), "1");

        // Work posted to the run loop runs from GLib's loop.
        bool ran = false;
        core::RunLoop::main().post([&] { ran = true; });
        EXPECT_TRUE(rendertest::iterateUntilOr([&] { return ran; }));
    }
    app.reset();
    ui::TextMetrics::setCurrent(nullptr);
}

TEST_F(WindowHostTest, InputMethodCompositionIsReportedThenCommitted) {
    std::vector<std::string> preedits, typed;
    render::WindowHost::Hooks hooks;
    hooks.preedit = [&](const std::string& t) { preedits.push_back(t); };
    hooks.type = [&](const std::string& t) { typed.push_back(t); };
    render::WindowHost host("test", hooks);
    host.show();
    GtkWidget* area = host.drawingArea();
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return gtk_widget_get_realized(area); }));
    // A compose sequence: the dead key is shown as composition, the letter commits "é".
    sendKey(area, GDK_KEY_dead_acute);
    sendKey(area, GDK_KEY_e);
    // An assertion, since front() and back() on an empty vector are undefined.
    ASSERT_FALSE(preedits.empty());
    EXPECT_FALSE(preedits.front().empty());
    // The last report is empty: committing the letter must also clear the composition shown.
    EXPECT_TRUE(preedits.back().empty());
    // Exactly one entry, so neither the dead key nor a plain "e" may be typed as well.
    EXPECT_EQ(typed, std::vector<std::string>{"é"});
}

// The launch picture is the window's first frame; the launch comes after it, ahead of other
// work, with the text faces readied (the launch starts the client's threads), and the window
// shows the application's key window from then on.
TEST_F(WindowHostTest, ClientWindowShowsTheLaunchPictureFirstAndLaunchesAfterItsFrame) {
    render::PangoTextMetrics::install();
    testsupport::TempDir resources;
    // The size of the landscape window, filled with blue so that the pixel read at the centre
    // tells the picture from the red view set at launch.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
    cairo_t* cr = cairo_create(picture);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(picture, (resources.path() / "launch.png").c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(picture);
    ui::Image::setResourceDirectory(resources.str());
    auto& app = ui::Application::shared();
    app.reset();
    // Passed to the draw handler as user data, and declared outside the window's block so that it
    // outlives the signal connection.
    struct Frames {
        int count = 0;
        std::function<void()> atFirst;
    } frames;
    // Minus one tells a launch that never ran from one that ran before any frame.
    int framesAtLaunch = -1;
    std::array<int, 3> shownAtLaunch{};
    // otherWorkFirst starts true, so the final check also fails if the posted work never runs.
    bool launched = false, otherWorkFirst = true, facesReadyAtLaunch = false;
    {
        render::ClientWindow window("test");
        GtkWidget* area = window.host().drawingArea();
        // Counted once the window's content is drawn.
        g_signal_connect_after(window.host().window(), "draw",
                               G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer f) {
                                   // A lambda that converts to a C function pointer can't capture,
                                   // so the state arrives through the pointer.
                                   auto* frames = static_cast<Frames*>(f);
                                   if (++frames->count == 1) frames->atFirst();
                                   // FALSE lets the draw signal go on to any other handlers.
                                   return FALSE;
                               }),
                               &frames);
        // The run loop's next piece of work, due as the first frame is drawn.
        frames.atFirst = [&] { core::RunLoop::main().post([&] { otherWorkFirst = !launched; }); };
        // Asked for before show(), so the first frame can't pass unnoticed.
        window.launchAfterFirstFrame("launch.png", [&] {
            framesAtLaunch = frames.count;
            facesReadyAtLaunch = render::TextFaces::isReady();
            // Read from the display before the red view is installed, so it records what was on
            // screen when the launch began.
            shownAtLaunch = shownAt(area, 512, 384);
            auto controller = std::make_shared<ui::ViewController>();
            controller->view()->setBackgroundColor(ui::Color::red());
            app.keyWindow()->setRootViewController(controller);
            app.keyWindow()->makeKeyAndVisible();
            launched = true;
        });
        window.host().show();
        ASSERT_TRUE(rendertest::iterateUntilOr([&] { return launched; }));
        EXPECT_EQ(framesAtLaunch, 1);
        EXPECT_TRUE(facesReadyAtLaunch);
        EXPECT_EQ(shownAtLaunch, (std::array<int, 3>{0, 0, 255}));
        // Waiting for a count above this one ensures that the pixel read next comes from a frame
        // drawn after the launch.
        const int atLaunch = frames.count;
        ASSERT_TRUE(rendertest::iterateUntilOr([&] { return frames.count > atLaunch; }));
        EXPECT_EQ(shownAt(area, 512, 384), (std::array<int, 3>{255, 0, 0}));
        EXPECT_FALSE(otherWorkFirst);
    }
    app.reset();
    ui::Image::setResourceDirectory("");
    ui::TextMetrics::setCurrent(nullptr);
}

// A window that never paints (never shown here) still launches, a second after it was asked,
// its faces readied first.
TEST_F(WindowHostTest, ClientWindowThatPaintsNoFrameStillLaunches) {
    bool launched = false;
    render::ClientWindow window("test");
    bool facesReady = false;
    window.launchAfterFirstFrame("none.png", [&] {
        // Sampled inside the callback, so it tells whether the faces were ready when the launch
        // ran and not merely by the end of the wait.
        facesReady = render::TextFaces::isReady();
        launched = true;
    });
    EXPECT_TRUE(rendertest::iterateUntilOr([&] { return launched; }));
    EXPECT_TRUE(facesReady);
}
