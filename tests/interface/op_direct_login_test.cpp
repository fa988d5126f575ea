// Login and account operations: the SMS-password login (73, 74) with its login-list update, the
// real-name status (81), the unique id (95), the service password by SMS (100) and the card
// recharge (62).
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/interface/op_direct_fixture.h"

namespace {

using namespace direct_test;

LoginRequest loginWith(const std::string& password, const std::string& number = "13800138000") {
    LoginRequest r{};
    r.header = header("74", number);
    put(r.PS, password);
    put(r.EB, "0");
    put(r.CLIENT_VER, "3.1.0");
    return r;
}

// The codes are copied into strings before the list is freed, so the result does not depend on the
// entries any more.
std::vector<std::string> loginList() {
    CodeListEntry* list = nullptr;
    iface_store_get_list(&list, 1);
    std::vector<std::string> codes;
    for (const CodeListEntry* e = list; e; e = e->next) codes.push_back(e->code);
    iface_code_list_free(list);
    return codes;
}

// Builds a 74 answer whose login list is the single code X1. The client name goes into the XML
// unescaped, so it must not contain markup characters; withPersonFlag false leaves exactly one
// expected element out.
std::string profile(const std::string& clientName, bool withPersonFlag = true) {
    return "<ROOT><CITY>1101</CITY><PROV>11</PROV><CTIME>t</CTIME><PVNE>北京</PVNE><CYNE>北京</"
           "CYNE>"
           "<UNRD>0</UNRD><BRAND>b</BRAND><CLIENT_NAME>" +
           clientName + "</CLIENT_NAME>" + (withPersonFlag ? "<PERSONFLAG>0</PERSONFLAG>" : "") +
           "<ADD_ITEM_LOGIN><CODE_LOGIN>X1</CODE_LOGIN></ADD_ITEM_LOGIN></ROOT>";
}

class LoginOps : public DirectOpTest {};

TEST_F(LoginOps, SmsPasswordLoginWithTheCodeTheStandInSent) {
    auto sms = run(iface_request_login_sms, iface_request_login_sms_free, header("73"));
    ASSERT_EQ(head(sms->record).status, 200);
    EXPECT_STREQ(head(sms->record).messageText, "提交成功！");
    const std::string code = smsCode("13800138000");
    ASSERT_EQ(code.size(), 6u);

    // The wrong password is picked so that it differs from the real code even if that happens to
    // be 000000.
    auto wrong = run(iface_login_profile, iface_login_profile_free,
                     loginWith(code == "000000" ? "111111" : "000000"));
    EXPECT_EQ(head(wrong->record).status, 220);
    EXPECT_STREQ(head(wrong->record).messageText,
                 "对不起，您输入的随机短信密码不正确，请检查后重新输入");
    EXPECT_TRUE(loginList().empty());

    // The failed attempt did not use up the code: the same one still logs in.
    auto login = run(iface_login_profile, iface_login_profile_free, loginWith(code));
    ASSERT_EQ(head(login->record).status, 200);
    EXPECT_STREQ((*login)->CITY, "1101");
    EXPECT_STREQ((*login)->PROV, "11");
    EXPECT_STREQ((*login)->PVNE, "北京");
    EXPECT_STREQ((*login)->CYNE, "北京");
    EXPECT_STREQ((*login)->UNRD, "2");
    EXPECT_STREQ((*login)->BRAND, "01");
    EXPECT_STREQ((*login)->CLIENT_NAME, "张明");
    EXPECT_STREQ((*login)->PERSONFLAG, "0");
    EXPECT_EQ(std::string((*login)->CTIME).size(), 19u);
    EXPECT_EQ(loginList(), (std::vector<std::string>{"AD2026A", "AD2026B"}));
}

// A reader waiting for the code's file (a test, someone watching the folder) must never find it
// empty or half-written: the file only ever comes into place whole, by a rename.
TEST_F(LoginOps, SmsCodeFileComesIntoPlaceOnlyWhole) {
    const auto folder = server().folder() / "sms";
    std::filesystem::create_directories(folder);
    // The watch has to exist before the first code is requested, and inotify needs an existing
    // folder, which SetUp has removed. IN_NONBLOCK makes read() fail once the queue is empty,
    // which ends the loop below instead of blocking it.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(),
                                  IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO),
              0);
    // The second code replaces the first one's file.
    for (int i = 0; i < 2; ++i) {
        auto sms = run(iface_request_login_sms, iface_request_login_sms_free, header("73"));
        ASSERT_EQ(head(sms->record).status, 200);
    }
    // The answers came after the writes, so their events are all queued by now.
    std::vector<std::uint32_t> onTheFile;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events for other names, such as a temporary file in the same folder, are ignored.
            // The name is padded with zero bytes, so building a string from it stops at the right
            // place.
            if (e->len && std::string(e->name) == "13800138000.txt") onTheFile.push_back(e->mask);
            // Events have variable size: the fixed part is followed by len bytes of padded name,
            // so with a fixed part of 16 and a len of 16 the next event starts 32 bytes on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    ::close(watch);
    // Writing the file in place would add IN_CREATE, IN_MODIFY or IN_CLOSE_WRITE under its name,
    // so exactly one move per request is the proof.
    EXPECT_EQ(onTheFile, (std::vector<std::uint32_t>{IN_MOVED_TO, IN_MOVED_TO}));
    EXPECT_EQ(smsCode("13800138000").size(), 6u);
}

TEST_F(LoginOps, UnknownNumberGetsNoCode) {
    auto sms =
        run(iface_request_login_sms, iface_request_login_sms_free, header("73", "13000000000"));
    EXPECT_EQ(head(sms->record).status, 220);
    EXPECT_STREQ(head(sms->record).messageCode, "7201");
    EXPECT_TRUE(smsCode("13000000000").empty());
}

TEST_F(LoginOps, ProfileFieldsAndTheLoginListWhateverTheReaderSays) {
    // 100 bytes of Chinese text: 33 whole characters, cut to 21 of them (63 bytes) in 66 bytes.
    std::string name;
    for (int i = 0; i < 33; ++i) name += "张";
    name += "x";
    answerWith("74", profile(name, false));
    // The override decides the answer, so the password does not matter here.
    auto partial = run(iface_login_profile, iface_login_profile_free, loginWith("1"));
    EXPECT_EQ(head(partial->record).status, 1);  // PERSONFLAG missing
    EXPECT_STREQ((*partial)->CITY, "1101");
    // The field's 66 bytes must also hold the terminating zero. At 3 bytes each, 22 characters
    // would take all 66, so 21 remain, which is 63 bytes.
    EXPECT_EQ(std::string((*partial)->CLIENT_NAME), name.substr(0, 63));
    // The login list is stored even though the profile was incomplete and the status is 1.
    EXPECT_EQ(loginList(), (std::vector<std::string>{"X1"}));
}

TEST_F(LoginOps, AccountAnswers) {
    RealnameStatusRequest realname{};
    realname.header = header("81", "13912345678");  // a failed registration with its cause
    auto status = run(iface_query_realname_status, iface_query_realname_status_free, realname);
    ASSERT_EQ(head(status->record).status, 200);
    EXPECT_STREQ((*status)->STATUS, "F");
    EXPECT_STREQ((*status)->CAUSE, "身份证照片不清晰，请重新拍摄");
    EXPECT_STREQ((*status)->PUSH_FLAG, "0");

    UniqueIdRequest uniqueId{};
    uniqueId.header = header("95");
    auto id = run(iface_query_unique_id, iface_query_unique_id_free, uniqueId);
    ASSERT_EQ(head(id->record).status, 200);
    EXPECT_STREQ((*id)->UID, "5F3C2A9E-7D41-4B8A-9C1E-20261212ABCD");

    ClientVersionRequest passwordRequest{};
    passwordRequest.header = header("100");
    auto password =
        run(iface_request_password_sms, iface_request_password_sms_free, passwordRequest);
    ASSERT_EQ(head(password->record).status, 200);
    EXPECT_STREQ((*password)->FLAG, "0");
    EXPECT_STREQ((*password)->SENDNUM, "40517");
    EXPECT_STREQ((*password)->SENDINFO, "MM");

    answerWith("81", "<ROOT><STATUS>0</STATUS></ROOT>");
    auto missing = run(iface_query_realname_status, iface_query_realname_status_free, realname);
    // Only STATUS is present; CAUSE and PUSH_FLAG are the two missing elements.
    EXPECT_EQ(head(missing->record).status, 2);
    EXPECT_STREQ((*missing)->STATUS, "0");
}

TEST_F(LoginOps, CardRechargeReportsOnlyTheStatus) {
    CardRechargeRequest recharge{};
    recharge.header = header("62");
    put(recharge.PHONENUMIS, "13912345678");
    put(recharge.CARDPWD, "123456789012345678");
    auto done = run(iface_recharge_by_card, iface_recharge_by_card_free, recharge);
    EXPECT_EQ(head(done->record).status, 200);
    EXPECT_STREQ(head(done->record).messageText, "提交成功！");

    // The same record is sent again with only the card password changed, so the refusal comes from
    // that field.
    put(recharge.CARDPWD, std::string(18, '0'));
    auto refused = run(iface_recharge_by_card, iface_recharge_by_card_free, recharge);
    EXPECT_EQ(head(refused->record).status, 220);
    EXPECT_STREQ(head(refused->record).messageCode, "7280");
    EXPECT_STREQ(head(refused->record).messageText,
                 "尊敬的用户，您好，由于您的充值卡不存在、密码错误、充值卡过期等原因不能完成充值");
}

}  // namespace
