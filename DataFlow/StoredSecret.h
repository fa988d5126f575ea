// StoredSecret: the toolbox's name for the sealing of secrets kept on disk (the remembered
// service password "F001-3"); see platform/core/SealedValue.h, which the platform services
// (the share kits' tokens) use too, so that there is one key file and one sealed form.
// Thread rule: every member may be called from any thread.
#pragma once

#include "platform/core/SealedValue.h"

namespace dataflow {

using StoredSecret = core::SealedValue;

}  // namespace dataflow
