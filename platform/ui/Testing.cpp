/*
 * Finds views in the key window's tree, reads their text and visible area, and drives the shared
 * application with touches and keys. Searches begin at `start`, which lays the window out when no
 * view is given. A tap on a view passes through `reach`, which picks a point by cutting the view
 * to its visible part and hit-testing the centre; answers to alerts take the same path. The tap
 * itself carries only that point, so the application decides who receives it. No state is kept
 * here between calls, and a key window must be set before the window is searched or touched.
 */
#include "platform/ui/Testing.h"

#include <sstream>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"

namespace ui::testing {

namespace {
// Only the default root is laid out first. A search from a given view reads the tree as it stands,
// so pending layout there is the caller's concern.
ViewPtr start(const ViewPtr& from) {
    if (from) return from;
    auto w = Application::shared().keyWindow();
    w->layoutIfNeeded();
    return w;
}

// Parents come before their subviews, and siblings in `subviews()` order. Without `firstOnly` the
// search also descends into a match, so nested matches are all collected.
void collect(const ViewPtr& v, const std::function<bool(const View&)>& pred,
             std::vector<ViewPtr>& out, bool firstOnly) {
    if (pred(*v)) {
        out.push_back(v);
        if (firstOnly) return;
    }
    for (const auto& s : v->subviews()) {
        collect(s, pred, out, firstOnly);
        // A filled `out` is the stop signal for each level of the recursion, so `out` must be
        // empty when a `firstOnly` search begins.
        if (firstOnly && !out.empty()) return;
    }
}
}  // namespace

ViewPtr root() {
    return start(nullptr);
}

ViewPtr findByTag(int tag, const ViewPtr& from) {
    return start(from)->viewWithTag(tag);
}

ViewPtr find(const std::function<bool(const View&)>& pred, const ViewPtr& from) {
    std::vector<ViewPtr> out;
    collect(start(from), pred, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<ViewPtr> findAll(const std::function<bool(const View&)>& pred, const ViewPtr& from) {
    std::vector<ViewPtr> out;
    collect(start(from), pred, out, false);
    return out;
}

namespace {

// The text a view shows, without copying it where the view holds it; the button's title is
// made by the button, into `title`.
const std::string* shownText(const View& view, std::string& title) {
    // The result points into the view or into `title`, so it may be used only while both live and
    // the view's text stays unchanged.
    if (auto l = dynamic_cast<const Label*>(&view)) return &l->text();
    if (auto b = dynamic_cast<const Button*>(&view)) {
        title = b->currentTitle();
        return &title;
    }
    if (auto f = dynamic_cast<const TextField*>(&view)) return &f->text();
    if (auto t = dynamic_cast<const TextView*>(&view)) return &t->text();
    if (auto a = dynamic_cast<const AlertView*>(&view)) return &a->title();
    return nullptr;
}

}  // namespace

std::string textOf(const View& view) {
    std::string title;
    const std::string* shown = shownText(view, title);
    return shown ? *shown : std::string();
}

bool textIs(const View& view, std::string_view text) {
    std::string title;
    const std::string* shown = shownText(view, title);
    // A view that shows no text equals "", which agrees with the empty string `textOf` returns for
    // it.
    return shown ? *shown == text : text.empty();
}

bool hasText(const View& view) {
    std::string title;
    const std::string* shown = shownText(view, title);
    return shown && !shown->empty();
}

bool isVisible(const View& view) {
    auto window = Application::shared().keyWindow();
    const View* v = &view;
    // Keeps the current ancestor alive while `v` points at it, since `superview()` hands out a
    // shared pointer.
    std::shared_ptr<View> holder;
    while (true) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
        holder = v->superview();
        if (!holder) break;
        v = holder.get();
    }
    // The walk ended at the topmost view. If that is not the key window, the view sits in a
    // detached tree or in another window.
    return v == window.get();
}

ViewPtr findByText(const std::string& text, const ViewPtr& from, bool visibleOnly) {
    return find(
        [&](const View& v) {
            // An alert would match by its title, so it is passed over here; the search still goes
            // on into its subviews.
            if (dynamic_cast<const AlertView*>(&v)) return false;
            return textIs(v, text) && (!visibleOnly || isVisible(v));
        },
        from);
}

Rect frameInWindow(const View& view) {
    return view.frameInWindow();
}

void tapAt(Point windowPoint, int tapCount) {
    Application::shared().keyWindow()->layoutIfNeeded();
    Application::shared().tap(windowPoint, tapCount);
}

Rect visiblePart(const View& view) {
    Rect r = view.convertRectTo(view.bounds(), nullptr);
    // Ancestors that do not clip leave the rectangle alone, but the topmost one always cuts it. A
    // row 100 high with 60 inside its scroll view yields a height of 60, so a tap lands 30 from
    // the visible edge.
    for (auto p = view.superview(); p; p = p->superview())
        if (dynamic_cast<const ScrollView*>(p.get()) || p->clipsToBounds() || !p->superview())
            r = r.intersection(p->convertRectTo(p->bounds(), nullptr));
    return r;
}

Reach reach(const ViewPtr& view) {
    Reach out;
    // A null view reports Hidden too, the state a new `Reach` starts with.
    if (!view || !isVisible(*view)) return out;
    auto window = Application::shared().keyWindow();
    // Layout must come before `visiblePart` and the hit test, or both would work with outdated
    // frames.
    window->layoutIfNeeded();
    const Rect r = visiblePart(*view);
    if (r.isEmpty() || r.width() <= 0 || r.height() <= 0) {
        out.state = Reach::State::OffScreen;
        return out;
    }
    out.point = r.center();
    auto hit = window->hitTest(out.point);
    if (hit && (hit == view || hit->isDescendantOf(*view) || view->isDescendantOf(*hit))) {
        out.state = Reach::State::Reachable;
    } else {
        // A point where no view takes the touch also ends here, with `cover` null.
        out.state = Reach::State::Covered;
        out.cover = hit;
    }
    return out;
}

std::string describe(const View& view) {
    std::string out = view.className();
    if (view.tag()) out += " tag=" + std::to_string(view.tag());
    if (auto t = textOf(view); !t.empty()) out += " \"" + t + "\"";
    return out;
}

bool tap(const ViewPtr& view, int tapCount) {
    const Reach r = reach(view);
    if (!r.reachable()) return false;
    Application::shared().tap(r.point, tapCount);
    return true;
}

bool typeText(const std::string& text) {
    auto& app = Application::shared();
    if (!app.firstResponder()) return false;
    auto cps = decodeUtf8(text);
    // The answer to each insertion is not looked at, so true means that something was being edited
    // at the start, not that every character was accepted.
    for (size_t i = 0; i < cps.size(); ++i) app.insertText(encodeUtf8(cps, i, i + 1));
    return true;
}

bool pressReturn() {
    auto& app = Application::shared();
    if (!app.firstResponder()) return false;
    app.pressReturn();
    return true;
}

bool deleteBackward(int count) {
    bool any = false;
    // The call stands left of `||` so that it runs on every pass; the other way round, the first
    // success would skip the remaining deletions.
    for (int i = 0; i < count; ++i) any = Application::shared().deleteBackward() || any;
    return any;
}

void drag(const std::shared_ptr<ScrollView>& scrollView, Point translation, int steps,
          Point velocity) {
    if (!scrollView) return;
    auto& app = Application::shared();
    app.keyWindow()->layoutIfNeeded();
    // The finger goes down at the centre of the part inside the window, because the centre of a
    // partly off-screen scroll view could miss it.
    Rect r = scrollView->frameInWindow().intersection(app.keyWindow()->bounds());
    Point startPoint = r.center();
    app.touchDown(startPoint);
    steps = std::max(1, steps);
    // Each position is counted from the start point: a translation of -100 in 4 steps gives -25,
    // -50, -75 and -100, so the last move is already where the finger lifts.
    for (int i = 1; i <= steps; ++i)
        app.touchMoved(
            {startPoint.x + translation.x * i / steps, startPoint.y + translation.y * i / steps});
    app.touchUpWithVelocity(startPoint + translation, velocity);
}

bool rotate(InterfaceOrientation o) {
    return Application::shared().rotateTo(o);
}

std::shared_ptr<AlertView> topAlert() {
    auto alerts = AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

bool answerAlert(int index) {
    auto alert = topAlert();
    if (!alert) return false;
    // The button's frame has to be settled before `tap` looks for a point on it. A button that
    // cannot be reached makes the answer false as well.
    alert->layoutIfNeeded();
    auto b = alert->buttonAtIndex(index);
    if (!b) return false;
    return tap(b);
}

bool dismissAlerts() {
    bool any = false;
    while (auto alert = topAlert()) {
        any = true;
        // Stopping on a failed answer prevents an endless loop over an alert that cannot be
        // tapped; the result is still true then. A successful tap has to take the alert out of
        // `visibleAlerts()` for the loop to move on.
        if (!answerAlert(alert->cancelButtonIndex() >= 0 ? alert->cancelButtonIndex() : 0)) break;
    }
    return any;
}

bool pumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    return core::RunLoop::main().runUntil(pred, timeout);
}

bool finishAnimations(std::chrono::milliseconds timeout) {
    return pumpUntil([] { return View::pendingAnimationCount() == 0; }, timeout);
}

std::string dump(const ViewPtr& view) {
    std::ostringstream os;
    // A `std::function` rather than a plain lambda, because the walk calls itself by name. Each
    // view gets its own line, indented two spaces per level.
    std::function<void(const ViewPtr&, int)> walk = [&](const ViewPtr& v, int depth) {
        os << std::string(size_t(depth) * 2, ' ') << v->className() << " " << v->frame();
        if (v->tag()) os << " tag=" << v->tag();
        if (v->isHidden()) os << " hidden";
        if (auto t = textOf(*v); !t.empty()) os << " \"" << t << "\"";
        os << "\n";
        for (const auto& s : v->subviews()) walk(s, depth + 1);
    };
    walk(start(view), 0);
    return os.str();
}

std::vector<std::string> layoutMismatches(const ViewController& vc, InterfaceOrientation o) {
    std::vector<std::string> out;
    auto text = [](const Rect& r) {
        std::ostringstream s;
        s << "{" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << "}";
        return s.str();
    };
    // No layout or rotation happens here: the views must already be laid out for `o`. Views
    // without a row in the table are not reported.
    for (const LayoutRow& row : vc.layout().rows()) {
        auto v = vc.partView(row.part);
        if (!v)
            out.push_back(row.part + ": not bound");
        else if (v->frame() != row.frameFor(o))
            out.push_back(row.part + ": frame " + text(v->frame()) + ", table " +
                          text(row.frameFor(o)));
    }
    return out;
}

}  // namespace ui::testing
