// The mall request road against the stand-in mall server in this process: endpoints by login
// state, the session confirmed with the main session's token, the form encoding, cookies at a
// hand-over, late answers, time-outs, the stand-in's test controls, lists and pictures; and the
// `standin` program's own ports.
#include "DataFlow/CommonClass.h"
#include "tests/mall/frame/InterfaceLogin.h"
#include "tests/support/StandInConfig.h"
#include "interface/iface.h"
#include "mall/frame/base/MallAreaTree.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"
#include "mall/frame/protocol/ROZavuHDUtil.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/RunLoop.h"
#include "standin/MallAddressResponders.h"
#include "standin/MallGiftDetailResponders.h"
#include "standin/MallService.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

// Sends mall requests through ROZavuHDUserAuthentication to a server running in the test process,
// then checks both what the screen was given and what the server saw. The fixture keeps one server
// for the suite and clears the client's process-wide login state around each test. A test queues a
// request with send(), turns the main run loop in waitEnded() until its screen has counted enough
// ended requests, and passes the result to a MallAnswerHandler, which turns it into an action and
// an alert. Further tests without the fixture drive the server as a spawned program and check its
// demo data against the client's region file.
extern char** environ;

namespace mall::frame {
namespace {

using namespace std::chrono_literals;

// A mall screen: records what reaches it.
struct Screen : MallRequestReceiver, ROZavuHDUserAuthenticationDelegate {
    // An ended request is stored twice, here or in the failed list and again in the common list,
    // so the common list's size is the sum of the two.
    std::vector<MallFinishedRequest> finished;
    std::vector<MallFinishedRequest> failed;
    std::vector<MallFinishedRequest> all;  // in the order they ended
    int loginAsked = 0;
    void requestFinished(const MallFinishedRequest& r) override {
        finished.push_back(r);
        all.push_back(r);
    }
    void requestFailed(const MallFinishedRequest& r) override {
        failed.push_back(r);
        all.push_back(r);
    }
    // Only counts the call, so a test can tell one prompt from two or from none.
    void toLoginViewController() override { ++loginAsked; }
    // Counts successes and failures alike, so a wait on it also ends when the request failed; the
    // test must check which list grew.
    std::size_t ended() const { return all.size(); }
};

// Takes the base by value, so the caller's object stays as it was. On equal keys the extra member
// wins: a base with pageNum 20 and an extra pageNum of -1 give -1, which the refused paging cases
// rely on.
nlohmann::json with(nlohmann::json base, const nlohmann::json& extra) {
    base.update(extra);
    return base;
}

// The dictionary a login hands to the mall. Its token is a dummy on purpose: the first test checks
// that the session ends up with the main session's token and not with this one.
const core::Value handover(const std::string& number) {
    return core::Value(core::Dictionary{
        {"isAuthenticate", "Authenticate"}, {"userPhoneNumber", number}, {"token", "ignored"}});
}

// Fixture for the requests. The server is static and outlives a test, whereas the home directory
// and the screen belong to one test, so whatever a test changes on the server has to be put back
// by SetUp or TearDown.
class MallRoad : public ::testing::Test {
  protected:
    // One stand-in for the suite; each test gets a fresh home pointed at it.
    static void SetUpTestSuite() {
        core::RunLoop::main();
        server_ = std::make_unique<testsupport::StandIn>();
        ASSERT_TRUE(server_->start()) << server_->lastError();
    }
    static void TearDownTestSuite() {
        // Stopped before it is destroyed; both happen once, after the suite's last test.
        server_->stop();
        server_.reset();
    }

    void SetUp() override {
        // A null server would crash the lines below; the assertion ends the set-up with a failure
        // instead.
        ASSERT_TRUE(server_);
        // Comes before configure() so that the settings are made with this test's own home in
        // force. Tests that change a setting, such as the time-out or the plain address, do not
        // set it back themselves.
        core::AppPaths::setHomeForTesting(home_.path() / "home");
        // The shared HTTP client starts each case with an empty cookie jar, as a new process.
        net::HttpClient::shared().cookies().clear();
        ASSERT_TRUE(server_->configure());
        // Overrides live in the suite's server, so one left behind by a test that stopped early
        // would answer the next test's requests.
        server_->mall().clearOverrides();
        // IdleConfirmedSessionTimesOut sets this to zero and leaves it there. Without this line a
        // confirmed session in a later test could time out at once.
        server_->mall().setIdleTimeout(std::chrono::seconds(600));
        // Tests that count received requests start from zero, without those of earlier tests.
        server_->clearReceived();
        mallframetest::connectInterface(*server_);
        dataflow::CommonClass::setLogOnNumber(std::nullopt);
        // Login state is shared by all session objects rather than held in one, so making a new
        // object does not give a clean start; this call does.
        ROZavuHDUserAuthentication::resetForTesting();
        screen_ = std::make_shared<Screen>();
    }
    void TearDown() override {
        // Also drops the worker and read hooks a test may have installed, which can refer to that
        // test's local variables.
        ROZavuHDUserAuthentication::resetForTesting();
        dataflow::CommonClass::setLogOnNumber(std::nullopt);
        iface_shutdown();
        server_->mall().clearOverrides();
        core::AppPaths::setHomeForTesting({});
    }

    // Signs `number` in at the interface stand-in, as the main application's login does.
    void signIn(const std::string& number, const std::string& password) {
        mallframetest::signInAtInterface(number, password);
    }

    // Sends interface `name` with `members` through `session` to the screen.
    void send(ROZavuHDUserAuthentication& session, const std::string& name,
              const nlohmann::json& members = nlohmann::json::object(),
              std::shared_ptr<Screen> screen = nullptr) {
        // The session supplies the bean's common members, among them the user's number and token
        // as they are at this moment, so a later change of login does not reach a bean already
        // built.
        MallRequestBean bean = session.getHttpPostParamData(name);
        // Members given by the test replace common ones of the same name.
        for (const auto& [key, value] : members.items()) bean[key] = value;
        // Without a screen argument the fixture's own screen receives the answer. Tests that loop
        // over cases pass a fresh one, so that each case counts from zero.
        session.getRequest(name, bean.dump(), screen ? screen : screen_);
    }
    // Waits until the screen has `count` ended requests; its last one.
    MallFinishedRequest waitEnded(std::size_t count = 1, std::shared_ptr<Screen> screen = nullptr) {
        // The count is the screen's total since it was made, not the number still to come: after
        // one ended request, the wait for the next must ask for 2.
        auto s = screen ? screen : screen_;
        // The run loop has to turn here, since answers are delivered on the main thread. Running
        // out of the 60 seconds marks the test failed but does not stop it, which is why the next
        // line copes with an empty list.
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return s->ended() >= count; }, 60s));
        return s->all.empty() ? MallFinishedRequest{} : s->all.back();
    }
    MallAnswer lastAnswer() const {
        // Parses the response text afresh instead of using the answer read by the worker. Failed
        // requests are ignored, and with nothing finished yet an empty answer comes back.
        return screen_->finished.empty()
                   ? MallAnswer{}
                   : MallAnswer::parse(screen_->finished.back().responseString());
    }
    nlohmann::json lastBean() const {
        // The last argument turns exceptions off: text that is not JSON gives a discarded value
        // instead of a throw.
        return nlohmann::json::parse(server_->mall().lastParamdata(), nullptr, false);
    }

    // Static because starting the server once per test would be wasteful; inline lets the
    // definition stand inside the class.
    static inline std::unique_ptr<testsupport::StandIn> server_;
    // The test framework builds a new fixture object for each test, so this directory is new each
    // time and goes with the object.
    testsupport::TempDir home_{"mall-road"};
    std::shared_ptr<Screen> screen_;
    const MallAnswerHandler loginBound_{{true, true, true, true, true, 2021, {}}};
};

TEST_F(MallRoad, HandOverIsConfirmedOverTheSecureEndpointThenGoesPlain) {
    signIn("13800138000", "123456");
    ROZavuHDUserAuthentication home;
    // The hand-over is made on one object and the request sent through the other, so the test
    // passes only if both see the same login state.
    ROZavuHDUserAuthentication list;  // another screen's object
    home.rozavuSetUserPhoneNumberByLogin(handover("13800138000"));
    EXPECT_EQ(home.getToken(), dataflow::CommonClass::getToken());
    EXPECT_NE(home.getToken().find("JSESSIONID="), std::string::npos);

    // The other screen's next login-bound request goes to the secure endpoint.
    send(list, "hqyhxx");
    // Stays empty when nothing was sent, so it is checked before it is dereferenced.
    ASSERT_TRUE(list.request());
    EXPECT_EQ(list.request()->endpoint, MallEndpoint::MallSecureEndpoint);
    const auto hqyhxx = waitEnded();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the address begins with this prefix.
    EXPECT_EQ(hqyhxx.result.response.effectiveUrl.rfind("https://", 0), 0u);
    // Receiving the answer confirms nothing by itself; the handler reads the user data out of it
    // and stores it in the shared state that the checks below read through the other object.
    const auto outcome = loginBound_.finished(list, hqyhxx);
    ASSERT_EQ(outcome.action, MallAnswerAction::Payload);
    // The two flags change places. After a hand-over getIsLoginOK() is true and
    // getIsAuthenticate() false, meaning that confirmation is pending; once the answer is handled
    // it is the other way round, and later requests use the plain endpoint.
    EXPECT_TRUE(home.getIsAuthenticate());
    EXPECT_FALSE(home.getIsLoginOK());
    EXPECT_EQ(home.getUserValue(), "3280");
    EXPECT_EQ(home.getUserProvince(), "11");
    EXPECT_EQ(home.getUserBrand(), "0");

    // Confirmed: the plain endpoint (still over TLS by default), and the local gifts of "11".
    send(home, "bdlp",
         {{"mobileProvince", "11"},
          {"sortColumn", "H_CUR_VALUE"},
          {"sortWay", "ASC"},
          {"pageNum", 20},
          {"pageNo", 1}});
    EXPECT_EQ(home.request()->endpoint, MallEndpoint::MallPlainEndpoint);
    const auto bdlp = waitEnded(2);
    EXPECT_EQ(bdlp.result.response.effectiveUrl.rfind("https://", 0), 0u);
    const auto gifts = loginBound_.finished(home, bdlp);
    ASSERT_EQ(gifts.action, MallAnswerAction::Payload);
    // (the local gifts come as the array itself; the brand list wraps its gifts)
    const auto& list11 = gifts.retInfo.is_array() ? gifts.retInfo : gifts.retInfo["wareInfoDTOList"];
    ASSERT_FALSE(list11.empty());
    // Checks ascending order, with equal neighbours allowed. The values arrive as strings and are
    // compared as numbers, because as text "1000" would sort before "300".
    long long previous = 0;
    for (const auto& gift : list11) {
        EXPECT_EQ(gift["provinceCode"], "11");
        EXPECT_GE(std::stoll(gift["hCurValue"].get<std::string>()), previous);
        previous = std::stoll(gift["hCurValue"].get<std::string>());
    }
}

TEST_F(MallRoad, GuestStaleTokenOrAnotherNumberIsNotLoggedIn) {
    struct Case {
        const char* label;
        bool signedIn;
        std::string handedOver;
        std::string token;  // "" keeps the hand-over's
    } cases[] = {
        {"guest", false, "13800138000", ""},
        {"another number", true, "13912345678", ""},
        {"stale token", true, "13800138000", "JSESSIONID=00;TicketID=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The state is process-wide, so without this reset a case would begin with the number and
        // flags left by the one before it.
        ROZavuHDUserAuthentication::resetForTesting();
        dataflow::CommonClass::setLogOnNumber(std::nullopt);
        if (c.signedIn) signIn("13800138000", "123456");
        auto screen = std::make_shared<Screen>();
        ROZavuHDUserAuthentication session;
        session.rozavuSetUserPhoneNumberByLogin(handover(c.handedOver));
        // Must follow the hand-over, which stores the main session's token and would replace one
        // set earlier.
        if (!c.token.empty()) session.setToken(c.token);
        send(session, "hqyhxx", nlohmann::json::object(), screen);
        const auto ended = waitEnded(1, screen);
        const auto outcome = loginBound_.finished(session, ended);
        // Reads the server's own verdict from the raw answer, apart from what the handler makes of
        // it, so a failure shows which side went wrong.
        EXPECT_NE(MallAnswer::parse(ended.responseString()).isLogin, "ok");
        EXPECT_EQ(outcome.action, MallAnswerAction::LoginPrompt);
        EXPECT_FALSE(session.getIsAuthenticate());
        // The handler's login prompt also forgets the hand-over: the number stored a few lines
        // above is empty again.
        EXPECT_EQ(session.getUserPhoneNumber(), "");
    }
}

TEST_F(MallRoad, WithoutLoginNothingIsSentAndTheDelegateIsAsked) {
    ROZavuHDUserAuthentication withDelegate;
    // The screen doubles as the delegate here. The second object gets none, so its refusal has
    // nobody to tell.
    withDelegate.setDelegate(screen_);
    ROZavuHDUserAuthentication withoutDelegate;
    // The count of 1 at the end of the test then covers the two refused sends as well, proving
    // that neither reached the server.
    server_->clearReceived();
    send(withDelegate, "bdlp");
    send(withoutDelegate, "wndhlp");
    // Two login-bound sends but one prompt: the object without a delegate drops its request
    // silently.
    EXPECT_EQ(screen_->loginAsked, 1);
    // A refused send leaves no current request behind and nothing outstanding, so no later answer
    // can be waited for.
    EXPECT_FALSE(withDelegate.request());
    EXPECT_EQ(withDelegate.outstandingCount() + withoutDelegate.outstandingCount(), 0u);

    // A public name goes out for a guest, and "fskmjk" also after the login was forgotten.
    withDelegate.rozavuSetNoAuthentication();
    send(withDelegate, "fskmjk", {{"ordSeq", "O1"}});
    EXPECT_EQ(withDelegate.request()->endpoint, MallEndpoint::MallPlainEndpoint);
    waitEnded();
    EXPECT_EQ(screen_->loginAsked, 1);
    EXPECT_EQ(server_->received().size(), 1u);
}

TEST_F(MallRoad, PendingHandOverAfterForgettingStillSendsSecureWithEmptyValues) {
    signIn("13800138000", "123456");
    ROZavuHDUserAuthentication session;
    session.rozavuSetUserPhoneNumberByLogin(handover("13800138000"));
    // Forgetting clears the number and the token but leaves the hand-over pending, and that
    // pending state alone picks the secure endpoint below.
    session.rozavuSetNoAuthentication();
    send(session, "sclb", {{"pageNum", 20}, {"pageNo", 1}});
    EXPECT_EQ(session.request()->endpoint, MallEndpoint::MallSecureEndpoint);
    waitEnded();
    // The members are present but empty, so the server can match no session and answers with
    // isLogin "no".
    EXPECT_EQ(lastBean()["userMobile"], "");
    EXPECT_EQ(lastBean()["token"], "");
    EXPECT_EQ(lastAnswer().isLogin, "no");
}

TEST_F(MallRoad, FormEncodingCarriesAmpersandPlusAndChineseIntact) {
    ROZavuHDUserAuthentication session;
    MallRequestBean bean = session.getHttpPostParamData("lpssjk");
    // Each part breaks a different encoding slip: a bare ampersand ends the field, a bare plus is
    // decoded to a space, a literal %20 becomes a space if the percent sign is not escaped, and
    // the tail would add a second paramdata field.
    bean["wareName"] = "A&B+C=D %20 礼品&paramdata=x";
    bean["wareBrand"] = "";
    bean["valueLevel"] = "";
    bean["mobileProvince"] = "";
    bean["sortColumn"] = "H_CUR_VALUE";
    bean["sortWay"] = "DESC";
    bean["pageNum"] = 20;
    bean["pageNo"] = 1;
    session.getRequest("lpssjk", bean.dump(), screen_);
    waitEnded();
    // Compares the text the server decoded with the text that was sent, character for character,
    // so a value changed in either direction shows up.
    EXPECT_EQ(server_->mall().lastParamdata(), bean.dump());
    EXPECT_EQ(lastAnswer().isSuccess, "1");
}

TEST_F(MallRoad, HandOverDeletesOnlyTheMallsCookies) {
    ROZavuHDUserAuthentication session;
    // The shared client of the other screens holds a cookie of its own.
    std::optional<net::HttpResult> shared;
    // Goes out through the shared client directly, not through a session object, so the cookie
    // from the answer lands in the shared jar and not in the mall's.
    net::HttpClient::shared().start(
        net::HttpRequest::formPost(mallEndpointURL(MallEndpoint::MallPlainEndpoint),
                                   {{"paramdata", session.getHttpPostParamData("lptj").dump()}}),
        [&](const net::HttpResult& r) { shared = r; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return shared.has_value(); }, 60s));
    // Only the number of cookies is remembered; the last line of the test compares it after two
    // hand-overs.
    const auto sharedCookies = net::HttpClient::shared().cookies().cookies().size();
    ASSERT_GT(sharedCookies, 0u);
    // Taken after the shared client's request, whose server session is therefore already included.
    // The two sends below add one session between them, as the second returns the cookie of the
    // first.
    const int before = server_->mall().sessionsOpened();

    send(session, "lptj");
    waitEnded(1);
    send(session, "lptj");
    waitEnded(2);
    EXPECT_EQ(server_->mall().sessionsOpened(), before + 1);  // the cookie was kept
    // Each hand-over empties the mall's jar, so the next request arrives without a cookie and
    // opens a session: before + 2 after the first round and before + 3 after the second.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        session.rozavuSetUserPhoneNumberByLogin(handover("13800138000"));
        EXPECT_TRUE(ROZavuHDUserAuthentication::mallClient().cookies().cookies().empty());
        send(session, "lptj");
        // Two requests ended before the loop, so the rounds wait for totals of 3 and 4.
        waitEnded(2 + round);
        EXPECT_EQ(server_->mall().sessionsOpened(), before + 1 + round);
    }
    EXPECT_EQ(net::HttpClient::shared().cookies().cookies().size(), sharedCookies);
}

TEST_F(MallRoad, LateAnswerAfterTheScreenWentChangesNothing) {
    signIn("13800138000", "123456");
    standin::MallOverride slow;
    // Long enough for the detaching below to happen while both requests are still under way.
    slow.delay = 300ms;
    server_->mall().setOverride("hqyhxx", slow);
    server_->mall().setOverride("lptj", slow);
    // A probe answered well after the two: once it is back, theirs have come and gone.
    standin::MallOverride slower;
    // Must stay well above the delay of the other two, since the probe's return is taken as proof
    // that their answers have already passed.
    slower.delay = 900ms;
    server_->mall().setOverride("sygg", slower);
    struct Case {
        const char* label;
        int how;  // 0: setRequestDelegatNil, 1: the session object goes, 2: the screen goes
    } cases[] = {{"detached", 0}, {"session object gone", 1}, {"screen gone", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ROZavuHDUserAuthentication::resetForTesting();
        auto screen = std::make_shared<Screen>();
        // Looks at the screen without owning it, so that the last case can really destroy it.
        std::weak_ptr<Screen> watch = screen;
        // Held by pointer so that one case can destroy the session while its requests are
        // outstanding.
        auto session = std::make_unique<ROZavuHDUserAuthentication>();
        session->rozavuSetUserPhoneNumberByLogin(handover("13800138000"));
        send(*session, "hqyhxx", nlohmann::json::object(), screen);
        send(*session, "lptj", nlohmann::json::object(), screen);
        EXPECT_EQ(session->outstandingCount(), 2u);
        if (c.how == 0) session->setRequestDelegatNil();
        if (c.how == 1) session.reset();
        if (c.how == 2) screen.reset();
        auto probeScreen = std::make_shared<Screen>();
        ROZavuHDUserAuthentication probe;
        send(probe, "sygg", nlohmann::json::object(), probeScreen);
        waitEnded(1, probeScreen);
        // In the first two cases the screen is alive and must have heard nothing. In the third it
        // may be gone, and then there is nothing to check.
        if (auto alive = watch.lock()) {
            EXPECT_EQ(alive->ended(), 0u);
        }
        // The hand-over is still pending and unconfirmed, although the server did answer the
        // confirming request. The probe is a separate object, which shows the shared state rather
        // than one object's copy.
        EXPECT_TRUE(probe.getIsLoginOK());
        EXPECT_FALSE(probe.getIsAuthenticate());
        EXPECT_EQ(probe.getUserValue(), "");
        // Empty only in the case that destroyed the session. In the others the two requests must
        // have been settled even though nobody received them.
        if (session) {
            EXPECT_EQ(session->outstandingCount(), 0u);
        }
    }
    server_->mall().clearOverrides();
}

TEST_F(MallRoad, AnswersAreReadOnTheWayAndFailuresStillReachTheScreen) {
    // A large answer, a failure and a small answer: each answer is read (parsed and its shape
    // checked) before it reaches the screen, off the main thread; the failure is not read.
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < 400; ++i)
        rows.push_back({{"wareId", "W" + std::to_string(i)}, {"wareName", "充电宝"}});
    standin::MallOverride large;
    large.body = nlohmann::json{{"isSuccess", "1"}, {"retInfo", rows}}.dump();
    server_->mall().setOverride("lptj", large);
    standin::MallOverride hangUp;
    // The server drops the connection without answering, so the client gets a transport failure
    // instead of an answer.
    hangUp.closeConnection = true;
    server_->mall().setOverride("lppptj", hangUp);
    ROZavuHDUserAuthentication session;
    send(session, "lptj");
    send(session, "lppptj");
    send(session, "lpph");
    // The three may end in a varying order, so the checks below look requests up by name and not
    // by position.
    waitEnded(3);
    ASSERT_EQ(screen_->finished.size(), 2u);
    ASSERT_EQ(screen_->failed.size(), 1u);
    EXPECT_EQ(screen_->failed[0].request.busicode, "lppptj");
    EXPECT_FALSE(screen_->failed[0].readAnswer);
    for (const auto& answered : screen_->finished) {
        SCOPED_TRACE(answered.request.busicode);
        ASSERT_TRUE(answered.readAnswer);
        EXPECT_TRUE(answered.readAnswer->answer.isJson);
        // Only this answer's content is fixed by the override, so only its size and acceptance are
        // checked.
        if (answered.request.busicode == "lptj") {
            EXPECT_EQ(answered.readAnswer->answer.retInfo.size(), 400u);
            EXPECT_TRUE(answered.readAnswer->payloadAccepted);
        }
    }
    EXPECT_EQ(session.outstandingCount(), 0u);
    server_->mall().clearOverrides();
}

// A read that throws (memory for a large answer's tree runs out) or a worker that cannot start:
// the request still takes its turn, as an answer that could not be read (the failure alert),
// and the answers that ended after it are delivered, all in the order the requests ended.
TEST_F(MallRoad, AFailedReadOrWorkerTakesItsTurnAndLaterAnswersFollow) {
    enum class Fault { ReadThrows, WorkerCannotStart };
    const std::vector<std::string> names = {"lptj", "lppptj", "sygg"};
    for (const Fault fault : {Fault::ReadThrows, Fault::WorkerCannotStart}) {
        SCOPED_TRACE(fault == Fault::ReadThrows ? "read throws" : "worker cannot start");
        ROZavuHDUserAuthentication::resetForTesting();
        auto screen = std::make_shared<Screen>();
        // Every worker is held until the three requests have ended (the second one's start
        // fails in the second case); then they run one after another in the reverse order, so
        // that each delivery but the last one's waits for the turns before it.
        std::vector<std::function<void()>> held;
        int starts = 0;
        ROZavuHDUserAuthentication::setWorkerStartForTesting([&](std::function<void()> work) {
            // Counts the start before it may throw, so the wait for three starts is met in both
            // cases. The failed start stores no work, which leaves two held instead of three.
            if (++starts == 2 && fault == Fault::WorkerCannotStart)
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            held.push_back(std::move(work));
        });
        std::vector<std::string> reads;  // by the held workers, one at a time
        ROZavuHDUserAuthentication::setAnswerReadForTesting(
            [&](const MallRequest& request, std::string_view text) {
                reads.push_back(request.busicode);
                // The name is recorded before the throw, so the failing read still appears in the
                // list. Held works run last to first, and the second read is therefore the request
                // that ended second, the same middle place as in the other case.
                if (fault == Fault::ReadThrows && reads.size() == 2) throw std::bad_alloc();
                return MallReadAnswer::read(request.busicode, text, request.paramdata);
            });
        ROZavuHDUserAuthentication session;
        for (const auto& name : names) send(session, name, nlohmann::json::object(), screen);
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return starts == 3; }, 60s));
        // All three requests have ended on the network, yet nothing is delivered before its read
        // is done.
        EXPECT_EQ(screen->ended(), 0u);
        // Joining each thread before starting the next fixes the order and lets the list of reads
        // go without a lock.
        for (auto it = held.rbegin(); it != held.rend(); ++it) std::thread(std::move(*it)).join();
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return screen->ended() == 3; }, 60s));

        // The order the requests ended in, told by the reads that ran in its reverse.
        std::vector<std::string> ended;
        if (fault == Fault::ReadThrows) {
            // All three reads ran in reverse, so reads of C, B, A mean that the requests ended as
            // A, B, C.
            ended.assign(reads.rbegin(), reads.rend());
        } else {
            // With the middle start failed, only the first and third works were held. Run in
            // reverse, the third is read first, so reads[1] ended first and reads[0] last.
            ASSERT_EQ(reads.size(), 2u);
            std::string unread;
            for (const auto& name : names) {
                // The name missing from the reads belongs to the request whose worker never
                // started, and it goes in the middle.
                if (name != reads[0] && name != reads[1]) unread = name;
            }
            ended = {reads[1], unread, reads[0]};
        }
        // The exchange with the server went well, so an unreadable answer arrives through
        // requestFinished and not requestFailed; the handler makes the error of it.
        ASSERT_EQ(screen->failed.size(), 0u);
        ASSERT_EQ(screen->finished.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const MallFinishedRequest& delivered = screen->finished[i];
            EXPECT_EQ(delivered.request.busicode, ended[i]);
            const auto outcome = MallAnswerHandler(MallAnswerHandling::publicScreen(2015))
                                     .finished(session, delivered);
            // The faulty request sits in the middle in both cases, so the deliveries on either
            // side show that it neither overtakes the one before nor blocks the one after.
            if (i == 1) {
                EXPECT_EQ(outcome.action, MallAnswerAction::Error);
                EXPECT_EQ(outcome.alert.tag, kMallErrorAlertTag);
                EXPECT_EQ(outcome.alert.text, kMallStandardText);
            } else {
                EXPECT_EQ(outcome.action, MallAnswerAction::Payload);
                EXPECT_FALSE(outcome.retInfo.is_null());
            }
        }
        EXPECT_EQ(session.outstandingCount(), 0u);
        // The seams hold this round's locals.
        ROZavuHDUserAuthentication::resetForTesting();
    }
}

// No thread can be made for the read of an answer: the request takes its turn as an answer
// that could not be read (the failure alert), and the next answer is read as ever.
TEST_F(MallRoad, AnAnswerWhoseReadCannotStartIsUnreadable) {
    ROZavuHDUserAuthentication session;
    const MallAnswerHandler handler(MallAnswerHandling::publicScreen(2015));
    // Lets just the next background run fail, which is the read of the answer to the request
    // below.
    core::background::failNextRunsForTesting(1);
    send(session, "lptj");
    const MallFinishedRequest unread = waitEnded();
    // Takes back a failure that was not used up, so that it cannot hit the second request.
    core::background::failNextRunsForTesting(0);
    ASSERT_EQ(screen_->finished.size(), 1u);
    // The HTTP result is good; only the reading of its text could not be done.
    EXPECT_TRUE(unread.result.ok());
    {
        const auto outcome = handler.finished(session, screen_->finished[0]);
        EXPECT_EQ(outcome.action, MallAnswerAction::Error);
        EXPECT_EQ(outcome.alert.tag, kMallErrorAlertTag);
        EXPECT_EQ(outcome.alert.text, kMallStandardText);
    }
    send(session, "lptj");
    waitEnded(2);
    ASSERT_EQ(screen_->finished.size(), 2u);
    const auto outcome = handler.finished(session, screen_->finished[1]);
    EXPECT_EQ(outcome.action, MallAnswerAction::Payload);
    EXPECT_EQ(session.outstandingCount(), 0u);
}

// The tree of a large answer is freed off the main thread once its screen has read it; a
// refused payload reaches the main thread without its tree.
TEST_F(MallRoad, LargeTreesAreFreedAsideAndRefusedOnesStayOnTheWorker) {
    std::vector<std::function<void()>> held;
    ROZavuHDUserAuthentication::setWorkerStartForTesting(
        [&](std::function<void()> work) { held.push_back(std::move(work)); });
    auto runHeld = [&] {
        // Takes the works out before running them. A moved-from vector has no promised content, so
        // it is cleared explicitly; the size checks below depend on it.
        auto works = std::move(held);
        held.clear();
        for (auto& work : works) std::thread(std::move(work)).join();
    };
    // Pads each row beyond 200 characters, so 400 rows come to more than 80,000 bytes of text.
    const std::string padding(200, 'x');
    nlohmann::json gifts = nlohmann::json::array();
    for (int i = 0; i < 400; ++i)
        gifts.push_back({{"wareId", i}, {"wareName", "充电宝"}, {"funcDesc", padding}});
    nlohmann::json brands = gifts;  // brand rows need "wareBrandId" and "wareBrandName"
    standin::MallOverride accepted;
    accepted.body = nlohmann::json{{"isSuccess", "1"}, {"retInfo", gifts}}.dump();
    // Ties the test to the real limit: if the limit is raised above this body, the test stops here
    // instead of failing later on a puzzling count.
    ASSERT_GE(accepted.body->size(), kMallTreeReleasedAsideBytes);
    server_->mall().setOverride("lptj", accepted);
    standin::MallOverride refused;
    refused.body = nlohmann::json{{"isSuccess", "1"},
                                  {"isHasUserInfo", "1"},
                                  {"userInfo", {{"userScore", padding}}},
                                  {"retInfo", brands}}
                       .dump();
    server_->mall().setOverride("lppptj", refused);
    const MallAnswerHandler handler(MallAnswerHandling::publicScreen(2015));
    ROZavuHDUserAuthentication session;

    struct Case {
        const char* name;
        MallAnswerAction action;
        std::size_t releasedAside;  // works started on the main thread to free trees
    } cases[] = {
        {"lptj", MallAnswerAction::Payload, 1},  // the payload, after the screen read it
        {"lppptj", MallAnswerAction::Error, 0},  // refused: nothing of it left to free
        {"sygg", MallAnswerAction::Payload, 0},  // small: freed where it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is shared by the three cases, so each waits for one more than had ended
        // before it.
        const std::size_t before = screen_->ended();
        send(session, c.name);
        // The one held work is the read of this answer; until it has run, the screen is told
        // nothing.
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return held.size() == 1; }, 60s));
        runHeld();  // the read
        waitEnded(before + 1);
        // Refers into the screen's list, which stays valid because no other request is sent before
        // this round is over.
        const MallFinishedRequest& delivered = screen_->all.back();
        ASSERT_TRUE(delivered.readAnswer);
        if (c.action == MallAnswerAction::Error) {
            EXPECT_FALSE(delivered.readAnswer->payloadAccepted);
            // Both trees are already null on delivery, so the worker dropped them and the main
            // thread has nothing large left to free.
            EXPECT_TRUE(delivered.readAnswer->answer.retInfo.is_null());
            EXPECT_TRUE(delivered.readAnswer->answer.userInfo.is_null());
        }
        {
            // The outcome holds the payload, and the inner braces end its life before the held
            // works are counted.
            const auto outcome = handler.finished(session, delivered);
            EXPECT_EQ(outcome.action, c.action);
            if (c.action == MallAnswerAction::Payload) {
                EXPECT_FALSE(outcome.retInfo.empty());
            }
        }
        EXPECT_EQ(held.size(), c.releasedAside);
        // Runs the freeing, if there is any, and leaves the list empty. Otherwise the next case's
        // wait for exactly one held work would be met by this one.
        runHeld();
    }
    ROZavuHDUserAuthentication::resetForTesting();  // the seam holds this test's locals
    server_->mall().clearOverrides();
}

TEST_F(MallRoad, RequestEndsAfterTheMallTimeOut) {
    // One second against the server's four, so the client gives up long before the answer is due.
    core::Config::shared().set(core::Config::kMallTimeoutSeconds, 1);
    standin::MallOverride slow;
    slow.delay = 4s;
    server_->mall().setOverride("lptj", slow);
    ROZavuHDUserAuthentication session;
    send(session, "lptj");
    // Ended by the client's time-out (its error says so), not by the slow answer; a bound on
    // the wall time would fail on a busy machine.
    const auto ended = waitEnded();
    ASSERT_EQ(screen_->failed.size(), 1u);
    EXPECT_EQ(ended.result.error, net::HttpErrorKind::Timeout);
    const auto outcome =
        MallAnswerHandler({false, false, false, true, false, 2015, {}}).failed(session);
    // A failed request uses the tag that the screen put into its handling, here 2015.
    EXPECT_EQ(outcome.alert.tag, 2015);
    server_->mall().clearOverrides();
}

TEST_F(MallRoad, StandInControlsPerInterfaceName) {
    signIn("13800138000", "123456");
    // The general failure text, which several rows expect either alone or behind a code.
    const std::string S = kMallStandardText;
    struct Case {
        const char* label;
        standin::MallOverride override;
        bool failed;
        MallAnswerAction action;
        int tag;
        std::string text;
    };
    std::vector<Case> cases;
    {
        standin::MallOverride o;
        // A code without a message is shown in brackets before the standard text, giving "[1002]"
        // and then the text.
        o.retCode = "1002";
        cases.push_back({"retCode", o, false, MallAnswerAction::Error, 1001, "[1002]" + S});
    }
    {
        standin::MallOverride o;
        o.retCode = "1001";
        // When the server sends a message, it is shown alone, without the code.
        o.msg = "库存不足";
        cases.push_back({"retCode and msg", o, false, MallAnswerAction::Error, 1001, "库存不足"});
    }
    {
        standin::MallOverride o;
        // This code is a time-out and not an ordinary error, so it leads to a different action and
        // to tag 1500.
        o.retCode = "1619";
        cases.push_back({"time-out code", o, false, MallAnswerAction::TimeOut, 1500,
                         ROZavuHDUtil::ReturnMessage("1619", "")});
    }
    {
        standin::MallOverride o;
        o.isLogin = "no";
        cases.push_back(
            {"isLogin", o, false, MallAnswerAction::LoginPrompt, 51, kMallLoginPromptText});
    }
    {
        standin::MallOverride o;
        // An HTTP error status still counts as a finished request; the handler, not the transport,
        // turns it into the error.
        o.httpStatus = 500;
        cases.push_back({"HTTP status", o, false, MallAnswerAction::Error, 1001, S});
    }
    {
        standin::MallOverride o;
        o.body = "<html>维护中</html>";
        cases.push_back({"body not JSON", o, false, MallAnswerAction::Error, 1001, S});
    }
    {
        standin::MallOverride o;
        // The only row that ends in requestFailed, and so the only one with the handling's own tag
        // 2021 instead of 1001.
        o.closeConnection = true;
        cases.push_back({"closed connection", o, true, MallAnswerAction::Error, 2021, S});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ROZavuHDUserAuthentication::resetForTesting();
        // Removes the previous row's override first, so the effects of two rows cannot mix.
        server_->mall().clearOverrides();
        server_->mall().setOverride("bdlp", c.override);
        auto screen = std::make_shared<Screen>();
        ROZavuHDUserAuthentication session;
        // The sign-in above the table is made once, but the reset at the start of each round
        // forgets the hand-over, so it is repeated here.
        session.rozavuSetUserPhoneNumberByLogin(handover("13800138000"));
        send(session, "bdlp",
             {{"mobileProvince", ""},
              {"sortColumn", "OPEN_DATE"},
              {"sortWay", "DESC"},
              {"pageNum", 20},
              {"pageNo", 1}},
             screen);
        const auto ended = waitEnded(1, screen);
        EXPECT_EQ(screen->failed.size(), c.failed ? 1u : 0u);
        // A failed request has no answer to read, so it goes to the handler's other entry point,
        // which takes the session alone.
        const auto outcome =
            c.failed ? loginBound_.failed(session) : loginBound_.finished(session, ended);
        EXPECT_EQ(outcome.action, c.action);
        EXPECT_EQ(outcome.alert.tag, c.tag);
        EXPECT_EQ(outcome.alert.text, c.text);
        // The pending hand-over is dropped after every one of these outcomes, the closed
        // connection included.
        EXPECT_FALSE(session.getIsLoginOK());
    }
    server_->mall().clearOverrides();
}

TEST_F(MallRoad, IdleConfirmedSessionTimesOut) {
    signIn("13800138000", "123456");
    ROZavuHDUserAuthentication session;
    session.rozavuSetUserPhoneNumberByLogin(handover("13800138000"));
    send(session, "hqyhxx");
    // The session has to be confirmed first, because the time-out under test is that of a
    // confirmed session.
    ASSERT_EQ(loginBound_.finished(session, waitEnded(1)).action, MallAnswerAction::Payload);
    // With a limit of zero any pause counts as idle, so the test needs no sleep. SetUp puts the
    // long limit back for the next test.
    server_->mall().setIdleTimeout(0ms);
    send(session, "cxshdz");
    const auto outcome = loginBound_.finished(session, waitEnded(2));
    EXPECT_EQ(outcome.action, MallAnswerAction::TimeOut);
    EXPECT_EQ(outcome.answer.retCode, "1619");
}

TEST_F(MallRoad, ListsPageByPageNumberAndOffset) {
    ROZavuHDUserAuthentication session;
    const nlohmann::json list = {{"mobileProvince", ""},
                                 {"sortColumn", "SALE_AMOUNT"},
                                 {"sortWay", "DESC"},
                                 {"pageNum", 20}};
    // The search takes the list members and three filters; left empty, the filters restrict
    // nothing.
    const nlohmann::json search =
        with(list, {{"wareName", ""}, {"wareBrand", ""}, {"valueLevel", ""}});
    struct Case {
        const char* name;
        nlohmann::json members;
        // Rows expected on that page. The unfiltered search has 65 gifts: with 20 to a page, page
        // 4 holds 65 - 60 = 5 and page 5 none. The offset counts rows from 1, so offset 61 gives
        // rows 61 to 65, again 5.
        std::size_t count;
    } cases[] = {
        {"lpssjk", with(search, {{"pageNo", 1}}), 20},
        {"lpssjk", with(search, {{"pageNo", 4}}), 5},
        {"lpssjk", with(search, {{"pageNo", 5}}), 0},
        {"lpssjk", with(search, {{"pageNo", 2}, {"wareName", "充电宝"}}), 3},
        {"lpph", {{"topType", 0}, {"ioffset", 1}}, 20},
        {"lpph", {{"topType", 3}, {"ioffset", 61}}, 5},
        {"lpxlcxlpjk", with(list, {{"smallKindId", "10010102"}, {"pageNo", 1}}), 3},
        {"lpxlcxlpjk", with(list, {{"smallKindId", "10030203"}, {"pageNo", 1}}), 0},
        {"lppplb", with(list, {{"wareBrandId", "B02"}, {"pageNo", 1}}), 8},
        {"lppplb", with(list, {{"wareBrandId", "B01"}, {"pageNo", 2}}), 8},
    };
    // Running total of ended requests on the fixture's screen, carried on through the refused
    // beans below.
    std::size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.members.dump());
        send(session, c.name, c.members);
        waitEnded(++n);
        const auto answer = lastAnswer();
        ASSERT_EQ(answer.isSuccess, "1") << answer.msg;
        // The answer is either the array itself or an object that wraps it, depending on the
        // interface, so both shapes are brought to one before counting.
        const auto& gifts =
            answer.retInfo.is_array() ? answer.retInfo : answer.retInfo["wareInfoDTOList"];
        EXPECT_EQ(gifts.size(), c.count);
    }

    // A bean the catalogue refuses.
    send(session, "lpph", {{"topType", "0"}, {"ioffset", 1}});
    waitEnded(++n);
    EXPECT_EQ(lastAnswer().retCode, "1001");
    EXPECT_NE(lastAnswer().msg.find("topType"), std::string::npos);

    // Paging numbers that are not whole numbers from 1 up, or are huge, are refused by name
    // (read without undefined behaviour: this suite runs under UBSan).
    struct Refused {
        const char* name;
        nlohmann::json members;
        // The member that the refusal must name. Where topType is huge and ioffset is 0, ioffset
        // is expected. The smallest 64-bit number is written as a subtraction because its digits
        // alone do not fit a signed literal, and the unsigned row lies beyond the signed range.
        const char* member;
    } refused[] = {
        {"lpph", {{"topType", 0}, {"ioffset", 1.5}}, "ioffset"},
        {"lpph", {{"topType", 0}, {"ioffset", 1e300}}, "ioffset"},
        {"lpph", {{"topType", 0}, {"ioffset", -9223372036854775807LL - 1}}, "ioffset"},
        {"lpph", {{"topType", 1e300}, {"ioffset", 0}}, "ioffset"},
        {"lpssjk", with(search, {{"pageNo", 1e300}}), "pageNo"},
        {"lpssjk", with(search, {{"pageNo", 9223372036854775807LL}}), "pageNo"},
        {"lpssjk", with(search, {{"pageNo", 18446744073709551615ULL}}), "pageNo"},
        {"lpssjk", with(search, {{"pageNo", 2.5}}), "pageNo"},
        {"lpssjk", with(search, {{"pageNo", 1}, {"pageNum", -1}}), "pageNum"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.name) + " " + c.members.dump());
        send(session, c.name, c.members);
        waitEnded(++n);
        EXPECT_EQ(lastAnswer().isSuccess, "0");
        EXPECT_EQ(lastAnswer().retCode, "1001");
        // Compares the whole message, so naming the wrong member, or more than one, fails.
        EXPECT_EQ(lastAnswer().msg, std::string("请求参数有误：") + c.member);
    }
}

TEST_F(MallRoad, PlainAddressOnlyWhenSwitchedOn) {
    // Without this setting the plain endpoint is still reached over https, as the first test
    // shows.
    core::Config::shared().set(core::Config::kMallUsePlainURL, true);
    ROZavuHDUserAuthentication session;
    send(session, "sygg");
    const auto ended = waitEnded();
    EXPECT_EQ(ended.result.response.effectiveUrl.rfind("http://", 0), 0u);
    EXPECT_EQ(MallAnswer::parse(ended.responseString()).retInfo.size(), 3u);
}

TEST_F(MallRoad, PicturesLogoAndSharePageOnThePlainPort) {
    struct Case {
        std::string url;
        long status;
        std::string type;
    } cases[] = {
        {mallPictureURL("ware", "ware01.jpg"), 200, "image/jpeg"},
        {mallPictureURL("brand", "b01.jpg"), 200, "image/jpeg"},
        {mallPictureURL("market", "ad1.jpg"), 200, "image/jpeg"},
        {mallPictureURL("ware", "none.jpg"), 404, ""},
        {mallLogoURL(), 200, "image/gif"},
        {mallShareURL("W0001"), 200, "text/html;charset=utf-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<net::HttpResult> result;
        ROZavuHDUserAuthentication::mallClient().start(
            net::HttpRequest::get(c.url), [&](const net::HttpResult& r) { result = r; });
        // The callback writes to a local variable by reference, so the wait has to end before the
        // round does.
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return result.has_value(); }, 60s));
        EXPECT_EQ(result->response.status, c.status);
        // For the missing picture only the status matters; its empty type in the table is not
        // compared.
        if (c.status == 200) {
            EXPECT_EQ(result->response.header("Content-Type"), c.type);
            EXPECT_FALSE(result->response.body.empty());
        }
    }
}

// The `standin` program serves the mall on its ports, as the running client uses it.
TEST(MallStandInProgram, PortsAnswerAMallRequest) {
    core::RunLoop::main();
    testsupport::TempDir dir("mall-program");
    core::AppPaths::setHomeForTesting(dir.path() / "home");
    const std::string data = (dir.path() / "data").string();
    // Port 0 leaves the choice to the system, so runs side by side do not collide; the real
    // numbers are read from the ready file below.
    std::vector<std::string> args = {STANDIN_PROGRAM, "--data", data, "--https-port", "0",
                                     "--http-port",   "0"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not be changed or destroyed before
    // the spawn.
    for (auto& a : args) argv.push_back(a.data());
    // The argument list is ended by a null pointer; the spawn would otherwise read past it.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number, with 0 for success, and does not search PATH, so the program must
    // be given as a path.
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int httpsPort = 0;
    int httpPort = 0;
    EXPECT_TRUE(core::RunLoop::main().runUntil(
        [&] {
            // Opened anew at each check, because the file does not exist until the program is up.
            // The condition holds only when both port numbers could be read.
            std::ifstream ready(data + "/ready");
            return static_cast<bool>(ready >> httpsPort >> httpPort);
        },
        60s));
    auto& config = core::Config::shared();
    // The client has to trust the authority that the program wrote into its data directory, or the
    // https round would fail on the certificate.
    config.set(core::Config::kCABundle, data + "/ca.pem");
    config.set(core::Config::kMallURL, "https://localhost:" + std::to_string(httpsPort));
    config.set(core::Config::kMallPlainURL, "http://localhost:" + std::to_string(httpPort));
    ROZavuHDUserAuthentication::resetForTesting();
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain);
        // Runs the same request over both ports, https first, and the prefix check below shows
        // which one was really used.
        config.set(core::Config::kMallUsePlainURL, plain);
        auto screen = std::make_shared<Screen>();
        ROZavuHDUserAuthentication session;
        MallRequestBean bean = session.getHttpPostParamData("lpdzxlcqjk");
        bean["kindParentId"] = "1";
        session.getRequest("lpdzxlcqjk", bean.dump(), screen);
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return screen->ended() > 0; }, 60s));
        ASSERT_EQ(screen->finished.size(), 1u);
        const auto answer = MallAnswer::parse(screen->finished[0].responseString());
        EXPECT_EQ(answer.isSuccess, "1");
        EXPECT_EQ(answer.retInfo.size(), 4u);  // the demo tree's big kinds
        EXPECT_EQ(screen->finished[0].result.response.effectiveUrl.rfind(
                      plain ? "http://" : "https://", 0),
                  0u);
    }
    ::kill(pid, SIGTERM);
    // Waiting for the child reaps it and makes sure it has ended before the temporary directory
    // that it works in is removed. The exit status is not examined.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ROZavuHDUserAuthentication::resetForTesting();
    core::AppPaths::setHomeForTesting({});
}

}  // namespace
}  // namespace mall::frame

namespace mall::frame {
namespace {

// The demo data lies beside the resources directory, in the source layout, not in a test's home.
std::filesystem::path demoData() {
    return core::AppPaths::resources().parent_path() / "standin" / "data";
}

nlohmann::ordered_json demoGifts() {
    std::ifstream in(demoData() / "mall" / "gifts.json");
    // A file without the gifts member gives an empty array, which the caller's assertion catches;
    // a file that cannot be opened or parsed makes the parse throw.
    return nlohmann::ordered_json::parse(in).value("gifts", nlohmann::ordered_json::array());
}

// The stand-in names every province, city and county of the client's region file, so that an
// address added from the client is answered with the names of its regions.
TEST(MallStandInData, RegionNamesCoverTheClientsRegionFile) {
    const MallAreaTree tree = MallAreaTree::read(MallAreaTree::File::Full);
    ASSERT_FALSE(tree.empty());
    // Counts the addresses checked, since loops over an empty tree would otherwise pass without
    // testing anything.
    int counties = 0;
    for (int p = 0; p < int(tree.provinces().size()); ++p)
        for (int c = 0; c < int(tree.cities(p).size()); ++c)
            for (int k = 0; k < int(tree.counties(p, c).size()); ++k) {
                nlohmann::ordered_json address{{"provinceCode", tree.provinceCode(p)},
                                               {"cityCode", tree.cityCode(p, c)},
                                               {"countyCode", tree.countyCode(p, c, k)}};
                // Adds the names to the address in place, looking them up by the three codes set
                // above.
                standin::addMallRegionNames(address, demoData().string());
                SCOPED_TRACE(tree.countyCode(p, c, k));
                EXPECT_EQ(address["provinceName"], tree.provinceName(p));
                EXPECT_EQ(address["cityName"], tree.cityName(p, c));
                EXPECT_EQ(address["countyName"], tree.countyName(p, c, k));
                ++counties;
            }
    EXPECT_GT(counties, 10);
    // Codes that are not known must still yield the name members, as empty strings; a missing
    // member would read as null and fail the comparison.
    nlohmann::ordered_json unknown{{"provinceCode", "99"}, {"cityCode", ""}, {"countyCode", "x"}};
    standin::addMallRegionNames(unknown, demoData().string());
    EXPECT_EQ(unknown["provinceName"], "");
    EXPECT_EQ(unknown["countyName"], "");
}

// Every demo gift's default region has a stock state, so that no gift page shows an exchange
// button that does nothing.
TEST(MallStandInData, EveryGiftsDefaultRegionHasAStockState) {
    const MallAreaTree tree = MallAreaTree::read(MallAreaTree::File::Full);
    const auto gifts = demoGifts();
    ASSERT_FALSE(gifts.empty());
    for (std::size_t i = 0; i < gifts.size(); ++i) {
        const auto record = standin::mallGiftDetailRecord(gifts[i], i);
        const std::string code = record["deliverFeeIntegralDTO"]["provinceCode"];
        // Empty when the tree has no province with this code, so it is checked before use and the
        // code is printed.
        const auto row = tree.provinceRow(code);
        ASSERT_TRUE(row) << code;
        const std::string name = tree.provinceName(*row);
        // Counts how many entries across the lists equal the province's name. Exactly one is
        // right: none leaves the gift without a state, and two would put it in two states at once
        // or list it twice.
        int states = 0;
        for (const auto& list : record["provinces"])
            for (const auto& entry : list) states += entry == name;
        EXPECT_EQ(states, 1) << record["wareId"] << " " << name;
    }
}

}  // namespace
}  // namespace mall::frame
