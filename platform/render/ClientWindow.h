// ClientWindow: the running client on screen. It owns the GTK window host, joins GLib's main
// loop with core::RunLoop, draws the toolkit's key window through a ToolkitStage and feeds
// pointer and keyboard input to the toolkit. The window repaints after every run-loop turn
// that ran work and after every input event, and keeps repainting while a spinner turns.
// Thread rule: main thread only; gtk_init must have succeeded.
#pragma once

#include "platform/render/GlibRunLoopSource.h"
#include "platform/render/ToolkitStage.h"
#include "platform/render/WindowHost.h"

#include <functional>
#include <memory>
#include <string>

namespace render {

class ClientWindow {
  public:
    explicit ClientWindow(const std::string& title);
    ~ClientWindow();
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    // Shows the window and runs GLib's main loop (and with it the run loop) until `quit`
    // or the window is closed.
    void run();
    // Shows the resource picture `picture` (a plain file name) as the window's content until
    // `launch` has run, as a tablet's system shows an application's launch image while the
    // application starts: once the picture's frame has been painted (or `kLatestLaunch`
    // milliseconds after this call when no frame comes), from the main loop, ahead of every
    // other piece of work, the text faces are readied (`TextFaces::makeReady`) and `launch`
    // runs. The window shows the key window from then on.
    void launchAfterFirstFrame(std::string picture, std::function<void()> launch);
    static constexpr unsigned kLatestLaunch = 1000;
    void quit();
    // Requests a repaint.
    void invalidate();

    ToolkitStage& stage() { return *stage_; }
    WindowHost& host() { return *host_; }

  private:
    void afterTurn();
    // Draws the input method's composition under the field being edited.
    void paintPreedit(cairo_t* cr) const;

    std::unique_ptr<ToolkitStage> stage_;
    std::unique_ptr<WindowHost> host_;
    bool webkitAttached_ = false;  // the web view engine module follows this window
    std::unique_ptr<GlibRunLoopSource> source_;
    unsigned spinnerTimer_ = 0;  // GLib source id while a spinner needs frames
    bool running_ = false;
    std::string preedit_;
    struct Launch;
    std::unique_ptr<Launch> launch_;
};

}  // namespace render
