/*
 * Builds a fade Transition from the options, moving the strings and the callback out of them, and
 * adds it to a view.
 */
#include "platform/ui/Fade.h"

namespace ui {

Transition fadeTransition(FadeOptions options) {
    Transition t;
    t.type = Transition::kFade;
    t.subtype = std::move(options.subtype);
    t.duration = options.duration;
    t.key = std::move(options.key);
    t.didStop = std::move(options.didStop);
    t.timingFunction = std::move(options.timing);
    return t;
}

void fade(View& view, FadeOptions options) {
    view.addTransition(fadeTransition(std::move(options)));
}

}  // namespace ui
