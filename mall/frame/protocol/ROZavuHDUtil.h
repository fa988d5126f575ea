// ROZavuHDUtil: the mall's return-code texts (`MallReturnMessageTable`). Return code "1001"
// shows the server's message as it is; every other known code shows its fixed text, most of
// them the bracketed code before the standard text; any other code, "" included, shows the
// standard text alone.
// Thread rule: stateless; use from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace mall::frame {

// The standard text of a failed mall operation.
inline constexpr const char* kMallStandardText =
    "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。";

// One row of the table: a return code and its text; a text of null stands for the server's
// message (code "1001").
struct MallReturnMessageRow {
    std::string_view code;
    const char* text;
};

class ROZavuHDUtil {
  public:
    // The alert text of return code `code` with the server's message `message`.
    static std::string ReturnMessage(std::string_view code, std::string_view message);
    // The rows in the order they are tested.
    static std::span<const MallReturnMessageRow> MallReturnMessageTable();
};

}  // namespace mall::frame
