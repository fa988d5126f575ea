// Small helpers of the table-family suites: filling fixed-width request fields and reading
// answer texts into answer records through the interface tables.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "interface/iface.h"

namespace table_test {

// Copies text into a fixed-width field (at most width - 1 bytes), as the request builder does.
template <std::size_t N>
void put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N - 1);
}

template <std::size_t N>
std::string str(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

inline RequestHeader header(const std::string& code, const std::string& phone = "13800138000") {
    RequestHeader h{};
    put(h.phoneNumber, phone);
    put(h.systemType, "7");
    put(h.interfaceCode, code);
    put(h.province, "11");
    put(h.city, "1101");
    return h;
}

// An answer record of type Answer, zero-filled, read from an XML text through the reader of
// the interface id; release it with the operation's free function.
template <typename Answer>
Answer* readInto(std::int32_t interfaceId, const std::string& xml) {
    auto* answer = static_cast<Answer*>(std::calloc(1, sizeof(Answer)));
    iface_read_answer(xml.c_str(), xml.size(), 1, interfaceId, &answer->body);
    return answer;
}

// The request text a table builder makes for a record, "" when it makes none.
inline std::string build(const void* record, std::int32_t interfaceId, std::string* code = nullptr) {
    char* text = nullptr;
    char codeText[10] = {};
    iface_build_request(record, interfaceId, &text, codeText);
    std::string result = text ? text : "";
    std::free(text);
    if (code) *code = codeText;
    return result;
}

inline bool allZero(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
        if (p[i] != 0) return false;
    return true;
}

}  // namespace table_test
