#include "platform/ui/ScreenChanges.h"

#include "platform/ui/MainThread.h"

#include <vector>

namespace ui::screenchanges {

namespace {

using Observer = std::function<void()>;

struct Hub {
    std::vector<std::weak_ptr<Observer>> observers;
    bool telling = false;
    bool changedWhileTelling = false;
};

// Never destroyed: views may still change while the process ends.
Hub& hub() {
    static Hub& h = *new Hub;
    return h;
}

}  // namespace

Observation observe(std::function<void()> changed) {
    assertMainThread();
    auto observer = std::make_shared<Observer>(std::move(changed));
    hub().observers.push_back(observer);
    return observer;
}

bool observed() {
    auto& observers = hub().observers;
    std::erase_if(observers, [](const auto& o) { return o.expired(); });
    return !observers.empty();
}

void changed() {
    assertMainThread();
    Hub& h = hub();
    if (h.telling) {
        h.changedWhileTelling = true;
        return;
    }
    if (!observed()) return;
    h.telling = true;
    // What the observers change is told once more; an observer that decides from what is
    // shown changes nothing the second time, so a few rounds always end it.
    for (int round = 0; round < 4; ++round) {
        h.changedWhileTelling = false;
        const auto observers = h.observers;
        for (const auto& weak : observers)
            if (auto observer = weak.lock()) (*observer)();
        if (!h.changedWhileTelling) break;
    }
    h.telling = false;
}

}  // namespace ui::screenchanges
