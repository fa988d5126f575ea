/*
 * Turns a received answer record into a DataStruct with a return code, a message and a dictionary
 * of data. parser starts a fresh result and keeps the code and the record pointer in members;
 * parserResultCodeInfo then judges the header, and only a successful answer goes on to
 * parserMoreInfo, which lets the converter registered for the code fill the dictionary. The record
 * is borrowed, not copied, so it must stay alive while parser runs. The functions in fields turn C
 * text into checked UTF-8 strings and leave out what does not pass.
 */
#include "DataFlow/ParserData.h"

#include "DataFlow/CommonClass.h"
#include "DataFlow/ParserDataFields.h"
#include "DataFlow/RequestDataTable.h"

#include <cstdio>
#include <cstring>

namespace dataflow {

namespace {

constexpr const char* kTimedOutText =
    "尊敬的用户，您已超过10分钟未进行任何操作，为保证账号安全，建议您重新登录";
constexpr const char* kUnavailableText =
    "尊敬的用户，由于系统或网络原因，当前操作暂不可用，对您造成的不便敬请谅解";
// "尊敬的用户，您好，%@业务退订失败。原因：%@" and "…%@业务办理失败。原因：%@".
constexpr const char* kRefusalGreeting = "尊敬的用户，您好，";
constexpr const char* kCancelFailed = "业务退订失败。原因：";
constexpr const char* kOrderFailed = "业务办理失败。原因：";

// The header's message, or the system-or-network sentence when it is missing or empty.
std::string messageOrFallback(const AnswerHeader& header) {
    auto text = fields::fixedText(header.messageText);
    // Text that is not valid UTF-8 also ends up here, since fixedText returns nullopt for it.
    if (!text || text->empty()) return kUnavailableText;
    return *text;
}

}  // namespace

namespace fields {

// The lead byte gives the number of following bytes and the top bits of the code point; each
// following byte adds six bits. E4 BD A0 starts with 4, becomes 0x13D and ends as 0x4F60, which is
// accepted. Empty input is valid.
bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // n - i counts the lead byte too, so a character cut off at the end is refused before
        // bytes beyond the view are read.
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not text.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of following bytes. C0 80 decodes to 0, below the 0x80
        // required for two bytes, and is refused.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// strnlen stops at the first zero byte or at width, so a field filled to its last byte needs no
// terminator. Nullopt means invalid text and differs from an empty field.
std::optional<std::string> fixedText(const char* field, std::size_t width) {
    const std::string_view bytes(field, strnlen(field, width));
    if (!isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
}

std::optional<std::string> acceptedText(const char* field, std::size_t width) {
    auto text = fixedText(field, width);
    if (!text) {
        std::fputs("errDic....", stdout);
        std::fflush(stdout);
    }
    return text;
}

// Rejected text leaves the key out of the dictionary, while an empty field is stored as an empty
// string.
void put(core::Dictionary& into, std::string key, const char* field, std::size_t width) {
    if (auto text = acceptedText(field, width)) into.set(std::move(key), std::move(*text));
}

void putAllocated(core::Dictionary& into, std::string key, const char* text) {
    if (text == nullptr) return;
    put(into, std::move(key), text, std::strlen(text));
}

}  // namespace fields

void ParserData::parser(std::int32_t code, const void* record, std::size_t /*size*/) {
    intBussinessCode_ = code;
    datareceived_ = record;
    dataStruct_ = std::make_shared<DataStruct>();
    // Set before the null check, so the result holds a dictionary even when no record arrived.
    dataStruct_->setArrayReturnData(core::Value(core::Dictionary{}));
    if (record == nullptr) return;
    parserResultCodeInfo();
}

void ParserData::parserResultCodeInfo() {
    AnswerHeader header;
    // The record must be at least as long as an AnswerHeader.
    std::memcpy(&header, datareceived_, sizeof header);
    DataStruct& result = *dataStruct_;

    // Every finished request with an action id leaves one user action, before it is judged.
    const int actionId = CommonClass::ActionID(intBussinessCode_);
    if (actionId > 0) {
        const core::Value start =
            SessionDictionary::shared().get("actionStartTime_" + std::to_string(intBussinessCode_));
        const std::string end = CommonClass::getCurrentTollTime();
        // Without a stored start time the end time serves as both, giving an action of no
        // duration.
        CommonClass::tollUserAction(actionId, start.isString() ? start.asString() : end, end,
                                    header.status == kStatusSuccess);
    }

    // Decided before the status is looked at; the return code is not set on this path.
    if (header.cacheOnlyMiss == 1) {
        result.setCusionMess(200);
        return;
    }
    switch (header.status) {
        case kStatusSessionTimedOut:
            result.setIntReturn(-3);
            result.setStrReturnMess(kTimedOutText);
            return;
        case kStatusBusinessError: {
            result.setIntReturn(-1);
            result.setRetErrorFlag(header.messageCategory);
            result.setErrorCodeStr(fields::fixedText(header.messageCode).value_or(std::string()));
            // Here the message is composed around the name stored under "SecondBackName": code
            // 2301 gets the cancellation wording, other codes the ordering one. An unreadable
            // reason is left empty.
            if (header.messageCategory == kMessageHandlingFailure) {
                const std::string name = SessionDictionary::shared().string("SecondBackName");
                const auto reason = fields::fixedText(header.messageText).value_or("");
                result.setStrReturnMess(std::string(kRefusalGreeting) + name +
                                        (intBussinessCode_ == 2301 ? kCancelFailed : kOrderFailed) +
                                        reason);
            } else {
                result.setStrReturnMess(messageOrFallback(header));
            }
            return;
        }
        case kStatusSuccess:
            result.setIntReturn(0);
            result.setStrReturnMess(fields::fixedText(header.messageText));
            // Codes whose body is not read (19, 24, 26, 2501 …) have no converter.
            parserMoreInfo();
            return;
        default:
            result.setIntReturn(-4);
            result.setStrReturnMess(messageOrFallback(header));
            return;
    }
}

void ParserData::parserMoreInfo() {
    const BusinessRow* row = businessRow(intBussinessCode_);
    // An unknown code or a row without a converter keeps the empty dictionary set by parser.
    if (row == nullptr || row->convert == nullptr) return;
    core::Dictionary data;
    // The converter gets the original record, because the copy made in parserResultCodeInfo holds
    // the header alone.
    row->convert(static_cast<const AnswerHeader*>(datareceived_), intBussinessCode_, data);
    dataStruct_->setArrayReturnData(core::Value(std::move(data)));
}

}  // namespace dataflow
