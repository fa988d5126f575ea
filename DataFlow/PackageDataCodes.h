// The packers of the request builder, one per business code or group of codes sharing a
// record: those fed from the session, the settings and the device, and those that read the
// calling screen's named properties. The business-code table names them.
// Thread rule: as PackageData.
#pragma once

#include "DataFlow/PackageData.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dataflow::packers {

// Copies at most `limit` bytes of `text` into the field (never beyond the field).
template <std::size_t N>
void copyAtMost(char (&field)[N], std::optional<std::string_view> text, std::size_t limit) {
    PackageData::copyString(field, text, std::min(limit + 1, N));
}
template <std::size_t N>
void copyAtMost(char (&field)[N], const std::optional<std::string>& text, std::size_t limit) {
    if (text) copyAtMost(field, std::optional<std::string_view>(*text), limit);
}
template <std::size_t N>
void copyAtMost(char (&field)[N], const std::string& text, std::size_t limit) {
    copyAtMost(field, std::optional<std::string_view>(text), limit);
}
template <std::size_t N>
void copyAtMost(char (&field)[N], const char* text, std::size_t limit) {
    copyAtMost(field, std::optional<std::string_view>(text), limit);
}

// A session value as text; nullopt when absent.
std::optional<std::string> sessionText(std::string_view key);
// A coordinate as "%f".
std::string coordinateText(double value);
// Text trimmed of spaces and tabs at both ends.
std::string trimmed(std::string_view text);

// Fed from the session, the settings and the device.
RequestRecord packHeaderOnly(PackContext& c);  // 55, 67, 68, 72, 701, 801, 1301, 1401, 2701, 2801
RequestRecord packBlank(PackContext& c);       // 40: an all-zero record
RequestRecord packCurrentCost(PackContext& c);      // 66
RequestRecord packRecommendations(PackContext& c);  // 203
RequestRecord packClientVersion(PackContext& c);    // 98, 100
RequestRecord packPrizes(PackContext& c);           // 107
RequestRecord packShareInfo(PackContext& c);        // 101
RequestRecord packAdvertClick(PackContext& c);      // 102
RequestRecord packLoginReport(PackContext& c);      // 69
RequestRecord packRealnameStatus(PackContext& c);   // 81
RequestRecord packUniqueId(PackContext& c);         // 95

// Read from the calling screen.
RequestRecord packLoginSms(PackContext& c);          // 73
RequestRecord packNumberOwner(PackContext& c);       // 85
RequestRecord packPaged(PackContext& c);             // 84, 86
RequestRecord packSpecialZone(PackContext& c);       // 91
RequestRecord packServicePoints(PackContext& c);     // 88
RequestRecord packPlaceDetail(PackContext& c);       // 89
RequestRecord packHotspotSearch(PackContext& c);     // 90
RequestRecord packRoamingSearch(PackContext& c);     // 71
RequestRecord packAdverts(PackContext& c);           // 97
RequestRecord packLottery(PackContext& c);           // 103, 104
RequestRecord packActivityPrize(PackContext& c);     // 105
RequestRecord packActivityJoin(PackContext& c);      // 106
RequestRecord packContentSearch(PackContext& c);     // 16, 80
RequestRecord packBillDetailAccess(PackContext& c);  // 64
RequestRecord packBillDetail(PackContext& c);        // 6301 to 6307

}  // namespace dataflow::packers
