#include "platform/render/ScriptDriver.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/OpenHook.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Records what the script asked for; fails the commands it is told to.
class Recorder : public render::ScriptTarget {
  public:
    bool tap(double x, double y, std::string&) override {
        calls.push_back("tap " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        return true;
    }
    bool tapTag(int tag, std::string& error) override {
        calls.push_back("tap-tag " + std::to_string(tag));
        if (tag == 404) error = "no view with tag 404";
        return tag != 404;
    }
    bool type(const std::string& text, std::string&) override {
        calls.push_back("type " + text);
        return true;
    }
    bool rotate(std::string&) override {
        calls.push_back("rotate");
        return true;
    }
    bool shot(const std::string& path, std::string&) override {
        calls.push_back("shot " + path);
        return true;
    }
    void quit() override { calls.push_back("quit"); }
    std::vector<std::string> calls;
};

std::vector<render::ScriptCommand> commands(const std::string& text) {
    auto p = render::Script::parse(text);
    EXPECT_TRUE(p.ok()) << p.error;
    return p.commands;
}

}  // namespace

TEST(ScriptDriver, PlaysCommandsInOrderAndWritesShotsIntoTheFolder) {
    Recorder target;
    bool finished = false, ok = false;
    render::ScriptDriver driver(
        commands("tap 1 2\ntap-tag 7\ntype 你好\nrotate\nshot a.png\nquit\n"), "/tmp/shots", target,
        [&](bool success) {
            finished = true;
            ok = success;
        });
    driver.start();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
    EXPECT_TRUE(ok);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"tap 1 2", "tap-tag 7", "type 你好", "rotate",
                                                      "shot /tmp/shots/a.png", "quit"}));
    EXPECT_EQ(driver.shots(), std::vector<std::string>{"/tmp/shots/a.png"});
}

TEST(ScriptDriver, WaitKeepsTheLoopRunning) {
    Recorder target;
    bool finished = false;
    render::ScriptDriver driver(commands("wait 0.2\ntap 3 4\n"), "", target,
                                [&](bool) { finished = true; });
    auto start = std::chrono::steady_clock::now();
    driver.start();
    // Work posted during the wait runs before the wait ends.
    bool otherWorkRan = false;
    core::RunLoop::main().after(20ms, [&] { otherWorkRan = true; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return otherWorkRan; }, 60s));
    EXPECT_TRUE(target.calls.empty());
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
    EXPECT_EQ(target.calls, std::vector<std::string>{"tap 3 4"});
}

TEST(ScriptDriver, StopsAtTheFirstFailingCommand) {
    Recorder target;
    bool finished = false, ok = true;
    render::ScriptDriver driver(commands("tap-tag 404\ntap 1 1\n"), "", target, [&](bool success) {
        finished = true;
        ok = success;
    });
    driver.start();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
    EXPECT_FALSE(ok);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"tap-tag 404", "quit"}));
}

// `expect-pages` goes on once no visible web view is still loading its page; a page that
// never comes ends the script naming its address.
TEST(ScriptDriver, ExpectPagesWaitsForTheLoadingPagesAndNamesOneThatNeverLoads) {
    struct Pages : Recorder {
        std::string pageStillLoading() override { return loading; }
        std::string loading = "http://127.0.0.1:8080/pages/zone.html";
    };
    for (const bool loads : {true, false}) {
        SCOPED_TRACE(loads ? "the page loads" : "the page never loads");
        Pages target;
        bool finished = false, ok = false;
        render::ScriptDriver driver(commands("expect-pages\ntap 5 6\n"), "", target,
                                    [&](bool success) {
                                        finished = true;
                                        ok = success;
                                    });
        driver.setExpectTimeout(300ms);
        driver.start();
        core::RunLoop::main().runOnce(50ms);
        EXPECT_TRUE(target.calls.empty());
        if (loads) target.loading.clear();
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
        EXPECT_EQ(ok, loads);
        EXPECT_EQ(target.calls,
                  loads ? std::vector<std::string>{"tap 5 6"} : std::vector<std::string>{"quit"});
    }
}

// `expect-page-text` reads the pages again until one holds the text; a page that never holds
// it, or never answers, ends the script at the time-out naming the text.
TEST(ScriptDriver, ExpectPageTextReadsThePagesUntilOneHoldsTheText) {
    struct Pages : Recorder {
        void pageShowsText(const std::string& text, std::function<void(bool)> done) override {
            ++readings;
            asked = text;
            if (!answers) return;  // a page that never answers
            core::RunLoop::main().post([this, done] { done(readings >= holdsFrom); });
        }
        int readings = 0;
        int holdsFrom = 3;
        bool answers = true;
        std::string asked;
    };
    struct Case {
        const char* what;
        int holdsFrom;
        bool answers;
        bool ok;
    };
    for (const Case& c :
         {Case{"held by the third reading", 3, true, true},
          Case{"never held", 1000000, true, false}, Case{"never answered", 1, false, false}}) {
        SCOPED_TRACE(c.what);
        Pages target;
        target.holdsFrom = c.holdsFrom;
        target.answers = c.answers;
        bool finished = false, ok = false;
        render::ScriptDriver driver(commands("expect-page-text \"CODE\":4\ntap 5 6\n"), "", target,
                                    [&](bool success) {
                                        finished = true;
                                        ok = success;
                                    });
        driver.setExpectTimeout(1000ms);
        driver.start();
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(target.asked, "\"CODE\":4");
        if (c.ok) {
            EXPECT_EQ(target.readings, 3);
        }
        if (!c.answers) {
            EXPECT_EQ(target.readings, 1) << "a reading still out is not repeated";
        }
        EXPECT_EQ(target.calls,
                  c.ok ? std::vector<std::string>{"tap 5 6"} : std::vector<std::string>{"quit"});
    }
}

// A shot first asks the pages for fresh pictures (a page may have written into itself since
// it was pictured) and is written once they are in; a page that never answers holds the shot
// for the settle time only, and the shot then shows what the page last gave.
TEST(ScriptDriver, ShotWaitsForFreshPicturesOfThePagesButNotPastTheSettleTime) {
    struct Pages : Recorder {
        void refreshPages(std::function<void()> done) override {
            calls.push_back("refresh");
            if (!answers) return;
            core::RunLoop::main().after(200ms, [this, done] {
                calls.push_back("pictured");
                done();
            });
        }
        bool answers = true;
    };
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the pages answer" : "a page never answers");
        Pages target;
        target.answers = answers;
        bool finished = false, ok = false;
        render::ScriptDriver driver(commands("wait 0\nshot a.png\ntap 1 1\n"), "/tmp/shots", target,
                                    [&](bool success) {
                                        finished = true;
                                        ok = success;
                                    });
        const auto start = std::chrono::steady_clock::now();
        driver.start();
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
        EXPECT_TRUE(ok);
        if (answers) {
            EXPECT_EQ(target.calls, (std::vector<std::string>{"refresh", "pictured",
                                                              "shot /tmp/shots/a.png", "tap 1 1"}));
        } else {
            EXPECT_EQ(target.calls,
                      (std::vector<std::string>{"refresh", "shot /tmp/shots/a.png", "tap 1 1"}));
            EXPECT_GE(std::chrono::steady_clock::now() - start,
                      render::ScriptDriver::kSettleTimeout);
        }
    }
}

TEST(ScriptDriver, DriverGoneBeforeItsNextStepDoesNothing) {
    Recorder target;
    {
        render::ScriptDriver driver(commands("tap 1 1\n"), "", target);
        driver.start();
    }
    core::RunLoop::main().runOnce(50ms);
    EXPECT_TRUE(target.calls.empty());
}

TEST(ScriptDriver, IncludedCommandsRunInPlaceAndAFailureNamesTheFileAndLine) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "main.script", "tap 1 1\ninclude steps.inc\ntap 9 9\n");
    testsupport::writeFile(dir.path() / "steps.inc", "tap 2 2\ntap-tag 404\ntap 3 3\n");
    auto parsed = render::Script::load((dir.path() / "main.script").string());
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    Recorder target;
    bool finished = false, ok = true;
    render::ScriptDriver driver(parsed.commands, "", target, [&](bool success) {
        finished = true;
        ok = success;
    });
    testing::internal::CaptureStderr();
    driver.start();
    const bool ended = core::RunLoop::main().runUntil([&] { return finished; }, 30s);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ok);
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"tap 1 1", "tap 2 2", "tap-tag 404", "quit"}));
    EXPECT_NE(err.find("script steps.inc line 2 (included from line 2): no view with tag 404"),
              std::string::npos)
        << err;
}

TEST(ScriptDriver, OpenAsksTheInstalledHooks) {
    ui::OpenHook::reset();
    std::vector<std::string> asked;
    struct Case {
        const char* name;
        bool install;
        bool ok;
        const char* error;
    };
    for (const Case& c : {Case{"before any hook", false, false, "no open hook is installed"},
                          Case{"unknown", true, false, "nothing opened \"unknown\""},
                          Case{"积分商城", true, true, ""}}) {
        SCOPED_TRACE(c.name);
        if (c.install && !ui::OpenHook::isInstalled())
            ui::OpenHook::install([&](const std::string& name) {
                asked.push_back(name);
                return name == "积分商城";
            });
        Recorder target;
        bool finished = false, ok = !c.ok;
        render::ScriptDriver driver(commands(std::string("open ") + c.name + "\n"), "", target,
                                    [&](bool success) {
                                        finished = true;
                                        ok = success;
                                    });
        testing::internal::CaptureStderr();
        driver.start();
        core::RunLoop::main().runUntil([&] { return finished; }, 30s);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(finished);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        }
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"unknown", "积分商城"}));
    ui::OpenHook::reset();
}

namespace {

// A client that stays busy for its first `busyLooks` looks; shows "ready" throughout.
class BusyClient : public Recorder {
  public:
    bool isSettled() override { return true; }
    bool isBusy() override {
        if (busyLooks > 0) --busyLooks;
        calls.push_back(busyLooks > 0 ? "busy" : "idle");
        return busyLooks > 0;
    }
    bool showsText(const std::string& text) override { return text == "ready"; }
    bool dump(const std::string& path, std::string&) override {
        calls.push_back("dump " + path);
        return true;
    }
    int busyLooks = 0;
};

std::vector<std::string> withoutLooks(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c != "busy" && c != "idle") out.push_back(c);
    return out;
}

}  // namespace

// A shot after an action waits for the client to settle; one after `expect-text` or `wait`
// records the moment the script chose, and the dump that follows a shot records the same.
TEST(ScriptDriver, ShotAfterAnActionWaitsUntilTheClientSettles) {
    struct Case {
        const char* script;
        int busyLooks;
        bool waited;
    } cases[] = {{"tap 1 1\nshot a.png\n", 3, true},
                 {"tap 1 1\nexpect-text ready\nshot a.png\n", 3, false},
                 {"tap 1 1\nwait 0.01\nshot a.png\n", 3, false},
                 {"tap 1 1\nexpect-text ready\nshot a.png\ndump a.txt\n", 3, false}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.script);
        BusyClient target;
        target.busyLooks = cs.busyLooks;
        bool finished = false, ok = false;
        render::ScriptDriver driver(commands(cs.script), "", target, [&](bool success) {
            finished = true;
            ok = success;
        });
        driver.start();
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
        EXPECT_TRUE(ok);
        const auto shot = std::find(target.calls.begin(), target.calls.end(), "shot a.png");
        ASSERT_NE(shot, target.calls.end());
        const auto busyBefore = std::count(target.calls.begin(), shot, std::string("busy"));
        EXPECT_EQ(busyBefore > 0, cs.waited);
        if (cs.waited) {
            EXPECT_EQ(*(shot - 1), "idle") << "shot while busy";
        }
        EXPECT_EQ(withoutLooks(target.calls).front(), "tap 1 1");
    }
}

TEST(ScriptDriver, ShotOfAClientThatNeverSettlesRunsAfterTheSettleTime) {
    BusyClient target;
    target.busyLooks = 1 << 30;
    bool finished = false;
    render::ScriptDriver driver(commands("tap 1 1\nshot a.png\n"), "", target,
                                [&](bool) { finished = true; });
    const auto start = std::chrono::steady_clock::now();
    driver.start();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; },
                                               render::ScriptDriver::kSettleTimeout + 3000ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, render::ScriptDriver::kSettleTimeout);
    EXPECT_EQ(withoutLooks(target.calls), (std::vector<std::string>{"tap 1 1", "shot a.png"}));
}

namespace {

// A client whose screen is still moving (a transition running) for its first `movingLooks`
// looks, with a busy wheel turning throughout; shows "ready" throughout.
class MovingClient : public Recorder {
  public:
    bool isSettled() override {
        if (movingLooks > 0) --movingLooks;
        calls.push_back(movingLooks > 0 ? "moving" : "still");
        return movingLooks == 0;
    }
    bool isBusy() override { return true; }
    bool showsText(const std::string& text) override { return text == "ready"; }
    bool tapText(const std::string& text, std::string&) override {
        calls.push_back("tap-text " + text);
        return true;
    }
    bool pointOfTag(int tag, double& x, double& y, std::string&) override {
        calls.push_back("aim " + std::to_string(tag));
        x = y = 1;
        return true;
    }
    bool press(double, double, std::string&) override { return true; }
    void release() override {}
    int movingLooks = 0;
};

}  // namespace

// Taps and `expect-text` wait until nothing moves on the screen (data on its way does not
// hold them); other commands go at once.
TEST(ScriptDriver, TapsAndExpectedTextsWaitUntilTheScreenStopsMoving) {
    struct Case {
        const char* script;
        const char* acting;  // the call that must come after the screen stopped
    } cases[] = {{"tap 1 1\n", "tap 1 1"},
                 {"tap-tag 7\n", "tap-tag 7"},
                 {"tap-text ready\n", "tap-text ready"},
                 {"hold-tag 7 0.01\n", "aim 7"},
                 {"expect-text ready\ntype x\n", "type x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        MovingClient target;
        target.movingLooks = 3;
        bool finished = false, ok = false;
        render::ScriptDriver driver(commands(c.script), "", target, [&](bool success) {
            finished = true;
            ok = success;
        });
        driver.start();
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
        EXPECT_TRUE(ok);
        const auto acting = std::find(target.calls.begin(), target.calls.end(), c.acting);
        ASSERT_NE(acting, target.calls.end());
        ASSERT_NE(std::find(target.calls.begin(), acting, "still"), acting);
        EXPECT_EQ(std::count(target.calls.begin(), acting, std::string("moving")), 2);
    }
    // A rotation does not wait.
    MovingClient target;
    target.movingLooks = 3;
    bool finished = false;
    render::ScriptDriver driver(commands("rotate\n"), "", target, [&](bool) { finished = true; });
    driver.start();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
    EXPECT_EQ(target.calls, std::vector<std::string>{"rotate"});
}

namespace {

// A client whose requests on their way are played from `inFlight`, one count a look (the last
// one stays); nothing moves and no wheel turns.
class WorkingClient : public Recorder {
  public:
    bool isSettled() override { return true; }
    bool isBusy() override { return false; }
    std::size_t workInFlight() override {
        const std::size_t n = inFlight[looks];
        if (looks + 1 < inFlight.size()) ++looks;
        calls.push_back("look " + std::to_string(n));
        return n;
    }
    std::vector<std::size_t> inFlight{0};
    size_t looks = 0;
};

}  // namespace

// `expect-idle` goes on once no request is on its way on two looks in a row (an answer that
// starts the next request is not taken for rest), and a shot right after it records that
// moment; a client that never comes to rest ends the script naming what keeps it busy.
TEST(ScriptDriver, ExpectIdleWaitsUntilNoRequestIsOnItsWay) {
    struct Case {
        const char* name;
        std::vector<std::size_t> inFlight;
        bool ok;
        std::vector<std::string> calls;  // without the looks
    } cases[] = {
        {"answers come", {2, 1, 0, 0}, true, {"shot a.png", "tap 1 1"}},
        {"an answer starts another request", {1, 0, 1, 0, 0}, true, {"shot a.png", "tap 1 1"}},
        {"never at rest", {1}, false, {"quit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingClient target;
        target.inFlight = c.inFlight;
        bool finished = false, ok = false;
        render::ScriptDriver driver(commands("expect-idle\nshot a.png\ntap 1 1\n"), "", target,
                                    [&](bool success) {
                                        finished = true;
                                        ok = success;
                                    });
        driver.setExpectTimeout(300ms);
        testing::internal::CaptureStderr();
        driver.start();
        core::RunLoop::main().runUntil([&] { return finished; }, 30s);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(finished);
        EXPECT_EQ(ok, c.ok);
        std::vector<std::string> acted;
        for (const auto& call : target.calls)
            if (call.rfind("look ", 0) != 0) acted.push_back(call);
        EXPECT_EQ(acted, c.calls);
        if (c.ok) {
            // Every count was looked at, the last two at rest, and nothing acted before.
            const auto shot = std::find(target.calls.begin(), target.calls.end(), "shot a.png");
            ASSERT_GE(shot - target.calls.begin(), 2);
            EXPECT_EQ(*(shot - 1), "look 0");
            EXPECT_EQ(*(shot - 2), "look 0");
            EXPECT_EQ(target.looks + 1, c.inFlight.size());
        } else {
            EXPECT_NE(err.find("line 1: the client is not at rest: 1 request(s) on their way"),
                      std::string::npos)
                << err;
        }
    }
}

namespace {

// A client at rest with nothing on its way, whose looks at the timers it has scheduled are
// recorded ("timers N"); the timers are the run loop's.
class SchedulingClient : public Recorder {
  public:
    bool isSettled() override { return true; }
    bool isBusy() override { return false; }
    std::size_t workInFlight() override { return 0; }
    std::size_t scheduledWork() override {
        const std::size_t n = ScriptTarget::scheduledWork();
        calls.push_back("timers " + std::to_string(n));
        return n;
    }
};

}  // namespace

// `expect-idle` waits for a request a screen has scheduled on a one-shot timer and not sent
// yet (as the start's pause before its requests); a repeating timer, which never ends, and a
// timer due past the horizon do not hold it.
TEST(ScriptDriver, ExpectIdleWaitsForTheTimersAScreenHasScheduled) {
    struct Case {
        const char* name;
        std::chrono::milliseconds delay;
        bool repeats;
        bool waitsForIt;
    } cases[] = {
        {"a request sent after a pause", 300ms, false, true},
        {"a repeating timer", 50ms, true, false},
        {"a timer past the horizon", render::ScriptTarget::kScheduledHorizon + 60s, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulingClient target;
        auto timer = core::RunLoop::main().scheduleTimer(c.delay, c.repeats, [&](core::Timer&) {
            if (target.calls.empty() || target.calls.back() != "request sent")
                target.calls.push_back("request sent");
        });
        bool finished = false, ok = false;
        render::ScriptDriver driver(commands("expect-idle\ntap 1 1\n"), "", target,
                                    [&](bool success) {
                                        finished = true;
                                        ok = success;
                                    });
        driver.start();
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return finished; }, 60s));
        timer->invalidate();
        EXPECT_TRUE(ok);
        const auto tap = std::find(target.calls.begin(), target.calls.end(), "tap 1 1");
        ASSERT_NE(tap, target.calls.end());
        const bool sentBefore = std::find(target.calls.begin(), tap, "request sent") != tap;
        if (c.waitsForIt) {
            EXPECT_TRUE(sentBefore) << "idle before the scheduled request went";
            EXPECT_NE(std::find(target.calls.begin(), tap, "timers 1"), tap);
        } else {
            EXPECT_EQ(std::find(target.calls.begin(), tap, "timers 1"), tap);
        }
        EXPECT_EQ(*(tap - 1), "timers 0");
    }
}

namespace {

// A client that shows "ready", goes to rest and lets a tap reach its "ready" only after
// `late` looks; until then it shows nothing, is busy with a request on its way and its "ready"
// is covered.
class LateClient : public Recorder {
  public:
    bool isSettled() override { return true; }
    bool isBusy() override { return ++looks <= late; }
    bool showsText(const std::string& text) override { return text == "ready" && ++looks > late; }
    std::size_t workInFlight() override { return ++looks > late ? 0 : 1; }
    bool tapText(const std::string& text, std::string& error) override {
        if (looks < late) {
            error = "the view showing \"" + text + "\" is covered by a sheet";
            return false;
        }
        calls.push_back("tap-text " + text);
        return true;
    }
    int late = 0;
    int looks = 0;
};

}  // namespace

// A script's looks at a client that has not changed yet are no work of the loop's (the window
// is not drawn again for them); the turns that act are: the step after the wait, the tap and
// the end.
TEST(ScriptDriver, LooksThatFindNothingYetAreNoWorkForTheWindow) {
    const struct {
        const char* script;
        int worked;  // turns counted as work
    } cases[] = {
        {"expect-text ready\ntap 1 1\n", 3},
        {"expect-idle\ntap 1 1\n", 3},
        {"tap-text ready\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        LateClient target;
        target.late = 5;
        bool finished = false, ok = false;
        render::ScriptDriver driver(commands(c.script), "", target, [&](bool success) {
            finished = true;
            ok = success;
        });
        driver.start();
        int worked = 0;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!finished && std::chrono::steady_clock::now() < deadline)
            worked += core::RunLoop::main().runOnce(10ms);
        ASSERT_TRUE(finished);
        EXPECT_TRUE(ok);
        EXPECT_GE(target.looks, target.late);
        EXPECT_EQ(worked, c.worked);
    }
}
