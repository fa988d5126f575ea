/*
 * Keeps one process-wide map from interface name to builder function, which build looks up and
 * runs for the given controller.
 */
#include "platform/ui/LayoutBuilders.h"

#include <map>

#include "platform/ui/MainThread.h"

namespace ui {

namespace {
std::map<std::string, LayoutBuilders::Builder>& registry() {
    static std::map<std::string, LayoutBuilders::Builder> r;
    return r;
}
}  // namespace

void LayoutBuilders::registerBuilder(const std::string& name, Builder builder) {
    assertMainThread();
    registry()[name] = std::move(builder);
}

void LayoutBuilders::unregisterBuilder(const std::string& name) {
    registry().erase(name);
}

bool LayoutBuilders::has(const std::string& name) {
    return registry().count(name) > 0;
}

ViewPtr LayoutBuilders::build(const std::string& name, ViewController& owner) {
    auto it = registry().find(name);
    if (it == registry().end()) return nullptr;
    // Calling through the map entry would let a builder that replaces or unregisters its own name
    // destroy the function while it runs.
    auto builder = it->second;  // the builder may register others
    return builder(owner);
}

}  // namespace ui
