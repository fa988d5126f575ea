/*
 * Turns a mall return code into the text of its alert. The lookup walks a fixed table from the top
 * and takes the first row whose code matches exactly, so a code must appear once. The table is
 * constant data and each call builds its own string, so calls share no changing state.
 */
#include "mall/frame/protocol/ROZavuHDUtil.h"

#include <array>

namespace mall::frame {

namespace {

#define MALL_STANDARD "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。"
#define MALL_WRONG_VERSION \
    "尊敬的用户，由于您当前积分商城功能版本不正确，当前操作暂不可用，对您造成的不便敬请谅解。"

// The size is written out: a row more than 22 fails to compile, while a row fewer leaves an empty
// code with a null text, which "" would then match.
constexpr std::array<MallReturnMessageRow, 22> kRows = {{
    {"1000", "[1000]" MALL_STANDARD},
    {"1001", nullptr},
    {"1002", "[1002]" MALL_STANDARD},
    {"1003", "[1003]" MALL_STANDARD},
    {"1004", "[1004]" MALL_STANDARD},
    {"1005", "[1005]" MALL_STANDARD},
    {"9", "[9]" MALL_STANDARD},
    {"1489", "[1489]" MALL_STANDARD},
    {"1269", "[1269]" MALL_STANDARD},
    {"24248", "[24248]" MALL_STANDARD},
    {"1619", "[1619]尊敬的用户，您已经超过10分钟未进行任何操作，为保证账号安全，建议您重新登录"},
    {"1609", "[1609]" MALL_STANDARD},
    {"1689", "[1689]" MALL_WRONG_VERSION},
    {"1639", "[1639]" MALL_WRONG_VERSION},
    {"1679", "[1679]" MALL_WRONG_VERSION},
    {"32105", "[32105]" MALL_STANDARD},
    {"32106", "[32106]" MALL_STANDARD},
    // Like every other row, the bracket repeats the row's own code.
    {"33206", "[33206]" MALL_STANDARD},
    {"32107", "[32107]" MALL_STANDARD},
    {"32108", "[32108]" MALL_STANDARD},
    {"33678", "[33678]" MALL_STANDARD},
    {"1149", " [1149]" MALL_STANDARD},
}};

#undef MALL_STANDARD
#undef MALL_WRONG_VERSION

}  // namespace

std::string ROZavuHDUtil::ReturnMessage(std::string_view code, std::string_view message) {
    for (const auto& row : kRows) {
        // Codes are compared as text, so "09" does not find the row of "9".
        if (row.code != code) continue;
        return row.text != nullptr ? std::string(row.text) : std::string(message);
    }
    return kMallStandardText;
}

std::span<const MallReturnMessageRow> ROZavuHDUtil::MallReturnMessageTable() {
    return kRows;
}

}  // namespace mall::frame
