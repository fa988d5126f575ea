// Promotion, activity and content operations (91, 97, 98, 101, 102, 103 to 107) and the content
// search codecs (16, 80): demo answers, allocated texts, missing counts, the province-entries
// cache.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/interface/op_direct_fixture.h"

namespace {

using namespace direct_test;

ClientScreenRequest screen(const std::string& code) {
    ClientScreenRequest r{};
    r.header = header(code);
    put(r.CLIENT_VER, "3.1.0");
    put(r.SCN_TYPE, "1");
    return r;
}

// The version is a parameter because the province entries are cached under it, so the cache test
// has to vary it.
ClientVersionRequest version(const std::string& code, const std::string& clientVersion) {
    ClientVersionRequest r{};
    r.header = header(code);
    put(r.CLIENT_VER, clientVersion);
    return r;
}

LotteryRequest lottery(const std::string& code) {
    LotteryRequest r{};
    r.header = header(code);
    put(r.PROD_ID, "L2026-12");
    return r;
}

class ContentOps : public DirectOpTest {};

TEST_F(ContentOps, DemoAnswersAreReadFieldByField) {
    PagedRequest zoneRequest{};
    zoneRequest.header = header("91");
    auto zone = run(iface_query_special_zone, iface_query_special_zone_free, zoneRequest);
    ASSERT_EQ(head(zone->record).status, 200);
    EXPECT_STREQ((*zone)->TOTAL_COUNT, "23");
    // TOTAL_COUNT tells how many entries exist, 23, while the list holds one page of ten, even
    // though PAGE and UNIT were left empty in the request.
    ASSERT_EQ(count((*zone)->DIVLIST), 10);
    EXPECT_NE(std::string((*zone)->DIVLIST->ADURL).find("/pages/zone.html?item=Z01"),
              std::string::npos);
    EXPECT_STREQ((*zone)->DIVLIST->next->BCODE, "Z02");

    auto adverts = run(iface_query_adverts, iface_query_adverts_free, screen("97"));
    ASSERT_EQ(head(adverts->record).status, 200);
    ASSERT_EQ(count((*adverts)->ADDLIST), 2);
    EXPECT_STREQ((*adverts)->ADDLIST->ADD_NAME, "冬季流量狂欢");
    EXPECT_STREQ((*adverts)->ADDLIST->next->VISIT_URL, "3001");

    auto entries = run(iface_query_province_entries, iface_query_province_entries_free,
                       version("98", "3.1.0"));
    ASSERT_EQ(head(entries->record).status, 200);
    // The pointer is borrowed from the record that entries owns, so it is valid only while that
    // owner lives, here to the end of the test.
    const ProvinceEntryItem* beijing = (*entries)->PROVLIST;
    ASSERT_NE(beijing, nullptr);
    EXPECT_STREQ(beijing->PROCODE, "11");
    ASSERT_EQ(count(beijing->DIVLIST), 4);
    EXPECT_STREQ(beijing->DIVLIST->next->BIZ_CODE, "2801");
    EXPECT_EQ(count(beijing->next->DIVLIST), 2);

    ShareInfoRequest shareRequest{};
    shareRequest.header = header("101");
    auto share = run(iface_query_share_info, iface_query_share_info_free, shareRequest);
    ASSERT_EQ(head(share->record).status, 200);
    // The link names the stand-in's own page.
    const std::string shareUrl = (*share)->SHARE_URL;
    // rfind with position 0 can match only at the very start, which makes this a prefix test; the
    // port after the colon is left open.
    EXPECT_EQ(shareUrl.rfind("http://localhost:", 0), 0u) << shareUrl;
    EXPECT_NE(shareUrl.find("/pages/download.html"), std::string::npos) << shareUrl;

    auto state = run(iface_query_lottery_state, iface_query_lottery_state_free, lottery("103"));
    ASSERT_EQ(head(state->record).status, 200);
    EXPECT_STREQ((*state)->PROD_ID, "L2026-12");
    ASSERT_NE((*state)->ACTIVE_DESC, nullptr);
    EXPECT_STREQ((*state)->ACTIVE_DESC, "每月登录客户端即可参加抽奖，奖品有流量包、话费券和积分。");

    auto draw = run(iface_draw_lottery, iface_draw_lottery_free, lottery("104"));
    ASSERT_EQ(head(draw->record).status, 200);
    EXPECT_STREQ((*draw)->PRIZE_NAME, "100M流量包");
    ASSERT_NE((*draw)->ERNIE_DESC, nullptr);

    ActivityPrizeRequest prizeRequest{};
    prizeRequest.header = header("105");
    put(prizeRequest.ACTIVE_ID, "A2026-12");
    auto prize = run(iface_claim_activity_prize, iface_claim_activity_prize_free, prizeRequest);
    ASSERT_EQ(head(prize->record).status, 200);
    EXPECT_STREQ((*prize)->ACTIVE_ID, "A2026-12");
    EXPECT_STREQ((*prize)->PRIZE_DESC, "100M流量包");
    EXPECT_STREQ((*prize)->RESULT_DESC, "奖品尚未领取，请在本月内领取或赠送好友");

    ActivityJoinRequest joinRequest{};
    joinRequest.header = header("106");
    put(joinRequest.PRESENT_NO, "13912345678");
    auto join = run(iface_join_activity, iface_join_activity_free, joinRequest);
    ASSERT_EQ(head(join->record).status, 200);
    EXPECT_STREQ((*join)->RESULT_DESC, "参与成功，您的好友13912345678将收到赠送的流量。");

    auto prizes = run(iface_query_prizes, iface_query_prizes_free, screen("107"));
    ASSERT_EQ(head(prizes->record).status, 200);
    ASSERT_EQ(count((*prizes)->PRZLIST), 2);
    EXPECT_STREQ((*prizes)->PRZLIST->next->RESULT_DESC, "12月抽奖：100M流量包");

    AdvertClickRequest click{};
    click.header = header("102");
    auto clicked = run(iface_report_advert_click, iface_report_advert_click_free, click);
    EXPECT_EQ(head(clicked->record).status, 200);
    EXPECT_STREQ(head(clicked->record).messageText, "提交成功！");
}

// Each row gives one operation a fixed body and states the status and, where useful, the fields
// that must survive. Missing elements add up in the status: an empty ROOT gives 3 for the three
// texts of 101, while for 107 it is a complete, empty list and gives 200.
TEST_F(ContentOps, AllocatedTextsAndMissingElements) {
    const std::string longText(5000, 'x');
    struct Case {
        const char* name;
        const char* code;
        // Call hides the answer type behind a const void pointer, so one table can mix operations;
        // check must cast back to the answer type that belongs to the row's code.
        Call run;
        std::string body;
        int status;
        std::function<void(const void*)> check;
    };
    // call() copies the request into the closure, so one Call can serve several rows and still
    // produce a new record on each run.
    const Call draw = call(iface_draw_lottery, iface_draw_lottery_free, lottery("104"));
    ShareInfoRequest shareRequest{};
    shareRequest.header = header("101");
    const Call share = call(iface_query_share_info, iface_query_share_info_free, shareRequest);
    const Call entries = call(iface_query_province_entries, iface_query_province_entries_free,
                              version("98", "3.1.0"));
    const Call prizes = call(iface_query_prizes, iface_query_prizes_free, screen("107"));
    const std::vector<Case> cases = {
        {"104 keeps a 5000-byte ERNIE_DESC whole", "104", draw,
         "<ROOT><ACTIVE_ID>a</ACTIVE_ID><ERNIE_FLAG>1</ERNIE_FLAG><PRIZE_ID>3</PRIZE_ID>"
         "<PRIZE_NAME>p</PRIZE_NAME><ERNIE_DESC>" +
             longText + "</ERNIE_DESC></ROOT>",
         200,
         [&](const void* r) {
             EXPECT_EQ(std::string(static_cast<const LotteryDrawAnswer*>(r)->ERNIE_DESC), longText);
         }},
        {"104 lacking ERNIE_DESC", "104", draw,
         "<ROOT><ACTIVE_ID>a</ACTIVE_ID><ERNIE_FLAG>1</ERNIE_FLAG><PRIZE_ID>3</PRIZE_ID>"
         "<PRIZE_NAME>p</PRIZE_NAME></ROOT>",
         1,
         [](const void* r) {
             // A missing allocated text is a null pointer, not an empty string, and the fields
             // that were present are still filled.
             EXPECT_EQ(static_cast<const LotteryDrawAnswer*>(r)->ERNIE_DESC, nullptr);
             EXPECT_STREQ(static_cast<const LotteryDrawAnswer*>(r)->PRIZE_NAME, "p");
         }},
        {"101 lacking SHARE_URL keeps the others", "101", share,
         "<ROOT><SHARE_DESC>d</SHARE_DESC><PIC_PATH>p</PIC_PATH></ROOT>", 1,
         [](const void* r) {
             EXPECT_STREQ(static_cast<const ShareInfoAnswer*>(r)->SHARE_DESC, "d");
             EXPECT_STREQ(static_cast<const ShareInfoAnswer*>(r)->PIC_PATH, "p");
         }},
        {"101 ROOT without children misses all three", "101", share, "<ROOT/>", 3, nullptr},
        {"98 a DIV without its code ends the provinces", "98", entries,
         "<ROOT><PROVLIST><ITEM><PROCODE>11</PROCODE><DIVLIST><DIV><BIZ_CODE>1</BIZ_CODE></DIV>"
         "<DIV/></DIVLIST></ITEM><ITEM><PROCODE>44</PROCODE></ITEM></PROVLIST></ROOT>",
         1,
         [](const void* r) {
             const auto* a = static_cast<const ProvinceEntriesAnswer*>(r);
             // The empty DIV adds 1 to the status and stays as the second item of its list, but
             // reading stops there, so province 44 is absent. A failing ASSERT leaves only this
             // lambda, and the loop goes on with the next row.
             ASSERT_EQ(count(a->PROVLIST), 1);
             EXPECT_EQ(count(a->PROVLIST->DIVLIST), 2);
         }},
        {"107 an incomplete prize stays with its text", "107", prizes,
         "<ROOT><PRZLIST><ITEM><PROD_ID>p</PROD_ID><RESULT_DESC>r</RESULT_DESC></ITEM>"
         "</PRZLIST></ROOT>",
         1,
         [](const void* r) {
             const PrizeItem* item = static_cast<const PrizeListAnswer*>(r)->PRZLIST;
             ASSERT_NE(item, nullptr);
             EXPECT_STREQ(item->RESULT_DESC, "r");
         }},
        {"107 ROOT without children is an empty list", "107", prizes, "<ROOT/>", 200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 98 is cached per client version, so a second 98 row with the same version could be
        // answered from disk instead of from its body.
        answerWith(c.code, c.body);
        auto record = c.run();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(head(record.get()).status, c.status);
        // Rows with nothing more to compare pass nullptr, and calling an empty std::function would
        // throw.
        if (c.check) c.check(record.get());
    }
}

TEST_F(ContentOps, ProvinceEntriesAreCachedPerClientVersion) {
    auto first = run(iface_query_province_entries, iface_query_province_entries_free,
                     version("98", "3.1.0"));
    ASSERT_EQ(head(first->record).status, 200);
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::path(cacheRoot()) / "98" / "3.1.0" / "98"));
    auto again = run(iface_query_province_entries, iface_query_province_entries_free,
                     version("98", "3.1.0"));
    EXPECT_EQ(head(again->record).status, 200);
    ASSERT_NE((*again)->PROVLIST, nullptr);
    EXPECT_EQ(count((*again)->PROVLIST->DIVLIST), 4);
    // Still one request: the second answer came from the cache, with its nested DIV list intact.
    EXPECT_EQ(requestCount(), 1u);

    auto other = run(iface_query_province_entries, iface_query_province_entries_free,
                     version("98", "3.2.0"));
    EXPECT_EQ(head(other->record).status, 200);
    EXPECT_EQ(requestCount(), 2u);
    // A version that is not a plain name is asked every time and never stored.
    auto unsafe =
        run(iface_query_province_entries, iface_query_province_entries_free, version("98", ".."));
    EXPECT_EQ(head(unsafe->record).status, 200);
    EXPECT_EQ(requestCount(), 3u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(cacheRoot()) / "98" / "98"));
}

// The content-search codecs as the table-family operation uses them: body image in, lists out.
struct SearchRecord {
    // Zeroed before the constructor body reads into it, so a list that gets no match stays null.
    ContentSearchAnswer answer{};
    int result = 0;
    // The reader and the release function both work on the part of the answer behind the
    // AnswerHeader, so both must get this same address; passing the start of the record would
    // shift the fields by the header's size.
    void* body() { return reinterpret_cast<char*>(&answer) + sizeof(AnswerHeader); }
    explicit SearchRecord(const std::string& text) {
        result = iface_read_content_search_answer(text.c_str(), text.size(), body());
    }
    ~SearchRecord() { iface_release_content_search(body()); }
};

std::string match(const std::string& id, const std::string& type, bool withName = true) {
    return "<ITEM><PRODUCT_ID>" + id + "</PRODUCT_ID>" +
           (withName ? "<PRODUCT_NAME>n" + id + "</PRODUCT_NAME>" : "") + "<SECH_TYPE>" + type +
           "</SECH_TYPE></ITEM>";
}

std::vector<std::string> ids(const ContentSearchItem* item) {
    std::vector<std::string> out;
    for (; item; item = item->next) out.push_back(item->PRODUCT_ID);
    return out;
}

TEST(ContentSearchCodec, MatchesAreSortedByTypeInAnswerOrder) {
    SearchRecord r("<ROOT><TOTAL_COUNT>5</TOTAL_COUNT><INFO_LIST>" + match("a", "0") +
                   match("b", "3") + match("c", "1") + match("d", "0") + match("e", "2") +
                   "</INFO_LIST></ROOT>");
    EXPECT_EQ(r.result, 0);
    EXPECT_STREQ(r.answer.TOTAL_COUNT, "5");
    EXPECT_EQ(ids(r.answer.businessList), (std::vector<std::string>{"a", "d"}));
    // Type 0 goes to businessList, 1 to movableList and 3 to announcementList. The match e, of
    // type 2, is in none of these three lists and still does not count as missing.
    EXPECT_EQ(ids(r.answer.movableList), (std::vector<std::string>{"c"}));
    EXPECT_EQ(ids(r.answer.announcementList), (std::vector<std::string>{"b"}));
}

// The match b has no PRODUCT_NAME, so the result is 1, b is dropped, and c is not read although it
// is complete. Operation 107 above differs: there the incomplete item stays in the list.
TEST(ContentSearchCodec, AnIncompleteMatchEndsTheReadingAndIsDropped) {
    SearchRecord r("<ROOT><TOTAL_COUNT>2</TOTAL_COUNT><INFO_LIST>" + match("a", "0") +
                   match("b", "0", false) + match("c", "0") + "</INFO_LIST></ROOT>");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(ids(r.answer.businessList), (std::vector<std::string>{"a"}));
    // Without TOTAL_COUNT the matches are not read at all, so even the complete match a is absent.
    SearchRecord noCount("<ROOT><INFO_LIST>" + match("a", "0") + "</INFO_LIST></ROOT>");
    EXPECT_EQ(noCount.result, 1);
    EXPECT_EQ(noCount.answer.businessList, nullptr);
}

}  // namespace
