// The screens of subsystem 7 (the points mall's frame, session and browsing), registered with the
// shell's feature-screen table by class name: one registration function per topic folder, called
// from `registerScreens()`.
// Thread rule: main thread only.
#pragma once

namespace mall::frame {

// Registers every screen factory of this subsystem (once, at start; tests may call it again).
void registerScreens();

// The screens of the protocol topic (mall/frame/protocol).
void registerProtocolScreens();
// The screens of the base topic (mall/frame/base).
void registerBaseScreens();
// The screens of the home topic (mall/frame/home).
void registerHomeScreens();
// The screens of the lists topic (mall/frame/lists).
void registerListsScreens();
// The screens of the finding topic (mall/frame/finding).
void registerFindingScreens();

}  // namespace mall::frame
