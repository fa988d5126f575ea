// Reads arbitrary bytes as a mall answer, as every mall screen does: the envelope, then the
// payload's shape for each interface, then what a screen does with an accepted payload (it is
// copied, written out and let go). A text nested past the bound, or holding more values than
// the bound, must never reach the parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mall/frame/protocol/MallAnswerReader.h"
#include "mall/frame/protocol/MallServerProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    mall::frame::MallAnswer answer = mall::frame::MallAnswer::parse(body);
    if (answer.isJson && !mall::frame::mallJsonWithinBounds(body)) std::abort();
    // The page size a list asked for comes from the first byte, so short and long pages meet
    // the same payloads.
    const std::string bean = "{\"pageNum\":" + std::to_string(size > 0 ? data[0] % 32 : 20) + "}";
    for (const auto& entry : mall::frame::kMallInterfaceCatalogue) {
        if (mall::frame::mallPayloadAccepted(entry.name, answer.retInfo, bean)) {
            const nlohmann::json copy = answer.retInfo;
            (void)copy.dump();
        }
    }
    (void)mall::frame::MallUserInfo::from(answer.userInfo);
    (void)mall::frame::mallText(answer.retInfo);
    return 0;
}
