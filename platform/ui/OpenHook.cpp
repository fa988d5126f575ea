/*
 * Keeps two process-wide collections: the hooks in install order and the keys already used. A
 * keyed install writes to both, and reset empties both, so a key can be used again afterwards.
 */
#include "platform/ui/OpenHook.h"

#include "platform/ui/MainThread.h"

#include <set>
#include <string>
#include <vector>

namespace ui {

namespace {
std::vector<OpenHook::Hook>& hooks() {
    static std::vector<OpenHook::Hook> all;
    return all;
}
std::set<std::string>& keys() {
    static std::set<std::string> all;
    return all;
}
}  // namespace

void OpenHook::install(Hook hook) {
    assertMainThread();
    if (hook) hooks().push_back(std::move(hook));
}

void OpenHook::install(const std::string& key, Hook hook) {
    assertMainThread();
    // An empty hook is refused before the insert, so it does not use up its key. The insert
    // doubles as the test: for a key already present its second is false.
    if (!hook || !keys().insert(key).second) return;
    hooks().push_back(std::move(hook));
}

bool OpenHook::isInstalled() {
    return !hooks().empty();
}

bool OpenHook::open(const std::string& name, std::string& error) {
    assertMainThread();
    if (hooks().empty()) {
        error = "no open hook is installed";
        return false;
    }
    // A copy: a hook may install another while it opens.
    for (const auto& hook : std::vector<Hook>(hooks()))
        if (hook(name)) return true;
    error = "nothing opened \"" + name + "\"";
    return false;
}

void OpenHook::reset() {
    hooks().clear();
    keys().clear();
}

}  // namespace ui
