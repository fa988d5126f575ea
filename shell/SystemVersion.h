// SystemVersion: the major number of the system version the client reports (the
// configuration's "SystemVersion"), for the few looks that depend on it.
// Thread rule: any thread.
#pragma once

#include "platform/core/DeviceInfo.h"

#include <cstdlib>

namespace shell {

inline int systemMajorVersion() {
    return std::atoi(core::DeviceInfo::systemVersion().c_str());
}

}  // namespace shell
