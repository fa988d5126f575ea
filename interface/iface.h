// The client interface library: the business protocol with the interface server.
// One entry function per business operation turns a fixed-layout request record into an XML
// request, posts it, and reads the XML answer into a fixed-layout answer record; the
// library keeps the session files, the encrypted answer cache and the server's version lists.
// This chief header declares every record and entry function of the library.
// Thread rule: every function may be called from any request worker thread; shared settings,
// counters and files are guarded inside the library (see each header).
#pragma once

#include "interface/iface_records.h"
#include "interface/iface_envelope.h"
#include "interface/iface_transport.h"
#include "interface/iface_cache.h"
#include "interface/iface_version.h"
#include "interface/iface_table_records.h"
#include "interface/iface_operations.h"
#include "interface/direct/iface_direct.h"
