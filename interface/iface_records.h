// The common heads of every request record and every answer record of the client
// interface library. Plain fixed-layout C structs: texts are NUL-padded within their widths.
// Thread rule: plain data; each record belongs to one request worker at a time.
#pragma once

#include <cstdint>

extern "C" {

// The head of every request record (131 bytes).
struct RequestHeader {
    char phoneNumber[21];    // the subscriber's number; empty for a guest (TEL_NO)
    char systemType[40];     // client type, "7" (SYS_TYPE)
    char interfaceCode[40];  // business code in decimal; sent as the HTTP header "Code"
    char cacheOnly[10];      // "1": answer only from the answer cache
    char province[10];       // province code of the session
    char city[10];           // city code of the session
};

// The head of every answer record; the operation's body follows it.
struct AnswerHeader {
    std::int32_t status;           // an AnswerStatus value
    std::int32_t messageCategory;  // a MessageCategory value (status-220 answers only)
    char messageCode[12];          // MESSAGE_CODE of a status-220 answer
    char messageText[256];         // text shown to the user, NUL-terminated
    std::int32_t cacheOnlyMiss;    // 1: a cache-only request found nothing; nothing sent
};

// Answer statuses (the status of AnswerHeader). Other values: an HTTP status of an answer
// without RspCode, or a libcurl result code of a failed transfer.
enum AnswerStatus : std::int32_t {
    kStatusNothingSent = 0,
    kStatusArgumentMissing = 2,
    kStatusNotXml = 6,
    kStatusCancelled = 9,
    kStatusSuccess = 200,
    kStatusBusinessError = 220,
    kStatusSessionTimedOut = 240,
    kStatusUnknownRspCode = -1,
    kStatusAnswerTooLarge = -2,  // the answer passed the size limit; nothing of it was kept
};

// Message categories of a status-220 answer.
enum MessageCategory : std::int32_t {
    kMessagePlain = 0,
    kMessageHandlingFailure = 1,
    kMessageNoData = 2,
};

}  // extern "C"
