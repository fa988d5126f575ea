// Codec: text and binary codecs the client needs: Base64, MD5 digests, UUID texts,
// UTF-16 (with or without byte-order mark) to UTF-8, UTF-16 lengths of UTF-8 text, and
// splitting text into lines ending in CRLF, LF or CR.
// Thread rule: all functions are reentrant.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace core {

class Codec {
  public:
    // Standard Base64 with padding, no line breaks.
    static std::string base64Encode(std::string_view bytes);
    static std::string base64Encode(const Bytes& bytes);
    // Decodes standard Base64 (white space ignored); nullopt when malformed.
    static std::optional<Bytes> base64Decode(std::string_view text);

    // Lowercase hexadecimal MD5 digest.
    static std::string md5Hex(std::string_view bytes);
    static std::string md5Hex(const Bytes& bytes);
    // Lowercase hexadecimal of any bytes.
    static std::string hex(const unsigned char* bytes, std::size_t n);

    // A random (version 4) UUID in upper case: "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
    static std::string uuidString();

    // UTF-16 bytes to UTF-8. A byte-order mark (FF FE little-endian, FE FF big-endian) is
    // honoured and dropped; without one the bytes are read as little-endian. Unpaired
    // surrogates become U+FFFD; an odd trailing byte is ignored.
    static std::string utf16ToUtf8(std::string_view bytes);
    // Text file bytes to UTF-8: UTF-16 when they start with a UTF-16 byte-order mark,
    // otherwise UTF-8 (a UTF-8 byte-order mark is dropped).
    static std::string decodeText(std::string_view bytes);
    // UTF-8 to UTF-16 code units (invalid bytes become U+FFFD).
    static std::u16string utf8ToUtf16(std::string_view text);
    // The number of UTF-16 units of UTF-8 `text` (the platform's text length).
    static std::size_t utf16Length(std::string_view text);
    // The longest prefix of `text` holding at most `units` UTF-16 units (never splits a
    // character).
    static std::string utf16Prefix(std::string_view text, std::size_t units);

    // Lines of `text`; each ends at CRLF, LF or a lone CR (the end is not part of the line).
    // A final line without an end is kept; text ending in a line end gives no empty last line.
    static std::vector<std::string> splitLines(std::string_view text);
};

}  // namespace core
