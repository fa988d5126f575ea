// Orientation: interface and device orientations with the platform's values
// (1 portrait, 2 upside down, 3 landscape right, 4 landscape left) and the window size each
// one gives on the 1024 x 768 screen.
// Thread rule: plain values; usable from any thread.
#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

enum class InterfaceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

inline bool isPortrait(InterfaceOrientation o) {
    return o == InterfaceOrientation::Portrait || o == InterfaceOrientation::PortraitUpsideDown;
}
inline bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeRight || o == InterfaceOrientation::LandscapeLeft;
}
inline int toInt(InterfaceOrientation o) {
    return static_cast<int>(o);
}
inline InterfaceOrientation orientationFromInt(int v) {
    return v >= 1 && v <= 4 ? static_cast<InterfaceOrientation>(v) : InterfaceOrientation::Unknown;
}

// The screen in points: 1024 x 768 in landscape, 768 x 1024 in portrait.
constexpr double kScreenLongSide = 1024;
constexpr double kScreenShortSide = 768;
inline Size screenSizeFor(InterfaceOrientation o) {
    return isPortrait(o) ? Size{kScreenShortSide, kScreenLongSide}
                         : Size{kScreenLongSide, kScreenShortSide};
}

}  // namespace ui
