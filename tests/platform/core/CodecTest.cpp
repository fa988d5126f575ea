/*
 * Checks the conversions between bytes and text against fixed answers: Base64, MD5, UUIDs, UTF-16
 * and line splitting. The cases share no state. One follows the whole path of a text file: UTF-16
 * bytes are written to a temporary home, read back, decoded to UTF-8 by their byte order mark and
 * split into lines.
 */
#include "platform/core/Codec.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/core/AtomicFile.h"
#include "tests/platform/core/TempHome.h"

using core::Codec;

// Lengths one to six go twice through the padding: one byte left over ends in "==", two in "=",
// none in no padding.
TEST(Codec, Base64KnownVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"中文", "5Lit5paH"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Codec::base64Encode(std::string_view(c.plain)), c.encoded);
        auto d = Codec::base64Decode(c.encoded);
        // Empty input must decode to an empty result, not to a failure.
        ASSERT_TRUE(d);
        EXPECT_EQ(std::string(d->begin(), d->end()), c.plain);
    }
}

TEST(Codec, Base64DecodeIgnoresWhiteSpaceAndRejectsMalformed) {
    // Only 8 of these 11 characters count, so the multiple-of-four rule applies after white space
    // is skipped.
    auto d = Codec::base64Decode("Zm9v\r\nYmFy\n");
    ASSERT_TRUE(d);
    EXPECT_EQ(std::string(d->begin(), d->end()), "foobar");
    // In turn: a length that is no multiple of four, padding before data, a character outside the
    // alphabet, and padding at the start.
    for (const char* bad : {"Zm9", "Zm=v", "Zm9v!A==", "=Zm9"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Codec::base64Decode(bad));
    }
    // Zero and high bytes must survive, so neither direction may treat the data as a C string.
    core::Bytes binary{0x00, 0xFF, 0x10, 0x80};
    EXPECT_EQ(*Codec::base64Decode(Codec::base64Encode(binary)), binary);
}

TEST(Codec, Md5KnownVectors) {
    EXPECT_EQ(Codec::md5Hex(std::string_view("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Codec::md5Hex(std::string_view("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Codec::md5Hex(std::string_view("The quick brown fox jumps over the lazy dog")),
              "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(Codec, UuidIsUpperCaseVersion4AndUnique) {
    // The fixed 4 is the version; 8, 9, A or B are the digits whose top two bits are 10, the
    // variant.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        auto u = Codec::uuidString();
        EXPECT_TRUE(std::regex_match(u, form)) << u;
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Codec, Utf16WithAndWithoutByteOrderMark) {
    // "北京\r\nA" plus a character outside the basic plane (U+1F600).
    const std::string le("\xFF\xFE\x17\x53\xAC\x4E\x0D\x00\x0A\x00\x41\x00\x3D\xD8\x00\xDE", 16);
    // The explicit 16 (mark plus seven units) keeps the zero bytes. U+1F600 less 0x10000 is
    // 0xF600: its top ten bits, 0x3D, give D83D and its low ten, 0x200, give DE00.
    const std::string be("\xFE\xFF\x53\x17\x4E\xAC\x00\x0D\x00\x0A\x00\x41\xD8\x3D\xDE\x00", 16);
    const std::string expected = "北京\r\nA\xF0\x9F\x98\x80";
    EXPECT_EQ(Codec::utf16ToUtf8(le), expected);
    EXPECT_EQ(Codec::utf16ToUtf8(be), expected);
    EXPECT_EQ(Codec::utf16ToUtf8(le.substr(2)), expected);  // no mark: little-endian
    // A lone surrogate becomes U+FFFD; an odd last byte is dropped.
    EXPECT_EQ(Codec::utf16ToUtf8(std::string("\x3D\xD8\x41\x00\x42", 5)),
              "\xEF\xBF\xBD"
              "A");
    EXPECT_EQ(Codec::decodeText("\xEF\xBB\xBFplain"), "plain");
    EXPECT_EQ(Codec::decodeText(be), expected);
}

TEST(Codec, Utf16FileLinesEndingInCrLfOrCrOnly) {
    core::testing::TempHome home;
    struct Case {
        const char* name;
        std::u16string text;
    } cases[] = {{"crlf", u"100\t北京\r\n200\t上海\r\n"},
                 {"cr", u"100\t北京\r200\t上海\r"},
                 {"lf-no-final", u"100\t北京\n200\t上海"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = "\xFF\xFE";
        // Low byte first, to match the FF FE mark: U+5317 becomes 17 53.
        for (char16_t u : c.text) {
            bytes += static_cast<char>(u & 0xFF);
            bytes += static_cast<char>(u >> 8);
        }
        auto file = home.path() / c.name;
        ASSERT_TRUE(core::writeFileAtomic(file, std::string_view(bytes)));
        auto lines = Codec::splitLines(Codec::decodeText(*core::readFileBytes(file)));
        // A line end that closes the text adds no empty line, so all three forms give two lines.
        EXPECT_EQ(lines, (std::vector<std::string>{"100\t北京", "200\t上海"}));
    }
}

TEST(Codec, SplitLinesKeepsEmptyLinesInside) {
    // CR LF is one line end and a lone CR is another, so "\r\n\r\n" and "\r\r" each leave one
    // empty line between their neighbours.
    EXPECT_EQ(Codec::splitLines("a\r\n\r\nb\r\rc"),
              (std::vector<std::string>{"a", "", "b", "", "c"}));
    EXPECT_TRUE(Codec::splitLines("").empty());
}

// Lengths are in UTF-16 units, not bytes or characters: the five Chinese characters are 15 bytes
// but 5 units, while the emoji is one character of 2 units, making 3 with the "a".
TEST(Codec, Utf16LengthCountsUnitsAsThePlatformDid) {
    struct Case {
        const char* text;
        std::size_t units;
    } cases[] = {{"", 0}, {"abc", 3}, {"尊敬的用户", 5}, {"a\xF0\x9F\x98\x80", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Codec::utf16Length(c.text), c.units);
        EXPECT_EQ(Codec::utf8ToUtf16(c.text).size(), c.units);
    }
    EXPECT_EQ(Codec::utf16Prefix("尊敬的用户", 2), "尊敬");
    EXPECT_EQ(Codec::utf16Prefix("a\xF0\x9F\x98\x80", 2), "a");  // never splits a pair
}
