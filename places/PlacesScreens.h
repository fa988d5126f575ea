// The screens of the service points, roaming and number tools, registered with the
// shell's feature-screen table by class name.
#pragma once

namespace places {

// Registers every screen factory of this subsystem (once, at start; tests may call it again).
void registerScreens();

}  // namespace places
