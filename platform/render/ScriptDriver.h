// ScriptDriver: plays a driver script (see Script.h) against the running client. Each command
// runs as a task on the main run loop; `wait` schedules the next command on a timer, so the
// loop (and with it GTK, when a window is up) keeps running while the script waits. Shots are
// written into the shot folder. `expect-text` looks for its text every 100 ms for up to
// `kExpectTimeout` and ends the script with an error naming its line when the text never
// shows. `drag` moves the finger at once and releases it with the speed of the whole drag, so
// scroll views decelerate; the next command waits until the deceleration is over. `hold`
// keeps the finger down for its seconds on timers. The same driver serves the window and the
// headless mode; only the `ScriptTarget` differs.
// A `shot` or `dump` that follows another action (a tap, a rotation, a drag, …) first lets
// the client settle: it runs once no animation, transition or animation completion is pending,
// no busy wheel turns on the screen (data on its way) and no visible web view is loading its
// page, or after `kSettleTimeout` when the client stays busy; so a script needs no fixed
// pause before recording a page. A shot then asks every visible, loaded page for a fresh
// picture (a page may have written into itself since its last one) and is written once they
// are in, or after `kSettleTimeout` with the pictures it has. `expect-pages` waits up to
// `kExpectTimeout` until every visible web view has loaded its page (measured and pictured;
// one that asked for no page yet waits for it too), else fails naming the address still
// loading. `expect-page-text` waits up to `kExpectTimeout` until the text of a visible, loaded
// web page holds its text (what a page writes as it runs, which no drawn view shows), else
// fails naming the text. `expect-idle` waits up to `kExpectTimeout` until the client is at
// rest: nothing moves, no busy wheel turns, no page loads, no request is on its way (the
// target's `workInFlight`) and no picture a visible view shows from a web address is still
// coming (downloading, waiting its turn or being decoded); at rest on two looks in a row, so that what the last answer
// posted has run. Else it fails naming what is still busy. After an `expect-text`, an
// `expect-idle` or a `wait` the script has chosen the moment itself and the shot runs at once
// (a passing state, a busy page, can still be recorded).
// Taps (`tap`, `tap-tag`, `tap-text`, `hold-tag`) are aimed, and `expect-text` judges its text
// shown, once no animation or transition is pending (or after `kSettleTimeout`), so that a
// view moving in or a transition's cover is never taken for where the screen comes to rest;
// a target found covered while the client is still busy (data on its way) or moving is aimed
// again until the client is at rest (at most `kExpectTimeout`), and only then judged covered.
// What counts as shown is what a user sees: `expect-text` and `tap-text` take a view only
// when part of it shows inside the screen and its clips and is not painted over by an opaque
// view drawn after it (the start picture over the home page is not the home page); the dump
// marks such a view "[painted over by ...]". `expect-idle` also waits for one-shot timers due
// within `kScheduledHorizon`: work a screen has scheduled but not begun, such as the start's
// pause before its requests.
// Thread rule: main thread only.
#pragma once

#include "platform/render/Script.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class Timer;
}

namespace render {

// What the script acts on.
class ScriptTarget {
  public:
    virtual ~ScriptTarget() = default;
    // Each returns false with a reason in `error` when the action could not be done.
    virtual bool tap(double x, double y, std::string& error) = 0;
    virtual bool tapTag(int tag, std::string& error) = 0;
    virtual bool type(const std::string& text, std::string& error) = 0;
    virtual bool rotate(std::string& error) = 0;
    virtual bool shot(const std::string& path, std::string& error) = 0;
    virtual void quit() = 0;

    // The screen read as text. The defaults act on the toolkit's key window, which is what
    // both the window and the headless run show.
    // Taps the first view showing `text` (a label's text, a button's title, a field's text)
    // that a user can see (as `showsText`) and a tap can reach (`ui::testing::reach`); false
    // when none shows it visibly, or with the covering view named when every one is covered
    // (painted over, or a touch going to another view).
    virtual bool tapText(const std::string& text, std::string& error);
    // The same for the view with `tag`: the point where a tap reaches it.
    virtual bool pointOfTag(int tag, double& x, double& y, std::string& error);
    // A drag from (x1, y1) to (x2, y2) taking `seconds`: touch down, moves, release with the
    // drag's speed (a drag slower than a flick is released at rest).
    virtual bool drag(double x1, double y1, double x2, double y2, double seconds,
                      std::string& error);
    // A finger put down at (x, y) and kept there until `release`.
    virtual bool press(double x, double y, std::string& error);
    virtual void release();
    // `open NAME` through the installed open hooks (`ui::OpenHook`).
    virtual bool open(const std::string& name, std::string& error);
    // Whether a view a user can see shows `text`: visible, inside the screen and its clips,
    // and not wholly under the opaque paint (a picture, an opaque background) of views drawn
    // after it; some of it showing is enough. A clear view over it hides nothing.
    virtual bool showsText(const std::string& text);
    // Whether the client is at rest: no animation, transition or completion pending.
    virtual bool isSettled();
    // Whether a busy wheel turns or a web view loads its page on the key window (data on its
    // way).
    virtual bool isBusy();
    // Requests on their way: by default the HTTP transfers of every client; the application
    // adds its own (`setWorkInFlight`).
    virtual std::size_t workInFlight();
    // One-shot timers of the run loop due within `kScheduledHorizon`: what a screen has
    // scheduled and not begun yet (the start's pause before its requests, a request sent
    // after a delay).
    virtual std::size_t scheduledWork();
    static constexpr std::chrono::milliseconds kScheduledHorizon{5000};
    // Visible views (in the window, none of them hidden) whose picture from a web address is
    // still on its way: downloading, waiting its turn or being decoded.
    virtual std::size_t picturesOnTheirWay();
    // Counts the requests the application has on their way besides the HTTP transfers.
    void setWorkInFlight(std::function<std::size_t()> count) { workCount_ = std::move(count); }
    // What keeps the client from rest (moving, a busy wheel or a loading page, requests on
    // their way, work scheduled on a timer, pictures shown still on their way), or "" when it
    // is at rest.
    std::string stillBusy();
    // The address of a visible web view whose page has not loaded yet; "" when every one has.
    virtual std::string pageStillLoading();
    // Reads the text of every visible, loaded web page and calls `done` with whether one holds
    // `text` (later, on the main run loop; never, if a page does not answer).
    virtual void pageShowsText(const std::string& text, std::function<void(bool)> done);
    // Asks every visible, loaded web page for a fresh picture (a page may have changed what it
    // shows since its load) and calls `done` once every one is in (at once when none is
    // visible; never, if a page does not answer).
    virtual void refreshPages(std::function<void()> done);
    // Writes the view tree, one view a line indented by depth: class, frame in window points,
    // tag and text (a web view: its address, load state and page size); a view that is hidden
    // (its subviews left out), off-screen or covered is marked so.
    virtual bool dump(const std::string& path, std::string& error);
    // The same view tree as text ("" without a window).
    virtual std::string screenText();

  protected:
    double pressX_ = 0, pressY_ = 0;  // where `press` put the finger

  private:
    std::function<std::size_t()> workCount_;
};

class ScriptDriver {
  public:
    // Generous, so that a busy machine never fails a script that passes on an idle one; only
    // a failing script waits it out.
    static constexpr std::chrono::milliseconds kExpectTimeout{60000};
    static constexpr std::chrono::milliseconds kSettleTimeout{5000};

    // `finished(ok)` runs once, after `quit`, after the last command, or after the first
    // failing command (then ok is false and the failure went to standard error).
    ScriptDriver(std::vector<ScriptCommand> commands, std::string shotFolder, ScriptTarget& target,
                 std::function<void(bool ok)> finished = {});
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // How long `expect-text` looks (default kExpectTimeout).
    void setExpectTimeout(std::chrono::milliseconds t) { expectTimeout_ = t; }
    // Queues the first command on the main run loop.
    void start();
    bool isFinished() const { return finished_; }
    bool succeeded() const { return ok_; }
    // The number of commands begun so far (the one playing is the last of them), and where
    // the `n`th command (1-based) stands in the script ("" for none).
    size_t commandsBegun() const { return next_; }
    std::string whereOf(size_t n) const {
        return n >= 1 && n <= commands_.size() ? commands_[n - 1].where() : std::string();
    }
    // Paths of the shots written so far.
    const std::vector<std::string>& shots() const { return shots_; }

  private:
    void step();
    void finish(bool ok);
    void fail(const ScriptCommand& c, const std::string& error);
    void scheduleStep(std::chrono::milliseconds delay);
    // Lifts the finger of `hold` and goes on.
    void endHold();
    // What a poll's check found: the condition holds; not yet (the deadline ends the wait);
    // or settling, a wait the check bounds itself and the deadline does not cut short. It is
    // looked at again after `again`.
    struct Poll {
        enum class State { Holds, NotYet, Settling } state;
        std::chrono::milliseconds again{20};
    };
    // Runs `check` on the main run loop until it holds, then `onHolds` (by default the next
    // command), or until `deadline` has passed with it not yet holding, then `onTimeout`
    // (an expectation ends the script with its message there). Never blocks the loop.
    void pollUntil(std::chrono::steady_clock::time_point deadline, std::function<Poll()> check,
                   std::function<void()> onTimeout, std::function<void()> onHolds = {});
    // `expect-text`: until the text shows and the client has settled (up to `kSettleTimeout`
    // from when it showed).
    void expectText(const ScriptCommand& c, std::chrono::steady_clock::time_point deadline);
    // `expect-pages`: until no visible page is still loading.
    void expectPages(const ScriptCommand& c, std::chrono::steady_clock::time_point deadline);
    // `expect-idle`: until the client is at rest on two looks in a row.
    void expectIdle(const ScriptCommand& c, std::chrono::steady_clock::time_point deadline);
    // `expect-page-text`: reads the pages until one holds the text.
    void expectPageText(const ScriptCommand& c, std::chrono::steady_clock::time_point deadline);
    // `shot`: asks the visible pages for fresh pictures, waits for them (up to
    // `kSettleTimeout`) and then writes the shot.
    void shootWithFreshPages(const ScriptCommand& c);
    void shoot(const ScriptCommand& c);
    // Runs the next command once the client has settled (or the settle time is up).
    void settleThenStep(std::chrono::steady_clock::time_point deadline);
    // Whether the tap `c`, which failed with `error`, is tried again (its target covered while
    // the client is busy or moving); then it is already scheduled.
    bool aimAgain(const ScriptCommand& c, const std::string& error);

    std::vector<ScriptCommand> commands_;
    std::string shotFolder_;
    ScriptTarget& target_;
    std::function<void(bool)> onFinished_;
    std::chrono::milliseconds expectTimeout_ = kExpectTimeout;
    size_t next_ = 0;
    bool finished_ = false;
    bool ok_ = false;
    std::vector<std::string> shots_;
    std::shared_ptr<core::Timer> timer_;
    // Since when the current tap has found its target covered.
    std::optional<std::chrono::steady_clock::time_point> aimingSince_;
    // Guards tasks still queued on the run loop after the driver is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace render
