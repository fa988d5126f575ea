// The paged-list helper moved to the shell's widgets, where every subsystem reaches it; this
// header keeps the places' spelling of it.
#pragma once

#include "shell/widgets/PagedList.h"

namespace places {

using shell::PagedList;
using shell::textOf;

}  // namespace places
