/*
 * Turns the GTK signals of one fixed-size window into calls on the caller's hooks. The constructor
 * builds the widgets and the input-method context, then connects the static handlers with the Impl
 * pointer as their data, through which they reach shared state. Keys pass through the input method
 * first and come back as text, or go on as one of a few named keys. The window can go before this
 * object does: the destroy handler then clears the pointers that later calls test.
 */
#include "platform/render/WindowHost.h"

#include <gtk/gtk.h>

namespace render {

// GTK holds this object's raw address as handler data, so it must not move while signals are
// connected; the unique_ptr keeps it in one place on the heap.
struct WindowHost::Impl {
    Hooks hooks;
    GtkWidget* window = nullptr;
    GtkWidget* overlay = nullptr;
    GtkWidget* area = nullptr;
    GtkWidget* layer = nullptr;
    // A reference of our own, outside the widget tree: it survives the window and is released in
    // the destructor.
    GtkIMContext* im = nullptr;
    bool portrait = false;
    bool pressed = false;  // the primary button is down

    int width() const { return portrait ? 768 : 1024; }
    int height() const { return portrait ? 1024 : 768; }

    static gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer self) {
        auto* d = static_cast<Impl*>(self);
        if (d->hooks.paint) d->hooks.paint(cr, d->width(), d->height());
        return TRUE;
    }

    static gboolean onPress(GtkWidget* w, GdkEventButton* e, gpointer self) {
        auto* d = static_cast<Impl*>(self);
        // GDK reports a double click as two plain presses plus a GDK_2BUTTON_PRESS. Dropping the
        // extra event leaves two pointerDown calls for two clicks, not three.
        if (e->button != 1 || e->type != GDK_BUTTON_PRESS) return FALSE;
        // Keys and the input method follow the focus, so a click brings them back from a web view
        // that had it.
        gtk_widget_grab_focus(w);
        d->pressed = true;
        if (d->hooks.pointerDown) d->hooks.pointerDown(e->x, e->y);
        return TRUE;
    }

    static gboolean onMotion(GtkWidget*, GdkEventMotion* e, gpointer self) {
        auto* d = static_cast<Impl*>(self);
        // The event mask also reports movement with no button down; only drags that began here go
        // on.
        if (!d->pressed) return FALSE;
        if (d->hooks.pointerMoved) d->hooks.pointerMoved(e->x, e->y);
        return TRUE;
    }

    static gboolean onRelease(GtkWidget*, GdkEventButton* e, gpointer self) {
        auto* d = static_cast<Impl*>(self);
        if (e->button != 1 || !d->pressed) return FALSE;
        // Cleared before the hook runs, so motion handled from inside the hook is not taken for a
        // drag.
        d->pressed = false;
        if (d->hooks.pointerUp) d->hooks.pointerUp(e->x, e->y);
        return TRUE;
    }

    static gboolean onKeyPress(GtkWidget*, GdkEventKey* e, gpointer self) {
        auto* d = static_cast<Impl*>(self);
        // The input method has first refusal: while it composes, Return or Backspace may be meant
        // for it and must not edit the text as well. Ordinary characters arrive through onCommit,
        // which is why the switch lists none.
        if (gtk_im_context_filter_keypress(d->im, e)) return TRUE;
        if (!d->hooks.key) return FALSE;
        switch (e->keyval) {
            case GDK_KEY_BackSpace:
                d->hooks.key(Key::Backspace);
                return TRUE;
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
                d->hooks.key(Key::Return);
                return TRUE;
            // Returning TRUE here also keeps GTK from moving the focus to another widget.
            case GDK_KEY_Tab:
                d->hooks.key(Key::Tab);
                return TRUE;
            case GDK_KEY_Escape:
                d->hooks.key(Key::Escape);
                return TRUE;
            case GDK_KEY_Left:
                d->hooks.key(Key::Left);
                return TRUE;
            case GDK_KEY_Right:
                d->hooks.key(Key::Right);
                return TRUE;
            case GDK_KEY_Delete:
                d->hooks.key(Key::Delete);
                return TRUE;
            default:
                return FALSE;
        }
    }

    static gboolean onKeyRelease(GtkWidget*, GdkEventKey* e, gpointer self) {
        auto* d = static_cast<Impl*>(self);
        return gtk_im_context_filter_keypress(d->im, e);
    }

    // Serves both preedit-changed and preedit-end; at the end the string is empty, so the hook
    // gets "" and the shown composition is cleared.
    static void onPreeditChanged(GtkIMContext* im, gpointer self) {
        auto* d = static_cast<Impl*>(self);
        gchar* text = nullptr;
        gtk_im_context_get_preedit_string(im, &text, nullptr, nullptr);
        if (d->hooks.preedit) d->hooks.preedit(text ? text : "");
        g_free(text);
    }

    static void onCommit(GtkIMContext*, const gchar* text, gpointer self) {
        auto* d = static_cast<Impl*>(self);
        if (d->hooks.type && text && *text) d->hooks.type(text);
    }

    static gboolean onFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
        if (auto* im = static_cast<Impl*>(self)->im) gtk_im_context_focus_in(im);
        // FALSE lets GTK's own focus handling run as well.
        return FALSE;
    }

    static gboolean onFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
        if (auto* im = static_cast<Impl*>(self)->im) gtk_im_context_focus_out(im);
        return FALSE;
    }

    // The context needs a GdkWindow, which the area has only once realized, so the constructor
    // cannot set it.
    static void onRealize(GtkWidget* w, gpointer self) {
        gtk_im_context_set_client_window(static_cast<Impl*>(self)->im, gtk_widget_get_window(w));
    }

    static void onDestroy(GtkWidget*, gpointer self) {
        auto* d = static_cast<Impl*>(self);
        d->window = nullptr;
        d->area = nullptr;
        d->layer = nullptr;
        // Called last, so a hook that asks for window() already gets null.
        if (d->hooks.closed) d->hooks.closed();
    }
};

WindowHost::WindowHost(const std::string& title, Hooks hooks) : impl_(std::make_unique<Impl>()) {
    auto* d = impl_.get();
    d->hooks = std::move(hooks);
    d->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(d->window), title.c_str());
    // A window that cannot be resized takes its size from the area's size request.
    gtk_window_set_resizable(GTK_WINDOW(d->window), FALSE);

    d->overlay = gtk_overlay_new();
    d->area = gtk_drawing_area_new();
    gtk_widget_set_size_request(d->area, d->width(), d->height());
    // A drawing area takes no focus by default, and without focus it gets no keys.
    gtk_widget_set_can_focus(d->area, TRUE);
    gtk_widget_add_events(d->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                       GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK |
                                       GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    gtk_container_add(GTK_CONTAINER(d->overlay), d->area);

    // The web-view layer lets events through where it has no child.
    d->layer = gtk_fixed_new();
    gtk_overlay_add_overlay(GTK_OVERLAY(d->overlay), d->layer);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(d->overlay), d->layer, TRUE);
    gtk_container_add(GTK_CONTAINER(d->window), d->overlay);

    d->im = gtk_im_multicontext_new();
    g_signal_connect(d->im, "commit", G_CALLBACK(Impl::onCommit), d);
    g_signal_connect(d->im, "preedit-changed", G_CALLBACK(Impl::onPreeditChanged), d);
    g_signal_connect(d->im, "preedit-end", G_CALLBACK(Impl::onPreeditChanged), d);
    g_signal_connect(d->area, "realize", G_CALLBACK(Impl::onRealize), d);
    g_signal_connect(d->area, "draw", G_CALLBACK(Impl::onDraw), d);
    g_signal_connect(d->area, "button-press-event", G_CALLBACK(Impl::onPress), d);
    g_signal_connect(d->area, "motion-notify-event", G_CALLBACK(Impl::onMotion), d);
    g_signal_connect(d->area, "button-release-event", G_CALLBACK(Impl::onRelease), d);
    g_signal_connect(d->area, "key-press-event", G_CALLBACK(Impl::onKeyPress), d);
    g_signal_connect(d->area, "key-release-event", G_CALLBACK(Impl::onKeyRelease), d);
    g_signal_connect(d->area, "focus-in-event", G_CALLBACK(Impl::onFocusIn), d);
    g_signal_connect(d->area, "focus-out-event", G_CALLBACK(Impl::onFocusOut), d);
    g_signal_connect(d->window, "destroy", G_CALLBACK(Impl::onDestroy), d);
}

WindowHost::~WindowHost() {
    auto* d = impl_.get();
    // The window goes first: destroying it sends focus-out to the drawing area, whose
    // handler still needs the input-method context.
    if (d->window) {
        // Keeps onDestroy from reporting our own teardown as the user closing the window. The
        // area's handlers stay connected for the focus-out.
        g_signal_handlers_disconnect_by_data(d->window, d);
        gtk_widget_destroy(d->window);
        d->window = nullptr;
    }
    if (d->im) {
        // No late commit may reach the Impl about to be freed.
        g_signal_handlers_disconnect_by_data(d->im, d);
        gtk_im_context_set_client_window(d->im, nullptr);
        g_object_unref(d->im);
        d->im = nullptr;
    }
}

void WindowHost::show() {
    gtk_widget_show_all(impl_->window);
    gtk_widget_grab_focus(impl_->area);
}

void WindowHost::setPortrait(bool portrait) {
    auto* d = impl_.get();
    if (d->portrait == portrait) return;
    // Set before the calls below, since width() and height() derive from it: turning to portrait
    // requests 768 by 1024.
    d->portrait = portrait;
    gtk_widget_set_size_request(d->area, d->width(), d->height());
    if (d->window) gtk_window_resize(GTK_WINDOW(d->window), d->width(), d->height());
    invalidate();
}

bool WindowHost::portrait() const {
    return impl_->portrait;
}
int WindowHost::width() const {
    return impl_->width();
}
int WindowHost::height() const {
    return impl_->height();
}

void WindowHost::invalidate() {
    // The area is null once the window is destroyed, so a late call does nothing. Several calls
    // before the next frame lead to one draw.
    if (impl_->area) gtk_widget_queue_draw(impl_->area);
}

GtkWidget* WindowHost::overlayLayer() const {
    return impl_->layer;
}
GtkWidget* WindowHost::window() const {
    return impl_->window;
}

GtkWidget* WindowHost::drawingArea() const {
    return impl_->area;
}

void WindowHost::setCaretArea(int x, int y, int width, int height) {
    // Coordinates are relative to the drawing area, whose window onRealize gave to the context.
    GdkRectangle r{x, y, width, height};
    gtk_im_context_set_cursor_location(impl_->im, &r);
}

}  // namespace render
