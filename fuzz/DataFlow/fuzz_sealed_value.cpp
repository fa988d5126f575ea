// Opens arbitrary texts as sealed values of the remembered password's slot, under a fixed
// installation key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "DataFlow/StoredSecret.h"
#include "fuzz/support_tempdir.h"
#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        const auto& home = fuzzsupport::scratchFolder();
        core::AppPaths::setHomeForTesting(home);
        return core::writeFileAtomic(home / dataflow::StoredSecret::kKeyFileName,
                                     std::string(32, 'k'), 0600);
    }();
    if (!ready) std::abort();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto plain = dataflow::StoredSecret::open(text, "F001-3")) {
        // Only our own sealing opens; sealing it again opens to the same text.
        auto again = dataflow::StoredSecret::open(dataflow::StoredSecret::seal(*plain, "F001-3"),
                                                  "F001-3");
        if (again != plain) std::abort();
    }
    return 0;
}
