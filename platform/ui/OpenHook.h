// OpenHook: what a driver script's `open NAME` opens. A subsystem whose screens a script
// cannot reach by taps alone installs a hook at start that opens the screen it knows by
// NAME the way its own openers do; `open` asks the hooks in the order they were installed
// until one has opened something.
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <string>

namespace ui {

class OpenHook {
  public:
    // Opens what `name` names; false when it knows no such name or could not open it.
    using Hook = std::function<bool(const std::string& name)>;

    static void install(Hook hook);
    // Installs `hook` under `key` unless a hook is installed under that key already (a
    // subsystem's hook, installed by every registration of its screens, once until `reset`).
    static void install(const std::string& key, Hook hook);
    static bool isInstalled();
    // Asks every hook; false with the reason in `error` when none is installed or none
    // opened anything.
    static bool open(const std::string& name, std::string& error);
    // Drops every hook (tests).
    static void reset();
};

}  // namespace ui
