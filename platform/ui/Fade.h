// Fade: the one fade transition the screens use when a page comes in or goes (the
// platform's "fade" transition with a subtype, 0.4 s by default), recorded on the view that
// changes so tests read it and the renderer may play it.
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/View.h"

namespace ui {

struct FadeOptions {
    std::string subtype;  // Transition::kFromLeft, kFromRight, … or "" for none
    double duration = 0.4;
    std::string key;  // "" adds it under no key
    std::function<void(bool finished)> didStop;
    std::string timing;  // Transition::timingFunction ("" default, "easeIn", …)
};

Transition fadeTransition(FadeOptions options);
// Adds the fade to `view`.
void fade(View& view, FadeOptions options);
inline void fade(View& view, std::string subtype, double duration = 0.4, std::string key = "") {
    FadeOptions options;
    options.subtype = std::move(subtype);
    options.duration = duration;
    options.key = std::move(key);
    fade(view, std::move(options));
}

}  // namespace ui
