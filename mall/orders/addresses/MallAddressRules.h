// The field rules of the address forms: the typing limit of each field, and the rules a
// field's text is tested against when its editing ends, in order, each with the message shown
// under the field. Patterns match the whole text with ICU's semantics over code points ("一-龥"
// is U+4E00 to U+9FA5); lengths count UTF-16 units. The texts are never printed.
// Thread rule: pure functions, any thread.
#pragma once

#include <optional>
#include <string>

namespace mall::orders {

enum class AddressField { Name, Telephone, PostCode, Address };

// A change is accepted only when the start of the changed range (UTF-16 units) lies below
// the field's limit: name 16, telephone 32, post code 6, address 50.
int addressTypingLimit(AddressField field);

// The message of the first rule `text` fails, or none when it passes them all.
std::optional<std::string> addressFieldMessage(AddressField field, const std::string& text);

// The telephone's format message (placed and sized on its own by the forms).
inline constexpr const char* kTelephoneFormatMessage =
    "联系电话格式不正确！(例如：010-88888888;19900003333)";

}  // namespace mall::orders
