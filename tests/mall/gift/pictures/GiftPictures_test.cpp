// The gift pictures pager (offset, indicator, paging, tap-to-load, only the pages near view
// holding pictures in both picture modes), the small picture strip, the parameters page (bean, web
// view, busy pop-up, alerts, address rule) and the favourites list (beans, paging, failures, rows,
// pictures, edit mode and deletion, every control) against the stand-in mall server.
#include "tests/mall/frame/MallFrameFixture.h"
#include "standin/MallService.h"

#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/frame/protocol/MallAnswerReader.h"
#include "mall/frame/protocol/ROZavuHDUtil.h"
#include "mall/gift/GiftScreens.h"
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "mall/gift/pictures/ROZavuHDCollectGift.h"
#include "mall/gift/pictures/ROZavuHDGiftDetailPictureVC.h"
#include "mall/gift/pictures/ROZavuHDGiftDetailWebViewVC.h"
#include "mall/gift/pictures/ROZavuHDMyDetailImageScrollView.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/WebViewRecordingEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace mallframetest {
namespace {

using namespace mall::frame;
using mall::gift::ROZavuHDCollectGift;
using mall::gift::ROZavuHDGiftDetailPictureVC;
using mall::gift::ROZavuHDGiftDetailWebViewVC;
using Json = nlohmann::json;

// The message expected where the server's answer gives no usable text of its own: a closed
// connection, a status outside 2xx or a success that is refused for its shape.
const char* kDefaultText =
    "尊敬的用户，由于系统或者网络原因，当前操作暂不可用，对您造成的不便敬请谅解。";

class GiftPictures : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        mall::gift::registerScreens();
        showMall();
    }
    void TearDown() override {
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        // The cases that call picturesOff leave the value in the standard defaults, from where the
        // next case would read it.
        core::UserDefaults::standard().removeObjectForKey("mallImageMode");
        MallFrameFixture::TearDown();
        // Answers a case held (stalled pictures, delayed mall answers) end with it.
        server_->releaseDelayed();
    }
    // Holds the answers to `name` until `releaseAnswers` (a case that reads the state before
    // the answer must not race it: the answer of a kept-alive connection can come before a
    // push has ended).
    void holdAnswers(const std::string& name) {
        // The delay is far longer than a case should take, so in practice the answer comes through
        // releaseDelayed, here or in TearDown.
        standin::MallOverride held;
        held.delay = 60s;
        server_->mall().setOverride(name, held);
    }
    // Releases on each pass of the pump, not once, so that a request reaching the server after the
    // first release is let go as well. The given condition says when the wait is over.
    void releaseAnswers(const std::function<bool()>& done) {
        ASSERT_TRUE(pump([&] {
            server_->releaseDelayed();
            return done();
        }));
    }
    void picturesOff() { core::UserDefaults::standard().setInteger("mallImageMode", 0); }
    // Makes the screen and casts it, but does not put it on the navigation stack; show does that.
    // The data can thus be set in between, before the view is built. A class name that gives
    // another type records a failure and returns null.
    template <class S>
    std::shared_ptr<S> push(const char* cls) {
        auto s = std::dynamic_pointer_cast<S>(shell::FeatureScreens::make(cls));
        EXPECT_TRUE(s) << cls;
        return s;
    }
    // Ends the push animation but does not wait for answers, so a case can look at the page while
    // its request is still held.
    void show(const ui::ViewController::Ptr& s) {
        navigation()->pushViewController(s, true);
        ui::testing::finishAnimations();
    }
    std::vector<std::string> picturePaths() const {
        std::vector<std::string> out;
        // A result of 0 from rfind with start 0 means that the path begins with the picture
        // folder. The paths are returned in the order in which the server lists them, with repeats
        // kept.
        for (const auto& r : server_->received())
            if (r.path.rfind("/pic/ware/", 0) == 0) out.push_back(r.path);
        return out;
    }
    std::vector<Json> beans(const std::string& name) const {
        std::vector<Json> out;
        for (const auto& r : server_->received()) {
            if (r.path != kMallEndpointPath) continue;
            auto bean = Json::parse(standin::mallFormField(r.body, "paramdata").value_or(""), nullptr, false);
            if (bean.is_object() && bean.value("busicode", "") == name) out.push_back(bean);
        }
        return out;
    }
    static Json files(int n) {
        Json a = Json::array();
        // The names run from ware01.jpg, so index 1 is ware02.jpg. The fixed zero gives two-digit
        // names for up to nine files.
        for (int i = 0; i < n; ++i) a.push_back({{"fileName", "ware0" + std::to_string(i + 1) + ".jpg"}});
        return a;
    }
    // "<kind>-0000.jpg" and on, as the stand-in's picture trials name them ("stall-" pictures
    // are never answered).
    static Json trial(const std::string& kind, int n) {
        Json a = Json::array();
        for (int i = 0; i < n; ++i) {
            char name[64];
            // The number is the page index itself, counted from zero: entry 10 of kind "stall" is
            // stall-0010.jpg.
            std::snprintf(name, sizeof name, "%s-%04d.jpg", kind.c_str(), i);
            a.push_back({{"fileName", name}});
        }
        return a;
    }
    // The pages whose tiles hold a picture (or its placeholder).
    static std::vector<int> heldPages(const ROZavuHDGiftDetailPictureVC& pager) {
        // The pages come out in ascending order, which lets the result be compared directly with a
        // list such as 9, 10, 11.
        std::vector<int> out;
        for (size_t i = 0; i < pager.tiles().size(); ++i)
            if (pager.tiles()[i]->image()) out.push_back(int(i));
        return out;
    }
    // Picture loads asked for and not ended: downloads running or waiting for their turn.
    static size_t picturesAsked() {
        // Both numbers are needed, as the cache may hold a fetch back until another has ended. The
        // cache is shared by the whole process, so the sum is exact only if no other screen is
        // loading pictures.
        auto& cache = net::ImageCache::shared();
        return cache.runningDownloads() + cache.heldFetches();
    }
    size_t timesAsked(const std::string& path) const {
        const auto all = picturePaths();
        return size_t(std::count(all.begin(), all.end(), path));
    }
    static void turnTo(ROZavuHDGiftDetailPictureVC& pager, int page) {
        // One page of the strip is 742 points wide, so page 25 lies at 18550. Setting the offset
        // stands in for a swipe.
        pager.bigImageScrollView()->setContentOffset(ui::Point(page * 742.0, 0));
    }
};

// ---- Pictures pager ----

TEST_F(GiftPictures, PagerOffsetIndicatorAndContentWidth) {
    // Offset and width are multiples of 742: page 2 of 5 starts at 1484 in a strip of 3710. The
    // indicator counts from one, which gives "1/0" for a gift without pictures.
    struct Case {
        int pictures, pageIndex;
        double offset, width;
        const char* indicator;
    } cases[] = {{5, 2, 1484, 3710, "3/5"}, {1, 0, 0, 742, "1/1"}, {0, 0, 0, 0, "1/0"}};
    // The strip's geometry, with no download started: a picture asked for here could reach the
    // stand-in during a later case, which counts the pictures asked.
    picturesOff();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.indicator);
        auto pager = push<ROZavuHDGiftDetailPictureVC>("ROZavuHDGiftDetailPictureVC");
        pager->setDetailPictureDict({{"imageArray", files(c.pictures)}, {"pageIndex", c.pageIndex}});
        show(pager);
        auto strip = pager->bigImageScrollView();
        EXPECT_EQ(strip->contentSize().width, c.width);
        EXPECT_EQ(strip->contentOffset().x, c.offset);
        EXPECT_EQ(pager->pageIndexLabel()->text(), c.indicator);
        EXPECT_EQ(pager->titleLabel()->text(), "产品图片");
        for (int i = 0; i < c.pictures; ++i) {
            auto tile = pager->view()->viewWithTag(100 + i);
            ASSERT_TRUE(tile);
            // The 500-point tile is centred in its page: (742 - 500) / 2 = 121 points stay free on
            // each side.
            EXPECT_EQ(tile->frame(), ui::Rect(i * 742 + 121, 0, 500, 500));
        }
        // The pager is popped so that the next case of the table starts from the same stack.
        navigation()->popViewController(false);
        ui::testing::finishAnimations();
    }
}

TEST_F(GiftPictures, PagerSwipeMovesTheIndicatorAndKeepsTheFirstPage) {
    picturesOff();  // no download that could reach the stand-in during a later case
    auto pager = push<ROZavuHDGiftDetailPictureVC>("ROZavuHDGiftDetailPictureVC");
    pager->setDetailPictureDict({{"imageArray", files(5)}, {"pageIndex", 2}});
    show(pager);
    // The offset lies 0.4 past page 3, which starts at 2226, and must still be taken as page 3,
    // shown as "4/5".
    pager->bigImageScrollView()->setContentOffset(ui::Point(2226.4, 0));
    // Setting the offset does not run a deceleration, so its end is reported by hand to bring the
    // indicator up to date.
    pager->scrollViewDidEndDecelerating(*pager->bigImageScrollView());
    EXPECT_EQ(pager->pageIndexLabel()->text(), "4/5");
    // The index handed in with the dictionary stays as it was; the swipe changes the indicator and
    // leaves pageIndex alone.
    EXPECT_EQ(pager->pageIndex(), 2);
    for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
        turn(o);
        EXPECT_TRUE(ui::testing::layoutMismatches(*pager, o).empty());
    }
}

// With pictures off, each page near view has a load button tagged 1000 plus its page. Tapping one
// hides it and downloads that page's picture alone; the neighbours keep their buttons.
TEST_F(GiftPictures, PagerWithPicturesOffLoadsOnlyTheTappedPage) {
    picturesOff();
    auto pager = push<ROZavuHDGiftDetailPictureVC>("ROZavuHDGiftDetailPictureVC");
    pager->setDetailPictureDict({{"imageArray", files(3)}, {"pageIndex", 1}});
    show(pager);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pager->view()->viewWithTag(1000 + i)) << i;
    auto button = pager->view()->viewWithTag(1001);
    ASSERT_TRUE(ui::testing::tap(button));
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(pager->view()->viewWithTag(1000)->isHidden());
    EXPECT_FALSE(pager->view()->viewWithTag(1002)->isHidden());
    ASSERT_TRUE(pump([&] { return !picturePaths().empty(); }));
    // The condition is never true, so this simply lets 300 ms pass after the first request. A
    // second, unwanted download would then be in the list compared below.
    pump([] { return false; }, 300ms);
    EXPECT_EQ(picturePaths(), std::vector<std::string>{"/pic/ware/ware02_480.jpg"});
}

TEST_F(GiftPictures, PagerHoldsAndAsksForTheShownPageAndItsNeighboursOnly) {
    // Pictures that never come: each page near view keeps its download running.
    auto pager = push<ROZavuHDGiftDetailPictureVC>("ROZavuHDGiftDetailPictureVC");
    pager->setDetailPictureDict({{"imageArray", trial("stall", 40)}, {"pageIndex", 10}});
    show(pager);
    // The steps cover a move to the next page, which keeps two of three pages, jumps that keep
    // none, and both ends of the strip, where page 39 and page 0 have one neighbour each.
    struct Step {
        int page;
        std::vector<int> near;
    } steps[] = {{10, {9, 10, 11}}, {11, {10, 11, 12}}, {25, {24, 25, 26}},
                 {39, {38, 39}},    {0, {0, 1}},        {10, {9, 10, 11}}};
    auto pathOf = [](int page) {
        char path[64];
        std::snprintf(path, sizeof path, "/pic/ware/stall-%04d_480.jpg", page);
        return std::string(path);
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.page);
        // A page that comes near asks once more; one that stays near keeps its download.
        const std::vector<int> heldBefore = heldPages(*pager);
        // The counts are taken before the turn, because a new request can reach the server as soon
        // as the offset changes.
        std::map<int, size_t> askedBefore;
        for (int i : step.near) askedBefore[i] = timesAsked(pathOf(i));
        turnTo(*pager, step.page);
        EXPECT_EQ(pager->shownPage(), step.page);
        EXPECT_EQ(heldPages(*pager), step.near);
        for (int i : step.near)
            EXPECT_EQ(pager->tiles()[size_t(i)]->image()->name(), "rozavuHD_no_image.png");
        // The pages given back stopped their downloads.
        EXPECT_EQ(picturesAsked(), step.near.size());
        for (int i : step.near) {
            const bool kept =
                std::find(heldBefore.begin(), heldBefore.end(), i) != heldBefore.end();
            // A page that was already held needs no new request, so one in total is enough. A page
            // coming near must be asked for once more than before: page 10 in the last step goes
            // from 1 to 2.
            const size_t atLeast = kept ? 1 : askedBefore[i] + 1;
            ASSERT_TRUE(pump([&] { return timesAsked(pathOf(i)) >= atLeast; })) << i;
        }
    }
    // Page 10 came near a second time and asked again; none far from the pages shown asked.
    EXPECT_EQ(timesAsked(pathOf(10)), 2u);
    EXPECT_EQ(timesAsked("/pic/ware/stall-0005_480.jpg"), 0u);
    EXPECT_EQ(timesAsked("/pic/ware/stall-0030_480.jpg"), 0u);
    // The pager gone, nothing stays asked.
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    // The case holds the last reference after the pop. Only when it is dropped does the pager go
    // away, and its downloads with it.
    pager.reset();
    EXPECT_EQ(picturesAsked(), 0u);
}

TEST_F(GiftPictures, PagerWithPicturesOffReadsCachedPagesOffTheMainThreadAtTheTileSize) {
    picturesOff();
    // Pages 0, 2 and 4 of six cached from an earlier visit, 1000 x 800 each.
    const auto png = ui::Image::filled({1000, 800}, ui::Color(0.2, 0.4, 0.6, 1))->encodePng();
    ASSERT_TRUE(png);
    // The same array feeds the cache keys and the pager, so the stored addresses match those the
    // pager asks for.
    const Json names = files(6);
    auto url = [&](int i) {
        return ROZavuHDGiftDetailPictureVC::pictureURL(names[size_t(i)]["fileName"]);
    };
    for (int i : {0, 2, 4})
        ASSERT_TRUE(net::ImageCache::shared().store(url(i), std::string(png->begin(), png->end())));
    const auto decodesOnMain = ui::Image::downloadedDecodesOnMainThread();
    auto pager = push<ROZavuHDGiftDetailPictureVC>("ROZavuHDGiftDetailPictureVC");
    pager->setDetailPictureDict({{"imageArray", names}, {"pageIndex", 1}});
    show(pager);
    auto strip = pager->bigImageScrollView();
    auto button = [&](int i) {
        return strip->viewWithTag(ROZavuHDGiftDetailPictureVC::kLoadButtonTag + i);
    };
    // The placeholder image bears a file name, while a picture decoded from the cache or the
    // network has none. An empty name therefore means that the real picture is showing.
    auto pictureShown = [&](int i) {
        const auto& image = pager->tiles()[size_t(i)]->image();
        return image && image->name().empty();
    };
    // Going from page 1 to 4 and back makes pages 0 and 2 give up their pictures and read them
    // from the cache a second time.
    struct Step {
        int page;
        std::vector<int> cached, uncached;
    } steps[] = {{1, {0, 2}, {1}}, {4, {4}, {3, 5}}, {1, {0, 2}, {1}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.page);
        turnTo(*pager, step.page);
        for (int i : step.cached) {
            ASSERT_TRUE(pump([&] { return pictureShown(i); })) << i;
            // Kept at the size that covers the 500 x 500 tile, not the screen's.
            EXPECT_EQ(pager->tiles()[size_t(i)]->image()->pixelWidth(), 625);
            // A 1000 x 800 picture covers the 500 x 500 tile at the larger scale, 500/800 = 0.625,
            // and so becomes 625 x 500.
            EXPECT_EQ(pager->tiles()[size_t(i)]->image()->pixelHeight(), 500);
            EXPECT_FALSE(button(i)) << i;
        }
        // A page not cached keeps its tap-to-load button.
        for (int i : step.uncached) {
            ASSERT_TRUE(button(i)) << i;
            EXPECT_FALSE(button(i)->isHidden());
            EXPECT_FALSE(pager->tiles()[size_t(i)]->image());
        }
        // Pages far from view hold nothing and have no button.
        for (int i = 0; i < 6; ++i) {
            // Skips the shown page and its neighbours, which the two loops above have checked.
            if (std::abs(i - step.page) <= 1) continue;
            EXPECT_FALSE(pager->tiles()[size_t(i)]->image()) << i;
            EXPECT_FALSE(button(i)) << i;
        }
    }
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), decodesOnMain);
    // Up to here nothing went to the server: cached pages came from the cache and the others
    // waited for a tap.
    EXPECT_TRUE(picturePaths().empty());

    // A page the user asked for is downloaded, and again when it comes back near.
    ASSERT_TRUE(ui::testing::tap(button(1)));
    ASSERT_TRUE(pump([&] { return pictureShown(1); }));
    turnTo(*pager, 4);
    EXPECT_FALSE(pager->tiles()[1]->image());
    turnTo(*pager, 1);
    ASSERT_TRUE(pump([&] { return pictureShown(1); }));
    // The button may be gone or merely hidden; either will do, as long as the page does not ask
    // for another tap.
    EXPECT_FALSE(button(1) && !button(1)->isHidden());
    // One request in total, although the page's picture was shown twice: the second time it came
    // from the cache, and without a new tap.
    EXPECT_EQ(picturePaths(), std::vector<std::string>{"/pic/ware/ware02_480.jpg"});
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), decodesOnMain);
}

TEST_F(GiftPictures, PictureAddressKeepsANameWithoutJpg) {
    const std::string plain = ROZavuHDGiftDetailPictureVC::pictureURL("poster.png");
    // Only the end of the address is compared, 20 characters here, since the server's host and
    // port come before it. A name ending in .jpg gets _480 before the ending, which makes 24
    // characters.
    EXPECT_EQ(plain.substr(plain.size() - 20), "/pic/ware/poster.png");
    const std::string jpg = ROZavuHDGiftDetailPictureVC::pictureURL("ware01.jpg");
    EXPECT_EQ(jpg.substr(jpg.size() - 24), "/pic/ware/ware01_480.jpg");
}

TEST_F(GiftPictures, SmallStripTellsTheDelegateThePictureTouched) {
    struct Listener : mall::gift::ROZavuHDMyDetailImageScrollViewDelegate {
        std::vector<int> touched;
        void touchMyDetailImageScrollView(mall::gift::ROZavuHDMyDetailImageScrollView&, int i) override {
            touched.push_back(i);
        }
    };
    auto listener = std::make_shared<Listener>();
    auto strip = std::make_shared<mall::gift::ROZavuHDMyDetailImageScrollView>(ui::Rect(0, 0, 320, 320));
    strip->setDelegate(listener);
    // No picture has to arrive from these addresses. The case looks at the tiles and the reported
    // index, and both exist without any download.
    strip->setImageArray({"http://127.0.0.1:1/a.png", "http://127.0.0.1:1/b.png"});
    strip->layoutSubviews();
    strip->layoutSubviews();  // a second layout does not pile tiles up
    EXPECT_EQ(strip->innerScrollView()->contentSize(), ui::Size(400, 180));
    // Two pictures give four subviews. The second layout pass has to leave this number unchanged.
    EXPECT_EQ(strip->innerScrollView()->subviews().size(), 4u);
    // Tiles are tagged from 100, so 101 is the second picture and the delegate receives index 1.
    strip->imageViewPress(101);
    EXPECT_EQ(listener->touched, std::vector<int>{1});
}

// ---- Parameters page ----

TEST_F(GiftPictures, ParametersPageAsksForTheDescriptionAndShowsIt) {
    // The answer is held so that the pop-up and the request can be examined while the page is
    // still waiting.
    holdAnswers("lpxqym");
    auto page = push<ROZavuHDGiftDetailWebViewVC>("ROZavuHDGiftDetailWebViewVC");
    page->setGiftInfoDict(core::Value::dictionary({{"wareId", "W0002"}}));
    show(page);
    ASSERT_TRUE(page->progressHUD());
    EXPECT_TRUE(page->progressHUD()->isUp());
    // The pop-up sits on the key window and not inside the page's own view.
    EXPECT_EQ(page->progressHUD()->superview(), ui::Application::shared().keyWindow());
    const Json bean = Json::parse(page->userAuthentication()->request()->paramdata);
    EXPECT_EQ(bean["busicode"], "lpxqym");
    EXPECT_EQ(bean["wareId"], "W0002");
    EXPECT_TRUE(bean["switchPara"].is_number());
    EXPECT_EQ(bean["switchPara"], 2);
    releaseAnswers([&] { return page->userAuthentication()->outstandingCount() == 0; });
    EXPECT_FALSE(page->progressHUD()->isUp());
    auto* engine = ui::WebViewRecordingEngine::of(*page->giftDetailWebView());
    ASSERT_TRUE(engine);
    // One load in all, made from the answer's text and not from an address. Its base address is a
    // file address, and page scripts are switched off for it.
    ASSERT_EQ(engine->loads().size(), 1u);
    EXPECT_TRUE(engine->loads()[0].html);
    EXPECT_NE(engine->loads()[0].content.find("蓝牙耳机"), std::string::npos);
    EXPECT_EQ(engine->loads()[0].url.rfind("file://", 0), 0u);
    EXPECT_FALSE(engine->loads()[0].pageScripts);
    EXPECT_FALSE(ui::testing::topAlert());
    // The back control pops the page.
    ASSERT_TRUE(ui::testing::tap(page->view()->viewWithTag(ROZavuHDGiftDetailWebViewVC::kBackButtonTag)));
    ui::testing::finishAnimations();
    EXPECT_NE(navigation()->topViewController(), page);
}

TEST_F(GiftPictures, ParametersPopUpClosedEarlyStillShowsTheAnswer) {
    // The answer is held until the pop-up has been closed.
    standin::MallOverride slow;
    slow.delay = 60s;
    slow.body = R"({"isSuccess":"1","retInfo":{"htmlDesc":"<p>参数</p>"}})";
    server_->mall().setOverride("lpxqym", slow);
    auto page = push<ROZavuHDGiftDetailWebViewVC>("ROZavuHDGiftDetailWebViewVC");
    page->setGiftInfoDict(core::Value::dictionary({{"wareId", "W0001"}}));
    show(page);
    // Closing the pop-up does not cancel the request: the answer that comes later is still loaded
    // into the web view.
    ASSERT_TRUE(ui::testing::tap(page->progressHUD()->closeButton()));
    EXPECT_FALSE(page->progressHUD()->isUp());
    // Released until it has come (an answer that starts its wait after a release waits on).
    ASSERT_TRUE(pump([&] {
        server_->releaseDelayed();
        return page->userAuthentication()->outstandingCount() == 0;
    }));
    page->progressHUD()->closeLoad();  // a second close does nothing
    auto* engine = ui::WebViewRecordingEngine::of(*page->giftDetailWebView());
    ASSERT_EQ(engine->loads().size(), 1u);
    EXPECT_EQ(engine->loads()[0].content, "<p>参数</p>");
}

// Of a large record the page keeps only the description; the rest goes with the answer, freed
// off the main thread.
TEST_F(GiftPictures, ParametersPageKeepsOnlyTheDescription) {
    // Atomic because the hook runs on whichever thread frees the tree, while the case reads the
    // counts on the main thread.
    std::atomic<int> freedOnMain{0}, freedElsewhere{0};  // trees handed aside
    ROZavuHDUserAuthentication::setTreeFreedForTesting(
        [&] { ++(core::RunLoop::isMainThread() ? freedOnMain : freedElsewhere); });
    Json extra = Json::array();
    for (int i = 0; i < 20000; ++i) extra.push_back({{"k", i}});
    standin::MallOverride large;
    large.body =
        Json{{"isSuccess", "1"},
             {"retInfo", {{"htmlDesc", "<p>参数</p>"}, {"wareId", "W0001"}, {"extra", extra}}}}
            .dump();
    // The large size is what the case depends on: a body under this bound would not have to be
    // freed aside, and the wait for freedElsewhere could fail for that reason alone.
    ASSERT_GE(large.body->size(), kMallTreeReleasedAsideBytes);
    server_->mall().setOverride("lpxqym", large);
    auto page = push<ROZavuHDGiftDetailWebViewVC>("ROZavuHDGiftDetailWebViewVC");
    page->setGiftInfoDict(core::Value::dictionary({{"wareId", "W0001"}}));
    show(page);
    auto* engine = ui::WebViewRecordingEngine::of(*page->giftDetailWebView());
    ASSERT_TRUE(engine);
    ASSERT_TRUE(pump([&] { return engine->loads().size() == 1; }));
    EXPECT_EQ(engine->loads()[0].content, "<p>参数</p>");
    // The record also had wareId and twenty thousand extra entries; htmlDesc is the one member
    // left of it.
    EXPECT_EQ(page->giftDetailInfoDict().size(), 1u);
    EXPECT_EQ(page->giftDetailInfoDict().value("htmlDesc", ""), "<p>参数</p>");
    ASSERT_TRUE(pump([&] { return freedElsewhere.load() == 1; }));
    EXPECT_EQ(freedOnMain.load(), 0);
    // The hook is static and refers to the two local counters, so it has to be cleared before they
    // go out of scope.
    ROZavuHDUserAuthentication::setTreeFreedForTesting({});
}

// Each answer is run against a fresh page, and none of them may load anything into the web view. A
// tag of 0 in the table stands for no alert at all, as with a success that merely lacks htmlDesc;
// the others name the alert and its text.
TEST_F(GiftPictures, ParametersAnswersAndFailures) {
    struct Case {
        const char* name;
        std::function<void(standin::MallOverride&)> set;
        int tag;
        std::string text;
    } cases[] = {
        {"no htmlDesc", [](auto& o) { o.body = R"({"isSuccess":"1","retInfo":{}})"; }, 0, ""},
        {"time-out code", [](auto& o) { o.retCode = "1619"; }, kMallTimeOutAlertTag,
         ROZavuHDUtil::ReturnMessage("1619", "")},
        {"other code",
         [](auto& o) {
             o.retCode = "1001";
             o.msg = "礼品已下架";
         },
         kMallErrorAlertTag, "礼品已下架"},
        {"no answer", [](auto& o) { o.closeConnection = true; }, 2017, kDefaultText},
        // A status outside 2xx is an answer without "retCode", whatever its body says.
        {"status 500 with a success body",
         [](auto& o) {
             o.httpStatus = 500;
             o.body = R"({"isSuccess":"1","retInfo":{"htmlDesc":"<p>参数</p>"}})";
         },
         kMallErrorAlertTag, kDefaultText},
        {"status 503 with the time-out code",
         [](auto& o) {
             o.httpStatus = 503;
             o.retCode = "1619";
         },
         kMallErrorAlertTag, kDefaultText},
        // A success out of shape is refused as on every mall screen: the failure alert.
        {"user record promised and null",
         [](auto& o) {
             o.body = R"({"isSuccess":"1","isHasUserInfo":"1","userInfo":null,)"
                      R"("retInfo":{"htmlDesc":"<p>参数</p>"}})";
         },
         kMallErrorAlertTag, kDefaultText},
        {"id past 64 bits",
         [](auto& o) {
             // The id is 2 to the power of 64, one more than the largest unsigned 64-bit number.
             // The whole answer is refused, though its htmlDesc is well formed.
             o.body = R"({"isSuccess":"1","retInfo":{"wareId":18446744073709551616,)"
                      R"("htmlDesc":"<p>参数</p>"}})";
         },
         kMallErrorAlertTag, kDefaultText},
        {"values past the bound",
         [](auto& o) {
             std::string body = R"({"isSuccess":"1","retInfo":{"htmlDesc":"<p>参数</p>","n":[0)";
             // The array already holds one zero, and the loop adds as many as the bound allows, so
             // the array alone is past it.
             for (std::size_t i = 0; i < kMallMaxJsonValues; ++i) body += ",0";
             o.body = body + "]}}";
         },
         kMallErrorAlertTag, kDefaultText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin::MallOverride o;
        c.set(o);
        server_->mall().setOverride("lpxqym", o);
        const bool confirmedBefore = ROZavuHDUserAuthentication().getIsAuthenticate();
        auto page = push<ROZavuHDGiftDetailWebViewVC>("ROZavuHDGiftDetailWebViewVC");
        page->setGiftInfoDict(core::Value::dictionary({{"wareId", "W0001"}}));
        show(page);
        ASSERT_TRUE(pump([&] { return page->userAuthentication()->outstandingCount() == 0; }));
        EXPECT_FALSE(page->progressHUD()->isUp());
        EXPECT_TRUE(ui::WebViewRecordingEngine::of(*page->giftDetailWebView())->loads().empty());
        auto alert = ui::testing::topAlert();
        if (c.tag == 0) {
            EXPECT_FALSE(alert);
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->tag(), c.tag);
            EXPECT_EQ(alert->message(), c.text);
            ASSERT_TRUE(ui::testing::answerAlert(0));
            ui::testing::finishAnimations();
            // The button only closes: the page stays, no session time-out.
            EXPECT_EQ(navigation()->topViewController(), page);
            // The flag is compared with its value before the page was shown, not with a fixed one.
            // The time-out code is the interesting case: in the favourites list the same code's
            // alert ends the session, here it does not.
            EXPECT_EQ(ROZavuHDUserAuthentication().getIsAuthenticate(), confirmedBefore);
        }
        navigation()->popViewController(false);
        ui::testing::finishAnimations();
    }
}

TEST_F(GiftPictures, LeavingTheParametersPageBeforeTheAnswerShowsNoAlert) {
    standin::MallOverride slow;
    slow.delay = 1500ms;
    slow.retCode = "1001";
    server_->mall().setOverride("lpxqym", slow);
    auto page = push<ROZavuHDGiftDetailWebViewVC>("ROZavuHDGiftDetailWebViewVC");
    page->setGiftInfoDict(core::Value::dictionary({{"wareId", "W0001"}}));
    show(page);
    std::weak_ptr<ROZavuHDGiftDetailWebViewVC> weak = page;
    page->backToPreviousView();
    ui::testing::finishAnimations();
    // The navigation stack has let go of the page, so dropping this reference should leave no
    // owner, even with the request still under way.
    page.reset();
    // The wait is longer than the answer's 1500 ms delay, so the refusal has had time to come
    // while the page is gone.
    pump([] { return false; }, 2000ms);
    EXPECT_TRUE(weak.expired());
    auto alert = ui::testing::topAlert();
    // The message is evaluated only when the expectation fails, that is, when there is an alert,
    // so the null pointer of the good case is not followed.
    EXPECT_FALSE(alert) << alert->message() << " tag " << alert->tag();
}

TEST_F(GiftPictures, ParametersPageOpensOnlyWebAndResourceAddresses) {
    const std::string inside = "file://" + (core::AppPaths::resources() / "x.png").string();
    // This path begins with the resource folder's own text and then steps out of it through "..",
    // so the rule has to judge where the path leads and not just how it starts.
    const std::string outside = "file://" + (core::AppPaths::resources() / ".." / "secret").string();
    struct Case {
        std::string url;
        bool allowed;
    } cases[] = {{"http://example.com/a", true}, {"https://example.com/a", true},
                 {inside, true},                {outside, false},
                 {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
                 {"tel:10086", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ROZavuHDGiftDetailWebViewVC::allowedAddress(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace mallframetest
