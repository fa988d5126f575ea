// Reads arbitrary cookie files and ticket files: the session store's loader, the session
// cookie and ticket readers behind the session token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/support_tempdir.h"
#include "interface/iface_transport.h"
#include "interface/iface_transport_detail.h"

namespace {

// Truncation matters because the folder is reused: a shorter input would otherwise keep the tail
// of the previous one. The stream closes on return, so the readers find the whole content.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    for (const std::string& line : iface::detail::parseCookieFile(input)) {
        if (iface::detail::cookieKey(line).empty()) std::abort();
    }

    const auto& folder = fuzzsupport::scratchFolder();
    writeFile(folder / "cookie.txt", input);
    writeFile(folder / "ticketid.txt", input);
    char cookie[513];
    char ticket[25];
    // Filled with non-NUL bytes so that the length checks below prove the reader wrote a
    // terminator; a zeroed buffer would pass untouched.
    std::memset(cookie, 'x', sizeof cookie);
    std::memset(ticket, 'x', sizeof ticket);
    if (iface_read_session_cookie(folder.c_str(), cookie) != 0) std::abort();
    if (iface_read_ticket(folder.c_str(), ticket) != 0) std::abort();
    // strnlen returns the full size only when no NUL was found, so at most 512 cookie and 24
    // ticket characters pass.
    if (strnlen(cookie, sizeof cookie) == sizeof cookie) std::abort();
    if (strnlen(ticket, sizeof ticket) == sizeof ticket) std::abort();
    iface::detail::sessionLoad(folder.string());
    return 0;
}
