#include "platform/render/ScriptDriver.h"

#include "platform/core/RunLoop.h"

#include <chrono>
#include <cmath>
#include <iostream>

namespace render {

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
    std::weak_ptr<bool> alive = alive_;
    timer_ = core::RunLoop::main().after(std::chrono::milliseconds(0), [this, alive] {
        if (auto a = alive.lock(); a && *a) step();
    });
}

void ScriptDriver::finish(bool ok) {
    if (finished_) return;
    finished_ = true;
    ok_ = ok;
    if (onFinished_) onFinished_(ok);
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
        case ScriptCommand::Kind::Type:
            ok = target_.type(c.text, error);
            break;
        case ScriptCommand::Kind::Rotate:
            ok = target_.rotate(error);
            break;
        case ScriptCommand::Kind::Wait:
            delay = std::chrono::milliseconds(std::llround(c.seconds * 1000.0));
            break;
        case ScriptCommand::Kind::Shot: {
            std::string path = shotFolder_.empty() ? c.text : shotFolder_ + "/" + c.text;
            ok = target_.shot(path, error);
            if (ok) shots_.push_back(path);
            break;
        }
        case ScriptCommand::Kind::Quit:
            finish(true);
            target_.quit();
            return;
    }
    if (!ok) {
        std::cerr << "script line " << c.line << ": " << error << std::endl;
        finish(false);
        target_.quit();
        return;
    }
    // The next command runs on a later turn, so what this one posted (taps, alerts) runs first.
    std::weak_ptr<bool> alive = alive_;
    timer_ = core::RunLoop::main().after(delay, [this, alive] {
        if (auto a = alive.lock(); a && *a) step();
    });
}

}  // namespace render
