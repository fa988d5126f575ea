// The itemised bill: the access confirmation (64), cached in the session folder for the rest of
// the session, and the seven detail queries 6301 to 6307, all sent with the interface code "63"
// and told apart by TYP, whose past months are cached under the cache root.
#include <cstdio>
#include <cstring>

#include "interface/direct/iface_direct.h"
#include "interface/direct/iface_direct_codec.h"
#include "interface/direct/iface_direct_flow.h"

namespace iface_direct {
namespace {

#define F(Type, member) IFACE_FIELD(Type, member)

constexpr Field kAccessRequest[] = {
    IFACE_HEADER_FIELD(BillDetailAccessRequest, "TEL_NO", phoneNumber),
    F(BillDetailAccessRequest, PS), F(BillDetailAccessRequest, EB),
    F(BillDetailAccessRequest, SCRTCD), F(BillDetailAccessRequest, BIZ_CODE)};
constexpr Field kDetailRequest[] = {IFACE_HEADER_FIELD(BillDetailRequest, "TEL_NO", phoneNumber),
                                    IFACE_HEADER_FIELD(BillDetailRequest, "PRVC", province),
                                    F(BillDetailRequest, MTH), F(BillDetailRequest, TYP)};

constexpr Field kDetailType[] = {F(DetailTypeItem, TP), F(DetailTypeItem, TP_NAME)};
constexpr ListSpec kDetailTypeList{"INFO_LIST", "ITEM", offsetof(BillDetailAccessAnswer, INFO_LIST),
                                   sizeof(DetailTypeItem), offsetof(DetailTypeItem, next),
                                   kDetailType};
constexpr ReaderSpec kAccessAnswer{"ROOT", {}, &kDetailTypeList};

constexpr Field kDetailHead[] = {F(BillDetailAnswer, TP), F(BillDetailAnswer, CNT),
                                 F(BillDetailAnswer, OTIME)};

constexpr Field kFixedFee[] = {F(FixedFeeItem, BTIME), F(FixedFeeItem, DISP), F(FixedFeeItem, MNM),
                               F(FixedFeeItem, FEE)};
constexpr Field kCall[] = {F(CallItem, STIME), F(CallItem, CPL), F(CallItem, MOD),
                           F(CallItem, OTL),   F(CallItem, CTM), F(CallItem, CTP),
                           F(CallItem, MFB),   F(CallItem, CFE)};
constexpr Field kMessage[] = {F(MessageItem, STIME), F(MessageItem, CPL), F(MessageItem, OTL),
                              F(MessageItem, ITP),   F(MessageItem, BNM), F(MessageItem, MEL),
                              F(MessageItem, CFE),   F(MessageItem, MOD)};
constexpr Field kDataSession[] = {F(DataSessionItem, STIME), F(DataSessionItem, CPL),
                                  F(DataSessionItem, NTP),   F(DataSessionItem, CTM),
                                  F(DataSessionItem, SFL),   F(DataSessionItem, MEL),
                                  F(DataSessionItem, CFE)};
constexpr Field kValueAdded[] = {F(ValueAddedItem, STIME), F(ValueAddedItem, UMD),
                                 F(ValueAddedItem, BNM), F(ValueAddedItem, SPT),
                                 F(ValueAddedItem, FEE)};
constexpr Field kAgencyFee[] = {F(AgencyFeeItem, STIME), F(AgencyFeeItem, UMD),
                                F(AgencyFeeItem, BNM),   F(AgencyFeeItem, BPT),
                                F(AgencyFeeItem, ISP),   F(AgencyFeeItem, SID),
                                F(AgencyFeeItem, FTY),   F(AgencyFeeItem, FEE)};
constexpr Field kOtherFee[] = {F(OtherFeeItem, STIME), F(OtherFeeItem, FTY), F(OtherFeeItem, BNM),
                               F(OtherFeeItem, FEE)};

#define DETAIL_LIST(listName, Item, fields)                                                   \
    ListSpec {                                                                                \
        #listName, "ITEM", offsetof(BillDetailAnswer, listName), sizeof(Item), offsetof(Item, next), \
            fields                                                                            \
    }
constexpr ListSpec kFixedFeeList = DETAIL_LIST(FIXLIST, FixedFeeItem, kFixedFee);
constexpr ListSpec kCallList = DETAIL_LIST(CALLIST, CallItem, kCall);
constexpr ListSpec kMessageList = DETAIL_LIST(MSGLIST, MessageItem, kMessage);
constexpr ListSpec kDataSessionList = DETAIL_LIST(NETLIST, DataSessionItem, kDataSession);
constexpr ListSpec kValueAddedList = DETAIL_LIST(ADDLIST, ValueAddedItem, kValueAdded);
constexpr ListSpec kAgencyFeeList = DETAIL_LIST(GNRLIST, AgencyFeeItem, kAgencyFee);
constexpr ListSpec kOtherFeeList = DETAIL_LIST(OEXLIST, OtherFeeItem, kOtherFee);

int buildAccess(const void* request, char** text, char* code) {
    return buildRequest(request, kAccessRequest, text, code);
}
int buildDetail(const void* request, char** text, char* code) {
    return buildRequest(request, kDetailRequest, text, code);
}
int readAccess(const char* text, std::size_t length, void* image) {
    return readAnswer(text, length, kAccessAnswer, image);
}
void releaseAccess(void* record) {
    releaseAnswer(kAccessAnswer, record);
}

// A field of the request as a NUL-terminated text.
template <std::size_t N>
void fieldText(const char (&field)[N], char (&out)[N + 1]) {
    std::memset(out, 0, N + 1);
    std::memcpy(out, field, strnlen(field, N));
}

// 64: {session folder}/64/{number}/64 for a signed-in number.
bool accessEntry(const void* request, CacheEntry* entry) {
    const auto* r = static_cast<const BillDetailAccessRequest*>(request);
    char number[sizeof r->header.phoneNumber + 1];
    char code[sizeof r->header.interfaceCode + 1];
    fieldText(r->header.phoneNumber, number);
    fieldText(r->header.interfaceCode, code);
    return iface_is_plain_name(number) &&
           iface_cache_entry_fill(entry, "64", number, code, kCacheInSessionFolder) == 0;
}
constexpr CacheRule kAccessCache{accessEntry};

// 6301 to 6307: {cache root}/{business code}/{number}/{MTH} for a past month of a signed-in
// number; the current month is never cached.
template <int Code>
bool detailEntry(const void* request, CacheEntry* entry) {
    const auto* r = static_cast<const BillDetailRequest*>(request);
    char month[sizeof r->MTH + 1];
    char number[sizeof r->header.phoneNumber + 1];
    fieldText(r->MTH, month);
    fieldText(r->header.phoneNumber, number);
    if (iface_is_current_month(month) || !iface_is_plain_name(number)) return false;
    char directory[8];
    std::snprintf(directory, sizeof directory, "%d", Code);
    return iface_cache_entry_fill(entry, directory, number, month, kCacheInRoot) == 0;
}

template <int Code, const ListSpec& List>
struct Detail {
    static constexpr ReaderSpec reader{"ROOT", kDetailHead, &List};
    static constexpr CacheRule cache{detailEntry<Code>, true};
    static int read(const char* text, std::size_t length, void* image) {
        return readAnswer(text, length, reader, image);
    }
    static void release(void* record) { releaseAnswer(reader, record); }
    static constexpr DirectOp op{sizeof(BillDetailAnswer), buildDetail, read, release, &cache};
};

constexpr DirectOp kAccessOp{sizeof(BillDetailAccessAnswer), buildAccess, readAccess,
                             releaseAccess, &kAccessCache};

}  // namespace
}  // namespace iface_direct

using namespace iface_direct;

extern "C" {

void iface_verify_bill_detail_access(const BillDetailAccessRequest* request,
                                     BillDetailAccessAnswer** answer) {
    runDirect(request, reinterpret_cast<void**>(answer), kAccessOp);
}
void iface_verify_bill_detail_access_free(BillDetailAccessAnswer* answer) {
    freeDirect(answer, kAccessOp);
}

#define BILL_DETAIL_ENTRY(entry, code, list)                                              \
    void entry(const BillDetailRequest* request, BillDetailAnswer** answer) {             \
        runDirect(request, reinterpret_cast<void**>(answer), Detail<code, list>::op);     \
    }                                                                                     \
    void entry##_free(BillDetailAnswer* answer) { freeDirect(answer, Detail<code, list>::op); }

BILL_DETAIL_ENTRY(iface_query_bill_fixed_fees, 6301, kFixedFeeList)
BILL_DETAIL_ENTRY(iface_query_bill_calls, 6302, kCallList)
BILL_DETAIL_ENTRY(iface_query_bill_messages, 6303, kMessageList)
BILL_DETAIL_ENTRY(iface_query_bill_data, 6304, kDataSessionList)
BILL_DETAIL_ENTRY(iface_query_bill_value_added, 6305, kValueAddedList)
BILL_DETAIL_ENTRY(iface_query_bill_agency_fees, 6306, kAgencyFeeList)
BILL_DETAIL_ENTRY(iface_query_bill_other_fees, 6307, kOtherFeeList)

}  // extern "C"
