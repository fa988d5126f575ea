#include "platform/render/RealTimeRoads.h"

#include "platform/core/UserPrograms.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace render::realtime {

namespace {

// Only the soft limit is lowered, the one the kernel holds a thread to: the hard limit stays
// as the client was started, so that a program started for the user gets its limit back
// (platform/core/UserPrograms.h).
bool limitPriority() {
    core::userprograms::keepLimit(RLIMIT_RTPRIO);
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0) limit.rlim_max = 0;
    limit.rlim_cur = 0;
    if (setrlimit(RLIMIT_RTPRIO, &limit) == 0) return true;
    std::fprintf(stderr, "selfservice: RLIMIT_RTPRIO not lowered\n");
    return false;
}

// CAP_SYS_NICE out of every set of the calling thread and out of the bounding set. Without
// CAP_SETPCAP (any user but root) the bounding set cannot be changed, and need not be: such a
// process gains the capability at an exec only from the program file's own capabilities,
// which the engine's programs do not have.
bool dropNiceCapability() {
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_LOWER, CAP_SYS_NICE, 0, 0);
    if (prctl(PR_CAPBSET_READ, CAP_SYS_NICE, 0, 0, 0) == 1)
        prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    const auto word = CAP_TO_INDEX(CAP_SYS_NICE);
    const std::uint32_t bit = CAP_TO_MASK(CAP_SYS_NICE);
    if (syscall(SYS_capget, &header, sets) == 0 &&
        ((sets[word].effective | sets[word].permitted | sets[word].inheritable) & bit) != 0) {
        sets[word].effective &= ~bit;
        sets[word].permitted &= ~bit;
        sets[word].inheritable &= ~bit;
        syscall(SYS_capset, &header, sets);
    }
    // What is left: the thread's sets read again, and, for root, whose programs start with
    // the bounding set, the bounding set.
    __user_cap_data_struct now[_LINUX_CAPABILITY_U32S_3] = {};
    const bool held = syscall(SYS_capget, &header, now) != 0 ||
                      ((now[word].effective | now[word].permitted | now[word].inheritable) &
                       bit) != 0 ||
                      prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_IS_SET, CAP_SYS_NICE, 0, 0) == 1;
    const bool bounded = geteuid() == 0 && prctl(PR_CAPBSET_READ, CAP_SYS_NICE, 0, 0, 0) == 1;
    if (held || bounded) std::fprintf(stderr, "selfservice: CAP_SYS_NICE not dropped\n");
    return !held && !bounded;
}

// Inside Flatpak or Snap WebKit always reaches real-time through the portal.
bool portalForced() {
    return access("/.flatpak-info", F_OK) == 0 || std::getenv("SNAP") != nullptr;
}

// Both variables are set through the record of the programs started for the user, which get
// them back as the client was started.
bool closeBus() {
    const bool bus = core::userprograms::setVariable("DBUS_SYSTEM_BUS_ADDRESS", kNoSystemBus);
    const bool portal =
        !portalForced() && core::userprograms::setVariable("WEBKIT_USE_PORTAL", "0");
    return bus && portal;
}

}  // namespace

Roads closeRoads() {
    Roads roads;
    roads.priorityLimitClosed = limitPriority();
    roads.capabilityClosed = dropNiceCapability();
    roads.busClosed = closeBus();
    return roads;
}

}  // namespace render::realtime
