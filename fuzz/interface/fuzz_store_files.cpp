// Reads arbitrary version-store list files and answer-cache files as the library finds them
// on disk, and arbitrary start-up answers into the version store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/support_tempdir.h"
#include "interface/iface_cache.h"
#include "interface/iface_transport.h"
#include "interface/iface_version.h"

// The XML library's parser loses the text nodes it made when it rejects text after the root
// element; that leak is the library's own and is not reported here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:ixmlDocument_createTextNodeEx\n";
}

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const std::filesystem::path& setUp() {
    static const std::filesystem::path root = [] {
        const auto& scratch = fuzzsupport::scratchFolder();
        std::filesystem::create_directories(scratch / "cache" / "30" / "k");
        std::filesystem::create_directories(scratch / "session");
        if (iface_set_dirs((scratch / "cache").c_str(), (scratch / "session").c_str()) != 0) {
            std::abort();
        }
        return scratch;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& root = setUp();
    const std::string input(reinterpret_cast<const char*>(data), size);

    // A code list file: records of 28 bytes, read back as codes.
    writeFile(root / "session" / "Configfile" / "Verchecklist", input);
    CodeListEntry* list = nullptr;
    iface_store_get_list(&list, 0);
    for (CodeListEntry* entry = list; entry != nullptr; entry = entry->next) {
        if (strnlen(entry->code, sizeof entry->code) == sizeof entry->code) std::abort();
    }
    iface_code_list_free(list);

    // An answer-cache file, decrypted on reading.
    writeFile(root / "cache" / "30" / "k" / "answer", input);
    CacheEntry entry{};
    if (iface_cache_entry_fill(&entry, "30", "k", "answer", kCacheInRoot) != 0) std::abort();
    iface_cache_read(&entry);
    std::free(entry.data);

    // A start-up answer taken into the store (a text: up to its first NUL).
    iface_store_update(input.c_str(), size > 0 ? data[0] % 2 : 0);
    return 0;
}
