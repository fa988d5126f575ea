#include "platform/render/ScriptDriver.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Occlusion.h"
#include "platform/render/WebViewClip.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/OpenHook.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Testing.h"
#include "platform/ui/WebView.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

namespace render {

namespace {

// The visible views of the key window (depth-first, the window first): those that neither
// they nor a superview are hidden or transparent (ui::testing::isVisible). One walk that
// leaves out a hidden view's subtree, rather than a look up the superviews from every view:
// a script looks every 20 ms while it waits.
void collectVisible(const ui::ViewPtr& view, std::vector<ui::ViewPtr>& out) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    out.push_back(view);
    for (const auto& s : view->subviews()) collectVisible(s, out);
}

std::vector<ui::ViewPtr> visibleViews() {
    auto window = ui::Application::shared().keyWindow();
    window->layoutIfNeeded();
    std::vector<ui::ViewPtr> views;
    collectVisible(window, views);
    return views;
}

// Whether `web` is loading its page, or has loaded it and its picture for the window (and the
// shots) is still to come.
bool pageOnItsWay(const ui::WebView& web) {
    using State = ui::WebView::LoadState;
    return web.isLoading() || web.loadState() == State::Loading ||
           (web.loadState() == State::Loaded && !web.pageImage());
}

// What a user sees of the key window. A view shows where part of it, inside the screen and
// the views that clip it, is left uncovered by the opaque paint of views drawn after it and
// its subviews (a picture, an opaque background): a label whose frame shows in part counts
// as shown. A view with a clear background and no picture (a touch catcher) hides nothing.
class Sight {
  public:
    enum class Seen { Shown, OffScreen, PaintedOver };

    explicit Sight(const ui::ViewPtr& window)
        : window_(window),
          occlusion_(*window, int(std::lround(window->bounds().width())),
                     int(std::lround(window->bounds().height()))) {}

    // Whether `view` (visible: itself and its superviews not hidden) shows; `by` receives
    // the view painted over it.
    Seen look(const ui::ViewPtr& view, const ui::View** by = nullptr) const {
        // The part inside the screen and the views that clip it, as a touch is aimed.
        ui::Rect r = view->frameInWindow().intersection(window_->bounds());
        for (auto a = view->superview(); a && !r.isEmpty(); a = a->superview())
            if (a->clipsToBounds() || dynamic_cast<const ui::ScrollView*>(a.get()))
                r = r.intersection(a->frameInWindow());
        if (r.isEmpty()) return Seen::OffScreen;
        const Occlusion::Box area{int(std::lround(r.x())), int(std::lround(r.y())),
                                  int(std::lround(r.x() + r.width())),
                                  int(std::lround(r.y() + r.height()))};
        if (area.empty()) return Seen::OffScreen;
        const ui::View* over = occlusion_.paintedOverBy(*view, area);
        if (by) *by = over;
        return over ? Seen::PaintedOver : Seen::Shown;
    }

  private:
    ui::ViewPtr window_;
    Occlusion occlusion_;
};

}  // namespace

namespace {

// The first of `views` a touch reaches; otherwise why not, in `error` (`what` names them).
std::optional<ui::Point> firstReachable(const std::vector<ui::ViewPtr>& views,
                                        const std::string& what, std::string& error) {
    ui::ViewPtr cover;
    bool seen = false;
    for (const auto& v : views) {
        const auto r = ui::testing::reach(v);
        if (r.reachable()) return r.point;
        if (r.state == ui::testing::Reach::State::Covered && !cover) {
            cover = r.cover;
            seen = true;
        }
    }
    if (seen)
        error = what + " is covered by " +
                (cover ? ui::testing::describe(*cover) : std::string("nothing that takes touches"));
    else if (views.empty())
        error = "no " + what.substr(what.find(' ') + 1);
    else
        error = what + " is hidden or outside the visible screen";
    return std::nullopt;
}

}  // namespace

// A view a user could aim a touch at: a control, a view with recognisers or raw touch
// handling, or one that shows a text.
static bool aimable(const ui::View& v) {
    return dynamic_cast<const ui::Control*>(&v) || v.handlesTouches() ||
           !v.tapRecognizers().empty() || !v.holdRecognizers().empty() || ui::testing::hasText(v);
}

bool ScriptTarget::tapText(const std::string& text, std::string& error) {
    std::vector<ui::ViewPtr> showing;
    const ui::View* paintedOver = nullptr;  // what hides the first view found unseen
    const auto views = visibleViews();
    const Sight sight(ui::Application::shared().keyWindow());
    for (const auto& v : views) {
        if (!ui::testing::textIs(*v, text) || std::string(v->className()) == "AlertView")
            continue;
        // A view a user cannot see is not aimed at, though a touch might reach it.
        const ui::View* by = nullptr;
        switch (sight.look(v, &by)) {
            case Sight::Seen::Shown:
                showing.push_back(v);
                break;
            case Sight::Seen::PaintedOver:
                if (!paintedOver) paintedOver = by;
                break;
            case Sight::Seen::OffScreen:
                break;
        }
    }
    if (showing.empty() && paintedOver) {
        // Named as a cover, so that a tap made while the screen is still busy is aimed again.
        error = "the view showing \"" + text + "\" is covered by " +
                ui::testing::describe(*paintedOver) + " (painted over)";
        return false;
    }
    if (showing.empty()) {
        error = "no visible view shows \"" + text + "\"";
        return false;
    }
    auto point = firstReachable(showing, "the view showing \"" + text + "\"", error);
    if (!point) return false;
    ui::testing::tapAt(*point);
    return true;
}

bool ScriptTarget::pointOfTag(int tag, double& x, double& y, std::string& error) {
    auto tagged = ui::testing::findAll([tag](const ui::View& v) { return v.tag() == tag; });
    auto point = firstReachable(tagged, "the view with tag " + std::to_string(tag), error);
    if (!point) return false;
    x = point->x;
    y = point->y;
    return true;
}

bool ScriptTarget::drag(double x1, double y1, double x2, double y2, double seconds,
                        std::string& error) {
    auto& app = ui::Application::shared();
    const auto bounds = app.keyWindow()->bounds();
    for (ui::Point p : {ui::Point{x1, y1}, ui::Point{x2, y2}}) {
        if (!bounds.contains(p)) {
            error = "drag outside the screen";
            return false;
        }
    }
    app.keyWindow()->layoutIfNeeded();
    const ui::Point from{x1, y1}, to{x2, y2};
    const ui::Point speed{(x2 - x1) / seconds, (y2 - y1) / seconds};
    // A finger slower than a flick comes to rest before it is lifted.
    const bool flick = std::hypot(speed.x, speed.y) > ui::ScrollView::kFlickVelocity;
    constexpr int kSteps = 8;
    app.touchDown(from);
    for (int i = 1; i <= kSteps; ++i)
        app.touchMoved({x1 + (x2 - x1) * i / kSteps, y1 + (y2 - y1) * i / kSteps});
    app.touchUpWithVelocity(to, flick ? speed : ui::Point{});
    return true;
}

bool ScriptTarget::press(double x, double y, std::string& error) {
    auto& app = ui::Application::shared();
    if (!app.keyWindow()->bounds().contains({x, y})) {
        error = "hold outside the screen";
        return false;
    }
    app.keyWindow()->layoutIfNeeded();
    pressX_ = x;
    pressY_ = y;
    app.touchDown({x, y});
    return true;
}

void ScriptTarget::release() {
    auto& app = ui::Application::shared();
    app.touchUp({pressX_, pressY_});
}

bool ScriptTarget::open(const std::string& name, std::string& error) {
    return ui::OpenHook::open(name, error);
}

bool ScriptTarget::showsText(const std::string& text) {
    const auto views = visibleViews();
    std::optional<Sight> sight;  // made once a view holds the text
    for (const auto& v : views) {
        if (!ui::testing::textIs(*v, text)) continue;
        if (!sight) sight.emplace(ui::Application::shared().keyWindow());
        if (sight->look(v) == Sight::Seen::Shown) return true;
    }
    return false;
}

namespace {

// How often a settling driver looks again.
constexpr std::chrono::milliseconds kSettlePoll{20};

// Where a shot or dump named `name` is written.
std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

bool ScriptTarget::isSettled() {
    return ui::View::pendingAnimationCount() == 0;
}

bool ScriptTarget::isBusy() {
    for (const auto& v : visibleViews()) {
        if (auto wheel = dynamic_cast<const ui::ActivityIndicator*>(v.get());
            wheel && wheel->isAnimating())
            return true;
        // A page on its way into a web view, or its picture for the window still to come.
        if (auto web = dynamic_cast<const ui::WebView*>(v.get()); web && pageOnItsWay(*web))
            return true;
    }
    return false;
}

std::size_t ScriptTarget::workInFlight() {
    return net::HttpClient::runningEverywhere() + (workCount_ ? workCount_() : 0);
}

std::size_t ScriptTarget::scheduledWork() {
    return core::RunLoop::main().oneShotTimersDueWithin(kScheduledHorizon);
}

std::size_t ScriptTarget::picturesOnTheirWay() {
    std::size_t n = 0;
    for (const auto& v : visibleViews())
        if (ui::RemoteImage::isLoading(*v)) ++n;
    return n;
}

std::string ScriptTarget::stillBusy() {
    if (!isSettled()) return "an animation or transition is pending";
    if (isBusy()) return "a busy wheel turns or a page loads";
    if (const auto n = workInFlight()) return std::to_string(n) + " request(s) on their way";
    if (const auto n = scheduledWork())
        return std::to_string(n) + " timer(s) due to fire (work scheduled, not begun)";
    if (const auto n = picturesOnTheirWay())
        return std::to_string(n) + " picture(s) shown still on their way";
    return {};
}

namespace {

const char* loadStateName(ui::WebView::LoadState state) {
    switch (state) {
        case ui::WebView::LoadState::None:
            return "none";
        case ui::WebView::LoadState::Loading:
            return "loading";
        case ui::WebView::LoadState::Loaded:
            return "loaded";
        case ui::WebView::LoadState::Failed:
            return "failed";
    }
    return "";
}

// A web view's line in the dump: its address, where its load stands and its page's size.
std::string webViewFacts(const ui::View& v) {
    const auto* web = dynamic_cast<const ui::WebView*>(&v);
    if (!web) return {};
    std::ostringstream os;
    os << " web=" << (web->url().empty() ? "-" : web->url()) << " "
       << loadStateName(web->loadState());
    if (auto page = web->pageSize()) os << " page=" << page->width << "x" << page->height;
    if (web->pageImage()) os << " pictured";
    // Whether views clip it or lie over it (the window then shows its picture there).
    const WebViewPlace place = webViewPlace(*web);
    cairo_rectangle_int_t shown;
    cairo_region_get_extents(place.clipped.get(), &shown);
    const ui::Rect f = web->frameInWindow();
    if (shown.width < std::lround(f.width()) || shown.height < std::lround(f.height()))
        os << " clipped";
    if (!cairo_region_is_empty(place.covered.get())) os << " under-views";
    return os.str();
}

}  // namespace

std::string ScriptTarget::pageStillLoading() {
    for (const auto& v : visibleViews()) {
        const auto* web = dynamic_cast<const ui::WebView*>(v.get());
        // A web view that asked for no page yet waits too: its page comes with an answer
        // still on its way (a shot, which only waits for loads, does not wait for it).
        if (web && (pageOnItsWay(*web) || web->loadState() == ui::WebView::LoadState::None))
            return web->url().empty() ? "a web view's page" : web->url();
    }
    return {};
}

void ScriptTarget::pageShowsText(const std::string& text, std::function<void(bool)> done) {
    std::vector<std::shared_ptr<ui::WebView>> pages;
    for (const auto& v : visibleViews())
        if (auto web = std::dynamic_pointer_cast<ui::WebView>(v);
            web && web->loadState() == ui::WebView::LoadState::Loaded)
            pages.push_back(web);
    if (pages.empty()) {
        done(false);
        return;
    }
    // Answered once every page has answered.
    struct Reading {
        size_t left;
        bool found = false;
        std::function<void(bool)> done;
    };
    auto reading = std::make_shared<Reading>(Reading{pages.size(), false, std::move(done)});
    for (const auto& web : pages)
        web->evaluateScript("document.body ? document.body.innerText : ''",
                            [reading, text](const std::string& pageText) {
                                reading->found =
                                    reading->found || pageText.find(text) != std::string::npos;
                                if (--reading->left == 0) reading->done(reading->found);
                            });
}

void ScriptTarget::refreshPages(std::function<void()> done) {
    std::vector<std::shared_ptr<ui::WebView>> pages;
    for (const auto& v : visibleViews())
        if (auto web = std::dynamic_pointer_cast<ui::WebView>(v);
            web && web->loadState() == ui::WebView::LoadState::Loaded)
            pages.push_back(web);
    // Done once every page has answered; a page may answer at once.
    auto left = std::make_shared<size_t>(pages.size() + 1);
    auto answered = [left, done = std::move(done)] {
        if (--*left == 0) done();
    };
    for (const auto& web : pages) web->engine().redrawPage(answered);
    answered();
}

std::string ScriptTarget::screenText() {
    auto window = ui::Application::shared().keyWindow();
    if (!window) return {};
    window->layoutIfNeeded();
    std::ostringstream os;
    using State = ui::testing::Reach::State;
    const Sight sight(window);
    std::function<void(const ui::ViewPtr&, int)> walk = [&](const ui::ViewPtr& v, int depth) {
        const bool hidden = v->isHidden() || v->alpha() < 0.01;
        os << std::string(size_t(depth) * 2, ' ') << v->className() << " " << v->frameInWindow();
        if (v->tag()) os << " tag=" << v->tag();
        if (auto t = ui::testing::textOf(*v); !t.empty()) os << " \"" << t << "\"";
        os << webViewFacts(*v);
        if (hidden) {
            os << " [hidden]\n";
            return;
        }
        if (v != window) {
            const auto r = ui::testing::reach(v);
            if (r.state == State::OffScreen) os << " [off-screen]";
            // A view that shows a text and lies wholly under another's opaque paint: a user
            // cannot see it (`expect-text` and `tap-text` do not count it).
            const ui::View* by = nullptr;
            const bool unseen = r.state != State::OffScreen && ui::testing::hasText(*v) &&
                                sight.look(v, &by) == Sight::Seen::PaintedOver;
            if (unseen) os << " [painted over by " << ui::testing::describe(*by) << "]";
            // Only what a user could aim at counts as covered, not decoration under content.
            if (!unseen && r.state == State::Covered && aimable(*v))
                os << " [covered by " << (r.cover ? ui::testing::describe(*r.cover) : "nothing")
                   << "]";
        }
        os << "\n";
        for (const auto& s : v->subviews()) walk(s, depth + 1);
    };
    walk(window, 0);
    return os.str();
}

bool ScriptTarget::dump(const std::string& path, std::string& error) {
    if (!core::writeFileAtomic(path, screenText())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

ScriptDriver::ScriptDriver(std::vector<ScriptCommand> commands, std::string shotFolder,
                           ScriptTarget& target, std::function<void(bool)> finished)
    : commands_(std::move(commands)),
      shotFolder_(std::move(shotFolder)),
      target_(target),
      onFinished_(std::move(finished)) {}

ScriptDriver::~ScriptDriver() {
    *alive_ = false;
    if (timer_) timer_->invalidate();
}

void ScriptDriver::start() {
    scheduleStep(std::chrono::milliseconds(0));
}

void ScriptDriver::scheduleStep(std::chrono::milliseconds delay) {
    std::weak_ptr<bool> alive = alive_;
    timer_ = core::RunLoop::main().after(delay, [this, alive] {
        if (auto a = alive.lock(); a && *a)
            settleThenStep(std::chrono::steady_clock::now() + kSettleTimeout);
    });
}

void ScriptDriver::settleThenStep(std::chrono::steady_clock::time_point deadline) {
    if (finished_) return;
    using Kind = ScriptCommand::Kind;
    const Kind kind = next_ < commands_.size() ? commands_[next_].kind : Kind::Quit;
    // What came before the record (a dump after a shot records the moment the shot did).
    size_t i = next_;
    while (i > 0 && (commands_[i - 1].kind == Kind::Shot || commands_[i - 1].kind == Kind::Dump))
        --i;
    const Kind before = i > 0 ? commands_[i - 1].kind : Kind::Wait;
    // A shot or dump records the page once it has come to rest and its data is in, unless the
    // script has chosen the moment itself (right after an `expect-text`, an `expect-idle` or a
    // `wait`).
    const bool waits = (kind == Kind::Shot || kind == Kind::Dump) && before != Kind::ExpectText &&
                       before != Kind::ExpectIdle && before != Kind::Wait;
    // A tap is aimed once no animation or transition is pending: a view still moving in, or a
    // cover a transition puts over the screen for its time, would make its target look covered
    // (or somewhere else) only because the machine is slow. Data on its way does not hold it.
    const bool aims =
        kind == Kind::Tap || kind == Kind::TapTag || kind == Kind::TapText || kind == Kind::HoldTag;
    // The command runs once ready, or at the deadline as it is.
    pollUntil(
        deadline,
        [this, waits, aims] {
            const bool ready = waits  ? target_.isSettled() && !target_.isBusy()
                               : aims ? target_.isSettled()
                                      : true;
            return Poll{ready ? Poll::State::Holds : Poll::State::NotYet, kSettlePoll};
        },
        [this] { step(); }, [this] { step(); });
}

void ScriptDriver::finish(bool ok) {
    if (finished_) return;
    finished_ = true;
    ok_ = ok;
    if (onFinished_) onFinished_(ok);
}

void ScriptDriver::endHold() {
    if (finished_) return;
    target_.release();
    scheduleStep(std::chrono::milliseconds(0));
}

void ScriptDriver::fail(const ScriptCommand& c, const std::string& error) {
    // What the screen showed then, so that a failure on a machine no one watched can be read.
    std::cerr << "script " << c.where() << ": " << error << "\nThe screen then:\n"
              << target_.screenText() << std::endl;
    finish(false);
    target_.quit();
}

void ScriptDriver::pollUntil(std::chrono::steady_clock::time_point deadline,
                             std::function<Poll()> check, std::function<void()> onTimeout,
                             std::function<void()> onHolds) {
    if (finished_) return;
    const auto now = std::chrono::steady_clock::now();
    const Poll found = check();
    if (finished_) return;
    if (found.state == Poll::State::Holds) {
        if (onHolds)
            onHolds();
        else
            scheduleStep(std::chrono::milliseconds(0));
        return;
    }
    if (found.state == Poll::State::NotYet && now >= deadline) {
        onTimeout();
        return;
    }
    // A look that changed nothing: the window is not drawn again for it.
    core::RunLoop::main().taskOnlyLooked();
    std::weak_ptr<bool> alive = alive_;
    timer_ = core::RunLoop::main().after(
        found.again, [this, alive, deadline, check = std::move(check),
                      onTimeout = std::move(onTimeout), onHolds = std::move(onHolds)]() mutable {
            if (auto a = alive.lock(); a && *a)
                pollUntil(deadline, std::move(check), std::move(onTimeout), std::move(onHolds));
        });
}

void ScriptDriver::expectText(const ScriptCommand& c,
                              std::chrono::steady_clock::time_point deadline) {
    // Since when the text has shown, while what moves it in settles.
    auto settleBy = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    pollUntil(
        deadline,
        [this, &c, settleBy] {
            if (!target_.showsText(c.text)) {
                settleBy->reset();  // gone again: its settling starts anew when it shows
                return Poll{Poll::State::NotYet, std::chrono::milliseconds(100)};
            }
            // The text is judged shown once what moves it in has ended, as a tap is aimed; the
            // settle time bounds that wait, not the deadline.
            const auto now = std::chrono::steady_clock::now();
            if (!*settleBy) *settleBy = now + kSettleTimeout;
            if (target_.isSettled() || now >= **settleBy) return Poll{Poll::State::Holds};
            return Poll{Poll::State::Settling, kSettlePoll};
        },
        [this, &c] { fail(c, "no visible view shows \"" + c.text + "\""); });
}

void ScriptDriver::expectPages(const ScriptCommand& c,
                               std::chrono::steady_clock::time_point deadline) {
    auto loading = std::make_shared<std::string>();
    pollUntil(
        deadline,
        [this, loading] {
            *loading = target_.pageStillLoading();
            return Poll{loading->empty() ? Poll::State::Holds : Poll::State::NotYet, kSettlePoll};
        },
        [this, &c, loading] { fail(c, "the page " + *loading + " has not loaded"); });
}

void ScriptDriver::expectIdle(const ScriptCommand& c,
                              std::chrono::steady_clock::time_point deadline) {
    // What kept the client busy at the last look ("" once at rest), and whether the look
    // before found it at rest too.
    struct Looks {
        std::string busy;
        bool restedBefore = false;
    };
    auto looks = std::make_shared<Looks>();
    pollUntil(
        deadline,
        [this, looks] {
            looks->busy = target_.stillBusy();
            const bool rests = looks->busy.empty();
            const bool twice = rests && looks->restedBefore;
            looks->restedBefore = rests;
            return Poll{twice ? Poll::State::Holds : Poll::State::NotYet, kSettlePoll};
        },
        [this, &c, looks] {
            fail(c, "the client is not at rest: " +
                        (looks->busy.empty() ? std::string("it was busy a moment ago")
                                             : looks->busy));
        });
}

void ScriptDriver::expectPageText(const ScriptCommand& c,
                                  std::chrono::steady_clock::time_point deadline) {
    // The pages read once: whether they have answered and whether one holds the text.
    struct Reading {
        bool answered = false;
        bool found = false;
    };
    // The reading under way; none between readings. The deadline is looked at on the
    // driver's own timer, so a page that never answers cannot hold the script past it.
    auto reading = std::make_shared<std::shared_ptr<Reading>>();
    pollUntil(
        deadline,
        [this, &c, reading] {
            auto& current = *reading;
            if (current && current->found) return Poll{Poll::State::Holds};
            if (!current) {
                current = std::make_shared<Reading>();
                target_.pageShowsText(c.text, [r = current](bool found) {
                    r->answered = true;
                    r->found = found;
                });
                return Poll{Poll::State::NotYet, kSettlePoll};
            }
            if (current->answered) {
                current.reset();  // not there yet: read again a little later
                return Poll{Poll::State::NotYet, std::chrono::milliseconds(100)};
            }
            return Poll{Poll::State::NotYet, kSettlePoll};
        },
        [this, &c] { fail(c, "no visible web page shows \"" + c.text + "\""); });
}

void ScriptDriver::shootWithFreshPages(const ScriptCommand& c) {
    // A page's picture is taken at its load and at each change of its size; one that has
    // written into itself since would be shot as first loaded. The pictures are waited for on
    // the loop, and a page that does not answer holds the shot for the settle time at most.
    auto fresh = std::make_shared<bool>(false);
    target_.refreshPages([fresh] { *fresh = true; });
    pollUntil(
        std::chrono::steady_clock::now() + kSettleTimeout,
        [fresh] {
            return Poll{*fresh ? Poll::State::Holds : Poll::State::NotYet, kSettlePoll};
        },
        [this, &c] {
            std::cerr << "script " << c.where()
                      << ": a page gave no fresh picture in time; the shot shows its last one"
                      << std::endl;
            shoot(c);
        },
        [this, &c] { shoot(c); });
}

void ScriptDriver::shoot(const ScriptCommand& c) {
    const std::string path = inFolder(shotFolder_, c.text);
    std::string error;
    if (!target_.shot(path, error)) {
        fail(c, error);
        return;
    }
    shots_.push_back(path);
    scheduleStep(std::chrono::milliseconds(0));
}

void ScriptDriver::step() {
    if (finished_) return;
    if (next_ >= commands_.size()) {
        finish(true);
        return;
    }
    const ScriptCommand& c = commands_[next_++];
    std::string error;
    bool ok = true;
    auto delay = std::chrono::milliseconds(0);
    switch (c.kind) {
        case ScriptCommand::Kind::Tap:
            ok = target_.tap(c.x, c.y, error);
            break;
        case ScriptCommand::Kind::TapTag:
            ok = target_.tapTag(c.tag, error);
            break;
        case ScriptCommand::Kind::TapText:
            ok = target_.tapText(c.text, error);
            break;
        case ScriptCommand::Kind::Type:
            ok = target_.type(c.text, error);
            break;
        case ScriptCommand::Kind::ExpectText:
            expectText(c, std::chrono::steady_clock::now() + expectTimeout_);
            return;
        case ScriptCommand::Kind::ExpectPages:
            expectPages(c, std::chrono::steady_clock::now() + expectTimeout_);
            return;
        case ScriptCommand::Kind::ExpectPageText:
            expectPageText(c, std::chrono::steady_clock::now() + expectTimeout_);
            return;
        case ScriptCommand::Kind::ExpectIdle:
            expectIdle(c, std::chrono::steady_clock::now() + expectTimeout_);
            return;
        case ScriptCommand::Kind::Rotate:
            ok = target_.rotate(error);
            break;
        case ScriptCommand::Kind::Wait:
            delay = std::chrono::milliseconds(std::llround(c.seconds * 1000.0));
            break;
        case ScriptCommand::Kind::Shot:
            shootWithFreshPages(c);
            return;
        case ScriptCommand::Kind::Dump:
            ok = target_.dump(inFolder(shotFolder_, c.text), error);
            break;
        case ScriptCommand::Kind::Quit:
            finish(true);
            target_.quit();
            return;
        case ScriptCommand::Kind::Drag:
            ok = target_.drag(c.x, c.y, c.x2, c.y2, c.seconds, error);
            // What the drag set going (a deceleration, a page's snap) ends first.
            delay = std::chrono::milliseconds(
                std::llround((ui::ScrollView::kDecelerationDuration + 0.1) * 1000.0));
            break;
        case ScriptCommand::Kind::Hold:
        case ScriptCommand::Kind::HoldTag: {
            double x = c.x, y = c.y;
            ok = (c.kind == ScriptCommand::Kind::Hold || target_.pointOfTag(c.tag, x, y, error)) &&
                 target_.press(x, y, error);
            if (!ok) break;
            aimingSince_.reset();
            std::weak_ptr<bool> alive = alive_;
            timer_ = core::RunLoop::main().after(
                std::chrono::milliseconds(std::llround(c.seconds * 1000.0)), [this, alive] {
                    if (auto a = alive.lock(); a && *a) endHold();
                });
            return;
        }
        case ScriptCommand::Kind::Open:
            ok = target_.open(c.text, error);
            break;
        case ScriptCommand::Kind::Include:
            // `Script::load` plays included files in place; an include left here was never
            // read.
            ok = false;
            error = "include not read: " + c.text;
            break;
    }
    if (!ok && aimAgain(c, error)) return;
    aimingSince_.reset();
    if (!ok) {
        fail(c, error);
        return;
    }
    // The next command runs on a later turn, so what this one posted (taps, alerts) runs first.
    scheduleStep(delay);
}

bool ScriptDriver::aimAgain(const ScriptCommand& c, const std::string& error) {
    using Kind = ScriptCommand::Kind;
    if (c.kind != Kind::TapTag && c.kind != Kind::TapText && c.kind != Kind::HoldTag) return false;
    if (error.find(" is covered by ") == std::string::npos) return false;
    // A cover that lies over the screen while data is on its way (a busy page) or while the
    // screen moves goes by itself: the tap is aimed again until the client is at rest, for as
    // long as an expected text is looked for.
    const auto now = std::chrono::steady_clock::now();
    if (!aimingSince_) aimingSince_ = now;
    if ((!target_.isBusy() && target_.isSettled()) || now - *aimingSince_ >= expectTimeout_)
        return false;
    // The tap reached nothing, so the window is not drawn again for it.
    core::RunLoop::main().taskOnlyLooked();
    --next_;
    std::weak_ptr<bool> alive = alive_;
    timer_ = core::RunLoop::main().after(kSettlePoll, [this, alive] {
        if (auto a = alive.lock(); a && *a) step();
    });
    return true;
}

}  // namespace render
