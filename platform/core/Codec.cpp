/*
 * Converts between raw bytes, Base64, hexadecimal, UTF-8 and UTF-16, with OpenSSL doing the
 * digests, Base64 blocks and random bytes. UTF-8 is decoded in one place, `nextCodePoint`, so the
 * UTF-16 conversion, length and prefix functions agree on how broken input counts; UTF-16 input is
 * written out through `appendUtf8`. Malformed Base64 gives nullopt, while broken characters met by
 * the decoders become U+FFFD and decoding goes on.
 */
#include "platform/core/Codec.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <random>

namespace core {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogates are not checked here, so callers replace unpaired ones first. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 character at `i` (advancing it); invalid sequences give U+FFFD and
// consume one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length. A lower result is an overlong form, such as
    // C0 80 for zero, and is refused below.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from F8 up, cannot start a character.
        ++i;
        return kReplacement;
    }
    if (i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so a good character behind it survives: C3 41 gives
            // U+FFFD and then 'A'.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, values beyond Unicode and encoded surrogates are refused. ED A0 80 comes out
    // as three U+FFFD, because the two bytes left over then fail one by one.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

std::string digestHex(const EVP_MD* md, std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // A failed digest shows as an empty string, which no successful digest gives.
    if (EVP_Digest(bytes.data(), bytes.size(), out, &n, md, nullptr) != 1) return {};
    return Codec::hex(out, n);
}

}  // namespace

std::string Codec::base64Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends. Five bytes need 8 + 1; the resize below drops the NUL again.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

std::string Codec::base64Encode(const Bytes& bytes) {
    return base64Encode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<Bytes> Codec::base64Decode(std::string_view text) {
    // White space goes first, because the length and padding checks below count characters.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
    if (clean.empty()) return Bytes{};
    // Text whose padding was left off is refused here, not completed.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    if (clean.back() == '=') ++pad;
    if (clean.size() >= 2 && clean[clean.size() - 2] == '=') ++pad;
    // '=' may only appear as trailing padding.
    if (clean.find('=') < clean.size() - pad) return std::nullopt;
    Bytes out(clean.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                            static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, so they are cut off here. "QQ==" decodes to 3
    // bytes, and with `pad` 2 just the byte 'A' remains.
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

std::string Codec::md5Hex(std::string_view bytes) {
    return digestHex(EVP_md5(), bytes);
}

std::string Codec::md5Hex(const Bytes& bytes) {
    return md5Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Codec::hex(const unsigned char* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

std::string Codec::uuidString() {
    std::array<unsigned char, 16> b{};
    // The system's random device fills the bytes when OpenSSL cannot supply them.
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
        std::random_device rd;
        for (auto& x : b) x = static_cast<unsigned char>(rd());
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 digits, 4 hyphens and the closing NUL.
    char out[37];
    std::snprintf(out, sizeof out,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

std::string Codec::utf16ToUtf8(std::string_view bytes) {
    bool bigEndian = false;
    std::size_t i = 0;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            i = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true;
            i = 2;
        }
    }
    // Reads two bytes, so callers must first check that `k + 1` is inside the input.
    auto unitAt = [&](std::size_t k) -> char16_t {
        const auto a = static_cast<unsigned char>(bytes[k]);
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    std::string out;
    out.reserve(bytes.size());
    while (i + 1 < bytes.size()) {
        char16_t u = unitAt(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < bytes.size()) {
                char16_t low = unitAt(i);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    i += 2;
                    // Each half carries ten bits above the 0x10000 offset. D83D DE00 gives 0x10000
                    // + 0xF400 + 0x200 = U+1F600.
                    appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            // The unit after an unpaired high surrogate has not been consumed, so the next round
            // reads it as a character of its own.
            appendUtf8(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string Codec::decodeText(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        // The mark is passed on with the text, since `utf16ToUtf8` needs it to pick the byte
        // order.
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return utf16ToUtf8(bytes);
    }
    // Beyond dropping the mark, UTF-8 bytes are copied unchecked; invalid ones stay in the result.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
}

std::u16string Codec::utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = nextCodePoint(text, i);
        if (cp >= 0x10000) {
            // The reverse of the pairing in `utf16ToUtf8`: U+1F600 leaves 0xF600, whose upper ten
            // bits give D83D and lower ten DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Equals the size of `utf8ToUtf16(text)` without building it; an invalid byte counts as one unit.
std::size_t Codec::utf16Length(std::string_view text) {
    std::size_t n = 0, i = 0;
    while (i < text.size()) n += nextCodePoint(text, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string Codec::utf16Prefix(std::string_view text, std::size_t units) {
    std::size_t n = 0, i = 0;
    while (i < text.size()) {
        // Remembers where the character starts, so that the cut falls before it. With `units` 2,
        // "a" followed by U+1F600 gives just "a", as the pair would make 3.
        std::size_t at = i;
        std::size_t w = nextCodePoint(text, i) >= 0x10000 ? 2 : 1;
        if (n + w > units) return std::string(text.substr(0, at));
        n += w;
    }
    return std::string(text);
}

std::vector<std::string> Codec::splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // Steps over the CR of a CRLF so that the pair ends one line, not two. "a\r\n\nb"
            // gives "a", an empty line and "b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace core
