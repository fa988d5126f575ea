// The screens of the account queries, payment and business handling, registered with the
// shell's feature-screen table by class name.
#pragma once

namespace queries {

// Registers every screen factory of this subsystem (once, at start; tests may call it again).
void registerScreens();
// Installs the routes the allowance, data-usage and subscribed-service pages take into the
// side panel's sections (part of `registerScreens`).
void installPackageRoutes();

}  // namespace queries
