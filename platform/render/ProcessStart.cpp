#include "platform/render/ProcessStart.h"

#include "platform/core/UserPrograms.h"

namespace render {

realtime::Roads prepareProcess() {
    core::userprograms::recordStart();
    const auto roads = realtime::closeRoads();
    // Left to itself GDK opens GLX on the display to choose its visuals, which maps the
    // graphics driver and its compiler library (tens of MiB) into a client that never uses
    // them. Web views still draw (WebKit then composites without GL and says so once). A
    // GDK_GL set in the environment stays as it was set; a program opened for the user gets
    // the variable as the client was started.
    core::userprograms::setVariable("GDK_GL", "disable", false);
    return roads;
}

}  // namespace render
