/*
 * Tests three ways of sharing, MicroblogKit, MicroblogEngine and ChatKit, against
 * ShareServiceStandin, which answers for the services with outcomes that a test sets and keeps a
 * list of the calls it got. One KitLog is the delegate for them all and turns callbacks into short
 * texts, so a test acts, waits with events(n) and compares the list. Sign-in comes first, since
 * posts and API requests without a valid token fail. The service object, the ChatKit registration
 * and the clock are shared by the whole process, so the fixture puts them back after each test.
 */
#include "ServiceFixture.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SealedValue.h"
#include "platform/ui/ShareKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui::test {
namespace {

using Outcome = ShareServiceStandin::Outcome;

struct KitLog : MicroblogKitDelegate,
                MicroblogRequestDelegate,
                MicroblogEngineDelegate,
                ChatKitDelegate {
    std::vector<std::string> events;
    core::Value result;
    int failCode = 0;
    void didLogIn(MicroblogKit&) override { events.push_back("login"); }
    void didLogOut(MicroblogKit&) override { events.push_back("logout"); }
    void logInDidCancel(MicroblogKit&) override { events.push_back("cancel"); }
    void logInDidFail(MicroblogKit&, const ShareError& e) override {
        // Stored before the event is logged, so a test that has waited for the event can read the
        // code.
        failCode = e.code;
        events.push_back("fail");
    }
    void accessTokenInvalidOrExpired(MicroblogKit&, const ShareError&) override {
        events.push_back("expired");
    }
    void requestDidFinish(MicroblogRequest& r, const core::Value& v) override {
        result = v;
        // Keeps what follows the last slash: an address ending in users/show.json gives "finish
        // show.json". Without a slash rfind gives npos, npos + 1 is 0, and the whole address is
        // kept.
        events.push_back("finish " + r.url().substr(r.url().rfind('/') + 1));
    }
    void requestDidFail(MicroblogRequest& r, const ShareError&) override {
        events.push_back("failed " + r.url().substr(r.url().rfind('/') + 1));
    }
    void onSuccessLogin() override { events.push_back("engine login"); }
    void onFailureLogin(const ShareError&) override { events.push_back("engine login failed"); }
    void onSucceedSend() override { events.push_back("sent"); }
    void onFailSend(const ShareError&) override { events.push_back("not sent"); }
    void onResponse(const ChatResponse& r) override {
        events.push_back("chat " + std::to_string(r.errCode));
    }
};

class ShareKitTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        ShareServiceStandin::shared().reset();
        ChatKit::resetForTesting();
    }
    void TearDown() override {
        ShareServiceStandin::shared().reset();
        ChatKit::resetForTesting();
        // Two tests move the clock to a token's expiry; left there, it would affect later tests in
        // the process.
        core::Clock::reset();
        ServiceFixture::TearDown();
    }
    // Waits until `n` events have been logged.
    bool events(size_t n) {
        return pump([&] { return log->events.size() >= n; });
    }
    // A kit signed in through the authorisation page.
    std::shared_ptr<MicroblogKit> signedInKit() {
        auto kit = MicroblogKit::fromConfig(log);
        kit->logIn();
        kit->receiveAuthorizationCode("4f3c");
        // The size is read after the code is handed over, so this relies on the login being
        // reported in a later turn of the loop. EXPECT is used because ASSERT macros need a
        // function returning void.
        EXPECT_TRUE(events(log->events.size() + 1));
        log->events.clear();
        return kit;
    }

    std::shared_ptr<KitLog> log = std::make_shared<KitLog>();
};

TEST_F(ShareKitTest, SignInAsksForTheAuthorisationPageThenTakesTheCode) {
    configure(MicroblogKit::kAppKeyKey, "1234567890");
    configure(MicroblogKit::kRedirectURIKey, "http://127.0.0.1/back/");
    std::vector<core::Value> doors;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        MicroblogKit::kOpenTheDoorNotification, nullptr,
        [&](const core::Notification& n) { doors.push_back(n.userInfo); });

    auto kit = MicroblogKit::fromConfig(log);
    EXPECT_FALSE(kit->isAuthValid());
    kit->logIn();
    // The notification is posted inside logIn, so doors is filled without pumping.
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_EQ(doors[0]["appRedirectURI"], core::Value("http://127.0.0.1/back/"));
    EXPECT_EQ(doors[0]["params"],
              core::Value::dictionary({{"client_id", "1234567890"},
                                       {"response_type", "code"},
                                       {"redirect_uri", "http://127.0.0.1/back/"},
                                       {"display", "mobile"}}));

    kit->receiveAuthorizationCode("4f3c");
    ASSERT_TRUE(events(1));
    EXPECT_EQ(log->events, std::vector<std::string>{"login"});
    EXPECT_TRUE(kit->isAuthValid());
    EXPECT_FALSE(kit->accessToken().empty());
    EXPECT_FALSE(kit->userID().empty());

    // With a valid token the sign-in reports at once and shows no page.
    kit->logIn();
    ASSERT_TRUE(events(2));
    EXPECT_EQ(doors.size(), 1u);

    // An expired token is no longer valid; signing out forgets it.
    core::Clock::setForTesting(*kit->expirationDate());
    EXPECT_FALSE(kit->isAuthValid());
    kit->logOut();
    ASSERT_TRUE(events(3));
    EXPECT_EQ(log->events.back(), "logout");
    EXPECT_FALSE(kit->isLoggedIn());
}

TEST_F(ShareKitTest, RefusedSignInsReportFailureOrCancel) {
    struct Case {
        const char* name;
        Outcome outcome;
        bool pageError;
        std::string expected;
    };
    // The last two rows let the service succeed, so their failure can come only from the page's
    // error or the empty secret.
    const Case cases[] = {
        {"service refuses the code", Outcome::Fail, false, "fail"},
        {"user cancels", Outcome::Cancel, false, "cancel"},
        {"page returns an error", Outcome::Succeed, true, "fail"},
        {"client without a secret", Outcome::Succeed, false, "fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->events.clear();
        ShareServiceStandin::shared().setLoginOutcome(c.outcome);
        // The row is picked by its name, so renaming it would make it sign in with the configured
        // kit. The std::string makes == compare the text and not pointers.
        auto kit = std::string(c.name) == "client without a secret"
                       ? MicroblogKit::create("1234567890", "", "http://r/", log)
                       : MicroblogKit::fromConfig(log);
        if (c.pageError) {
            kit->receiveAuthorizationError(
                core::Value::dictionary({{"error", "access_denied"}, {"error_code", "21330"}}));
        } else {
            kit->receiveAuthorizationCode("4f3c");
        }
        ASSERT_TRUE(events(1));
        EXPECT_EQ(log->events, std::vector<std::string>{c.expected});
        EXPECT_FALSE(kit->isLoggedIn());
        // Checked for this row only, as failCode is not cleared between rows.
        if (c.pageError) {
            EXPECT_EQ(log->failCode, 21330);
        }
    }
}

TEST_F(ShareKitTest, StoredTokenIsSealedAndRestores) {
    auto kit = signedInKit();
    const core::Value stored = kit->storedAuthData();
    ASSERT_TRUE(stored.isDictionary());
    const std::string sealed = stored[MicroblogKit::kAccessTokenKey].asString();
    EXPECT_EQ(sealed.find(kit->accessToken()), std::string::npos);
    // Each token is opened with the name of its own key, the one it is stored under; the user ID
    // and the date are stored unsealed.
    EXPECT_EQ(core::SealedValue::open(sealed, MicroblogKit::kAccessTokenKey), kit->accessToken());
    EXPECT_EQ(stored[MicroblogKit::kUserIDKey], core::Value(kit->userID()));
    EXPECT_TRUE(stored[MicroblogKit::kExpirationDateKey].isDate());
    EXPECT_EQ(core::SealedValue::open(stored[MicroblogKit::kRefreshTokenKey].asString(),
                                      MicroblogKit::kRefreshTokenKey),
              kit->refreshToken());

    auto fresh = MicroblogKit::fromConfig(log);
    ASSERT_TRUE(fresh->restoreAuthData(stored));
    EXPECT_EQ(fresh->accessToken(), kit->accessToken());
    EXPECT_TRUE(fresh->isAuthValid());

    // A changed or incomplete dictionary is refused and leaves the kit as it was.
    core::Value changed = stored;
    changed.set(MicroblogKit::kAccessTokenKey, kit->accessToken());  // a token in clear
    core::Value incomplete = stored;
    incomplete.remove(MicroblogKit::kUserIDKey);
    for (const core::Value& bad : {changed, incomplete}) {
        auto other = MicroblogKit::fromConfig(log);
        EXPECT_FALSE(other->restoreAuthData(bad));
        EXPECT_FALSE(other->isLoggedIn());
    }
}

TEST_F(ShareKitTest, ApiRequestsAnswerByPathAndRefuseWithoutAValidToken) {
    auto kit = signedInKit();
    const core::Bytes pic{0xFF, 0xD8, 0xFF};
    // Four requests go out before any is awaited; the answers must come in the order of the
    // requests.
    kit->requestWithPath("users/show.json", core::Value::dictionary({{"uid", kit->userID()}}),
                         "GET", log);
    kit->requestWithPath("statuses/upload.json",
                         core::Value::dictionary({{"status", "分享"}, {"pic", pic}}), "POST", log);
    kit->requestWithPath("statuses/upload.json", core::Value::dictionary({{"status", "分享"}}),
                         "POST", log);
    kit->requestWithPath("statuses/upload_url_text.json",
                         core::Value::dictionary({{"status", "分享"}, {"url", "http://p/1.png"}}),
                         "POST", log);
    ASSERT_TRUE(events(4));
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"finish show.json", "finish upload.json",
                                        "failed upload.json", "finish upload_url_text.json"}));
    const auto& calls = ShareServiceStandin::shared().calls();
    ASSERT_GE(calls.size(), 2u);
    // Counted from the end, the calls are the post with a url, the upload without pic, then the
    // one with it, hence size - 3.
    EXPECT_EQ(calls[calls.size() - 3].params["pic"], core::Value(pic));

    // The service refusing posts, then an expired token.
    log->events.clear();
    ShareServiceStandin::shared().setPostOutcome(Outcome::Fail);
    kit->requestWithPath("statuses/upload_url_text.json",
                         core::Value::dictionary({{"status", "a"}, {"url", "u"}}), "POST", log);
    ASSERT_TRUE(events(1));
    EXPECT_EQ(log->events.back(), "failed upload_url_text.json");
    core::Clock::setForTesting(*kit->expirationDate());
    // Posts succeed again, so the failure that follows can come only from the expired token.
    ShareServiceStandin::shared().setPostOutcome(Outcome::Succeed);
    kit->requestWithPath("users/show.json", {}, "GET", log);
    // One event from the refused post and two from the expired token: the request's failure, then
    // the kit's report.
    ASSERT_TRUE(events(3));
    EXPECT_EQ(log->events[1], "failed show.json");
    EXPECT_EQ(log->events[2], "expired");
}

TEST_F(ShareKitTest, ReturnURLOfTheServiceApplicationSignsIn) {
    auto kit = MicroblogKit::create("1234567890", "secret", "http://r/", log);
    // False means that the address is not for this kit, here because of its scheme.
    EXPECT_FALSE(kit->handleOpenURL("mblog2.1234567890://response?access_token=x"));
    EXPECT_FALSE(kit->handleOpenURL("cs00://platformId=chat?errCode=0"));
    ASSERT_TRUE(
        kit->handleOpenURL("mblog1.1234567890://response?access_token=abc&expires_in=3600&uid=42"));
    ASSERT_TRUE(events(1));
    EXPECT_EQ(log->events.back(), "login");
    EXPECT_EQ(kit->accessToken(), "abc");
    EXPECT_EQ(kit->userID(), "42");
    // True although sign-in failed: the result says that the address was meant for this kit, and
    // the failure comes through the delegate.
    ASSERT_TRUE(
        kit->handleOpenURL("mblog1.1234567890://response?error=user%20denied&error_code=1"));
    ASSERT_TRUE(events(2));
    EXPECT_EQ(log->events.back(), "fail");
}

TEST_F(ShareKitTest, EngineSignsInAndPostsWithPictureAddressOrBytes) {
    auto engine = MicroblogEngine::fromConfig("http://127.0.0.1/vetcclient/");
    // Not signed in: a post fails.
    engine->postPictureURL("json", "分享", "", "http://p/1.png", log);
    ASSERT_TRUE(events(1));
    EXPECT_EQ(log->events.back(), "not sent");

    engine->logIn(log);
    ASSERT_TRUE(events(2));
    EXPECT_EQ(log->events.back(), "engine login");
    engine->postPictureURL("json", "分享", "", "http://p/1.png", log);
    engine->postPicture("json", "分享", "", {0xFF, 0xD8}, log);
    ASSERT_TRUE(events(4));
    EXPECT_EQ(log->events[2], "sent");
    EXPECT_EQ(log->events[3], "sent");
    const auto& calls = ShareServiceStandin::shared().calls();
    // postPicture was the last call and sends the bytes as pic; postPictureURL came just before it
    // and sends an address as pic_url.
    EXPECT_EQ(calls.back().call, "t/add_pic");
    EXPECT_EQ(calls.back().params["pic"], core::Value(core::Bytes{0xFF, 0xD8}));
    EXPECT_EQ(calls[calls.size() - 2].params["pic_url"], core::Value("http://p/1.png"));

    ShareServiceStandin::shared().setLoginOutcome(Outcome::Fail);
    auto other = MicroblogEngine::fromConfig("http://r/");
    other->logIn(log);
    ASSERT_TRUE(events(5));
    EXPECT_EQ(log->events.back(), "engine login failed");
}

TEST_F(ShareKitTest, ChatMessageGoesOutAndTheAnswerComesBackThroughTheReturnURL) {
    auto& standin = ShareServiceStandin::shared();
    std::vector<std::string> returned;
    // Plays the part of the application being opened by an address. It refers to the local list,
    // so it must not run after the test body has ended.
    standin.setReturnURLHandler([&](const std::string& url) {
        returned.push_back(url);
        return ChatKit::handleOpenURL(url, log);
    });
    ChatWebPageMessage message{"标题", "描述", Image::filled({60, 45}, Color::red()),
                               "http://127.0.0.1/vetcclient/", ChatScene::Timeline};

    EXPECT_FALSE(ChatKit::send(message));  // not registered
    ASSERT_TRUE(ChatKit::registerApp(ChatKit::configuredAppId()));
    standin.setChatInstalled(false);
    EXPECT_FALSE(ChatKit::isAppInstalled());
    EXPECT_FALSE(ChatKit::send(message));
    standin.setChatInstalled(true);

    ASSERT_TRUE(ChatKit::send(message));
    // Set between two sends with no pumping: the first answer is still 0, so the code is fixed
    // when a message is sent.
    standin.setChatErrorCode(-2);
    ASSERT_TRUE(ChatKit::send(message));
    ASSERT_TRUE(events(2));
    EXPECT_EQ(log->events, (std::vector<std::string>{"chat 0", "chat -2"}));
    // rfind with position 0 looks only at the start, so a result of 0 means that the address
    // begins with the app id and "://".
    EXPECT_EQ(returned.front().rfind(ChatKit::configuredAppId() + "://", 0), 0u);
    const core::Value& sent = standin.calls().back().params;
    EXPECT_EQ(sent["scene"], core::Value(1));
    EXPECT_EQ(sent["webpageUrl"], core::Value("http://127.0.0.1/vetcclient/"));
    EXPECT_FALSE(Image::fromBytes(sent["thumbData"].asData()) == nullptr);
    EXPECT_FALSE(ChatKit::handleOpenURL("mblog1.1://x", log));
}

}  // namespace
}  // namespace ui::test
