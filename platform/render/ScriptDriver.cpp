#include "platform/render/ScriptDriver.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>

namespace render {

namespace {

// The visible views of the key window (depth-first, the window first).
std::vector<ui::ViewPtr> visibleViews() {
    auto window = ui::Application::shared().keyWindow();
    window->layoutIfNeeded();
    return ui::testing::findAll([](const ui::View& v) { return ui::testing::isVisible(v); },
                                window);
}

}  // namespace

bool ScriptTarget::tapText(const std::string& text, std::string& error) {
    bool seen = false;
    for (const auto& v : visibleViews()) {
        if (ui::testing::textOf(*v) != text || std::string(v->className()) == "AlertView") continue;
        seen = true;
        if (ui::testing::tap(v)) return true;
    }
    error = seen ? "every view showing \"" + text + "\" is covered"
                 : "no visible view shows \"" + text + "\"";
    return false;
}

bool ScriptTarget::showsText(const std::string& text) {
    for (const auto& v : visibleViews())
        if (ui::testing::textOf(*v) == text) return true;
    return false;
}

bool ScriptTarget::dump(const std::string& path, std::string& error) {
    auto window = ui::Application::shared().keyWindow();
    window->layoutIfNeeded();
    std::ostringstream os;
    std::function<void(const ui::ViewPtr&, int)> walk = [&](const ui::ViewPtr& v, int depth) {
        if (v->isHidden() || v->alpha() < 0.01) return;
        os << std::string(size_t(depth) * 2, ' ') << v->className() << " " << v->frameInWindow();
        if (v->tag()) os << " tag=" << v->tag();
        if (auto t = ui::testing::textOf(*v); !t.empty()) os << " \"" << t << "\"";
        os << "\n";
        for (const auto& s : v->subviews()) walk(s, depth + 1);
    };
    walk(window, 0);
    if (!core::writeFileAtomic(path, os.str())) {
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
        if (auto a = alive.lock(); a && *a) step();
    });
}

void ScriptDriver::finish(bool ok) {
    if (finished_) return;
    finished_ = true;
    ok_ = ok;
    if (onFinished_) onFinished_(ok);
}

void ScriptDriver::fail(const ScriptCommand& c, const std::string& error) {
    std::cerr << "script line " << c.line << ": " << error << std::endl;
    finish(false);
    target_.quit();
}

void ScriptDriver::poll(const ScriptCommand& c, std::chrono::steady_clock::time_point deadline) {
    if (finished_) return;
    if (target_.showsText(c.text)) {
        scheduleStep(std::chrono::milliseconds(0));
        return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
        fail(c, "no visible view shows \"" + c.text + "\"");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    timer_ =
        core::RunLoop::main().after(std::chrono::milliseconds(100), [this, alive, &c, deadline] {
            if (auto a = alive.lock(); a && *a) poll(c, deadline);
        });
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
    auto inShotFolder = [&] { return shotFolder_.empty() ? c.text : shotFolder_ + "/" + c.text; };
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
            poll(c, std::chrono::steady_clock::now() + expectTimeout_);
            return;
        case ScriptCommand::Kind::Rotate:
            ok = target_.rotate(error);
            break;
        case ScriptCommand::Kind::Wait:
            delay = std::chrono::milliseconds(std::llround(c.seconds * 1000.0));
            break;
        case ScriptCommand::Kind::Shot: {
            std::string path = inShotFolder();
            ok = target_.shot(path, error);
            if (ok) shots_.push_back(path);
            break;
        }
        case ScriptCommand::Kind::Dump:
            ok = target_.dump(inShotFolder(), error);
            break;
        case ScriptCommand::Kind::Quit:
            finish(true);
            target_.quit();
            return;
    }
    if (!ok) {
        fail(c, error);
        return;
    }
    // The next command runs on a later turn, so what this one posted (taps, alerts) runs first.
    scheduleStep(delay);
}

}  // namespace render
