// What the client sets for its whole process before anything else runs: first thing in main,
// while the main thread is the process's only thread and no library has changed anything.
//   - How the client was started is recorded for the programs it opens for the user
//     (platform/core/UserPrograms.h): every signal's disposition and the signal mask, and each
//     variable and limit before the client changes it.
//   - No thread of the client or of its web engine's processes may enter a real-time
//     scheduling class (platform/render/RealTimeRoads.h).
//   - The window is drawn with cairo image surfaces, never with OpenGL: GDK_GL is set to
//     "disable" unless the environment sets it.
// Thread rule: the main thread, before any other thread starts.
#pragma once

#include "platform/render/RealTimeRoads.h"

namespace render {

// Makes the settings above; what closing the real-time roads left.
realtime::Roads prepareProcess();

}  // namespace render
