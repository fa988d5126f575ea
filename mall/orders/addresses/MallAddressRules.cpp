/*
 * Holds the patterns and limits of the address form fields, and turns a field's text into the
 * message of the first rule it breaks.
 */
#include "mall/orders/addresses/MallAddressRules.h"

#include "mall/frame/MallTextPattern.h"

namespace mall::orders {

namespace {

const char* const kNamePattern = "^[一-龥A-Za-z0-9]+$";
const char* const kMobilePattern = "^1[0-9]{10}$";
// Area code of 0 and two or three digits, a hyphen, seven or eight digits not starting with 0,
// then an optional extension: in 010-88888888, "10" fills the first group and the last seven 8s
// the second.
const char* const kFixedLinePattern = "^0(\\d{2,3})-[1-9](\\d{6,7})(-\\d{1,24})?$";
const char* const kPostCodePattern = "[1-9]\\d{5}(?!\\d)";
const char* const kAddressPattern = "^[^<>';&#\"\\*\\^{}\\[\\]%\\$@!！\\?￥；”“？、]+$";

}  // namespace

int addressTypingLimit(AddressField field) {
    switch (field) {
        case AddressField::Name:
            return 16;
        case AddressField::Telephone:
            return 32;
        case AddressField::PostCode:
            return 6;
        case AddressField::Address:
            return 50;
    }
    // Reached only by a value outside the four enumerators.
    return 100;
}

std::optional<std::string> addressFieldMessage(AddressField field, const std::string& text) {
    switch (field) {
        case AddressField::Name:
            if (text.empty()) return "收货者姓名不能为空！";
            if (!frame::mallMatchesWhole(kNamePattern, text)) return "您输入了非法字符！";
            return std::nullopt;
        case AddressField::Telephone:
            if (text.empty()) return "联系电话不能空！";
            if (!frame::mallMatchesWhole(kMobilePattern, text) &&
                !frame::mallMatchesWhole(kFixedLinePattern, text))
                return std::string(kTelephoneFormatMessage);
            return std::nullopt;
        case AddressField::PostCode:
            if (text.empty()) return "邮政编码不能为空！";
            if (!frame::mallMatchesWhole(kPostCodePattern, text)) return "邮政编码格式不正确!";
            return std::nullopt;
        case AddressField::Address:
            if (text.empty()) return "详细地址不能为空！";
            // The typing limit tests only where a change starts, so text pasted at position 49 can
            // run past 50 units; the full length is tested here.
            if (frame::mallUtf16Length(text) > 50) return "详细地址过长！";
            if (!frame::mallMatchesWhole(kAddressPattern, text)) return "您输入了非法字符！";
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace mall::orders
