// The cached-operations table of the table family (see cache_rules.cpp).
// Thread rule: constant table; the fill functions touch only the entry they are given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/iface_cache.h"

namespace iface::table {

struct CachedOperationRow {
    std::int32_t interfaceId;
    const char* businessCodes;  // the codes the row serves, for readers of the table
    // Fills the zero-filled entry from the request record; false when this request is not
    // cached (its condition fails, or a name does not fit the entry).
    bool (*fill)(const void* request, CacheEntry* entry);
};

extern const CachedOperationRow CachedOperations[];
extern const std::size_t kCachedOperationRows;
// The row of an interface id, or null.
const CachedOperationRow* cachedOperation(std::int32_t interfaceId);

}  // namespace iface::table
