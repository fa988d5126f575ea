// The gift detail screen against the stand-in mall server: the request cycle's answers as one
// table (alert, session values and both flags afterwards) and its departure rows, the page
// beans by login state, the refresh after a login or an order, the picture actions, the
// thumbnails near the strip's view holding pictures in both picture modes, the share button, one
// page after two answers, a late answer, every control, and the region reader.
#include "tests/mall/frame/MallFrameFixture.h"
#include "standin/MallService.h"

#include "mall/frame/base/MallAreaTree.h"
#include "mall/frame/protocol/MallInterfaceCatalogue.h"
#include "mall/frame/protocol/ROZavuHDUtil.h"
#include "mall/gift/GiftScreens.h"
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/RemoteImage.h"
#include "tests/support/StartFailures.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace mallframetest {
namespace {

using namespace mall::frame;
using mall::gift::ROZavuHDGiftDetialVC;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

const char* kDefaultText =
    "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。";

class GiftDetail : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        mall::gift::registerScreens();
        showMall();
    }
    void TearDown() override {
        screen.reset();
        core::UserDefaults::standard().removeObjectForKey("mallImageMode");
        server_->mall().setGiftPictureTrial("", 0);
        MallFrameFixture::TearDown();
        server_->releaseDelayed();  // stalled pictures end with their case
    }

    // Pushes the gift detail of the demo gift `wareId` and waits for its page request.
    void open(const std::string& wareId = "W0001", const std::string& name = "充电宝 1号") {
        screen = std::dynamic_pointer_cast<ROZavuHDGiftDetialVC>(
            shell::FeatureScreens::make("ROZavuHDGiftDetialVC"));
        ASSERT_TRUE(screen);
        screen->setGiftInfoDict(core::Value::dictionary({{"wareId", wareId}, {"wareName", name}}));
        navigation()->pushViewController(screen, true);
        ui::testing::finishAnimations();
        settle();
    }
    void settle() {
        ASSERT_TRUE(pump([&] { return screen->userAuthentication()->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
    }
    // The mall beans received since the last clear, oldest first.
    std::vector<Json> beans() const {
        std::vector<Json> out;
        for (const auto& r : server_->received()) {
            if (r.path != kMallEndpointPath) continue;
            out.push_back(Json::parse(standin::mallFormField(r.body, "paramdata").value_or(""), nullptr, false));
        }
        return out;
    }
    Strings names() const {
        Strings out;
        for (const auto& b : beans()) out.push_back(b.value("busicode", ""));
        return out;
    }
    static void confirmUser() {
        ROZavuHDUserAuthentication s;
        s.setIsAuthenticate(true);
        s.setUserPhoneNumber("13800138000");
        s.setUserProvince("11");
        s.setUserLevel("1");
    }
    size_t visiblePages() const {
        size_t n = 0;
        for (const auto& v : screen->detailView()->subviews())
            if (std::dynamic_pointer_cast<ui::ScrollView>(v) && !v->isHidden()) ++n;
        return n;
    }

    // The thumbnails that hold a picture (or a placeholder).
    std::vector<int> heldThumbnails() const {
        std::vector<int> out;
        for (int i = 0; i < int(screen->imageArray().size()); ++i) {
            auto thumb = std::dynamic_pointer_cast<ui::ImageView>(
                screen->myDetailImageScrollView()->viewWithTag(ROZavuHDGiftDetialVC::kThumbTag +
                                                               i));
            if (thumb && thumb->image()) out.push_back(i);
        }
        return out;
    }
    std::shared_ptr<ui::ImageView> thumbnail(int i) const {
        return std::dynamic_pointer_cast<ui::ImageView>(
            screen->myDetailImageScrollView()->viewWithTag(ROZavuHDGiftDetialVC::kThumbTag + i));
    }
    ui::ViewPtr thumbnailButton(int i) const {
        return screen->myDetailImageScrollView()->viewWithTag(
            ROZavuHDGiftDetialVC::kThumbButtonTag + i);
    }
    static std::vector<int> range(int first, int last) {
        std::vector<int> out;
        for (int i = first; i <= last; ++i) out.push_back(i);
        return out;
    }
    size_t timesAsked(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server_->received()) n += r.path == path;
        return n;
    }

    std::shared_ptr<ROZavuHDGiftDetialVC> screen;
};

// ---- The cycle ----

TEST_F(GiftDetail, DepartureRowsOfTheCycle) {
    struct Row {
        const char* name;
        bool loginBound, timeOut, pageFollows, forgets;
    } expected[] = {
        {"lpxqym", false, true, false, false}, {"hqyhxx", true, true, true, true},
        {"yfcx", false, false, false, false},  {"zjdh", true, true, false, false},
        {"tjsc", true, true, false, false},
    };
    ASSERT_EQ(std::size(mall::gift::kGiftDetailCycle), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const auto* row = mall::gift::giftDetailRow(e.name);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->loginBound, e.loginBound);
        EXPECT_EQ(row->timeOutBranch, e.timeOut);
        EXPECT_EQ(row->pageFollows, e.pageFollows);
        EXPECT_EQ(row->failureForgetsSession, e.forgets);
        // The row's access agrees with the interface catalogue.
        const auto* entry = findMallInterface(e.name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->access == MallAccess::LoginBound, e.loginBound);
        const auto h = mall::gift::handlingFor(*row);
        EXPECT_TRUE(h.clearsHandover);
        EXPECT_EQ(h.failureTag, 2018);
    }
    // "yfcx" has no time-out branch: "1619" is a plain failure alert and keeps the session.
    confirmUser();
    ROZavuHDUserAuthentication session;
    const MallAnswerHandler yfcx(mall::gift::handlingFor(*mall::gift::giftDetailRow("yfcx")));
    const auto outcome =
        yfcx.read(session, "yfcx", R"({"isSuccess":"0","retCode":"1619","msg":"x"})");
    EXPECT_EQ(outcome.alert.tag, 1001);
    EXPECT_TRUE(session.getIsAuthenticate());
}

TEST_F(GiftDetail, CatalogueAgreesWithTheServerInterfaces) {
    const std::pair<const char*, bool> interfaces[] = {
        {"lpxqym", false}, {"hqyhxx", true}, {"yfcx", false},  {"zjdh", true},
        {"tjsc", true},    {"sclb", true},   {"scsclp", true}, {"cxshdz", true},
        {"xgshdz", true},  {"scshdz", true}, {"tjshdz", true}, {"fsdxqrm", true},
        {"ddqr", true},    {"ddcx", true},   {"ddxq", true},   {"fskmjk", false}};
    for (const auto& [name, login] : interfaces) {
        SCOPED_TRACE(name);
        const auto* entry = findMallInterface(name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->access == MallAccess::LoginBound, login);
        EXPECT_EQ(isMallPublicInterface(name), !login);
    }
}

// After a login handed over to the page: "hqyhxx", then "lpxqym" whatever its outcome.
TEST_F(GiftDetail, UserInfoAnswersThenThePageAgain) {
    struct Case {
        const char* what;
        std::optional<std::string> body;
        std::optional<std::string> retCode, msg;
        bool hangUp;
        int alertTag;  // 0: none
        std::string alertText;
        bool confirmedAfter;
        std::string phoneAfter;
    } cases[] = {
        {"user record", R"({"isSuccess":"1","isLogin":"ok","retInfo":{"userScore":"3280",)"
                        R"("mobileProvince":"11","wareBrand":"0","userLevel":"2","userStatus":"0"}})",
         {}, {}, false, 0, "", true, "13800138000"},
        {"server does not know the user", R"({"isSuccess":"1","isLogin":"no"})", {}, {}, false,
         51, "您还未登录，请先登录后再查看！", false, ""},
        {"time-out", {}, "1619", "超时", false, 1500,
         "[1619]尊敬的用户，您已经超过10分钟未进行任何操作，为保证账号安全，建议您重新登录",
         false, ""},
        {"server message", {}, "1001", "系统繁忙", false, 1001, "系统繁忙", false, ""},
        {"other code", {}, "4242", "x", false, 1001, kDefaultText, false, ""},
        {"not JSON", "<html>oops</html>", {}, {}, false, 1001, kDefaultText, false, ""},
        {"no answer", {}, {}, {}, true, 2018, kDefaultText, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->mall().clearOverrides();
        open();
        standin::MallOverride o;
        o.body = c.body;
        o.retCode = c.retCode;
        o.msg = c.msg;
        o.closeConnection = c.hangUp;
        server_->mall().setOverride("hqyhxx", o);
        server_->clearReceived();
        screen->enterCertain(core::Value(core::Dictionary{{"userPhoneNumber", "13800138000"}}));
        EXPECT_EQ(screen->busiCode(), "hqyhxx");
        EXPECT_FALSE(screen->scrollView()->superview());  // the page is taken away
        settle();
        // (A connection closed without answer may be tried once more by the HTTP client.)
        Strings sent = names();
        sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
        EXPECT_EQ(sent, (Strings{"hqyhxx", "lpxqym"}));
        const Json page = beans().back();
        EXPECT_EQ(page.value("wareId", ""), "W0001");
        EXPECT_EQ(page["switchPara"], 3);
        EXPECT_FALSE(page.contains("userLevel"));
        if (!c.hangUp) {
            EXPECT_EQ(page.value("mobilePhone", "?"), c.phoneAfter);
            EXPECT_EQ(page.value("mobileProvince", "?"), c.confirmedAfter ? "11" : "");
        }
        const auto alert = ui::testing::topAlert();
        if (c.alertTag) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->tag(), c.alertTag);
            EXPECT_EQ(alert->message(), c.alertText);
        } else {
            EXPECT_FALSE(alert);
        }
        ROZavuHDUserAuthentication s;
        EXPECT_EQ(s.getIsAuthenticate(), c.confirmedAfter);
        EXPECT_FALSE(s.getIsLoginOK());
        EXPECT_EQ(s.getUserPhoneNumber(), c.phoneAfter);
        EXPECT_EQ(s.getUserLevel(), c.confirmedAfter ? "2" : "");
        // The page is back, and the busy indicator is closed as often as it was shown.
        EXPECT_TRUE(screen->scrollView()->superview());
        EXPECT_EQ(loadingShown, loadingClosed);
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        ROZavuHDUserAuthentication::resetForTesting();
    }
}

TEST_F(GiftDetail, PageAnswerFailuresLeaveTheSession) {
    struct Case {
        const char* what;
        std::optional<std::string> retCode, body;
        bool hangUp;
        int tag;
        std::string text;
    } cases[] = {
        {"time-out",
         "1619",
         {},
         false,
         1500,
         "[1619]尊敬的用户，您已经超过10分钟未进行任何操作，为保证账号安全，建议您重新登录"},
        {"not JSON", {}, "not json", false, 1001, kDefaultText},
        {"no answer", {}, {}, true, 2018, kDefaultText},
        // A broken gift is refused, not shown as a page.
        {"no gift", {}, R"({"isSuccess":"1","retInfo":null})", false, 1001, kDefaultText},
        {"a gift without its name",
         {},
         R"({"isSuccess":"1","retInfo":{"wareId":"W0001"}})",
         false,
         1001,
         kDefaultText},
        {"a number as the gift's name",
         {},
         R"({"isSuccess":"1","retInfo":{"wareId":"W0001","wareName":123456789}})",
         false,
         1001,
         kDefaultText},
        {"100,000 pictures",
         {},
         [] {
             std::string pictures;
             for (int i = 0; i < 100000; ++i)
                 pictures += std::string(i ? "," : "") + R"({"fileName":"p.jpg"})";
             return R"({"isSuccess":"1","retInfo":{"wareId":"W0001","wareName":"礼品",)"
                    R"("wareImages":[)" +
                    pictures + "]}}";
         }(),
         false,
         1001,
         kDefaultText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        confirmUser();
        ROZavuHDUserAuthentication s;
        s.setIsLoginOK(true);
        standin::MallOverride o;
        o.retCode = c.retCode;
        o.body = c.body;
        o.closeConnection = c.hangUp;
        server_->mall().setOverride("lpxqym", o);
        open();
        auto alert = ui::testing::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->tag(), c.tag);
        EXPECT_EQ(alert->message(), c.text);
        EXPECT_FALSE(screen->scrollView());  // no page
        EXPECT_TRUE(s.getIsAuthenticate());
        EXPECT_EQ(s.getUserPhoneNumber(), "13800138000");
        EXPECT_FALSE(s.getIsLoginOK());
        EXPECT_EQ(loadingShown, loadingClosed);
        if (c.tag == 1500) {
            int switched = 0;
            auto token = core::NotificationCenter::defaultCenter().addObserver(
                "switchUser", nullptr, [&](const core::Notification&) { ++switched; });
            ui::testing::answerAlert(0);
            EXPECT_EQ(switched, 1);
            EXPECT_FALSE(s.getIsAuthenticate());
            token = {};
        }
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        server_->mall().clearOverrides();
    }
}

// The mall's client made when no thread can be made for its worker: the page request ends in
// the failure alert of a request that got no answer; once threads can be made again, the next
// page goes out on the same client.
TEST_F(GiftDetail, ClientWithNoThreadEndsThePageInTheFailureAlert) {
    for (const auto& c : testsupport::kStartFailures) {
        SCOPED_TRACE(c.name);
        server_->clearReceived();
        ROZavuHDUserAuthentication::setClientAsideForTesting();
        core::background::failNextRunsForTesting(1000000, c.how);
        open();
        core::background::failNextRunsForTesting(0);
        auto alert = ui::testing::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->tag(), 2018);
        EXPECT_EQ(alert->message(), kDefaultText);
        EXPECT_FALSE(screen->scrollView());  // no page
        EXPECT_EQ(loadingShown, loadingClosed);
        EXPECT_TRUE(names().empty());
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();

        open();
        EXPECT_FALSE(ui::testing::topAlert());
        EXPECT_TRUE(screen->scrollView());
        EXPECT_EQ(names(), Strings{"lpxqym"});
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

// ---- Page beans ----

TEST_F(GiftDetail, PageBeanByLoginState) {
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "guest");
        ROZavuHDUserAuthentication::resetForTesting();
        if (confirmed) confirmUser();
        server_->clearReceived();
        open();
        ASSERT_EQ(names(), (Strings{"lpxqym"}));
        const Json bean = beans().front();
        EXPECT_EQ(mallBeanProblem(bean), "");
        EXPECT_TRUE(bean["wareId"].is_string());
        EXPECT_TRUE(bean["switchPara"].is_number_integer());
        EXPECT_EQ(bean["switchPara"], 3);
        EXPECT_EQ(bean.value("userLevel", "?"), confirmed ? "1" : "");
        EXPECT_EQ(bean.contains("mobilePhone"), confirmed);
        EXPECT_EQ(bean.contains("mobileProvince"), confirmed);
        if (confirmed) {
            EXPECT_EQ(bean.value("mobilePhone", ""), "13800138000");
            EXPECT_EQ(bean.value("mobileProvince", ""), "11");
        }
        EXPECT_EQ(screen->titleLabel()->text(), "充电宝 1号");
        ASSERT_TRUE(screen->scrollView());
        EXPECT_EQ(screen->giftDetailInfoDict().value("wareName", ""), "充电宝 1号");
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

TEST_F(GiftDetail, OrderReturnRefreshesThroughUserInfo) {
    confirmUser();
    open();
    server_->clearReceived();
    core::NotificationCenter::defaultCenter().post("rozavuorderBack");
    EXPECT_FALSE(screen->scrollView()->superview());
    settle();
    EXPECT_EQ(names(), (Strings{"hqyhxx", "lpxqym"}));
    EXPECT_EQ(visiblePages(), 1u);
    EXPECT_EQ(loadingShown, loadingClosed);
}

// Without any login the user request cannot go out: the login prompt, and the page again.
TEST_F(GiftDetail, OrderReturnWithoutLoginBringsThePageBack) {
    open();
    server_->clearReceived();
    core::NotificationCenter::defaultCenter().post("rozavuorderBack");
    settle();
    EXPECT_EQ(names(), (Strings{"lpxqym"}));
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 51);
    EXPECT_EQ(visiblePages(), 1u);
    EXPECT_EQ(loadingShown, loadingClosed);
}

// A request sent again replaces the earlier one: the earlier answer only clears the hand-over.
TEST_F(GiftDetail, AnswerToASupersededRequestIsDropped) {
    confirmUser();
    open();
    standin::MallOverride slow;
    slow.delay = std::chrono::milliseconds(200);
    server_->mall().setOverride("hqyhxx", slow);
    server_->clearReceived();
    core::NotificationCenter::defaultCenter().post("rozavuorderBack");
    core::NotificationCenter::defaultCenter().post("rozavuorderBack");
    EXPECT_EQ(screen->userAuthentication()->outstandingCount(), 2u);
    settle();
    EXPECT_EQ(names(), (Strings{"hqyhxx", "hqyhxx", "lpxqym"}));
    EXPECT_EQ(visiblePages(), 1u);
    EXPECT_EQ(loadingShown, loadingClosed);
}

TEST_F(GiftDetail, TwoPageAnswersLeaveOnePage) {
    open();
    screen->enterCertain(core::Value(core::Dictionary{{"userPhoneNumber", "13800138000"}}));
    settle();
    core::NotificationCenter::defaultCenter().post("rozavuorderBack");
    settle();
    EXPECT_EQ(visiblePages(), 1u);
}

// ---- Pictures ----

TEST_F(GiftDetail, PictureAddressesAndThumbnailFrames) {
    struct Case {
        const char* wareId;
        std::vector<double> xs;
    } cases[] = {{"W0001", {82}}, {"W0002", {7, 82, 157}}, {"W0003", {0, 75, 150, 225}},
                 {"W0004", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wareId);
        open(c.wareId, "礼品");
        ASSERT_EQ(screen->imageArray().size(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i) {
            auto thumb = screen->myDetailImageScrollView()->viewWithTag(1000 + int(i));
            ASSERT_TRUE(thumb);
            EXPECT_EQ(thumb->frame().x(), c.xs[i]);
            EXPECT_TRUE(screen->myDetailImageScrollView()->viewWithTag(100 + int(i)));
            EXPECT_NE(screen->imageArray()[i].find("/pic/ware/ware"), std::string::npos);
            EXPECT_NE(screen->imageArray()[i].find("_110.jpg"), std::string::npos);
            EXPECT_NE(screen->imageDetailArray()[i].find("_240.jpg"), std::string::npos);
        }
        EXPECT_TRUE(screen->myDetailImageView()->viewWithTag(10000));
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
    // A file name with characters outside a path segment is percent-encoded.
    EXPECT_NE(ROZavuHDGiftDetialVC::pictureURL("礼 品#1.jpg", "_240").find(
                  "/pic/ware/%E7%A4%BC%20%E5%93%81%231_240.jpg"),
              std::string::npos);
}

TEST_F(GiftDetail, ThumbnailPutsItsPictureOnTheMainPicture) {
    open("W0003", "四张图");
    for (int i : {2, 0, 3}) {
        auto button = screen->myDetailImageScrollView()->viewWithTag(100 + i);
        ASSERT_TRUE(button);
        ASSERT_TRUE(ui::testing::tap(button));
        EXPECT_TRUE(screen->myDetailImageView()->viewWithTag(10000 + i));
    }
    // The newest button lies on top and opens the pager at its picture.
    EXPECT_EQ(screen->myDetailImageView()->subviews().back()->tag(), 10003);
}

TEST_F(GiftDetail, HoldLoadsWhateverThePictureSetting) {
    core::UserDefaults::standard().setInteger("mallImageMode", 0);
    // Pictures no other case asks for: a download an earlier case cancelled may still reach
    // the server during this one, so only these names are counted there.
    server_->mall().setGiftPictureTrial("hold", 3);
    auto& cache = net::ImageCache::shared();
    auto downloads = [&] { return cache.runningDownloads() + cache.heldFetches(); };
    auto pictureGets = [&] {
        Strings out;
        for (const auto& r : server_->received())
            if (r.path.rfind("/pic/ware/hold-", 0) == 0) out.push_back(r.path);
        return out;
    };
    open("W0002", "三张图");
    auto thumbButton = screen->myDetailImageScrollView()->viewWithTag(101);
    ASSERT_TRUE(thumbButton);
    // The cache is read off the main thread; the holds come when it is found not to hold them.
    ASSERT_TRUE(pump([&] {
        auto main = screen->myDetailImageView()->viewWithTag(10000);
        return !thumbButton->holdRecognizers().empty() && main && !main->holdRecognizers().empty();
    }));
    EXPECT_TRUE(pictureGets().empty());  // nothing downloaded without a hold
    ASSERT_EQ(thumbButton->holdRecognizers().size(), 1u);
    EXPECT_EQ(thumbButton->holdRecognizers()[0].minimumSeconds, 1.0);
    // One hold on the main picture, however many thumbnails wait for theirs.
    ASSERT_TRUE(screen->myDetailImageView()->viewWithTag(10000));
    EXPECT_EQ(screen->myDetailImageView()->viewWithTag(10000)->holdRecognizers().size(), 1u);
    // The thumbnail's hold downloads its own picture, and only that one.
    thumbButton->holdRecognizers()[0].action(*thumbButton);
    EXPECT_EQ(downloads(), 1u);
    ASSERT_TRUE(pump([&] { return !pictureGets().empty(); }));
    EXPECT_EQ(pictureGets(), Strings{"/pic/ware/hold-0001_110.jpg"});
    // The main picture's hold, after its thumbnail put picture 1 on it: the large picture
    // and the thumbnail again.
    ASSERT_TRUE(ui::testing::tap(thumbButton));
    auto mainButton = screen->myDetailImageView()->viewWithTag(10001);
    ASSERT_TRUE(mainButton);
    ASSERT_TRUE(pump([&] { return !mainButton->holdRecognizers().empty(); }));
    mainButton->holdRecognizers()[0].action(*mainButton);
    ASSERT_TRUE(pump([&] {
        const auto g = pictureGets();
        return std::find(g.begin(), g.end(), "/pic/ware/hold-0001_240.jpg") != g.end();
    }));
}

TEST_F(GiftDetail, ThumbnailsHoldAndAskForTheirPicturesOnlyNearTheStripsView) {
    // 900 pictures that never come: each thumbnail near view keeps its download running.
    server_->mall().setGiftPictureTrial("stall", 900);
    open("W0001", "九百张图");
    ASSERT_EQ(screen->imageArray().size(), 900u);
    auto& cache = net::ImageCache::shared();
    auto asked = [&] { return cache.runningDownloads() + cache.heldFetches(); };
    auto strip = screen->myDetailImageScrollView();
    EXPECT_EQ(strip->contentSize().width, 75.0 * 900);
    // The strip shows 240 points; the thumbnails within one more width on either side hold.
    struct Step {
        double offset;
        std::vector<int> near;
    } steps[] = {
        {0, range(0, 6)}, {33750, range(446, 456)}, {75 * 895, range(891, 899)}, {0, range(0, 6)}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offset);
        strip->setContentOffset(ui::Point(step.offset, 0));
        EXPECT_EQ(heldThumbnails(), step.near);
        // The thumbnails near view and the main picture are asked for, no others.
        EXPECT_EQ(asked(), step.near.size() + 1);
        // Thumbnail 0's first request reaches the stand-in before the strip moves on: a
        // download given back before its request left is never seen there.
        if (&step == &steps[0]) {
            ASSERT_TRUE(pump([&] { return timesAsked("/pic/ware/stall-0000_110.jpg") == 1; }));
        }
    }
    // Thumbnail 0 came near a second time and asked again.
    ASSERT_TRUE(pump([&] { return timesAsked("/pic/ware/stall-0000_110.jpg") == 2; }));
    EXPECT_EQ(timesAsked("/pic/ware/stall-0100_110.jpg"), 0u);
    // A second page answer (the refresh after an order) gives the first page's pictures back.
    core::NotificationCenter::defaultCenter().post("rozavuorderBack");
    settle();
    EXPECT_EQ(heldThumbnails(), range(0, 6));
    EXPECT_EQ(asked(), 8u);
}

TEST_F(GiftDetail, ThumbnailsWithPicturesOffReadTheCachedOnesOffTheMainThread) {
    core::UserDefaults::standard().setInteger("mallImageMode", 0);
    server_->mall().setGiftPictureTrial("ware", 30);
    open("W0001", "三十张图");
    ASSERT_EQ(screen->imageArray().size(), 30u);
    // Thumbnails 0-2 and 15 cached from an earlier visit, 300 x 300 each; the page again.
    const auto png = ui::Image::filled({300, 300}, ui::Color(0.6, 0.4, 0.2, 1))->encodePng();
    ASSERT_TRUE(png);
    for (int i : {0, 1, 2, 15})
        ASSERT_TRUE(net::ImageCache::shared().store(screen->imageArray()[size_t(i)],
                                                    std::string(png->begin(), png->end())));
    server_->clearReceived();
    const auto decodesOnMain = ui::Image::downloadedDecodesOnMainThread();
    core::NotificationCenter::defaultCenter().post("rozavuorderBack");
    settle();
    auto pictureShown = [&](int i) {
        return thumbnail(i)->image() && thumbnail(i)->image()->name().empty();
    };
    struct Step {
        double offset;
        std::vector<int> cached, uncached;
    } steps[] = {{0, {0, 1, 2}, range(3, 6)}, {900, {15}, {8, 9, 10, 18}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offset);
        screen->myDetailImageScrollView()->setContentOffset(ui::Point(step.offset, 0));
        for (int i : step.cached) {
            ASSERT_TRUE(pump([&] { return pictureShown(i); })) << i;
            EXPECT_EQ(thumbnail(i)->image()->pixelWidth(), 70);  // the thumbnail's size
            EXPECT_TRUE(thumbnailButton(i)->holdRecognizers().empty());
        }
        // A thumbnail not cached shows the hold-to-load picture and takes a hold.
        for (int i : step.uncached) {
            ASSERT_TRUE(pump([&] { return !thumbnailButton(i)->holdRecognizers().empty(); })) << i;
            EXPECT_EQ(thumbnail(i)->image()->name(), "rozavu_no_image_button_detail.png");
        }
    }
    // Those scrolled far gave their pictures back.
    EXPECT_EQ(heldThumbnails(), range(8, 18));
    // The last thumbnail is not cached: the main picture waits for a hold.
    auto main = screen->myDetailImageView()->viewWithTag(ROZavuHDGiftDetialVC::kMainButtonTag);
    ASSERT_TRUE(pump([&] { return !main->holdRecognizers().empty(); }));
    EXPECT_EQ(screen->myDetailImageView()->image()->name(), "rozavu_no_image_button_detail.png");
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), decodesOnMain);
    for (const auto& r : server_->received()) EXPECT_NE(r.path.rfind("/pic/", 0), 0u) << r.path;
}

// ---- Share button, controls, leaving ----

TEST_F(GiftDetail, ShareButtonOnAppearAndDisappear) {
    open();
    ASSERT_TRUE(screen->shareButton());
    EXPECT_FALSE(screen->shareButton()->isHidden());
    screen->shareButton()->setHidden(true);  // a page that hid it
    ASSERT_TRUE(ui::testing::tap(screen->myDetailImageView()->viewWithTag(10000)));
    ui::testing::finishAnimations();
    EXPECT_NE(navigation()->topViewController(), screen);
    EXPECT_TRUE(screen->shareButton()->isHidden());
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    EXPECT_EQ(navigation()->topViewController(), screen);
    EXPECT_FALSE(screen->shareButton()->isHidden());
}

// The share button comes with the page: none while the page request is out, one once the page
// is built, and none after a failed page request (nothing to share).
TEST_F(GiftDetail, ShareButtonOnlyWithABuiltPage) {
    auto shown = [&] {
        const auto b = screen->shareButton();
        return b && b->superview() && !b->isHidden();
    };
    // The page answer is held until the test lets it go.
    standin::MallOverride slow;
    slow.delay = std::chrono::seconds(60);
    server_->mall().setOverride("lpxqym", slow);
    screen = std::dynamic_pointer_cast<ROZavuHDGiftDetialVC>(
        shell::FeatureScreens::make("ROZavuHDGiftDetialVC"));
    ASSERT_TRUE(screen);
    screen->setGiftInfoDict(
        core::Value::dictionary({{"wareId", "W0001"}, {"wareName", "充电宝 1号"}}));
    navigation()->pushViewController(screen, true);
    ui::testing::finishAnimations();  // appeared, the page request still out
    ASSERT_EQ(screen->userAuthentication()->outstandingCount(), 1u);
    EXPECT_FALSE(shown());
    ASSERT_TRUE(pump([&] {
        server_->releaseDelayed();
        return screen->userAuthentication()->outstandingCount() == 0;
    }));
    ui::testing::finishAnimations();
    EXPECT_TRUE(shown());
    server_->mall().clearOverrides();
    navigation()->popToRootViewController(false);
    ui::testing::finishAnimations();

    // An unknown gift: the page request fails, no page and no share button, also after the
    // screen appears again.
    open("W9999", "无此礼品");
    ASSERT_TRUE(ui::testing::topAlert());
    EXPECT_EQ(ui::testing::topAlert()->tag(), 1001);
    ui::testing::answerAlert(0);
    EXPECT_EQ(visiblePages(), 0u);
    EXPECT_FALSE(shown());
    screen->viewWillAppear(false);
    screen->viewDidAppear(false);
    EXPECT_FALSE(shown());
}

// A public answer that carries the user's record confirms the session with it, as a
// login-bound one does: the page request of a guest takes "userInfo".
TEST_F(GiftDetail, PageAnswerTakesTheUserInfo) {
    ROZavuHDUserAuthentication::resetForTesting();
    standin::MallOverride withUser;
    withUser.body = Json{{"isSuccess", "1"},
                         {"isHasUserInfo", "1"},
                         {"userInfo",
                          {{"userScore", "4321"},
                           {"mobileProvince", "44"},
                           {"wareBrand", "1"},
                           {"userLevel", "2"},
                           {"userStatus", "0"}}},
                         {"retInfo", {{"wareId", "W0001"}, {"wareName", "充电宝 1号"}}}}
                        .dump();
    server_->mall().setOverride("lpxqym", withUser);
    open();
    server_->mall().clearOverrides();
    EXPECT_EQ(names(), (Strings{"lpxqym"}));
    EXPECT_FALSE(beans().front().contains("mobilePhone"));  // sent as a guest
    ROZavuHDUserAuthentication s;
    EXPECT_TRUE(s.getIsAuthenticate());
    EXPECT_EQ(s.getUserValue(), "4321");
    EXPECT_EQ(s.getUserProvince(), "44");
    EXPECT_EQ(s.getUserBrand(), "1");
    EXPECT_EQ(s.getUserLevel(), "2");
    EXPECT_EQ(s.getUserStatus(), "0");
}

TEST_F(GiftDetail, EveryControl) {
    struct Case {
        const char* control;
        std::function<ui::ViewPtr(ROZavuHDGiftDetialVC&)> find;
        std::function<void(ROZavuHDGiftDetialVC&)> check;
    } cases[] = {
        {"share button", [](ROZavuHDGiftDetialVC& s) -> ui::ViewPtr { return s.shareButton(); },
         [this](ROZavuHDGiftDetialVC& s) {
             // The panel opens once the share picture has been fetched.
             ASSERT_TRUE(pump([&] { return !s.sharePending(); }));
             const auto text = dataflow::CommonClass::getLocCommonDict().get("shareContent");
             EXPECT_NE(text.toString().find("充电宝 1号,200积分"), std::string::npos);
             EXPECT_NE(text.toString().find("/ware/W0001.html"), std::string::npos);
         }},
        {"thumbnail button 100",
         [](ROZavuHDGiftDetialVC& s) { return s.myDetailImageScrollView()->viewWithTag(100); },
         [](ROZavuHDGiftDetialVC& s) { EXPECT_EQ(s.myDetailImageView()->subviews().size(), 2u); }},
        {"main picture button 10000",
         [](ROZavuHDGiftDetialVC& s) { return s.myDetailImageView()->viewWithTag(10000); },
         [this](ROZavuHDGiftDetialVC& s) {
             EXPECT_NE(navigation()->topViewController().get(), &s);
             EXPECT_STREQ(navigation()->topViewController()->className(),
                          "ROZavuHDGiftDetailPictureVC");
         }},
        {"back button",
         [](ROZavuHDGiftDetialVC& s) -> ui::ViewPtr { return s.backButton(); },
         [this](ROZavuHDGiftDetialVC& s) {
             EXPECT_NE(navigation()->topViewController().get(), &s);
             EXPECT_EQ(navigation()->viewControllers().size(), 1u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        open();
        auto control = c.find(*screen);
        ASSERT_TRUE(control);
        ASSERT_TRUE(ui::testing::tap(control));
        ui::testing::finishAnimations();
        c.check(*screen);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
}

// The record of a large page answer goes with the page, freed off the main thread: a record of
// megabytes took seconds of one main-loop turn to free. The worker here is done before the
// hand-over returns, the timing in which a reference kept by the caller freed it there.
TEST_F(GiftDetail, ClosingThePageFreesALargeRecordOffTheMainThread) {
    std::size_t mainThreadStarts =
        0;  // works started on the main thread (reads come from there too)
    ROZavuHDUserAuthentication::setWorkerStartForTesting([&](std::function<void()> work) {
        mainThreadStarts += core::RunLoop::isMainThread();
        std::thread(std::move(work)).join();
    });
    std::atomic<int> freedOnMain{0}, freedElsewhere{0};  // trees handed aside
    ROZavuHDUserAuthentication::setTreeFreedForTesting(
        [&] { ++(core::RunLoop::isMainThread() ? freedOnMain : freedElsewhere); });
    standin::MallOverride large;
    Json extra = Json::array();
    for (int i = 0; i < 20000; ++i) extra.push_back({{"k", i}});
    large.body =
        Json{{"isSuccess", "1"},
             {"retInfo", {{"wareId", "W0001"}, {"wareName", "充电宝 1号"}, {"extra", extra}}}}
            .dump();
    ASSERT_GE(large.body->size(), kMallTreeReleasedAsideBytes);
    server_->mall().setOverride("lpxqym", large);
    open();
    server_->mall().clearOverrides();
    std::weak_ptr<Json> record = screen->sharedGiftDetail();
    ASSERT_EQ(record.lock()->at("extra").size(), 20000u);
    const std::size_t before = mainThreadStarts;
    const int freedBefore = freedElsewhere.load();
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    screen.reset();
    EXPECT_TRUE(record.expired());
    EXPECT_EQ(mainThreadStarts, before + 1);  // the record's release
    EXPECT_EQ(freedElsewhere.load(), freedBefore + 1);
    EXPECT_EQ(freedOnMain.load(), 0);
    ROZavuHDUserAuthentication::resetForTesting();  // the seams hold this test's locals
}

TEST_F(GiftDetail, AnswerAfterTheScreenLeftReachesNothing) {
    // The page answer is held until the test lets it go.
    standin::MallOverride slow;
    slow.delay = std::chrono::seconds(60);
    server_->mall().setOverride("lpxqym", slow);
    auto gift = std::dynamic_pointer_cast<ROZavuHDGiftDetialVC>(
        shell::FeatureScreens::make("ROZavuHDGiftDetialVC"));
    gift->setGiftInfoDict(core::Value::dictionary({{"wareId", "W0001"}, {"wareName", "充电宝 1号"}}));
    navigation()->pushViewController(gift, false);
    ui::testing::finishAnimations();
    ASSERT_EQ(gift->userAuthentication()->outstandingCount(), 1u);
    std::weak_ptr<ROZavuHDGiftDetialVC> weak = gift;
    gift.reset();
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    EXPECT_TRUE(weak.expired());
    core::RunLoop::main().runUntil([] { return false; }, 600ms);
    EXPECT_FALSE(ui::testing::topAlert());
    EXPECT_EQ(loadingShown, loadingClosed);
}

// ---- Region reader ----

TEST(MallAreaTreeFiles, BothFilesAndTheirCountyKeys) {
    core::RunLoop::main();
    for (auto file : {MallAreaTree::File::Short, MallAreaTree::File::Full}) {
        SCOPED_TRACE(MallAreaTree::fileName(file));
        const auto tree = MallAreaTree::read(file);
        ASSERT_FALSE(tree.empty());
        const auto rows = tree.preselect("44", "4401", "440106");
        EXPECT_EQ(tree.provinceName(rows.row1), "广东");
        EXPECT_EQ(tree.cityName(rows.row1, rows.row2), "广州市");
        EXPECT_EQ(tree.countyName(rows.row1, rows.row2, rows.row3), "天河区");
        EXPECT_EQ(tree.countyCode(rows.row1, rows.row2, rows.row3), "440106");
        // Every province has a city and every city a county.
        for (int p = 0; p < int(tree.provinces().size()); ++p)
            for (int c = 0; c < int(tree.cities(p).size()); ++c)
                EXPECT_FALSE(tree.counties(p, c).empty());
    }
}

TEST(MallAreaTreeFiles, MissingCodesAndShortLists) {
    const core::Value root = core::Value::array({
        core::Value::dictionary(
            {{"provinceCode", "11"},
             {"provinceName", "北京"},
             {"cityList", core::Value::array({core::Value::dictionary(
                              {{"cityCode", "1101"},
                               {"cityName", "北京市"},
                               {"countyList", core::Value::array({core::Value::dictionary(
                                                  {{"countryCode", "110101"},
                                                   {"countryName", "东城区"}})})}})})}}),
        core::Value::dictionary(
            {{"provinceCode", "44"},
             {"provinceName", "广东"},
             {"cityList",
              core::Value::array(
                  {core::Value::dictionary({{"cityCode", "4401"}, {"cityName", "广州市"}}),
                   core::Value::dictionary(
                       {{"cityCode", "4403"},
                        {"cityName", "深圳市"},
                        {"countyList",
                         core::Value::array(
                             {core::Value::dictionary({{"countryCode", "440303"}}),
                              core::Value::dictionary({{"countryCode", "440304"},
                                                       {"countryName", "福田区"}})})}})})}}),
    });
    const MallAreaTree tree(root, MallAreaTree::File::Short);
    // Codes found and not found: a missing code keeps the previous row.
    struct Case {
        const char *p, *c, *k;
        MallAreaRows previous, expected;
    } cases[] = {
        {"44", "4403", "440304", {}, {1, 1, 1}},
        {"99", "1101", "110101", {}, {0, 0, 0}},
        {"44", "9999", "440304", {0, 1, 0}, {1, 1, 1}},
        {"44", "4403", "000000", {0, 0, 1}, {1, 1, 1}},
        {"", "", "", {1, 1, 0}, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.p) + "/" + c.c + "/" + c.k);
        EXPECT_EQ(tree.preselect(c.p, c.c, c.k, c.previous), c.expected);
    }
    // Indices past a shorter list read nothing.
    EXPECT_EQ(tree.cityName(0, 1), "");            // Beijing has one city
    EXPECT_TRUE(tree.counties(1, 0).empty());      // a city without its county list
    EXPECT_EQ(tree.countyName(1, 1, 0), "");       // a county without a name
    EXPECT_EQ(tree.countyName(0, 0, 5), "");
    EXPECT_EQ(tree.provinceName(-1), "");
    EXPECT_EQ(tree.provinceName(2), "");
    EXPECT_TRUE(tree.cities(7).empty());
    // The full file's county key is not read from the short one's shape.
    const MallAreaTree full(root, MallAreaTree::File::Full);
    EXPECT_TRUE(full.counties(0, 0).empty());
    EXPECT_FALSE(MallAreaTree(core::Value(), MallAreaTree::File::Short).provinces().size());
}

}  // namespace
}  // namespace mallframetest
