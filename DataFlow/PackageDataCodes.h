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
#include <type_traits>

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
// A coordinate as "%f" writes it in the C locale ("39.921900").
std::string coordinateText(double value);
// Text trimmed of spaces and tabs at both ends.
std::string trimmed(std::string_view text);

// An all-zero record (12, 24, 40).
template <class Record>
RequestRecord packZero(PackContext&) {
    return RequestRecord::make<Record>();
}

// A record whose header is the local header and whose other fields stay empty (the header
// alone: 55, 67, 68, 72, 701, 801, 1301, 1401, 2701, 2801; 9, 19, 60).
template <class Record>
RequestRecord packHeaderCopy(PackContext& c) {
    RequestRecord record = RequestRecord::make<Record>();
    if (auto* r = record.as<Record>()) {
        if constexpr (std::is_same_v<Record, RequestHeader>) {
            c.copyHeader(*r);
        } else {
            c.copyHeader(r->header);
        }
    }
    return record;
}

// Fed from the session, the settings and the device.
RequestRecord packCurrentCost(PackContext& c);      // 66
RequestRecord packRecommendations(PackContext& c);  // 203
RequestRecord packClientVersion(PackContext& c);    // 98, 100
RequestRecord packPrizes(PackContext& c);           // 107
RequestRecord packShareInfo(PackContext& c);        // 101
RequestRecord packAdvertClick(PackContext& c);      // 102
RequestRecord packLoginReport(PackContext& c);      // 69
RequestRecord packRealnameStatus(PackContext& c);   // 81
RequestRecord packUniqueId(PackContext& c);         // 95
RequestRecord packStartup(PackContext& c);          // 1 (sent as 5401 with automatic login)
RequestRecord packSearchKeys(PackContext& c);       // 15
RequestRecord packAppList(PackContext& c);          // 17
RequestRecord packSessionProduct(PackContext& c);   // 34
RequestRecord packSpendingLimit(PackContext& c);    // 38
RequestRecord packAdvertVersions(PackContext& c);   // 48
RequestRecord packLoginPush(PackContext& c);        // 53, 99
RequestRecord packDeviceInfo(PackContext& c);       // 56
RequestRecord packUserActions(PackContext& c);      // 57
RequestRecord packBillDetailSms(PackContext& c);    // 61
RequestRecord packBusinessDetail(PackContext& c);   // 70
RequestRecord packOrderBusiness(PackContext& c);    // 2001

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
RequestRecord packHallSearch(PackContext& c);        // 3, 5
RequestRecord packNearbyPoints(PackContext& c);      // 4
RequestRecord packFeedback(PackContext& c);          // 26
RequestRecord packCatalogue(PackContext& c);         // 29, 30
RequestRecord packNews(PackContext& c);              // 31
RequestRecord packPreferential(PackContext& c);      // 32, 42
RequestRecord packProductDetail(PackContext& c);     // 33, 35, 36
RequestRecord packSmsCommands(PackContext& c);       // 49
RequestRecord packPlaceId(PackContext& c);           // 50, 51
RequestRecord packFeedbackNotes(PackContext& c);     // 58, 96
RequestRecord packRoamingCharges(PackContext& c);    // 59, 75
RequestRecord packCardRecharge(PackContext& c);      // 62
RequestRecord packLogin(PackContext& c);             // 74, 291
RequestRecord packMonthlyBill(PackContext& c);       // 1101
RequestRecord packCancelBusiness(PackContext& c);    // 2301
RequestRecord packChangePassword(PackContext& c);    // 2501
RequestRecord packPaymentAmount(PackContext& c);     // 4701

}  // namespace dataflow::packers
