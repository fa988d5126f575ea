// WindowHost: the GTK 3 window of the running client. It holds a drawing area of the
// screen's size (1024x768 landscape, 768x1024 portrait) where the view tree is painted, and
// above it, in a GtkOverlay, a GtkFixed layer where real web views are placed at their
// frames. Mouse buttons (and touches, through GTK's pointer emulation) go to the toolkit's
// touch router as down / move / up; keys go through a GtkIMContext so that an input method can type
// Chinese, and the committed text is typed into the first responder. The window paints through the
// `paint` hook whenever `invalidate` is called. Thread rule: main thread only (the thread that
// called gtk_init and runs GLib's default context, which is also core::RunLoop's main thread).
#pragma once

#include <functional>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _GtkWidget GtkWidget;

namespace render {

class WindowHost {
  public:
    enum class Key { Backspace, Return, Tab, Escape, Left, Right, Delete };

    struct Hooks {
        std::function<void(cairo_t*, int width, int height)> paint;
        // The primary button (or a touch) went down, moved while down, came up; window
        // points. The toolkit's touch router tells taps from drags.
        std::function<void(double x, double y)> pointerDown;
        std::function<void(double x, double y)> pointerMoved;
        std::function<void(double x, double y)> pointerUp;
        std::function<void(const std::string& utf8)> type;
        // The input method's composition in progress ("" when none), shown until committed.
        std::function<void(const std::string& utf8)> preedit;
        std::function<void(Key)> key;
        std::function<void()> closed;  // the user closed the window
    };

    // gtk_init (or gtk_init_check) must have succeeded.
    WindowHost(const std::string& title, Hooks hooks);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    void show();
    // Resizes the drawing area for the orientation (landscape 1024x768, portrait 768x1024).
    void setPortrait(bool portrait);
    bool portrait() const;
    int width() const;
    int height() const;
    // Schedules a repaint of the whole drawing area.
    void invalidate();
    // The layer above the drawing area where web views are put (gtk_fixed_put at a frame).
    GtkWidget* overlayLayer() const;
    GtkWidget* window() const;
    // The drawing area that receives pointer and key events.
    GtkWidget* drawingArea() const;

    // Where the input method shows its candidate window (the first responder's caret).
    void setCaretArea(int x, int y, int width, int height);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
