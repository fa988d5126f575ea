// FeatureScreens: the screens of the feature subsystems (account queries, service points,
// content, points mall) by their class name, so that the shell's sections and menus open them
// without including their headers. Each subsystem registers its factories once at start
// (its `registerScreens()`, called by the client's entry); tests register small fakes.
// A factory makes a new screen each time it is called; the caller keeps it as long as it
// needs it and sets the screen's inputs through its named properties.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace shell {

class FeatureScreens {
  public:
    using Factory = std::function<ui::ViewController::Ptr()>;

    // Adds or replaces the factory of one screen class.
    static void registerFactory(const std::string& className, Factory factory);
    // A new screen of that class, or null when no factory is registered.
    static ui::ViewController::Ptr make(const std::string& className);
    static bool has(const std::string& className);
    // The class names of every registered screen, in name order (the layout audit builds
    // each of them).
    static std::vector<std::string> names();
    // Forgets every factory (tests).
    static void reset();
};

}  // namespace shell
