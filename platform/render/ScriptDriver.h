// ScriptDriver: plays a driver script (see Script.h) against the running client. Each command
// runs as a task on the main run loop; `wait` schedules the next command on a timer, so the
// loop (and with it GTK, when a window is up) keeps running while the script waits. Shots are
// written into the shot folder. The same driver serves the window and the headless mode; only
// the `ScriptTarget` differs.
// Thread rule: main thread only.
#pragma once

#include "platform/render/Script.h"

#include <functional>
#include <memory>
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
};

class ScriptDriver {
  public:
    // `finished(ok)` runs once, after `quit`, after the last command, or after the first
    // failing command (then ok is false and the failure went to standard error).
    ScriptDriver(std::vector<ScriptCommand> commands, std::string shotFolder, ScriptTarget& target,
                 std::function<void(bool ok)> finished = {});
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Queues the first command on the main run loop.
    void start();
    bool isFinished() const { return finished_; }
    bool succeeded() const { return ok_; }
    // Paths of the shots written so far.
    const std::vector<std::string>& shots() const { return shots_; }

  private:
    void step();
    void finish(bool ok);

    std::vector<ScriptCommand> commands_;
    std::string shotFolder_;
    ScriptTarget& target_;
    std::function<void(bool)> onFinished_;
    size_t next_ = 0;
    bool finished_ = false;
    bool ok_ = false;
    std::vector<std::string> shots_;
    std::shared_ptr<core::Timer> timer_;
    // Guards tasks still queued on the run loop after the driver is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace render
