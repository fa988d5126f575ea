#include "platform/render/ClientWindow.h"

#include "platform/render/ControlPainter.h"
#include "platform/render/FrameWait.h"
#include "platform/render/TextFaces.h"
#include "platform/render/TextPainter.h"
#include "platform/render/WebKitModule.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

#include <gtk/gtk.h>

#include <cairo.h>

#include <filesystem>
#include <functional>

namespace render {

namespace {

// Whether anything under `view` that is shown animates by itself.
bool anyAnimating(const ui::View& view) {
    if (view.isHidden() || view.alpha() < 0.01) return false;
    if (ControlPainter::isAnimating(view)) return true;
    for (const auto& sub : view.subviews())
        if (anyAnimating(*sub)) return true;
    return false;
}

}  // namespace

// The launch picture, shown until the launch has run, and the wait for its first frame.
struct ClientWindow::Launch {
    std::string picture;
    cairo_surface_t* surface = nullptr;  // decoded at the first paint
    std::unique_ptr<FrameWait> wait;

    ~Launch() {
        if (surface != nullptr) cairo_surface_destroy(surface);
    }

    void paint(cairo_t* cr) {
        if (surface == nullptr) {
            const auto path = std::filesystem::path(ui::Image::resourceDirectory()) / picture;
            surface = cairo_image_surface_create_from_png(path.c_str());
        }
        // White where the picture is missing or transparent.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return;
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
    }
};

ClientWindow::ClientWindow(const std::string& title) {
    stage_ = std::make_unique<ToolkitStage>([this] { quit(); },
                                            [this](bool portrait) {
                                                host_->setPortrait(portrait);
                                                invalidate();
                                            });
    WindowHost::Hooks hooks;
    hooks.paint = [this](cairo_t* cr, int, int) {
        if (launch_) {
            launch_->paint(cr);
            return;
        }
        stage_->paint(cr);
        paintPreedit(cr);
    };
    hooks.preedit = [this](const std::string& text) {
        preedit_ = text;
        invalidate();
    };
    auto& app = ui::Application::shared();
    hooks.pointerDown = [this, &app](double x, double y) {
        app.touchDown({x, y});
        invalidate();
    };
    hooks.pointerMoved = [this, &app](double x, double y) {
        app.touchMoved({x, y});
        invalidate();
    };
    hooks.pointerUp = [this, &app](double x, double y) {
        app.touchUp({x, y});
        invalidate();
    };
    hooks.type = [this, &app](const std::string& text) {
        app.insertText(text);
        invalidate();
    };
    hooks.key = [this, &app](WindowHost::Key key) {
        switch (key) {
            case WindowHost::Key::Backspace:
                app.deleteBackward();
                break;
            case WindowHost::Key::Return:
                app.pressReturn();
                break;
            default:
                break;
        }
        invalidate();
    };
    hooks.closed = [this] { quit(); };
    host_ = std::make_unique<WindowHost>(title, std::move(hooks));
    // WebKitGTK is loaded on a worker ahead of the first web page, never at start nor on the
    // main thread: a web view asked for before it is loaded waits for it, its load shown as
    // under way, and gets its engine once it is loaded (or its load's failure when it cannot
    // be).
    ui::WebView::setEngineFactory(
        [this](ui::WebView& view) -> std::unique_ptr<ui::WebViewEngine> {
            return WebKitModule::engineFor(view, host_.get(), webkitAttached_);
        });
    // A screen that can show a web page has the engine loaded on a worker as it is entered.
    ui::WebView::setEnginePreparer(
        [this] { WebKitModule::preloadInBackground(host_->window()); });
    host_->setPortrait(stage_->portrait());
    source_ = std::make_unique<GlibRunLoopSource>([this] { afterTurn(); });
}

ClientWindow::~ClientWindow() {
    launch_.reset();
    if (spinnerTimer_) g_source_remove(spinnerTimer_);
    source_.reset();
    // Web views made after the window has gone stay headless.
    ui::WebView::setEngineFactory(nullptr);
    ui::WebView::setEnginePreparer(nullptr);
    host_.reset();
}

void ClientWindow::afterTurn() {
    // The interface may have turned by code (a screen forcing an orientation).
    if (host_->portrait() != stage_->portrait()) host_->setPortrait(stage_->portrait());
    // The input method's candidate window follows the field being edited.
    if (auto editing = ui::Application::shared().firstResponder()) {
        ui::Rect f = editing->frameInWindow();
        host_->setCaretArea(int(f.x()), int(f.y()), int(f.width()), int(f.height()));
    }
    invalidate();
}

void ClientWindow::paintPreedit(cairo_t* cr) const {
    auto editing = ui::Application::shared().firstResponder();
    if (preedit_.empty() || !editing) return;
    // A small underlined box just below the field, as input methods' inline text looks.
    const ui::Font font = ui::Font::systemFont(18);
    const ui::Rect f = editing->frameInWindow();
    double w = TextPainter::lineWidth(preedit_, font) + 12;
    double h = TextPainter::lineHeight(font) + 8;
    ui::Rect box{f.x(), f.maxY() + 2, w, h};
    cairo_save(cr);
    cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.97);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    TextPainter::drawText(cr, preedit_, box.insetBy(6, 4), font, ui::Color::black(),
                          ui::TextAlignment::Left, ui::LineBreakMode::Clip, 1, true);
    cairo_rectangle(cr, box.x() + 6, box.maxY() - 4, w - 12, 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void ClientWindow::invalidate() {
    host_->invalidate();
    if (spinnerTimer_) return;
    const auto& window = ui::Application::shared().keyWindow();
    if (!window || !anyAnimating(*window)) return;
    // About twelve frames a second while a spinner turns.
    spinnerTimer_ = g_timeout_add(
        83,
        [](gpointer self) -> gboolean {
            auto* w = static_cast<ClientWindow*>(self);
            w->spinnerTimer_ = 0;
            w->invalidate();
            return G_SOURCE_REMOVE;
        },
        this);
}

void ClientWindow::launchAfterFirstFrame(std::string picture, std::function<void()> launch) {
    launch_ = std::make_unique<Launch>();
    launch_->picture = std::move(picture);
    launch_->wait = std::make_unique<FrameWait>(
        host_->window(), kLatestLaunch, G_PRIORITY_HIGH, [this, launch = std::move(launch)] {
            // The faces first, while the process has few threads: the launch sets text and
            // starts the client's own threads (platform/render/TextFaces.h).
            TextFaces::makeReady();
            launch_.reset();  // the picture goes; the wait ends as this returns
            launch();
            invalidate();
        });
}

void ClientWindow::run() {
    host_->show();
    running_ = true;
    gtk_main();
    running_ = false;
}

void ClientWindow::quit() {
    if (running_) {
        running_ = false;
        gtk_main_quit();
    }
}

}  // namespace render
