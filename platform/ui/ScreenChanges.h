// ScreenChanges: tells its observers, at once, that what the screen shows may have changed:
// a view came into or left a window, a view in a window was hidden, shown or moved in front
// of or behind its siblings, or a screen was put into another or taken out of it. What is
// decided from what is shown (the query section's share button in the top bar) is decided
// again at each, so no road that changes the screen can leave it wrong.
// An observer may change views itself: the changes it makes tell the observers once more
// after it, not inside it.
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <memory>

namespace ui::screenchanges {

// Holds an observer; dropping it ends the observation.
using Observation = std::shared_ptr<void>;

[[nodiscard]] Observation observe(std::function<void()> changed);
// Whether anything observes (a change that costs a look up the tree is told only then).
bool observed();
// Called by the toolkit at each change.
void changed();

}  // namespace ui::screenchanges
