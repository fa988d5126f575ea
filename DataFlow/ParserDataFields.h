// Helpers of the answer conversion: reading the fixed-width and allocated text fields of an
// answer record as UTF-8, and turning its singly linked lists into arrays of dictionaries.
// A field that is not valid UTF-8 leaves its key out and prints "errDic...." on standard
// output; an allocated text that is absent leaves its key out silently.
// Thread rule: no state; used on the request's worker thread.
#pragma once

#include "platform/core/Value.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace dataflow::fields {

bool isValidUtf8(std::string_view bytes);

// The text of a fixed-width field (up to its first NUL), or nullopt when it is not UTF-8.
std::optional<std::string> fixedText(const char* field, std::size_t width);
template <std::size_t N>
std::optional<std::string> fixedText(const char (&field)[N]) {
    return fixedText(field, N);
}

// The field's text when it is valid; otherwise nullopt, and the diagnostic is printed.
std::optional<std::string> acceptedText(const char* field, std::size_t width);
template <std::size_t N>
std::optional<std::string> acceptedText(const char (&field)[N]) {
    return acceptedText(field, N);
}

// Stores the field under `key` when it is valid text, else prints the diagnostic.
void put(core::Dictionary& into, std::string key, const char* field, std::size_t width);
template <std::size_t N>
void put(core::Dictionary& into, std::string key, const char (&field)[N]) {
    put(into, std::move(key), field, N);
}
// An allocated text: nothing when absent, else as `put`.
void putAllocated(core::Dictionary& into, std::string key, const char* text);

// One dictionary per item of the list starting at `head` (items linked by `next`), made by
// `convert(item, dictionary)`; the array is returned even when empty.
template <class Item, class Convert>
core::Value listOf(const Item* head, Convert convert) {
    core::Value array = core::Value::array();
    for (const Item* item = head; item != nullptr; item = item->next) {
        core::Dictionary d;
        convert(*item, d);
        array.push(core::Value(std::move(d)));
    }
    return array;
}

}  // namespace dataflow::fields
