// Feeds arbitrary answer headers and bodies to the transfer callbacks: the input's lines are
// header lines (the status line included), and the input again, in pieces, is the body under a
// small size limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interface/iface_transport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    TransferState headers;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        end = end == std::string::npos ? input.size() : end + 1;
        std::string line = input.substr(start, end - start);
        if (iface_on_header(line.data(), 1, line.size(), &headers) != line.size()) std::abort();
        start = end;
    }

    TransferState body;
    body.limit = 1024;
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t piece = std::min<std::size_t>(1 + data[at] % 200, input.size() - at);
        std::string block = input.substr(at, piece);
        const std::size_t taken = iface_on_body(block.data(), 1, block.size(), &body);
        if (taken != block.size()) {
            if (taken != 0 || !body.tooLarge) std::abort();
            break;
        }
        at += piece;
    }
    if (body.length > body.limit) std::abort();
    if (body.body != nullptr && (body.body[body.length] != '\0' ||
                                 std::memcmp(body.body, input.data(), body.length) != 0)) {
        std::abort();
    }
    std::free(body.body);
    return 0;
}
