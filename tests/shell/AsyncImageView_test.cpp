// The downloaded-picture view against the stand-in's picture server on loopback: its
// placeholder, the cache by MD5 of the address, the layouts by tag, failures and 404s.
#include <algorithm>
#include <filesystem>

#include "platform/core/Background.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Image.h"
#include "shell/widgets/AsyncImageView.h"
#include "tests/platform/net/DispatchFixture.h"

namespace {

using namespace std::chrono_literals;
using shell::AsyncImageView;

// Drives the view through whole downloads and checks the picture shown, its frame, the cache file
// and the delegate call. A test first sets the server's answer for a path, then builds a view with
// makeView, starts the load and pumps the main run loop until waitForPicture or settle ends. The
// answer has to be in place before the load. One Recorder serves all the views of a test, so its
// list counts their calls together.
class Recorder : public shell::AsyncImageViewDelegate {
  public:
    void imageDataProcess(const std::string& data, int tag) override {
        calls.emplace_back(data, tag);
    }
    std::vector<std::pair<std::string, int>> calls;
};

class AsyncImageViewTest : public DispatchFixture {
  protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        // Kept to be compared by pointer: a view still showing its placeholder holds this same
        // object, so Image::named has to return one shared picture for the name.
        defaultPicture_ = ui::Image::named(AsyncImageView::kDefaultPicture);
        ASSERT_TRUE(defaultPicture_);
    }
    // The cache writes run on workers: they end before the home goes.
    void TearDown() override {
        EXPECT_TRUE(core::background::drain(60s));
        DispatchFixture::TearDown();
    }
    // Serves a picture of `size` at `path` and returns its bytes.
    std::string servePicture(const std::string& path, ui::Size size) {
        // The same encoded bytes are served and returned, so a test can compare the cache file and
        // the delegate's data byte for byte.
        auto png = ui::Image::filled(size, ui::Color::red())->encodePng();
        std::string bytes(png->begin(), png->end());
        standin::DispatchOverride o;
        o.status = 200;
        o.body = bytes;
        server_->dispatch().setOverride(path, o);
        return bytes;
    }
    // The two tags do different jobs: 7 on the view itself is what the delegate receives, while
    // centerTag on the inner picture view chooses the layout. Both are set before a load starts.
    std::shared_ptr<AsyncImageView> makeView(double width, int centerTag = 0) {
        auto view = AsyncImageView::create({0, 0, width, 300});
        view->setTag(7);
        view->centerImage_()->setTag(centerTag);
        view->setViewDelegate(recorder);
        return view;
    }
    // Succeeds as soon as the picture is a different object from the placeholder. After a failed
    // download that does not happen and the wait would run its full 60 seconds, so the failure
    // tests use settle.
    bool waitForPicture(const AsyncImageView& view) {
        return core::RunLoop::main().runUntil(
            [&] { return view.centerImage_()->image() != defaultPicture_; }, 60s);
    }
    // Pumps until the view has handled its download's answer.
    static bool settle(const AsyncImageView& view) {
        return core::RunLoop::main().runUntil([&] { return !view.isLoading(); }, 60s);
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    ui::ImagePtr defaultPicture_;
};

TEST_F(AsyncImageViewTest, StartsWithTheDefaultPictureAndItsSubviews) {
    auto view = makeView(300);
    auto bg = ui::Image::named(AsyncImageView::kBackgroundPicture);
    ASSERT_TRUE(bg);
    EXPECT_EQ(view->subviews().front(), view->bgImage_());
    EXPECT_EQ(view->bgImage_()->frame(), ui::Rect(0, 0, bg->size().width, bg->size().height));
    EXPECT_EQ(view->image(), nullptr) << "the background stays empty until a screen sets it";
    const ui::Size d = defaultPicture_->size();
    EXPECT_EQ(view->centerImage_()->frame(), ui::Rect((300 - d.width) / 2, 20, d.width, d.height));
    // Placed from the bottom of the background picture, not of the view: it starts 50 above that
    // edge and is 30 high, which leaves 20 below it.
    EXPECT_EQ(view->detailText_()->frame(), ui::Rect(10, bg->size().height - 50, 282, 30));
    EXPECT_TRUE(view->rightBtn_()->isHidden());
    EXPECT_EQ(view->rightBtn_()->frame(), ui::Rect(260, 5, 50, 50));
}

TEST_F(AsyncImageViewTest, DownloadIsShownCachedUnderTheMd5OfTheAddressAndHandedOn) {
    const std::string url = http("/pictures/promo-a.png");
    const std::string bytes = servePicture("/pictures/promo-a.png", {200, 80});
    auto view = makeView(300);
    view->setUrlString_(url);
    view->loadImageFromURL(url);
    EXPECT_EQ(view->centerImage_()->image(), defaultPicture_) << "until the picture has come";
    ASSERT_TRUE(waitForPicture(*view));
    EXPECT_EQ(view->centerImage_()->image()->size(), (ui::Size{200, 80}));

    const auto file =
        core::AppPaths::documents() / "cusionFile" / net::ImageCache::fileNameFor(url);
    // An MD5 is 16 bytes, so its hex form is 32 characters, and the name has no extension.
    EXPECT_EQ(file.filename().string().size(), 32u);
    // Written on a worker, whole and then renamed into place: there once complete.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return std::filesystem::exists(file); }, 60s));
    EXPECT_EQ(testsupport::readFile(file), bytes);
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0], (std::pair{bytes, 7}));
}

TEST_F(AsyncImageViewTest, PictureIsPlacedByTheTagOfItsCentreView) {
    const double dw = defaultPicture_->size().width, dh = defaultPicture_->size().height;
    // With tag 0 a picture 200 wide in a view 300 wide starts at (300 - 200) / 2 = 50 and keeps
    // the placeholder's height; one 400 wide does not fit, so the placeholder's width and place
    // stay. Tag 101 centres 300 in 320 at x 10, with height 300 for the square picture and 130 for
    // the 300 by 200 one. Tag 1101 gives a width of 60 at x 50.
    struct Case {
        const char* name;
        double viewWidth;
        int tag;
        ui::Size picture;
        ui::Rect frame;
        bool gotIt;
    } cases[] = {
        {"narrower than the view", 300, 0, {200, 80}, {50, 20, 200, dh}, false},
        {"wider than the view: from the old width",
         300,
         0,
         {400, 80},
         {std::trunc((300 - dw) / 2), 20, dw, dh},
         false},
        {"square", 320, 101, {300, 300}, {10, 20, 300, 300}, true},
        {"banner", 320, 101, {300, 200}, {10, 20, 300, 130}, true},
        {"narrow", 300, 1101, {200, 80}, {50, 20, 60, dh}, false},
    };
    int gotIt = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "HasGotIt", nullptr, [&](const core::Notification&) { ++gotIt; });
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each case keeps the addresses apart, so no case can meet the cache
        // file of an earlier one.
        const std::string path = "/pictures/case-" + std::to_string(index++) + ".png";
        servePicture(path, c.picture);
        auto view = makeView(c.viewWidth, c.tag);
        // The counter runs on through the whole table, so each case compares only its own
        // increase.
        const int before = gotIt;
        view->loadImageFromURL(http(path));
        ASSERT_TRUE(waitForPicture(*view));
        EXPECT_EQ(view->centerImage_()->frame(), c.frame);
        EXPECT_EQ(gotIt - before, c.gotIt ? 1 : 0);
        EXPECT_EQ(view->centerImage_()->autoresizingMask(), ui::FlexibleWidth | ui::FlexibleHeight);
    }
}

TEST_F(AsyncImageViewTest, FailuresKeepTheDefaultPictureAndTellNobody) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    } cases[] = {{"error-page", 500, "<html>error</html>"},
                 {"not-a-picture", 200, "plain text"},
                 {"not-found", 404, "missing"}};
    size_t requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/pictures/") + c.name;
        standin::DispatchOverride o;
        o.status = c.status;
        o.body = c.body;
        server_->dispatch().setOverride(path, o);
        auto view = makeView(300);
        view->setUrlString_(http(path));
        view->loadImageFromURL(http(path));
        EXPECT_TRUE(view->isLoading());
        // The picture stays the placeholder here, so the end of loading is what can be waited for.
        ASSERT_TRUE(settle(*view));
        ++requests;
        EXPECT_EQ(view->centerImage_()->image(), defaultPicture_);
        EXPECT_FALSE(std::filesystem::exists(core::AppPaths::documents() / "cusionFile" /
                                             net::ImageCache::fileNameFor(http(path))));
        EXPECT_TRUE(recorder->calls.empty());
    }
    // An empty address starts nothing.
    makeView(300)->loadImageFromURL("");
    // One request for each of the three cases; the empty address has added none.
    EXPECT_EQ(server_->received().size(), requests);
}

TEST_F(AsyncImageViewTest, AfterANotFoundEveryLaterDownloadIsDiscarded) {
    server_->dispatch().setOverride("/pictures/gone.png", withStatus(404));
    servePicture("/pictures/there.png", {100, 50});
    auto view = makeView(300);
    view->loadImageFromURL(http("/pictures/gone.png"));
    ASSERT_TRUE(settle(*view));
    EXPECT_TRUE(view->isNotFound());
    view->loadImageFromURL(http("/pictures/there.png"));
    // The earlier 404 does not stop a new load from starting; it decides what becomes of the
    // answer.
    EXPECT_TRUE(view->isLoading());
    ASSERT_TRUE(settle(*view));
    EXPECT_EQ(server_->received().size(), 2u);  // downloaded, and then discarded
    EXPECT_EQ(view->centerImage_()->image(), defaultPicture_);
    EXPECT_TRUE(recorder->calls.empty());
}

// The views' downloads come under the shared picture cache's bounds: at most its
// kMaxDownloads run at once (promotion tiles, hall icons), the others wait and start as
// downloads end, and every picture comes.
TEST_F(AsyncImageViewTest, DownloadsRunNoMoreThanThePictureCachesPlacesAtOnce) {
    // Three more than the limit, so three loads have to wait at first.
    constexpr std::size_t kViews = net::ImageCache::kMaxDownloads + 3;
    auto& cache = net::ImageCache::shared();
    std::vector<std::shared_ptr<AsyncImageView>> views;
    for (std::size_t i = 0; i < kViews; ++i) {
        const std::string path = "/pictures/held-" + std::to_string(i) + ".png";
        standin::DispatchOverride held;
        held.status = 200;
        // servePicture also sets an undelayed answer for the path, so the held one must be set
        // after it to replace it.
        held.body = servePicture(path, {20, 10});
        held.delay = 10min;  // until released
        server_->dispatch().setOverride(path, held);
        views.push_back(makeView(300));
        views.back()->loadImageFromURL(http(path));
    }
    // Read before any pumping: the places are given out within the load calls themselves.
    EXPECT_EQ(cache.runningDownloads(), net::ImageCache::kMaxDownloads);
    EXPECT_EQ(cache.heldFetches(), kViews - net::ImageCache::kMaxDownloads);
    // Answered in turn: each release reaches the requests received before it.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] {
            // Repeated on each turn, because a waiting load sends its request only after an
            // earlier one has ended, too late for the first release.
            server_->releaseDelayed();
            return std::all_of(views.begin(), views.end(), [&](const auto& view) {
                return view->centerImage_()->image() != defaultPicture_;
            });
        },
        60s));
    EXPECT_EQ(server_->received().size(), kViews);
    EXPECT_EQ(cache.heldFetches(), 0u);
    EXPECT_EQ(recorder->calls.size(), kViews);
}

TEST_F(AsyncImageViewTest, SecondLoadReplacesTheFirst) {
    standin::DispatchOverride slow;
    slow.delay = 1s;
    slow.status = 200;
    slow.body = servePicture("/pictures/slow.png", {100, 50});
    server_->dispatch().setOverride("/pictures/slow.png", slow);
    // Given another size than the slow picture, 150 by 60 against 100 by 50, so the size shown
    // tells which download won.
    servePicture("/pictures/fast.png", {150, 60});
    auto view = makeView(300);
    view->setUrlString_(http("/pictures/fast.png"));
    view->loadImageFromURL(http("/pictures/slow.png"));
    // Started before the run loop turns, so the first download is still open when it is replaced.
    view->loadImageFromURL(http("/pictures/fast.png"));
    ASSERT_TRUE(waitForPicture(*view));
    // A cancelled download never calls back, so the first picture cannot come later.
    EXPECT_EQ(view->centerImage_()->image()->size(), (ui::Size{150, 60}));
    EXPECT_EQ(recorder->calls.size(), 1u);
}

}  // namespace
