// Envelope: the request printer and its helpers, the answer-reading rules, the status and
// message tables and the interface tables.
#include "interface/iface_envelope.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

// Expected by two tests: as the text for message code 9999 and as the text for statuses 220, 404
// and 6. A change of wording in either table therefore shows up here.
const std::string kRefusal =
    "尊敬的用户，您好，您的请求暂时无法受理，请您稍后再试，对您造成的不便敬请谅解";

// Starts from a zeroed header, so fields not set here stay zero. The copies are unbounded: each
// argument must fit its field with its terminator, and the 13-digit code used below needs 14 bytes
// in interfaceCode.
RequestHeader makeHeader(const char* phone, const char* code) {
    RequestHeader header{};
    std::strcpy(header.phoneNumber, phone);
    std::strcpy(header.interfaceCode, code);
    std::strcpy(header.systemType, "7");
    return header;
}

// A small request builder made from the helpers, as the operation codecs make theirs.
struct SampleRequest {
    RequestHeader header;
    char name[30];
    char empty[10];
    char cut[5];  // filled to its last byte, no NUL
};

// Fills both outputs as the real builders do: the code text while the document is created, the
// request text at the end. A null document ends the build early with requestText untouched, so
// callers start it at nullptr and test it afterwards.
void buildSample(const void* record, char** requestText, char* codeText) {
    const auto* request = static_cast<const SampleRequest*>(record);
    IXML_Element* root = nullptr;
    IXML_Document* doc = iface_new_request_with_phone(&request->header, codeText, &root);
    if (!doc) return;
    IXML_Element* list = nullptr;
    IXML_Element* item = nullptr;
    // The chain stops at the first failure. Text helpers report success as 0 while
    // iface_add_element returns the new element or null, hence the two kinds of test. Evaluation
    // order is also the order of the printed elements, and list must be assigned before ITEM can
    // be hung under it. CUT goes through the variant that takes a size because the array has no
    // terminator.
    if (iface_add_text_element(doc, root, "NAME", request->name) != 0 ||
        iface_add_text_element(doc, root, "EMPTY", request->empty) != 0 ||
        iface_add_field_element(doc, root, "CUT", request->cut, sizeof request->cut) != 0 ||
        !(list = iface_add_element(doc, root, "LIST")) ||
        !(item = iface_add_element(doc, list, "ITEM")) ||
        iface_add_text_element(doc, item, "CODE", "1") != 0) {
        // On this path the document still belongs to the builder, so it is freed here; on success
        // it is passed to iface_finish_request and not touched again.
        ixmlDocument_free(doc);
        return;
    }
    iface_finish_request(doc, requestText);
}

// Passes the length explicitly instead of relying on a terminator. The result can be empty when
// the text does not parse, so tests assert it before they use doc->n.
IfaceDocument parse(const std::string& text) {
    return IfaceDocument(iface_parse_text(text.data(), text.size()));
}

std::string repeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

}  // namespace

TEST(EnvelopeRequest, PrintsOneElementPerLineWithEscapedChineseText) {
    SampleRequest request{};
    request.header = makeHeader("13800138000", "1101");
    std::strcpy(request.name, "张三<&>\"'");
    std::memcpy(request.cut, "ab\xE4\xB8\xAD", 5);  // "ab" and the three bytes of 中, no NUL
    char* text = nullptr;
    char code[10] = {};
    buildSample(&request, &text, code);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text,
                 "<ROOT>\n"
                 "<TEL_NO>13800138000</TEL_NO>\n"
                 "<NAME>张三&lt;&amp;&gt;&quot;&apos;</NAME>\n"
                 "<EMPTY></EMPTY>\n"
                 "<CUT>ab中</CUT>\n"
                 "<LIST>\n"
                 "<ITEM>\n"
                 "<CODE>1</CODE>\n"
                 "</ITEM>\n"
                 "</LIST>\n"
                 "</ROOT>\n");
    EXPECT_STREQ(code, "1101");
    // The interface code travels only through the separate code buffer; no element of the request
    // may carry it.
    EXPECT_EQ(std::strstr(text, "1101"), nullptr);
    // The request text is a malloc'ed block that the caller owns and must release with free, not
    // delete.
    std::free(text);
}

TEST(EnvelopeRequest, CutsAFieldInsideACharacterBeforeThatCharacter) {
    SampleRequest request{};
    request.header = makeHeader("", "291");
    // Five bytes are two letters, two of the three bytes of the character, and the literal's
    // terminator.
    std::memcpy(request.name, "ab\xE4\xB8", 5);  // the request packer cut 中 after two bytes
    // Only four bytes are copied, so the fifth keeps its zero from the initialiser. The field then
    // holds "xy" and an incomplete character, and the printed text must end after "xy".
    std::memcpy(request.cut, "xy\xE4\xB8\xAD", 4);
    char* text = nullptr;
    char code[10] = {};
    buildSample(&request, &text, code);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::strstr(text, "<TEL_NO></TEL_NO>\n<NAME>ab</NAME>\n"), nullptr) << text;
    EXPECT_NE(std::strstr(text, "<CUT>xy</CUT>"), nullptr) << text;
    std::free(text);
}

TEST(EnvelopeRequest, CopiesAtMostNineCharactersOfTheInterfaceCode) {
    RequestHeader header = makeHeader("", "1234567890123");
    char code[10];
    // The 'x' filling makes a missing terminator visible: nine characters and the zero byte use
    // exactly the ten bytes of the buffer.
    std::memset(code, 'x', sizeof code);
    // A caller that does not need the root element may pass nullptr for it.
    IfaceDocument doc(iface_new_request(&header, code, nullptr));
    ASSERT_TRUE(doc);
    EXPECT_STREQ(code, "123456789");
}

// The result counts bytes, not characters: two whole three-byte characters give 6. Only an
// incomplete character at the end is dropped, so stray continuation bytes are kept and counted.
TEST(EnvelopeText, Utf8SafeLength) {
    struct Case {
        const char* text;
        std::size_t expected;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"中文", 6},
        {"ab\xE4\xB8", 2},    // three-byte character cut after two bytes
        {"\xF0\x9F\x98", 0},  // four-byte character cut
        {"\x80\x80z", 3},     // stray continuation bytes count one each
        {"a\xC3", 1},         // two-byte character cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(iface_utf8_safe_length(c.text), c.expected);
    }
}

TEST(EnvelopeText, IntToText) {
    struct Case {
        std::int32_t value;
        const char* text;
    } cases[] = {{0, "0"}, {42, "42"}, {-15, "-15"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Twelve bytes is the exact need of the longest value: "-2147483648" has 11 characters,
        // plus the terminator. INT_MIN is also the one value whose negation does not fit in the
        // same type.
        char place[12];
        EXPECT_EQ(iface_int_to_text(c.value, place), static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(place, c.text);
    }
}

TEST(EnvelopeAnswer, ReadsElementsIntoFieldsByTheirRules) {
    const std::string longText = repeat("中", 100);  // 300 bytes
    auto doc = parse("<ROOT><LONG>" + longText +
                     "</LONG><EMPTY></EMPTY><SHORT>abc</SHORT><EXACT>abcd</EXACT>"
                     "<NEST><X>1</X></NEST></ROOT>");
    ASSERT_TRUE(doc);
    IXML_Node* scope = &doc->n;

    char field[257];
    // Filled with 'x' so that the length check fails unless the reader writes its own terminator
    // after the last whole character.
    std::memset(field, 'x', sizeof field);
    EXPECT_EQ(iface_get_element_text(scope, "LONG", field, sizeof field), 0);
    EXPECT_EQ(std::strlen(field), 255u);  // 85 whole characters fit in 256 bytes
    EXPECT_EQ(std::string(field), repeat("中", 85));

    // Four bytes leave room for three characters. "abcd" loses its last one and the call still
    // returns 0, so a cut is not reported; "abc" fits exactly.
    char small[4];
    EXPECT_EQ(iface_get_element_text(scope, "EXACT", small, sizeof small), 0);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(iface_get_element_text(scope, "SHORT", small, sizeof small), 0);
    EXPECT_STREQ(small, "abc");

    // The result tells only whether the element exists. EMPTY and NEST exist but have no text of
    // their own, so they return 0 and write nothing; ABSENT returns 1. A caller must therefore
    // clear the field first if old content would mislead it.
    struct Untouched {
        const char* name;
        int result;
    } cases[] = {{"EMPTY", 0}, {"NEST", 0}, {"ABSENT", 1}};
    for (const Untouched& c : cases) {
        SCOPED_TRACE(c.name);
        char kept[8] = "keep";
        EXPECT_EQ(iface_get_element_text(scope, c.name, kept, sizeof kept), c.result);
        EXPECT_STREQ(kept, "keep");
    }
}

TEST(EnvelopeAnswer, WidthZeroFieldReceivesAWholeCopy) {
    const std::string longText = repeat("长", 400);
    auto doc = parse("<ROOT><URL>" + longText + "</URL><NONE></NONE></ROOT>");
    ASSERT_TRUE(doc);
    char* value = nullptr;
    // With width 0 the destination is read as the address of a char pointer, not as a buffer. It
    // receives a malloc'ed copy of all 1,200 bytes, which the caller frees.
    EXPECT_EQ(iface_get_element_text(&doc->n, "URL", &value, 0), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value, longText);
    std::free(value);
    // Reset after the free so that the next check can tell "nothing written" from a stale pointer.
    value = nullptr;
    EXPECT_EQ(iface_get_element_text(&doc->n, "NONE", &value, 0), 0);
    EXPECT_EQ(value, nullptr);
}

TEST(EnvelopeAnswer, ListItemFieldIsNeverTakenFromTheNextItem) {
    auto doc = parse(
        "<ROOT><ITEM><A>1</A><B>x</B></ITEM><ITEM><A>2</A></ITEM>"
        "<ITEM><A>3</A><B>z</B></ITEM></ROOT>");
    ASSERT_TRUE(doc);
    std::string seen;
    // A null previous element starts the search; passing the last result continues it until null
    // is returned.
    for (IXML_Node* item = iface_next_element(&doc->n, "ITEM", nullptr); item;
         item = iface_next_element(&doc->n, "ITEM", item)) {
        char a[4] = {}, b[4] = {};
        EXPECT_EQ(iface_get_element_text(item, "A", a, sizeof a), 0);
        // The search is confined to the given item. The second one has no B, so the call must
        // return 1 instead of finding the "z" of the third.
        int missing = iface_get_element_text(item, "B", b, sizeof b);
        seen += std::string(a) + ":" + (missing ? "-" : b) + " ";
    }
    EXPECT_EQ(seen, "1:x 2:- 3:z ");
}

TEST(EnvelopeAnswer, ChildTextWalksTheListsSiblings) {
    auto doc = parse("<ROOT><P>1</P><Q>2</Q><R></R></ROOT>");
    ASSERT_TRUE(doc);
    IXML_Node* root = iface_next_element(&doc->n, "ROOT", nullptr);
    // The node list is an object separate from the document and needs its own release. Declared
    // after doc, it is destroyed before it.
    IfaceNodeList children(ixmlNode_getChildNodes(root));
    char field[4];
    std::memset(field, 'x', sizeof field);
    // This helper takes the width before the field, the reverse of iface_get_element_text.
    EXPECT_EQ(iface_get_child_text(children.get(), "Q", sizeof field, field), 0);
    EXPECT_STREQ(field, "2");
    // Unlike iface_get_element_text, which keeps the old content for an empty element, this helper
    // clears the field; the "2" from the previous call must be gone.
    EXPECT_EQ(iface_get_child_text(children.get(), "R", sizeof field, field), 0);
    EXPECT_STREQ(field, "");  // a node without text leaves the field zero-filled
    EXPECT_EQ(iface_get_child_text(children.get(), "S", sizeof field, field), 1);
}

TEST(EnvelopeAnswer, ErrorAnswerTakesCategoryAndTextFromTheMessageCode) {
    struct Case {
        const char* answer;
        std::int32_t category;
        const char* code;
        std::string text;
    } cases[] = {
        {"<ROOT><MESSAGE_CODE>7202</MESSAGE_CODE></ROOT>", kMessagePlain, "7202",
         "对不起，您输入的手机号码和服务密码不匹配，请检查后重新输入"},
        {"<ROOT><MESSAGE_CODE>9999</MESSAGE_CODE></ROOT>", kMessagePlain, "9999", kRefusal},
        {"<ROOT><MESSAGE_CODE>7251</MESSAGE_CODE></ROOT>", kMessageHandlingFailure, "7251",
         "四方行预付费用户，不允许订购此类业务"},
        {"<ROOT><MESSAGE_CODE>7211</MESSAGE_CODE></ROOT>", kMessageNoData, "7211", "--.--"},
        {"<ROOT><MESSAGE_CODE></MESSAGE_CODE></ROOT>", kMessagePlain, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        AnswerHeader header{};
        // Status, miss flag and text start with values that differ from the expected ones, so each
        // reset is observable. An empty MESSAGE_CODE element still counts as an answer: it clears
        // "old" as well.
        header.status = 220;
        header.cacheOnlyMiss = 1;
        std::strcpy(header.messageText, "old");
        iface_read_error_answer(c.answer, std::strlen(c.answer), &header);
        EXPECT_EQ(header.status, 0);
        EXPECT_EQ(header.cacheOnlyMiss, 0);
        EXPECT_EQ(header.messageCategory, c.category);
        EXPECT_STREQ(header.messageCode, c.code);
        EXPECT_EQ(header.messageText, c.text);
    }
}

TEST(EnvelopeAnswer, ErrorAnswerWithoutReadableCodeChangesNothing) {
    for (const char* answer : {"<ROOT><OTHER>1</OTHER></ROOT>", "not xml", ""}) {
        SCOPED_TRACE(answer);
        AnswerHeader header{};
        // Without a MESSAGE_CODE element, or without parseable XML, the header must keep what the
        // caller had put there, so the earlier status 220 survives.
        header.status = 220;
        header.messageCategory = 2;
        std::strcpy(header.messageText, "old");
        iface_read_error_answer(answer, std::strlen(answer), &header);
        EXPECT_EQ(header.status, 220);
        EXPECT_EQ(header.messageCategory, 2);
        EXPECT_STREQ(header.messageText, "old");
    }
}

TEST(EnvelopeStatus, StatusTexts) {
    struct Case {
        std::int32_t status;
        std::string text;
    } cases[] = {
        {200, "提交成功！"},
        {0, "提交成功！"},
        {220, kRefusal},
        {404, kRefusal},
        {6, kRefusal},
        {9, "User cancel process !"},
        {240, "尊敬的用户，您已超过10分钟未进行任何操作，为保证账号安全，建议您重新登录。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        char text[256];
        std::memset(text, 'x', sizeof text);
        // This byte lies outside the bound of 255 passed below, so it ends the string for the
        // comparison whatever the call writes.
        text[255] = '\0';
        iface_status_text(c.status, text, 255);
        EXPECT_EQ(text, c.text);
    }
    char cut[8];
    std::memset(cut, 'x', sizeof cut);
    iface_status_text(200, cut, 4);  // "提" and a zero byte; nothing past the bound
    EXPECT_STREQ(cut, "提");
    // The character fills indexes 0 to 2 and the zero byte index 3, which makes index 4 the first
    // byte the call may not touch.
    EXPECT_EQ(cut[4], 'x');
}

TEST(EnvelopeTables, RowsFollowTheirRules) {
    // The loop runs to the table's own row count, so a row added to StatusTextTable needs its
    // status in this list too. Note that 220 stands before 6.
    const std::int32_t statusOrder[] = {0, 1, 2, 3, 4, 5, 200, 220, 6, 7, 8, 9, 240, -1};
    for (std::size_t i = 0; i < kStatusTextRows; ++i)
        EXPECT_EQ(StatusTextTable[i].status, statusOrder[i]) << i;

    // The set drops duplicates, so its size equals the row count only if each code occurs once.
    std::set<std::string> codes;
    int perCategory[3] = {};
    for (std::size_t i = 0; i < kMessageCodeRows; ++i) {
        codes.insert(MessageCodeTable[i].code);
        // The category is used as an index, so it must be 0, 1 or 2.
        ++perCategory[MessageCodeTable[i].category];
    }
    EXPECT_EQ(codes.size(), kMessageCodeRows);
    EXPECT_STREQ(MessageCodeTable[0].code, "other");
    EXPECT_EQ(perCategory[0], 41);
    EXPECT_EQ(perCategory[1], 42);
    EXPECT_EQ(perCategory[2], 21);

    // The last row is left out because it carries id 0 and is checked separately below.
    for (std::size_t i = 0; i + 1 < kInterfaceRows; ++i) {
        const InterfaceRow& row = InterfaceTable[i];
        SCOPED_TRACE(row.interfaceId);
        // Builder indexes run three ahead of the ids from 52 on: id 51 uses builder 51, id 52 uses
        // builder 55. Reader indexes have no such shift.
        EXPECT_EQ(row.builderIndex, row.interfaceId <= 51 ? row.interfaceId : row.interfaceId + 3);
        EXPECT_EQ(row.readerIndex, row.interfaceId);
    }
    const InterfaceRow& last = InterfaceTable[kInterfaceRows - 1];
    EXPECT_EQ(last.interfaceId, 0);
    EXPECT_EQ(iface_builder_index(52), 55);
    EXPECT_EQ(iface_builder_index(0), 0);
    EXPECT_EQ(iface_builder_index(15), kIfaceNoIndex);
    EXPECT_EQ(iface_reader_index(999), kIfaceNoIndex);
    // Having an index and having a function are separate matters, so the lookups may return null
    // and callers must check.
    EXPECT_EQ(iface_builder_lookup(14), nullptr);
    EXPECT_EQ(iface_reader_lookup(2), nullptr);
}

TEST(EnvelopeTables, UnknownInterfaceIdsBuildAndReadNothing) {
    RequestHeader header = makeHeader("13800138000", "1101");
    for (std::int32_t id : {0, 15, 999, -1}) {
        SCOPED_TRACE(id);
        char* text = nullptr;
        char code[10] = {};
        // Returning 0 does not mean that a request exists; the caller has to look at the text
        // pointer, which stays null for these ids.
        EXPECT_EQ(iface_build_request(&header, id, &text, code), 0);
        EXPECT_EQ(text, nullptr);
        EXPECT_STREQ(code, "");

        char body[16];
        std::memset(body, 'b', sizeof body);
        const char* answer = "<ROOT><A>1</A></ROOT>";
        EXPECT_EQ(iface_read_answer(answer, std::strlen(answer), 1, id, body), 0);
        EXPECT_EQ(body[0], 'b');
    }
    char* text = nullptr;
    char code[10] = {};
    // Missing arguments are reported as 2, for a null record as well as for a null output pointer.
    EXPECT_EQ(iface_build_request(nullptr, 1, &text, code), 2);
    EXPECT_EQ(iface_build_request(&header, 1, nullptr, code), 2);
}

TEST(EnvelopeAnswer, ReadAnswerChecksArgumentsAndXml) {
    char body[8] = {};
    // Result 2 means a missing text or body, 6 means text that does not parse. The parse failure
    // is reported only when check is 1; with check 0 the same text gives 0.
    struct Case {
        const char* text;
        std::size_t length;
        int check;
        void* body;
        int result;
    } cases[] = {
        {nullptr, 0, 1, body, 2},           {"<A/>", 4, 1, nullptr, 2},
        {"not xml", 7, 1, body, 6},         {"", 0, 1, body, 6},  // an empty body is not an answer
        {"not xml", 7, 0, body, 0},         {"<A>1</A>", 8, 1, body, 0},
        {"<A>1</A>garbage", 8, 1, body, 0},  // only `length` bytes count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(iface_read_answer(c.text, c.length, c.check, 1, c.body), c.result);
    }
    EXPECT_EQ(iface_check_xml("<ROOT><A>1</A></ROOT>"), 0);
    EXPECT_NE(iface_check_xml("<ROOT>"), 0);
}
