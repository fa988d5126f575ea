// The screens of subsystem 9 (the points mall's orders and addresses), registered with the shell's
// feature-screen table by class name: one registration function per topic folder, called from
// `registerScreens()`.
// Thread rule: main thread only.
#pragma once

namespace mall::orders {

// Registers every screen factory of this subsystem (once, at start; tests may call it again).
void registerScreens();

// The screens of the addresses topic (mall/orders/addresses).
void registerAddressesScreens();
// The screens of the confirmation topic (mall/orders/confirmation).
void registerConfirmationScreens();
// The screens of the orders topic (mall/orders/orders).
void registerOrdersScreens();
// The screens of the success topic (mall/orders/success).
void registerSuccessScreens();

}  // namespace mall::orders
