// Reads arbitrary Base64 texts, UTF-16 texts and dates in each of the client's date patterns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Codec.h"
#include "platform/core/DateFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto bytes = core::Codec::base64Decode(text)) {
        // Whatever decodes, encodes to a text that decodes to the same bytes.
        auto again = core::Codec::base64Decode(core::Codec::base64Encode(*bytes));
        if (!again || *again != *bytes) std::abort();
    }
    core::Codec::decodeText(text);

    for (const char* pattern :
         {core::DateFormat::kDateTime, core::DateFormat::kDateTimeMillis, core::DateFormat::kDate,
          core::DateFormat::kCompactDate, core::DateFormat::kYearMonth,
          core::DateFormat::kHourMinute}) {
        if (auto date = core::DateFormat::parse(text, pattern)) {
            core::DateFormat::format(*date, pattern);
            core::DateFormat::components(*date);
        }
    }
    return 0;
}
