// Package usage with its category totals (2801 codecs), data usage (68), cost so far (66), VIP
// value (67) and recommendations (203).
#include <string>
#include <vector>

#include "tests/interface/op_direct_fixture.h"

namespace {

using namespace direct_test;

// ---- 2801 answers made of meals, resources and items ----

struct UsageItem {
    // Kept as text because the values go into the XML unchanged, including "N" in place of a
    // number. Cases fill them by position: {"主叫", "100.5", "20.25", "80.25", "01"} is 100.5 free,
    // 20.25 used and 80.25 left in unit 01.
    std::string name, freeAmount, used, left, unit;
};
// The item list may be empty; the answer then holds the resource code alone, which one of the
// category cases relies on.
struct UsageResource {
    std::string code;
    std::vector<UsageItem> items;
};
struct UsageMeal {
    std::string name;
    std::vector<UsageResource> resources;
};

// Nests meals, resources and items as the codec expects them, with one ResourcesLeftInfo per item.
// Nothing is escaped, so names and amounts must not contain XML special characters.
std::string usageAnswer(const std::vector<UsageMeal>& meals) {
    std::string xml = "<QryInfoRsp>\n<OprTime>2026-03-12 08:00:00</OprTime>\n";
    for (const auto& meal : meals) {
        xml += "<MealInfoIn>\n<MealName>" + meal.name + "</MealName>\n";
        for (const auto& resource : meal.resources) {
            xml += "<ResourcesInfo>\n<ResourcesCode>" + resource.code + "</ResourcesCode>\n";
            for (const auto& item : resource.items)
                xml += "<SecResourcesInfo>\n<SecResourcesName>" + item.name +
                       "</SecResourcesName>\n<ResourcesLeftInfo>\n<MealFreeResources>" +
                       item.freeAmount + "</MealFreeResources>\n<UsageAmount>" + item.used +
                       "</UsageAmount>\n<SuRplus>" + item.left + "</SuRplus>\n<Unit>" + item.unit +
                       "</Unit>\n</ResourcesLeftInfo>\n</SecResourcesInfo>\n";
            xml += "</ResourcesInfo>\n";
        }
        xml += "</MealInfoIn>\n";
    }
    return xml + "</QryInfoRsp>\n";
}

// A package-usage record read by the codec as the operation reads it: into the body image.
struct UsageRecord {
    // Zeroed before the read, so neither the null checks in the tests nor the release in the
    // destructor meets an indeterminate pointer.
    PackageUsageAnswer answer{};
    // Stored and not asserted, because several cases expect a failing read.
    int result = 0;
    // The codec fills just the part after the AnswerHeader, so it gets the address that many bytes
    // into the record. This holds as long as the header stays the first member and the body starts
    // right behind it.
    void* body() { return reinterpret_cast<char*>(&answer) + sizeof(AnswerHeader); }
    explicit UsageRecord(const std::string& text) {
        result = iface_read_package_usage_answer(text.c_str(), text.size(), body());
    }
    // Runs after failed reads too, so the release has to accept a body in which no category was
    // set. Keep a record where it was built: a copy would release the same lists again.
    ~UsageRecord() { iface_release_package_usage(body()); }
};

// "free/used/left unit" of a category, or "none".
std::string totals(const UsageCategory* category) {
    // A null category means that its resource code did not occur or that the read failed.
    if (!category) return "none";
    const UsageTotals& t = *category->totals;
    // The category code is put in front, as in "01:120/21/99 01". A category that is set is
    // expected to have its totals, which are read without a check.
    return std::string(category->code) + ":" + t.free + "/" + t.used + "/" + t.left + " " + t.unit;
}

// Gives "meal|resource" for each detail in list order, so one comparison covers both the order and
// the meal an item came from. A null category gives an empty list.
std::vector<std::string> detailNames(const UsageCategory* category) {
    std::vector<std::string> names;
    for (const UsageDetail* d = category ? category->totals->details : nullptr; d; d = d->next)
        names.push_back(std::string(d->MealName) + "|" + d->SecResourcesName);
    return names;
}

// Both meals hold a voice and a data resource, so the sums have to run across meals. Voice drops
// the fractions: 100.5 and 20.25 free count as 100 + 20 = 120, and used is 20 + 1 = 21. Data keeps
// two decimals: 100.5 + 20.25 = 120.75, and left is 80.25 + 19.75 = 100.00.
TEST(PackageUsageCodec, SumsEachCategoryOverAllMealsInAnswerOrder) {
    UsageRecord r(usageAnswer({
        {"套餐A",
         {{"01", {{"主叫", "100.5", "20.25", "80.25", "01"}}},
          {"04", {{"流量", "100.5", "20.25", "80.25", "99"}}}}},
        {"套餐B",
         {{"01", {{"亲情", "20.25", "1", "19", "01"}}},
          {"04", {{"加油包", "20.25", "0.5", "19.75", "99"}}}}},
    }));
    ASSERT_EQ(r.result, 0);
    EXPECT_STREQ(r.answer.OprTime, "2026-03-12 08:00:00");
    EXPECT_EQ(totals(r.answer.voice), "01:120/21/99 01");  // integer parts
    EXPECT_EQ(totals(r.answer.data), "04:120.75/20.75/100.00 99");
    EXPECT_EQ(detailNames(r.answer.voice), (std::vector<std::string>{"套餐A|主叫", "套餐B|亲情"}));
    // The details keep the amounts as the answer wrote them; rounding and summing affect the
    // totals alone.
    const UsageDetail* second = r.answer.data->totals->details->next;
    EXPECT_STREQ(second->MealFreeResources, "20.25");
    EXPECT_STREQ(second->Unit, "99");
    EXPECT_EQ(totals(r.answer.SMS), "none");
    EXPECT_EQ(totals(r.answer.wlanByTime), "none");
}

// Compares all six categories in every case, so a value that lands in the wrong category shows up
// as well as a wrong sum.
TEST(PackageUsageCodec, CategoryRulesAndFailures) {
    struct Case {
        const char* name;
        std::vector<UsageMeal> meals;
        int result;
        // The position decides which category an entry is compared with, so this order must match
        // the vector built in the loop below.
        std::vector<std::string> expected;  // voice, SMS, MMS, data, WLAN by time, by volume
    };
    // After an "N" the later item with 10/2/8 does not bring numbers back, while SMS in the same
    // meal still sums. Code 05 is split by the item's unit: 01 counts whole numbers by time, 99
    // counts two decimals by volume. A category without items gets zeroes and a default unit. A
    // failure discards everything, even the valid voice item read before the unknown code 06.
    const std::vector<Case> cases = {
        {"an N free amount marks its category only",
         {{"M",
           {{"01", {{"a", "N", "5", "N", "01"}, {"b", "10", "2", "8", "01"}}},
            {"02", {{"c", "100", "3", "97", "02"}}}}}},
         0,
         {"01:N/N/N 01", "02:100/3/97 02", "none", "none", "none", "none"}},
        {"WLAN in both units gives two categories",
         {{"M",
           {{"05", {{"t", "600", "30", "570", "01"}, {"v", "2048", "100.5", "1947.5", "99"}}}}}},
         0,
         {"none", "none", "none", "none", "05:600/30/570 01", "05:2048.00/100.50/1947.50 99"}},
        {"a resource without items still opens its category",
         {{"M", {{"02", {}}, {"03", {}}, {"04", {}}}}},
         0,
         {"none", "02:0/0/0 02", "03:0/0/0 02", "04:0.00/0.00/0.00 99", "none", "none"}},
        {"an unknown resource code fails",
         {{"M", {{"01", {{"a", "1", "1", "0", "01"}}}, {"06", {}}}}},
         1,
         {"none", "none", "none", "none", "none", "none"}},
        {"a WLAN item of another unit fails",
         {{"M", {{"05", {{"a", "1", "1", "0", "02"}}}}}},
         1,
         {"none", "none", "none", "none", "none", "none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsageRecord r(usageAnswer(c.meals));
        // Non-fatal, so the categories are still compared and the remaining cases still run.
        EXPECT_EQ(r.result, c.result);
        const PackageUsageAnswer& a = r.answer;
        EXPECT_EQ(
            (std::vector<std::string>{totals(a.voice), totals(a.SMS), totals(a.MMS), totals(a.data),
                                      totals(a.wlanByTime), totals(a.wlanByVolume)}),
            c.expected);
    }
}

// The result of a read is the number of elements not found, with separate outcomes for text that
// lacks the expected root or is not XML at all.
TEST(PackageUsageCodec, MissingElementsAreCounted) {
    struct Case {
        const char* name;
        std::string text;
        int result;
    };
    const std::string complete = usageAnswer({{"M", {{"01", {{"a", "1", "1", "0", "01"}}}}}});
    // Returns a copy of the complete answer with the first such element cut out, tags included.
    // The closing tag is the name plus three characters, so for "Unit" the cut ends 4 + 3 = 7
    // characters past the start of that tag. The element must occur in the answer, otherwise erase
    // throws.
    auto without = [&](const std::string& element) {
        std::string text = complete;
        std::size_t at = text.find("<" + element + ">");
        std::size_t end = text.find("</" + element + ">", at) + element.size() + 3;
        return text.erase(at, end - at);
    };
    // Cutting one element gives 1. The empty ResourcesLeftInfo gives 4, for its free, used and
    // left amounts and its unit. A well-formed document without QryInfoRsp counts nothing and
    // gives 0, so 0 alone does not prove that usage was read.
    const std::vector<Case> cases = {
        {"complete", complete, 0},
        {"no OprTime", without("OprTime"), 1},
        {"no Unit", without("Unit"), 1},
        {"no MealName", without("MealName"), 1},
        {"empty ResourcesLeftInfo",
         "<QryInfoRsp><OprTime>t</OprTime><MealInfoIn><MealName>M</MealName>"
         "<ResourcesInfo><ResourcesCode>01</ResourcesCode><SecResourcesInfo>"
         "<SecResourcesName>a</SecResourcesName><ResourcesLeftInfo/>"
         "</SecResourcesInfo></ResourcesInfo></MealInfoIn></QryInfoRsp>",
         4},
        {"no QryInfoRsp", "<ROOT><OprTime>t</OprTime></ROOT>", 0},
        {"not XML", "RspCode=0", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsageRecord r(c.text);
        EXPECT_EQ(r.result, c.result);
        // Any failure must leave no voice category behind, even though most of these answers hold
        // a voice resource. Results of 0 are left out because the complete answer does fill it.
        if (c.result != 0) {
            EXPECT_EQ(r.answer.voice, nullptr);
        }
    }
}

// For tests that need the fixture's server; the codec tests above work on text alone and use plain
// TEST.
class UsageOps : public DirectOpTest {};

// Goes through the steps by hand: build the text and code, post them, then read the answer into a
// record. Each step uses the output of the one before, hence the fatal checks in between.
TEST_F(UsageOps, PackageUsageCodecsAgainstTheStandIn) {
    RequestHeader request = header("2801");
    char* text = nullptr;
    char code[10] = {};
    ASSERT_EQ(iface_build_package_usage_request(&request, &text, code), 0);
    // Takes ownership right after the build succeeded, so a fatal check further down still frees
    // the text. The raw pointer stays valid for the calls below.
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    EXPECT_STREQ(code, "2801");
    EXPECT_STREQ(text,
                 "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n<LOC_CITY>1101</LOC_CITY>\n"
                 "<LOC_PROVINCE>11</LOC_PROVINCE>\n</ROOT>\n");
    char* answer = nullptr;
    std::size_t length = 0;
    ASSERT_EQ(iface_post(request, text, 0, code, &answer, &length), 200);
    // The string is made with the returned length and is a copy, so the raw answer can be freed on
    // the next line.
    UsageRecord r(std::string(answer, length));
    std::free(answer);
    ASSERT_EQ(r.result, 0);
    // These totals come from the server's demo answer, so a change to that answer has to be
    // carried over here.
    EXPECT_EQ(totals(r.answer.voice), "01:400/140/260 01");
    EXPECT_EQ(totals(r.answer.SMS), "02:100/23/77 02");
    EXPECT_EQ(totals(r.answer.MMS), "03:N/N/N 02");
    EXPECT_EQ(totals(r.answer.data), "04:120.75/72.50/48.25 99");
    EXPECT_EQ(totals(r.answer.wlanByTime), "05:600/30/570 01");
    EXPECT_EQ(totals(r.answer.wlanByVolume), "05:2048.00/100.50/1947.50 99");
}

TEST_F(UsageOps, DataUsageReadsEveryMealOfTheDemoAnswer) {
    RequestHeader request = header("68");
    // The raw record, needed by head(), is a->record; the operation's own fields are reached
    // through (*a)->.
    auto a = run(iface_query_data_usage, iface_query_data_usage_free, request);
    EXPECT_EQ(lastRequest().header("Code"), "68");
    EXPECT_EQ(lastRequest().body,
              "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n<LOC_CITY>1101</LOC_CITY>\n"
              "<LOC_PROVINCE>11</LOC_PROVINCE>\n</ROOT>\n");
    ASSERT_EQ(head(a->record).status, 200);
    EXPECT_STREQ(head(a->record).messageText, "提交成功！");
    EXPECT_STREQ((*a)->Extd, "0.00");
    // The list is followed one link at a time with a fatal check before each step, so a short list
    // ends the test instead of dereferencing null.
    const DataUsageItem* first = (*a)->DTL_LIST;
    ASSERT_NE(first, nullptr);
    // The first entry is the data total, the sum of the entries after it.
    EXPECT_STREQ(first->MealName, "数据流量总量");
    EXPECT_STREQ(first->ResourcesCode, "04");
    EXPECT_STREQ(first->SecResourcesName, "国内数据流量");
    EXPECT_STREQ(first->UsageAmount, "72.50");
    ASSERT_NE(first->next, nullptr);
    EXPECT_STREQ(first->next->MealName, "恒星通58元套餐");
    EXPECT_STREQ(first->next->UsageAmount, "63.50");
    ASSERT_NE(first->next->next, nullptr);
    EXPECT_STREQ(first->next->next->SuRplus, "11.25");
    // Fixes the length at three entries: the total and two meals.
    EXPECT_EQ(first->next->next->next, nullptr);
}

// A meal gives one list entry however many resources it has. Meal M holds code 04 with 1/2/3 and
// then code 05 with 7/8/9, and its entry ends up with the second set.
TEST_F(UsageOps, DataUsageLaterResourceOverwritesAndMissingFieldsCount) {
    const std::string resource1 =
        "<ResourcesInfo><ResourcesCode>04</ResourcesCode><SecResourcesInfo><SecResourcesName>A"
        "</SecResourcesName><ResourcesLeftInfo><MealFreeResources>1</MealFreeResources>"
        "<UsageAmount>2</UsageAmount><SuRplus>3</SuRplus><Unit>99</Unit></ResourcesLeftInfo>"
        "</SecResourcesInfo></ResourcesInfo>";
    const std::string resource2 =
        "<ResourcesInfo><ResourcesCode>05</ResourcesCode><SecResourcesInfo><SecResourcesName>B"
        "</SecResourcesName><ResourcesLeftInfo><MealFreeResources>7</MealFreeResources>"
        "<UsageAmount>8</UsageAmount><SuRplus>9</SuRplus><Unit>01</Unit></ResourcesLeftInfo>"
        "</SecResourcesInfo></ResourcesInfo>";
    // Replaces the demo answer for code 68. Meal N has a free amount but no UsageAmount, SuRplus
    // or Unit, which makes the count of 3 expected below.
    answerWith("68", "<ROOT><Extd>1</Extd><DTL_LIST><MealInfoIn><MealName>M</MealName>" +
                         resource1 + resource2 + "</MealInfoIn><MealInfoIn><MealName>N</MealName>" +
                         "<ResourcesInfo><ResourcesCode>04</ResourcesCode><SecResourcesInfo>"
                         "<SecResourcesName>C</SecResourcesName><ResourcesLeftInfo>"
                         "<MealFreeResources>1</MealFreeResources></ResourcesLeftInfo>"
                         "</SecResourcesInfo></ResourcesInfo></MealInfoIn></DTL_LIST></ROOT>");
    RequestHeader request = header("68");
    auto a = run(iface_query_data_usage, iface_query_data_usage_free, request);
    EXPECT_EQ(head(a->record).status, 3);  // the second meal lacks three amounts
    const DataUsageItem* first = (*a)->DTL_LIST;
    ASSERT_NE(first, nullptr);
    // Code, name and amount are all taken from resource2, so nothing of resource1 is left in the
    // entry.
    EXPECT_STREQ(first->ResourcesCode, "05");
    EXPECT_STREQ(first->SecResourcesName, "B");
    EXPECT_STREQ(first->UsageAmount, "8");
    ASSERT_NE(first->next, nullptr);  // the incomplete meal stays in the list
    EXPECT_STREQ(first->next->MealFreeResources, "1");
}

// Covers two operations with a single value in the answer, plus the cost answer that lacks that
// value.
TEST_F(UsageOps, CostAndVipValue) {
    CostQueryRequest cost{};
    cost.header = header("66");
    put(cost.QUERY_DATE, "202603");
    auto a = run(iface_query_current_cost, iface_query_current_cost_free, cost);
    EXPECT_EQ(lastRequest().body,
              "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n<QUERY_DATE>202603</QUERY_DATE>\n</ROOT>\n");
    EXPECT_EQ(head(a->record).status, 200);
    EXPECT_STREQ((*a)->TOTALBILL, "58.30");

    // Well-formed but without TOTALBILL, so exactly one element is missing.
    answerWith("66", "<ROOT><OTHER>1</OTHER></ROOT>");
    auto missing = run(iface_query_current_cost, iface_query_current_cost_free, cost);
    // Here the status is the count of missing elements and no longer the 200 of a complete answer.
    EXPECT_EQ(head(missing->record).status, 1);
    // Compared with the table entry and not a literal, so rewording the message does not break the
    // test, but reordering the table does.
    EXPECT_STREQ(head(missing->record).messageText, StatusTextTable[5].text);

    RequestHeader vip = header("67");
    auto v = run(iface_query_vip_value, iface_query_vip_value_free, vip);
    EXPECT_EQ(lastRequest().body, "<ROOT>\n<TEL_NO>13800138000</TEL_NO>\n</ROOT>\n");
    EXPECT_EQ(head(v->record).status, 200);
    EXPECT_STREQ((*v)->VALUE, "5");
}

// The answer has three parts, INFO_LIST, SINFO_LIST and the single PDCT_INFO, and the test reads
// from all of them before trying an incomplete answer.
TEST_F(UsageOps, RecommendationsReadEveryListInDocumentOrder) {
    RecommendationsRequest request{};
    request.header = header("203");
    put(request.LOC_CITY, "1101");
    put(request.LOC_PROVINCE, "11");
    put(request.GUID_FLAG, "1");
    auto a = run(iface_query_recommendations, iface_query_recommendations_free, request);
    EXPECT_EQ(lastRequest().body,
              "<ROOT>\n<LOC_CITY>1101</LOC_CITY>\n<LOC_PROVINCE>11</LOC_PROVINCE>\n"
              "<GUID_FLAG>1</GUID_FLAG>\n</ROOT>\n");
    ASSERT_EQ(head(a->record).status, 200);
    EXPECT_STREQ((*a)->TOTAL_PDCT, "2");
    // Fatal because the next lines go through the head of the list and on to its second item.
    ASSERT_NE((*a)->INFO_LIST, nullptr);
    EXPECT_STREQ((*a)->INFO_LIST->next->PDCT_NAME, "WLAN 20元包");
    EXPECT_STREQ((*a)->INFO_LIST->GUID_FLG, "1");
    ASSERT_NE((*a)->SINFO_LIST, nullptr);
    EXPECT_STREQ((*a)->SINFO_LIST->PDCT_ID, "P2001");
    // Reached with a dot, since this product is embedded in the record and is not a list that
    // could be null.
    EXPECT_STREQ((*a)->PDCT_INFO.PRICE_INFO, "10元/月");

    // An incomplete item ends its own list only; the complete list after it decides the status.
    answerWith("203",
               "<ROOT><TOTAL_PDCT>1</TOTAL_PDCT><STOTAL_PDCT>1</STOTAL_PDCT><INFO_LIST><ITEM>"
               "<PDCT_ID>1</PDCT_ID><PDCT_NAME>n</PDCT_NAME><PDCT_TYPE>t</PDCT_TYPE>"
               "<PDCT_IMG_URL>u</PDCT_IMG_URL><PDCT_SECNM>s</PDCT_SECNM><GUID_FLG>g</GUID_FLG>"
               "</ITEM><ITEM><PDCT_ID>not read</PDCT_ID></ITEM></INFO_LIST><SINFO_LIST><ITEM>"
               "<PDCT_ID>2</PDCT_ID><PDCT_NAME>n</PDCT_NAME><PDCT_TAG>x</PDCT_TAG>"
               "<PDCT_TYPE>t</PDCT_TYPE><PDCT_IMG_URL>u</PDCT_IMG_URL><PDCT_SECNM>s</PDCT_SECNM>"
               "</ITEM></SINFO_LIST></ROOT>");
    auto partial = run(iface_query_recommendations, iface_query_recommendations_free, request);
    // Unlike data usage, where missing fields stay in the status, the gap in INFO_LIST is not
    // reported because SINFO_LIST was read completely after it.
    EXPECT_EQ(head(partial->record).status, 200);
    ASSERT_NE((*partial)->INFO_LIST, nullptr);
    // The first item has no PDCT_TAG. It stays in the list with that field empty, and the item
    // after it is dropped, which is why next is null.
    EXPECT_STREQ((*partial)->INFO_LIST->PDCT_TAG, "");
    EXPECT_EQ((*partial)->INFO_LIST->next, nullptr);
    ASSERT_NE((*partial)->SINFO_LIST, nullptr);
    EXPECT_STREQ((*partial)->SINFO_LIST->PDCT_TAG, "x");
}

}  // namespace
