// LayoutBuilders: the registry of layout builders that stand for the platform's interface
// files. A screen whose layout would come from the interface file "LoginViewController"
// registers a builder under that name; `ViewController::loadView` calls it to make the
// controller's view (the builder may also set the controller's outlets).
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {

class ViewController;

class LayoutBuilders {
  public:
    using Builder = std::function<ViewPtr(ViewController&)>;
    // Registers (or replaces) the builder for `name`.
    static void registerBuilder(const std::string& name, Builder builder);
    static void unregisterBuilder(const std::string& name);
    static bool has(const std::string& name);
    // Runs the builder for `name`; null when none is registered.
    static ViewPtr build(const std::string& name, ViewController& owner);
};

}  // namespace ui
