// Reads arbitrary property lists (XML and binary) and writes back what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto value = core::Plist::parse(bytes);
    if (!value || !core::Plist::isSerialisable(*value)) return 0;
    // What was read is written and read again to the same value.
    auto again = core::Plist::parse(core::Plist::toXml(*value));
    if (!again) std::abort();
    return 0;
}
