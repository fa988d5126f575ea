// The answer conversion: the answer header to the DataStruct (outcome, texts, statistics
// entry, cache-only miss) and representative answer bodies, from hand-made answer records.
#include "DataFlow/ParserData.h"
#include "DataFlow/UserActionLog.h"
#include "RequestFakes.h"
#include "TestHome.h"
#include "interface/iface.h"

#include <gtest/gtest.h>

#include <utility>

namespace dataflow::testing {
namespace {

// Text expected when a failing answer brings nothing usable to show: an empty message on status
// 220 or 404, or bytes that are not UTF-8 on status 7. A successful answer with an empty message
// does not get it and keeps "".
constexpr const char* kUnavailable =
    "尊敬的用户，由于系统或网络原因，当前操作暂不可用，对您造成的不便敬请谅解";

// The tests share process-wide state, SessionDictionary::shared() and the static UserActionLog, so
// checks such as a count of 0 or an absent "gprsCode" hold only if nothing is left over from an
// earlier test.
class RequestParser : public TestHome {
  protected:
    // Runs one conversion on a new ParserData, so nothing but the shared session and log carries
    // over between calls. The record goes in as an untyped pointer: the compiler cannot check that
    // it fits the code, so each caller must pair them itself, for example 68 with DataUsageAnswer.
    // The returned shared_ptr keeps the DataStruct usable after the local parser is gone.
    std::shared_ptr<DataStruct> parse(int code, const void* record) {
        ParserData parser;
        parser.parser(code, record, 0);
        return parser.dataStruct();
    }
};

AnswerHeader header(int status, int category = 0, std::string_view code = "",
                    std::string_view text = "") {
    // Value-initialised so that members not set below, such as cacheOnlyMiss, do not hold stray
    // values; a test that wants a miss sets that flag afterwards.
    AnswerHeader h{};
    h.status = status;
    h.messageCategory = category;
    fill(h.messageCode, code);
    fill(h.messageText, text);
    return h;
}

TEST_F(RequestParser, StatusesMapToOutcomeAndTexts) {
    // The refusal texts are built around this session value, so it must be set before the table
    // runs. With 彩铃 stored, code 2301 and category 1 give 彩铃业务退订失败, followed by the server's text
    // as the reason.
    SessionDictionary::shared().set("SecondBackName", "彩铃");
    struct Case {
        const char* name;
        // The code matters for category 1 refusals: 2301 words the message as a failed
        // cancellation (退订失败), 2001 as a failed order (办理失败).
        int code;
        AnswerHeader header;
        int intReturn;
        // Optional, so that a text that is present but empty differs from no text at all: a 200
        // with an empty message must yield "", not nullopt.
        std::optional<std::string> text;
        // Follows the header's messageCategory in every row, 0, 1 or 2.
        int errorFlag;
        // nullopt where the header's messageCode is empty; otherwise the code unchanged, such as
        // "7219".
        std::optional<std::string> errorCode;
    };
    const Case cases[] = {
        {"success keeps the server text", 66, header(200, 0, "", "提交成功！"), 0, "提交成功！", 0,
         std::nullopt},
        {"success with an empty text", 66, header(200), 0, "", 0, std::nullopt},
        {"session timed out", 66, header(240, 0, "", "anything"), -3,
         "尊敬的用户，您已超过10分钟未进行任何操作，为保证账号安全，建议您重新登录", 0,
         std::nullopt},
        {"plain business error", 66, header(220, 0, "7219", "欠费"), -1, "欠费", 0, "7219"},
        {"business error without text", 66, header(220, 0, "7202", ""), -1, kUnavailable, 0,
         "7202"},
        {"no-data placeholder", 66, header(220, 2, "7205", "0"), -1, "0", 2, "7205"},
        {"cancel refused", 2301, header(220, 1, "7236", "月末最后一天不受理"), -1,
         "尊敬的用户，您好，彩铃业务退订失败。原因：月末最后一天不受理", 1, "7236"},
        {"order refused", 2001, header(220, 1, "7258", "月末最后一天不受理"), -1,
         "尊敬的用户，您好，彩铃业务办理失败。原因：月末最后一天不受理", 1, "7258"},
        {"cancelled transfer", 66, header(9, 0, "", "User cancel process !"), -4,
         "User cancel process !", 0, std::nullopt},
        {"HTTP failure without text", 66, header(404), -4, kUnavailable, 0, std::nullopt},
        {"failure with a text that is not UTF-8", 66, header(7, 0, "", "\xff\xfe"), -4,
         kUnavailable, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same record type serves every row, including those with codes 2301 and 2001. Those
        // two rows are refusals, which are expected to yield no data.
        CurrentCostAnswer answer{};
        answer.header = c.header;
        const auto result = parse(c.code, &answer);
        // Fatal on purpose: the checks below dereference the result, so a null one ends the test
        // instead of crashing it.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->intReturn(), c.intReturn);
        EXPECT_EQ(result->strReturnMess(), c.text);
        EXPECT_EQ(result->RetErrorFlag(), c.errorFlag);
        EXPECT_EQ(result->errorCodeStr(), c.errorCode);
        EXPECT_EQ(result->CusionMess(), 0);
        // Only a success carries data.
        EXPECT_EQ(result->arrayReturnData().asDictionary().empty(), c.intReturn != 0);
    }
}

// A miss still reports intReturn 0, the same value as a success, so a caller has to look at
// CusionMess (200 here, 0 for an ordinary answer) to tell the two apart.
TEST_F(RequestParser, CacheOnlyMissReportsCusionMessOnly) {
    CurrentCostAnswer answer{};
    answer.header.cacheOnlyMiss = 1;
    const auto result = parse(66, &answer);
    EXPECT_EQ(result->CusionMess(), 200);
    EXPECT_EQ(result->intReturn(), 0);
    EXPECT_FALSE(result->strReturnMess());
    EXPECT_TRUE(result->arrayReturnData().isDictionary());
    EXPECT_TRUE(result->arrayReturnData().empty());
}

// Code 68 does have an action id, as the next test shows, so the empty log here comes from the
// null record and not from the choice of code.
TEST_F(RequestParser, NullRecordGivesEmptySuccessWithoutStatistics) {
    const auto result = parse(68, nullptr);
    EXPECT_EQ(result->intReturn(), 0);
    EXPECT_FALSE(result->strReturnMess());
    EXPECT_TRUE(result->arrayReturnData().isDictionary());
    EXPECT_EQ(UserActionLog::count(), 0u);
}

TEST_F(RequestParser, EveryFinishedRequestWithAnActionIdIsRecorded) {
    CommonClass::setLogOnNumber("13912345678");
    // The key ends in the request code. The conversion for code 68 picks this time up, and it must
    // come back unchanged as startActionTime.
    SessionDictionary::shared().set("actionStartTime_68", "2026-12-01 10:00:00:000");
    DataUsageAnswer usage{};
    usage.header = header(220, 0, "7223", "x");
    parse(68, &usage);  // action 3014, failed
    // Assigning a new header clears the miss flag too, so cacheOnlyMiss has to be set after this
    // line.
    usage.header = header(0);
    usage.header.cacheOnlyMiss = 1;
    parse(68, &usage);  // a cache-only miss is recorded too
    CurrentCostAnswer cost{};
    cost.header = header(200);
    // A success that must leave no entry, which is why the batch below holds two actions after
    // three calls.
    parse(66, &cost);  // no action id

    const auto batch = UserActionLog::takeBatch();
    ASSERT_EQ(batch.groups.size(), 1u);
    EXPECT_EQ(batch.groups[0].userPhoneNumber, "13912345678");
    ASSERT_EQ(batch.groups[0].actions.size(), 2u);
    const core::Value& failed = batch.groups[0].actions[0];
    EXPECT_EQ(failed["actionID"].asString(), "3014");
    EXPECT_EQ(failed["startActionTime"].asString(), "2026-12-01 10:00:00:000");
    EXPECT_EQ(failed["bSuccsess"].asString(), "0");
    // Status 0 with a miss is not a success.
    EXPECT_EQ(batch.groups[0].actions[1]["bSuccsess"].asString(), "0");
}

// Both categories carry the code "05" and differ in their unit, "99" for volume and "01" for time.
// They must end up in a single list with the volume entry first.
TEST_F(RequestParser, PackageUsageJoinsBothWlanUnitsInOneList) {
    UsageDetail detail{};
    fill(detail.MealName, "校园套餐");
    fill(detail.UsageAmount, "12.50");
    UsageTotals volumeTotals{};
    fill(volumeTotals.unit, "99");
    // The records are linked by plain pointers to locals of this test, so each of them has to stay
    // alive until parse has returned.
    volumeTotals.details = &detail;
    UsageTotals timeTotals{};
    fill(timeTotals.unit, "01");
    UsageCategory byVolume{};
    fill(byVolume.code, "05");
    byVolume.totals = &volumeTotals;
    UsageCategory byTime{};
    fill(byTime.code, "05");
    byTime.totals = &timeTotals;
    PackageUsageAnswer answer{};
    answer.header = header(200);
    fill(answer.OprTime, "2026-12-12 10:00:00");
    answer.wlanByVolume = &byVolume;
    answer.wlanByTime = &byTime;

    // Kept as a value because the DataStruct returned by parse may be destroyed at the end of this
    // statement, which would leave a reference into it dangling.
    const core::Value data = parse(2801, &answer)->arrayReturnData();
    const core::Value& wlan = data["ResourceInfoWLANList"];
    ASSERT_EQ(wlan.size(), 2u);
    EXPECT_EQ(wlan[std::size_t{0}]["ResourceInfoChildList"][std::size_t{0}]["Unit"].asString(),
              "99");
    EXPECT_EQ(wlan[std::size_t{1}]["ResourceInfoChildList"][std::size_t{0}]["Unit"].asString(),
              "01");
    const core::Value& row = wlan[std::size_t{0}]["ResourceInfoChildList"][std::size_t{0}];
    EXPECT_EQ(row["Expand"].asString(), "1");
    EXPECT_EQ(row["SecResourceList"][std::size_t{0}]["MealName"].asString(), "校园套餐");
    EXPECT_EQ(row["SecResourceList"][std::size_t{0}]["UsageAmount"].asString(), "12.50");
    // Categories the answer does not name are empty arrays, never missing.
    for (const char* key : {"ResourceInfoGPRSList", "ResourceInfoMMSList", "ResourceInfoSMSList",
                            "ResourceInfoVoiceList"}) {
        SCOPED_TRACE(key);
        // Checked together with empty(), since an empty dictionary would also pass that test
        // alone.
        EXPECT_TRUE(data[key].isArray());
        EXPECT_TRUE(data[key].empty());
    }
    EXPECT_EQ(data["OprTime"].asString(), "2026-12-12 10:00:00");
}

// The list runs G-1 (flag "2"), W-1 (flag "1"), W-2 (flag "1"). With interActCode "wlan" the first
// item is passed over, W-1 is stored as wlanCode, and W-2 must not replace it.
TEST_F(RequestParser, RecommendationsStoreTheFirstMatchingProductInTheSession) {
    RecommendationItem third{};
    fill(third.GUID_FLG, "1");
    fill(third.PDCT_ID, "W-2");
    RecommendationItem second{};
    fill(second.GUID_FLG, "1");
    fill(second.PDCT_ID, "W-1");
    second.next = &third;
    RecommendationItem first{};
    fill(first.GUID_FLG, "2");
    fill(first.PDCT_ID, "G-1");
    first.next = &second;
    RecommendationsAnswer answer{};
    answer.header = header(200);
    answer.INFO_LIST = &first;

    auto& session = SessionDictionary::shared();
    session.set("interActCode", "wlan");
    const auto result = parse(203, &answer);
    // The products reach the caller through the session alone; the answer data stays empty.
    EXPECT_TRUE(result->arrayReturnData().empty());
    EXPECT_EQ(session.string("wlanCode"), "W-1");
    EXPECT_FALSE(session.contains("gprsCode"));

    session.set("interActCode", "none");
    // Removes the value stored by the first call; otherwise the check below would find the old W-1
    // and fail even if the second call stored nothing.
    session.remove("wlanCode");
    parse(203, &answer);
    EXPECT_FALSE(session.contains("wlanCode"));
    EXPECT_FALSE(session.contains("gprsCode"));
}

TEST_F(RequestParser, LoginProfileWritesSessionOnlyForValidTexts) {
    auto& session = SessionDictionary::shared();
    // Set beforehand to show that an invalid text leaves the old session value in place, rather
    // than clearing or overwriting it.
    session.set("ProvinceName", "旧省");
    LoginProfileAnswer answer{};
    answer.header = header(200);
    // 0xC3 opens a two-byte sequence, but 0x28 is not a continuation byte.
    fill(answer.PVNE, "\xc3\x28");  // not UTF-8
    fill(answer.CYNE, "杭州");
    fill(answer.CITY, "571");
    fill(answer.CLIENT_NAME, "张三");
    ::testing::internal::CaptureStdout();
    const core::Value data = parse(74, &answer)->arrayReturnData();
    // Exactly one diagnostic for the one invalid field; the fields left empty print nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "errDic....");
    EXPECT_EQ(session.string("ProvinceName"), "旧省");
    EXPECT_EQ(session.string("CityName"), "杭州");
    EXPECT_EQ(data["LocCity"].asString(), "571");
    EXPECT_EQ(data["B003-1"].asString(), "张三");
    EXPECT_EQ(data["LocProvince"].asString(), "");  // an empty field is the empty text
}

TEST_F(RequestParser, PlaceDetailUsesTheDetailPageLabels) {
    PlaceDetailAnswer answer{};
    answer.header = header(200);
    fill(answer.NAME, "\xff");  // not UTF-8: left out
    fill(answer.SCTY, "0");
    fill(answer.BDNM, "恒星通,四方行");
    fill(answer.HOTL, "40517");
    ::testing::internal::CaptureStdout();
    core::Value data = parse(89, &answer)->arrayReturnData();
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(data.contains("网点名称"));
    EXPECT_EQ(data["网点性质"].asString(), "维修中心");
    // The comma between brands becomes a line break.
    EXPECT_EQ(data["受理品牌"].asString(), "恒星通\n四方行");
    EXPECT_EQ(data["服务热线"].asString(), "40517");

    // An unreadable SCTY behaves differently from an unreadable NAME: its key stays and takes the
    // label 接机点, whereas the name's key is dropped.
    fill(answer.SCTY, "\xff");
    ::testing::internal::CaptureStdout();
    data = parse(89, &answer)->arrayReturnData();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(data["网点性质"].asString(), "接机点");
}

TEST_F(RequestParser, ListsAndAllocatedTexts) {
    // A search without items still carries its three arrays.
    ContentSearchAnswer search{};
    search.header = header(200);
    core::Value data = parse(16, &search)->arrayReturnData();
    for (const char* key : {"businessList", "movableList", "announcementList"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(data[key].isArray());
        EXPECT_TRUE(data[key].empty());
    }

    // An absent allocated text leaves its key out without a diagnostic.
    LotteryStateAnswer lottery{};
    lottery.header = header(200);
    ::testing::internal::CaptureStdout();
    data = parse(103, &lottery)->arrayReturnData();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(data.contains("ActiveDesc"));
    std::string desc = "每月一次";
    // ACTIVE_DESC is a pointer rather than an array inside the record, so it borrows the buffer of
    // desc, which must stay alive and unchanged until parse returns.
    lottery.ACTIVE_DESC = desc.data();
    EXPECT_EQ(parse(103, &lottery)->arrayReturnData()["ActiveDesc"].asString(), "每月一次");

    // Nested lists, in order.
    DestinationChargeItem charge2{};
    fill(charge2.YNM, "B");
    DestinationChargeItem charge1{};
    fill(charge1.YNM, "A");
    charge1.next = &charge2;
    DestinationItem destination{};
    fill(destination.CNCNM, "日本");
    destination.CNLIST = &charge1;
    RoamingDestinationsAnswer roaming{};
    roaming.header = header(200);
    roaming.ROMLIST = &destination;
    const core::Value hot = parse(86, &roaming)->arrayReturnData();
    const core::Value& types = hot["RoamHotList"][std::size_t{0}]["typeList"];
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[std::size_t{0}]["type"].asString(), "A");
    EXPECT_EQ(types[std::size_t{1}]["type"].asString(), "B");
}

TEST_F(RequestParser, BillDetailUsesTheKeysOfItsKind) {
    CallItem call{};
    fill(call.STIME, "12-01 08:00");
    fill(call.OTL, "13800000000");
    fill(call.CFE, "0.20");
    BillDetailAnswer answer{};
    answer.header = header(200);
    fill(answer.TP, "02");
    fill(answer.CNT, "1");
    answer.CALLIST = &call;
    const core::Value data = parse(6302, &answer)->arrayReturnData();
    EXPECT_EQ(data["Type"].asString(), "02");
    EXPECT_EQ(data["TotalCount"].asString(), "1");
    const core::Value& item = data["DetailList"][std::size_t{0}];
    EXPECT_EQ(item["StartTime"].asString(), "12-01 08:00");
    EXPECT_EQ(item["Phone"].asString(), "13800000000");
    EXPECT_EQ(item["Consume"].asString(), "0.20");
    // Three fields of the call are filled, yet the row has eight keys: blank fields keep theirs.
    // Adding or dropping a key for this kind of row fails here.
    EXPECT_EQ(item.size(), 8u);
}

TEST_F(RequestParser, StartupAndLoginAnswersFeedTheSession) {
    auto& session = SessionDictionary::shared();
    StartupAnswer start{};
    start.header = header(200);
    fill(start.body.CLIENT_VER, "3.2");
    fill(start.body.PROVINCE_NAME, "北京");
    fill(start.body.CITY_NAME, "北京");
    fill(start.body.UNREAD, "2");
    fill(start.body.CLIENT_NAME, "张明");
    core::Value data = parse(5401, &start)->arrayReturnData();
    EXPECT_EQ(data["B002-1"].asString(), "3.2");
    EXPECT_EQ(data["UserName"].asString(), "张明");
    // Without push items or start pictures the lists are there, empty.
    EXPECT_TRUE(data["PushInfoList"].isArray());
    EXPECT_TRUE(data["PushInfoList"].empty());
    EXPECT_TRUE(data["StartImgList"].isArray());
    EXPECT_EQ(session.string("ProvinceName"), "北京");
    EXPECT_EQ(session.string("UnRead"), "2");

    PushItem push{};
    fill(push.PUSH_ID, "P01");
    LoginAnswer login{};
    login.header = header(200);
    login.body.pushItems = &push;
    fill(login.body.CITY_NAME, "广州");
    fill(login.body.CUR_DATETIME, "2026-12-12 10:00");
    data = parse(291, &login)->arrayReturnData();
    EXPECT_EQ(data["PushList"].size(), 1u);
    EXPECT_EQ(data["CurTime"].asString(), "2026-12-12 10:00");
    // The start answer was converted first with another city, so the login answer's city must win
    // over whatever is already in the session.
    EXPECT_EQ(session.string("CityName"), "广州");
    EXPECT_FALSE(data.contains("CityName"));  // a session value, not an answer key
}

TEST_F(RequestParser, AccountAnswers) {
    AmountAnswer balance{};
    balance.header = header(200);
    fill(balance.body.amount, "86.50");
    core::Value data = parse(701, &balance)->arrayReturnData();
    EXPECT_EQ(data["Balance"].asString(), "86.50");
    EXPECT_TRUE(data["List"].isArray());
    EXPECT_TRUE(data["List"].empty());
    // The same record under another code: 701 names the amount "Balance" and adds an empty "List",
    // 801 names it "Available" and has no list.
    data = parse(801, &balance)->arrayReturnData();
    EXPECT_EQ(data["Available"].asString(), "86.50");
    EXPECT_FALSE(data.contains("List"));

    // A bill entry without sub-items carries an empty "B004-A4".
    BillEntryItem entry{};
    fill(entry.BillEntries, "月租费");
    fill(entry.BillEntriesValue, "58.00");
    MonthlyBillAnswer bill{};
    bill.header = header(200);
    fill(bill.body.ToatlBill, "88.00");
    bill.body.entries = &entry;
    data = parse(1101, &bill)->arrayReturnData();
    EXPECT_EQ(data["ToatlBill"].asString(), "88.00");
    // as_const selects the const operator[], because data is not const in this test.
    const core::Value& first = std::as_const(data)["B004-A"][std::size_t{0}];
    EXPECT_EQ(first["B003-B2"].asString(), "月租费");
    EXPECT_TRUE(first["B004-A4"].isArray());
    EXPECT_TRUE(first["B004-A4"].empty());
}

TEST_F(RequestParser, ContentAnswers) {
    // Roaming charges: "0" free, "-1" not opened, other texts unchanged.
    RoamingChargeItem charge{};
    fill(charge.YNM, "NTT");
    fill(charge.DL, "0");
    fill(charge.MY, "-1");
    fill(charge.QT, "2元");
    RoamingChargesAnswer roaming{};
    roaming.header = header(200);
    roaming.body.charges = &charge;
    const core::Value charges = parse(75, &roaming)->arrayReturnData();
    const core::Value& item = charges["RoamList"][std::size_t{0}];
    EXPECT_EQ(item["SPName"].asString(), "NTT");
    EXPECT_EQ(item["CChina"].asString(), "免费");
    EXPECT_EQ(item["CRoam"].asString(), "未开通");
    EXPECT_EQ(item["COther"].asString(), "2元");
    // An unfilled field stays an empty text; it is not taken for "0" and so does not become 免费.
    EXPECT_EQ(item["GPRS"].asString(), "");

    // A business detail without its content text still has "ProductContent".
    BusinessDetailAnswer detail{};
    detail.header = header(200);
    fill(detail.body.PCTID, "P1");
    // PCTCT is null here, yet the key is present with an empty text, unlike a null ACTIVE_DESC
    // under code 103, whose key is left out.
    EXPECT_EQ(parse(70, &detail)->arrayReturnData()["ProductContent"].asString(), "");
    std::string content = "<p>套餐</p>";
    detail.body.PCTCT = content.data();
    // The markup must come through unchanged, neither stripped nor escaped.
    EXPECT_EQ(parse(70, &detail)->arrayReturnData()["ProductContent"].asString(), content);
}

}  // namespace
}  // namespace dataflow::testing
