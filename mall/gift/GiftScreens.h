// The screens of subsystem 8 (the points mall's gift detail and favourites), registered with the
// shell's feature-screen table by class name: one registration function per topic folder, called
// from `registerScreens()`.
// Thread rule: main thread only.
#pragma once

namespace mall::gift {

// Registers every screen factory of this subsystem (once, at start; tests may call it again).
void registerScreens();

// The screens of the detail topic (mall/gift/detail).
void registerDetailScreens();
// The screens of the pictures topic (mall/gift/pictures).
void registerPicturesScreens();

}  // namespace mall::gift
