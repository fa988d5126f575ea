// The shell's own screens that other screens open by class name (the sections of the section
// container, the pages of the query menu, the "more" section's pages), registered with the
// feature-screen table like the feature subsystems' screens.
#pragma once

namespace shell {

// Registers the factories of the shell's screens (once, at start; tests may call it again).
void registerShellScreens();

}  // namespace shell
