// Hostile answers: bodies past the size limit (plain and as a gzip bomb), nesting too deep
// or answers too wide for the XML reader, texts ending inside a reference, and status-header
// names hidden inside other headers.
#include <string>
#include <string_view>
#include <vector>

#include "interface/iface_envelope.h"
#include "interface/iface_xml_guard.h"
#include "tests/interface/transport_fixture.h"

namespace transport_test {
namespace {

using TransportBounds = TransportTest;
using namespace std::string_view_literals;

// An answer's text and whether the reader takes it.
struct TextCase {
    const char* name;
    // The text may contain NUL bytes, so it is passed on with data() and size() and never as a
    // plain C string.
    std::string text;
    bool accepted;
};

// Each text passes the answers' pre-scan and parses, or is refused by both.
void expectReadAsAnswers(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scan returns an int, compared with 1 to get a plain yes or no. It is tested apart
        // from the parser, so a text refused by the parser alone still fails.
        EXPECT_EQ(iface_xml_within_budget(c.text.data(), c.text.size(), &kIfaceAnswerBudget) == 1,
                  c.accepted);
        IfaceDocument doc(iface_parse_text(c.text.data(), c.text.size()));
        EXPECT_EQ(static_cast<bool>(doc), c.accepted);
    }
}

// The limit is lowered to 64 KiB to keep the bodies small. An answer of exactly that size is
// accepted, and one byte more, 65537, gets a status of its own.
TEST_F(TransportBounds, AnswerSizeLimitHasItsOwnStatus) {
    constexpr std::size_t kLimit = 64 * 1024;
    struct Case {
        const char* name;
        std::string body;
        bool gzip;
        int status;
    };
    // The gzip bomb is 4 MiB of zero bytes, which compresses to far less than 64 KiB. It can be
    // refused only if the limit counts unpacked bytes.
    const std::vector<Case> cases = {
        {"exactly the limit", std::string(kLimit, 'a'), false, 200},
        {"announced larger", std::string(kLimit + 1, 'a'), false, kStatusAnswerTooLarge},
        {"gzip bomb", std::string(64 * kLimit, '\0'), true, kStatusAnswerTooLarge},
        {"compressed, within the limit", std::string(kLimit, 'b'), true, 200},
    };
    ASSERT_EQ(iface_max_answer_size(), kIfaceDefaultMaxAnswerSize);
    iface_set_max_answer_size(kLimit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::Override o;
        o.body = c.body;
        o.gzip = c.gzip;
        server().setOverride("5", o);
        // The failure count is cumulative, so it is read again before each post and only the
        // difference is checked: one more for an answer that is too large, none otherwise.
        const int failures = iface_get_failure_count();
        PostResult r = post("5");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.hasAnswer, c.status == 200);
        if (c.status == 200) {
            // For the compressed case this is the unpacked length, 65536, not the number of bytes
            // sent.
            EXPECT_EQ(r.length, c.body.size());
        }
        EXPECT_EQ(iface_get_failure_count(), failures + (c.status == 200 ? 0 : 1));
    }
    // Zero stands for the default limit and not for "no bytes allowed", as the next line checks.
    iface_set_max_answer_size(0);
    EXPECT_EQ(iface_max_answer_size(), kIfaceDefaultMaxAnswerSize);
}

TEST_F(TransportBounds, BodyCallbackStopsPastTheLimit) {
    TransferState state;
    // With a limit of 10, the blocks of 6 and 4 bytes fill the body exactly and are both taken.
    // The single byte after them would be the eleventh, so the callback reports 0 bytes taken and
    // sets tooLarge.
    state.limit = 10;
    std::string block = "0123456789";
    EXPECT_EQ(iface_on_body(block.data(), 1, 6, &state), 6u);
    EXPECT_EQ(iface_on_body(block.data(), 1, 4, &state), 4u);
    EXPECT_FALSE(state.tooLarge);
    EXPECT_EQ(iface_on_body(block.data(), 1, 1, &state), 0u);
    EXPECT_TRUE(state.tooLarge);
    // Both blocks start at the beginning of the digits, hence 012345 followed by 0123. The refused
    // byte leaves the earlier ones in place, and the body must end in a NUL to be read this way.
    EXPECT_EQ(std::string(state.body), "0123450123");
    // The callback allocates the body but does not release it; whoever owns the state frees it.
    std::free(state.body);
}

// The inner text sits below depth elements: nested(2) gives <E><E>x</E></E>. The inner text may
// bring elements of its own, which add to the depth.
std::string nested(std::size_t depth, const std::string& inner = "x") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "<E>";
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += "</E>";
    return text;
}

TEST_F(TransportBounds, NestingDeeperThanTheLimitIsNotXml) {
    // The last case wraps one A element in limit - 1 levels and so lands exactly on the limit. If
    // a single tag inside its attribute, comment or CDATA section were counted, it would be
    // refused.
    const std::vector<TextCase> cases = {
        {"at the limit", nested(kIfaceMaxXmlDepth), true},
        {"one level more", nested(kIfaceMaxXmlDepth + 1), false},
        {"far too deep", nested(100000), false},
        {"never closed",
         [] {
             // Without any closing tag the depth must be judged from the opening tags alone, not
             // from matched pairs.
             std::string s;
             for (int i = 0; i < 100000; ++i) s += "<E>";
             return s;
         }(),
         false},
        {"siblings do not nest", "<R>" + std::string(200, 'a') + nested(1) + nested(1) + "</R>",
         true},
        {"self-closing elements",
         "<R>" +
             [] {
                 std::string s;
                 for (int i = 0; i < 100; ++i) s += "<I a=\"1\"/>";
                 return s;
             }() +
             "</R>",
         true},
        {"markup inside comments, CDATA, attributes and the document type",
         "<?xml version=\"1.0\"?><!DOCTYPE R [<!ELEMENT R ANY>]>" +
             nested(kIfaceMaxXmlDepth - 1,
                    "<A t=\"<<<<>\"><!-- <a><b><c> --><![CDATA[<d><e><f>]]></A>"),
         true},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(iface_xml_depth_ok(c.text.data(), c.text.size(), kIfaceMaxXmlDepth) == 1,
                  c.accepted);
        IfaceDocument doc(iface_parse_text(c.text.data(), c.text.size()));
        // The parser is checked here only for refused texts, because passing the depth check does
        // not by itself promise a document. The case at the limit is parsed separately below.
        if (!c.accepted) {
            EXPECT_FALSE(doc);
        }
    }
    // A null text counts as refused, not as an empty text of depth zero.
    EXPECT_EQ(iface_xml_depth_ok(nullptr, 0, kIfaceMaxXmlDepth), 0);
    // Nesting within the limit still reaches the parser and is read.
    const std::string ok = nested(kIfaceMaxXmlDepth);
    IfaceDocument doc(iface_parse_text(ok.data(), ok.size()));
    EXPECT_TRUE(doc);
}

std::string repeated(const std::string& piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// The numbers keep the names distinct, since XML forbids repeating an attribute on one element:
// attributes(2) gives <R><E a0="" a1=""/></R>.
std::string attributes(std::size_t count) {
    std::string text = "<R><E";
    for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"\"";
    return text + "/></R>";
}

TEST_F(TransportBounds, WidthBeyondTheParseBudgetIsNotXml) {
    // A small budget shows what is counted: nodes, and for each node the walk past the
    // siblings before it, each weighed by its subtree (a bare element 2, one holding a short
    // text 4, two bare children 5; text weighs a node per 128 bytes).
    const IfaceXmlBudget small = {8, 10, 20};
    // At a node per 128 bytes this text weighs 8 nodes. The same tree with a short text costs 15
    // of the 20 units of work; here both <b/> elements walk past the heavier <a>, which takes it
    // over the limit.
    const std::string longText(1024, 'x');
    // In the sums, the leading 1 is the root, and each child costs 1 plus the weight of the
    // siblings before it. Four bare elements cost 1+3+5+7, so the total is 17 and fits in 20; a
    // fifth adds 9 and makes 26.
    const std::vector<TextCase> counted = {
        {"four siblings: work 1 + 1+3+5+7", "<R>" + repeated("<a/>", 4) + "</R>", true},
        {"five siblings: work 26", "<R>" + repeated("<a/>", 5) + "</R>", false},
        {"text runs are children", "<R>" + repeated("x<a/>", 3) + "</R>", false},
        {"blanks between elements are not", "<R>" + repeated(" \n<a/>\t", 4) + "</R>", true},
        {"CDATA sections are children", "<R><![CDATA[x]]>" + repeated("<a/>", 4) + "</R>", false},
        {"comments are not", "<R><!--x-->" + repeated("<a/><?p?>", 4) + "</R>", true},
        {"attributes weigh four times", "<R><E a=\"1\" b='=2'/></R>", true},
        {"three attributes: work 1 + 1 + 4*6", "<R><E a=\"\" b=\"\" c=\"\"/></R>", false},
        {"eleven nodes", repeated("<a><b><c>x</c></b></a>", 2) + "<a><b>y</b></a>", false},
        {"three empty lists: work 1 + 1+3+5", "<R>" + repeated("<L></L>", 3) + "</R>", true},
        {"two lists of two: work 1 + 1+1+3 + 6+1+3",
         "<R>" + repeated("<L><a/><a/></L>", 2) + "</R>", true},
        {"a third list walks past the first two's items",
         "<R>" + repeated("<L><a/><a/></L>", 3) + "</R>", false},
        {"siblings after a short text: work 1 + 1+1 + 5+7", "<R><a>x</a><b/><b/></R>", true},
        {"a long text weighs its element", "<R><a>" + longText + "</a><b/><b/></R>", false},
    };
    for (const TextCase& c : counted) {
        SCOPED_TRACE(c.name);
        // Only the scan runs here, not the parser: the case with eleven nodes has three top-level
        // elements and would not be XML whatever the budget.
        EXPECT_EQ(iface_xml_within_budget(c.text.data(), c.text.size(), &small) == 1, c.accepted);
    }
    EXPECT_EQ(iface_xml_within_budget(nullptr, 0, &small), 0);
    // A missing budget refuses even the smallest text; it does not mean that there is no limit.
    EXPECT_EQ(iface_xml_within_budget("<R/>", 4, nullptr), 0);

    // The answers' budget: wide texts up to the answer size limit are refused before the
    // parser sees them; the protocol's long lists are parsed.
    const std::vector<TextCase> answers = {
        {"4,000 list items of two fields",
         "<ROOT><LIST>" + repeated("<ITEM><A>1</A><B>2</B></ITEM>", 4000) + "</LIST></ROOT>", true},
        {"4,000 records of eight fields (a month of calls)",
         "<ROOT><LIST>" +
             repeated("<ITEM><STIME>2026-11-30 23:59:59</STIME><CPL>北京</CPL><MOD>主叫</MOD>"
                      "<OTL>13800138000</OTL><CTM>120</CTM><CTP>本地</CTP><MFB>0.00</MFB>"
                      "<CFE>0.20</CFE></ITEM>",
                      4000) +
             "</LIST></ROOT>",
         true},
        {"14,000 items of a dozen fields",
         "<ROOT><LIST>" + repeated("<ITEM>" + repeated("<F>1</F>", 12) + "</ITEM>", 14000) +
             "</LIST></ROOT>",
         false},
        {"10,000 items with a text", "<ROOT>" + repeated("<a>1</a>", 10000) + "</ROOT>", false},
        {"40,000 siblings", "<ROOT>" + repeated("<a/>", 40000) + "</ROOT>", false},
        {"siblings up to the size limit",
         "<ROOT>" + repeated("<a/>", kIfaceDefaultMaxAnswerSize / 4 - 4) + "</ROOT>", false},
        {"text runs up to the size limit",
         "<ROOT>" + repeated("x<a/>", kIfaceDefaultMaxAnswerSize / 5 - 4) + "</ROOT>", false},
        {"2,000 attributes", attributes(2000), true},
        {"40,000 attributes", attributes(40000), false},
        {"600,000 elements in lists of 100",
         "<ROOT>" +
             repeated("<H>" + repeated("<G>" + repeated("<a/>", 100) + "</G>", 100) + "</H>", 60) +
             "</ROOT>",
         false},
    };
    // Node count alone does not decide. 4,000 items of two fields and 10,000 items with a text
    // both have about 20,000 nodes, but the second makes 10,000 siblings. Walking past them at
    // weight 4 costs about 10,000 * 10,000 / 2 * 4, or 200 million, and is refused.
    expectReadAsAnswers(answers);
}

TEST_F(TransportBounds, TextEndingInsideAReferenceIsNotXml) {
    // The XML library reads past the end of a text that ends inside a character reference; a
    // NUL byte ends the text it reads. Such texts are refused before it sees them; references
    // that end, and texts ending in blanks after their last element, still parse.
    const std::string list = "<TLIST>\n<ITEM>\n<CODE>A1</CODE>\n<NAME>营业厅";
    // The NUL case is built from a string_view literal, which keeps the bytes after the first NUL.
    // A plain literal would be cut there and merely repeat the first case.
    const std::vector<TextCase> cases = {
        {"ends after &#", list + "&#", false},
        {"ends inside a hexadecimal reference", list + "&#x4", false},
        {"ends inside a decimal reference", list + "&#12", false},
        {"a NUL byte ends it after &#", list + std::string("&#\0\0\0amp;</NAME></ITEM></TLIST>"sv),
         false},
        {"ends inside an attribute's reference", "<R a=\">&#", false},
        {"references that end", "<R>&#65;&#x42;&amp;<a b=\"&lt;\"/></R>", true},
        {"blanks after the last element", "<R>&#65;</R>\n \t", true},
    };
    // The unfinished texts would fail in the parser anyway because their elements are never
    // closed. What matters is that the helper also requires the scan to refuse them.
    expectReadAsAnswers(cases);
}

TEST_F(TransportBounds, StatusHeaderNamesInsideOtherHeadersAreIgnored) {
    // Shares the suite's certificates, so the trusted CA stays the same.
    testsupport::StandIn noisy(server().folder());
    // Two of the headers carry a status name only inside their value. The real TicketID comes last
    // with another number, and no header named RspCode is sent at all.
    noisy.addRoute(standin::Scheme::Https, "/noisy", [](const standin::HttpRequest&) {
        standin::HttpAnswer answer;
        answer.headers = {{"X-Note", "see RspCode 3 docs"},
                          {"X-Trace", "TicketID: 99"},
                          {"Set-Cookie", "JSESSIONID=NOISY; Path=/"},
                          {"TicketID", "31"}};
        answer.body = kAck;
        return answer;
    });
    ASSERT_TRUE(noisy.start()) << noisy.lastError();
    const std::string url = "https://localhost:" + std::to_string(noisy.httpsPort()) + "/noisy";
    iface_set_endpoints(url.c_str(), nullptr, nullptr);
    const int failures = iface_get_failure_count();
    PostResult r = post("5");
    // Had the 3 been picked out of X-Note as the response code, the post would not count as a
    // plain success with an unchanged failure count.
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.answer, kAck);
    EXPECT_EQ(iface_get_failure_count(), failures);
    // The stored ticket tells the two sources apart: 31 is from the real header, 99 would be from
    // the X-Trace value.
    EXPECT_EQ(readFile(ticketFile()), "31");
    char cookie[513];
    ASSERT_EQ(iface_read_session_cookie(sessionFolder().c_str(), cookie), 0);
    // Only the value of JSESSIONID is kept, without the name or the Path attribute.
    EXPECT_STREQ(cookie, "NOISY");
    noisy.stop();
    useServer(server());
}

}  // namespace
}  // namespace transport_test
