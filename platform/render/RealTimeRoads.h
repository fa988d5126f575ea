// Keeps every thread of the client, and of the web engine's processes it starts, out of the
// real-time scheduling classes.
//
// WebKitGTK raises a few of its threads to SCHED_RR: the IPC receive queue in the client, the
// event dispatcher of each web process and the storage thread of the network process. It does
// so itself where the process may (root's CAP_SYS_NICE, or an RLIMIT_RTPRIO above 0) and
// otherwise asks RealtimeKit on the D-Bus system bus (or the desktop portal's Realtime
// interface, when WebKit is told to use portals). A real-time thread that spins with
// sched_yield on a lock that a preempted normal thread holds never lets that thread run on its
// core, so a receive queue spinning on the JavaScript heap's lock stopped the window for about a
// second, until the kernel's real-time throttling stopped the spinner. Nothing in the client
// needs a real-time thread, so each road is closed before any thread starts:
//   - RLIMIT_RTPRIO's soft limit is set to 0: the limit a process without CAP_SYS_NICE is
//     held to; the engine's processes inherit it. The hard limit stays, for the programs the
//     client opens for the user.
//   - CAP_SYS_NICE leaves the main thread's effective, permitted, inheritable and ambient sets
//     and the bounding set, so that neither the client's threads nor a program it starts (the
//     engine's processes, started as root) holds it.
//   - The system bus address names no bus, so the engine, in the client and in its processes,
//     finds no RealtimeKit; WEBKIT_USE_PORTAL is set to 0 outside Flatpak and Snap (where WebKit
//     always uses the portal), so it does not ask the portal either.
// What the engine does then: each request for real-time fails quietly, its threads run at
// normal priority, no RLIMIT_RTTIME is set (that only comes with RealtimeKit) and so no SIGXCPU.
// Nothing else in the client uses the system bus; the engine's own users of it fall back
// (network state through netlink; the geolocation and power-profile services are not reached,
// and web pages get no location from the client anyway).
// A program the client opens for the user (core::SystemHooks' system opener) starts as the
// client was started, its variables, limits and signals given back, and holds nothing of the
// client (platform/core/UserPrograms.h); only what the kernel cannot give back stays closed to
// it: for root, CAP_SYS_NICE, out of the bounding set.
#pragma once

namespace render::realtime {

// What closing the roads left.
struct Roads {
    bool priorityLimitClosed = false;  // RLIMIT_RTPRIO's soft limit is 0
    bool capabilityClosed = false;     // CAP_SYS_NICE in none of the thread's sets nor bounding
    bool busClosed = false;            // the system bus address names no bus; no portal asked
};

// The system bus address that names no bus: GLib and libdbus refuse it at once as an unknown
// transport, without looking at the file system.
inline constexpr const char* kNoSystemBus = "disabled:";

// Closes the three roads. Call it first in main, while the main thread is the process's only
// thread: capabilities belong to each thread and are inherited by the threads it starts, and
// the environment is changed here, where no other thread reads it.
Roads closeRoads();

}  // namespace render::realtime
