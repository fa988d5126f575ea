// The body converters of the answer conversion, one per answer record: each turns a
// successful answer's body into the data dictionary under the keys the screens read, and
// the start-up, login and recommendation converters also write session values. The
// business-code table names them.
// Thread rule: run on the request's worker thread; session writes go through its lock.
#pragma once

#include "interface/iface_records.h"
#include "platform/core/Value.h"

namespace dataflow::converters {

using core::Dictionary;

// Start-up, login, account and bills.
void recommendations(const AnswerHeader* a, int code, Dictionary& d);    // 203
// Fills a single key, TotalBalance, in the data dictionary.
void currentCost(const AnswerHeader* a, int code, Dictionary& d);        // 66
void vipValue(const AnswerHeader* a, int code, Dictionary& d);           // 67
void uniqueId(const AnswerHeader* a, int code, Dictionary& d);           // 95
void realnameStatus(const AnswerHeader* a, int code, Dictionary& d);     // 81
void passwordSms(const AnswerHeader* a, int code, Dictionary& d);        // 100
// Besides the dictionary this one refreshes the province, city and person flag in the session.
void loginProfile(const AnswerHeader* a, int code, Dictionary& d);       // 74
// Gives five list keys from six categories of the answer, because the two WLAN categories share
// one list.
void packageUsage(const AnswerHeader* a, int code, Dictionary& d);       // 2801
void dataUsage(const AnswerHeader* a, int code, Dictionary& d);          // 68
void billDetailAccess(const AnswerHeader* a, int code, Dictionary& d);   // 64
// One of the two converters that read `code`; the other is `amount`. The comment's seven codes
// each select a different list of the record.
void billDetail(const AnswerHeader* a, int code, Dictionary& d);         // 6301 to 6307
// Both codes share one record layout and are converted alike, as `code` is ignored.
void startup(const AnswerHeader* a, int code, Dictionary& d);            // 1, 5401
void login(const AnswerHeader* a, int code, Dictionary& d);              // 291
// Here `code` chooses the key: Balance for 701, Available otherwise.
void amount(const AnswerHeader* a, int code, Dictionary& d);             // 701, 801
void monthlyTraffic(const AnswerHeader* a, int code, Dictionary& d);     // 12
void pointsHistory(const AnswerHeader* a, int code, Dictionary& d);      // 9
void monthlyBill(const AnswerHeader* a, int code, Dictionary& d);        // 1101
void paymentHistory(const AnswerHeader* a, int code, Dictionary& d);     // 1301
void accountInfo(const AnswerHeader* a, int code, Dictionary& d);        // 1401
void paymentAmount(const AnswerHeader* a, int code, Dictionary& d);      // 4701
// The result is the same pair, MsgCode and MsgInfo, for both codes.
void businessMessage(const AnswerHeader* a, int code, Dictionary& d);    // 2001, 2301
void orderedBusinesses(const AnswerHeader* a, int code, Dictionary& d);  // 2701

// Content, places, roaming and activities.
void contentSearch(const AnswerHeader* a, int code, Dictionary& d);        // 16, 80
// Shares the ADList key with advertVersions, whose rows lack the visit type and visit address.
void adverts(const AnswerHeader* a, int code, Dictionary& d);              // 97
void provinceEntries(const AnswerHeader* a, int code, Dictionary& d);      // 98
void shareInfo(const AnswerHeader* a, int code, Dictionary& d);            // 101
void specialZone(const AnswerHeader* a, int code, Dictionary& d);          // 91
// Shares the PositionList key with hallSearch, but the rows have different keys.
void hotspotSearch(const AnswerHeader* a, int code, Dictionary& d);        // 90
void servicePoints(const AnswerHeader* a, int code, Dictionary& d);        // 88
// Stores its values under Chinese labels instead of the English keys used by the other converters.
void placeDetail(const AnswerHeader* a, int code, Dictionary& d);          // 89
void cityNumbers(const AnswerHeader* a, int code, Dictionary& d);          // 84
void numberOwner(const AnswerHeader* a, int code, Dictionary& d);          // 85
void roamingSearch(const AnswerHeader* a, int code, Dictionary& d);        // 71
// Its rows hold the three keys of roamingSearch and two more.
void roamingCountries(const AnswerHeader* a, int code, Dictionary& d);     // 72
void roamingDestinations(const AnswerHeader* a, int code, Dictionary& d);  // 86
void lotteryState(const AnswerHeader* a, int code, Dictionary& d);         // 103
void lotteryDraw(const AnswerHeader* a, int code, Dictionary& d);          // 104
void activityPrize(const AnswerHeader* a, int code, Dictionary& d);        // 105
// The description texts of the lottery, activity and prize answers are stored through
// putAllocated, the short fields through `put`.
void activityJoin(const AnswerHeader* a, int code, Dictionary& d);         // 106
void prizes(const AnswerHeader* a, int code, Dictionary& d);               // 107
void catalogue(const AnswerHeader* a, int code, Dictionary& d);            // 29, 30
void productList(const AnswerHeader* a, int code, Dictionary& d);          // 31, 32, 42
// ProductContent is present even when the answer has no content; the same holds for
// businessDetail.
void productDetail(const AnswerHeader* a, int code, Dictionary& d);        // 33 to 36
void businessDetail(const AnswerHeader* a, int code, Dictionary& d);       // 70
void smsCommands(const AnswerHeader* a, int code, Dictionary& d);          // 49
void appList(const AnswerHeader* a, int code, Dictionary& d);              // 17
void searchKeys(const AnswerHeader* a, int code, Dictionary& d);           // 15
void advertVersions(const AnswerHeader* a, int code, Dictionary& d);       // 48
// One layout for both codes; the rows carry an ID and a distance but no coordinates, which
// hallDetail supplies.
void hallSearch(const AnswerHeader* a, int code, Dictionary& d);           // 3, 5
void nearbyPoints(const AnswerHeader* a, int code, Dictionary& d);         // 4
void hallDetail(const AnswerHeader* a, int code, Dictionary& d);           // 50
void hotspotDetail(const AnswerHeader* a, int code, Dictionary& d);        // 51
// Charges of "0" and "-1" are replaced by words before they are stored, so a reader must not
// expect numbers.
void roamingCharges(const AnswerHeader* a, int code, Dictionary& d);       // 59, 75
void roamingOperators(const AnswerHeader* a, int code, Dictionary& d);     // 60
void feedbackNotes(const AnswerHeader* a, int code, Dictionary& d);        // 58, 96
// The rows have the same four keys as the push lists of the start-up and login answers, under a
// list key of their own.
void loginPush(const AnswerHeader* a, int code, Dictionary& d);            // 53, 99

}  // namespace dataflow::converters
