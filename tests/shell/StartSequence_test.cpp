// The client's start: network check, first-run notice, client start with and without the
// automatic login, update alerts, statistics upload and start pictures.
#include "ShellFixture.h"

#include "platform/core/Background.h"
#include "platform/ui/Image.h"

namespace shelltest {
namespace {

// Plays the client's start from launch() to the home page, or to an alert that ends it, with
// requests answered from `answers` by code and listed in `sent`. Stored state and answers go in
// before the launch; after it a test pumps the main loop, since answers and picture checks arrive
// on later turns. Start pictures pass from the client start's answer to `queue`, which tests
// finish by hand, then through a check off the main thread into StartImgList, from which the next
// start's picture is chosen. If code 1 gets no answer, the start picture stays up.
class StartSequence : public ShellFixture {
  protected:
    // Real PNG bytes, because a downloaded body is decoded before it is recorded. The size matters
    // to callers: a large one takes longer to check, and an unusual one can be recognised on the
    // screen.
    static std::string pngOf(ui::Size size) {
        const auto png = ui::Image::filled(size, ui::Color::white())->encodePng();
        return std::string(png->begin(), png->end());
    }
    // A client start answer that brings the start pictures at `urls`, starting on successive
    // days from 2026-12-05.
    void answerStartPictures(const std::vector<std::string>& urls) {
        core::Array pictures;
        // The day is a single digit after "2026-12-0", so i may go up to 4: five addresses give
        // the days 05 to 09, a sixth would give "2026-12-010".
        for (size_t i = 0; i < urls.size(); ++i)
            pictures.push_back(core::Value::dictionary(
                {{"StartImgUrl", urls[i]},
                 {"StartImgDataTime", "2026-12-0" + std::to_string(5 + i)},
                 {"EndImgDataTime", "2027-02-01"}}));
        // The list is captured by value because the answer is asked for long after this function
        // has returned.
        answers[1] = [pictures] {
            return answer(0, startData({{"StartImgList", core::Value(pictures)}}));
        };
    }
};

const char* kNoNetwork = "对不起，您的网络连接存在问题，建议您查看网络设置，谢谢";

TEST_F(StartSequence, WithoutNetworkOnlyAlert101WhoseButtonQuits) {
    notFirstRun();
    // Set before the launch, since the network check decides whether requests are sent at all;
    // sent must stay empty.
    core::SystemHooks::setReachability(core::NetworkStatus::NotReachable);
    launch();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 101);
    EXPECT_EQ(alert->message(), kNoNetwork);
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "退出");
    EXPECT_TRUE(sent.empty());
    ui::testing::answerAlert(0);
    // The fixture records the exit code instead of ending the process, which is why the test can
    // look at it afterwards.
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(StartSequence, FirstRunNoticeComesBeforeTheRequests) {
    answers[1] = [] { return answer(0, startData()); };
    launch();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 100);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "知道了");
    // Nothing may go out while the notice is up; the requests wait for its button.
    EXPECT_TRUE(sent.empty());
    ui::testing::answerAlert(0);
    // More requests may follow the first two, so the wait asks for at least two and only their
    // order is compared.
    ASSERT_TRUE(pump([&] { return sent.size() >= 2; }));
    EXPECT_EQ(sent[0], 55);
    EXPECT_EQ(sent[1], 1);
}

TEST_F(StartSequence, PlainStartEntersTheHomePageAndSendsTheReports) {
    notFirstRun();
    answers[1] = [] { return answer(0, startData({{"B002-2", "2"}, {"B002-4", "说明"}})); };
    // One keyword comes twice on purpose: the stored keyList must drop the second one and keep the
    // order of first appearance, three items in and two out.
    answers[15] = [] {
        return answer(
            0, core::Value::dictionary(
                   {{"ItemList",
                     core::Value::array({core::Value::dictionary({{"KeyWord", "流量"}}),
                                         core::Value::dictionary({{"KeyWord", "话费"}}),
                                         core::Value::dictionary({{"KeyWord", "流量"}})})}}));
    };
    answers[95] = [] { return answer(0, core::Value::dictionary({{"UniqueID", "U-1"}})); };
    answers[56] = [] { return answer(0); };
    launch();
    ASSERT_TRUE(root()->startView() && root()->startView()->image());
    // Held weakly, or the test itself would keep the picture alive and the expiry check at the end
    // could not succeed.
    std::weak_ptr<const ui::Image> startPicture = root()->startView()->image();
    ASSERT_TRUE(waitForHome());
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
    // Entering the home page does not mean that the reports have all gone out, so the list is
    // compared only once it has six entries.
    ASSERT_TRUE(pump([&] { return sent.size() >= 6; }));
    // The whole order is fixed: cache information, client start, then the reports. 69 has no
    // answer in this test, and 15 and 95 are sent all the same.
    EXPECT_EQ(sent, (std::vector<int>{55, 1, 56, 69, 15, 95}));
    // The keywords are stored when the answer to 15 is handled, which can be after the request was
    // recorded. The result of the wait is ignored because the next comparison reports a missing
    // list anyway.
    pump([] { return CommonClass::getLocCommonDict().contains("keyList"); });
    EXPECT_EQ(CommonClass::getLocCommonDict().get("keyList"), core::Value::array({"流量", "话费"}));
    EXPECT_EQ(core::UserDefaults::standard().objectForKey("UniqueID").toString(), "U-1");
    EXPECT_EQ(CommonClass::getCommonDict().get("userAttributes"), core::Value::array({"guest"}));
    EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "1");
    EXPECT_EQ(CommonClass::getLocCommonDict().string("CurTime"), "2026-12-12 10:00:00");
    // Flag "2": the statistics type code stays as the new-version check left it ("4").
    EXPECT_EQ(
        core::UserDefaults::standard().dictionaryForKey("tollIndex").find("typeCode")->toString(),
        "4");
    // The start picture is gone, and its pixels with it; the top bar is up.
    EXPECT_EQ(root()->startView(), nullptr);
    EXPECT_TRUE(startPicture.expired());
    EXPECT_TRUE(ui::testing::findByTag(shell::RootViewController::kSearchButtonTag));
}

TEST_F(StartSequence, ClientStartWaitsForTheCacheInformationAnswerEvenAFailedOne) {
    notFirstRun();
    // Holds the callback of 55 as an action, so the test and not the run loop decides when that
    // answer arrives.
    std::function<void()> release55;
    answers[1] = [] { return answer(0, startData()); };
    launch();
    // Hold the answer of 55 until the test lets it go.
    root()->setRequestSender([&](int code, auto callback) {
        // This sender takes the place of the fixture's, so it has to record the codes itself; the
        // answers table is no longer consulted.
        sent.push_back(code);
        if (code == 55)
            release55 = [callback] { callback(answer(-4, core::Value::dictionary(), "失败")); };
        else if (code == 1)
            core::RunLoop::main().post([callback] { callback(answer(0, startData())); });
    });
    ASSERT_TRUE(pump([&] { return bool(release55); }));
    // The condition is never true, so this simply runs the main loop for 400 ms. A client start
    // that did not wait for 55 would show up in sent during that time.
    pump([] { return false; }, 400ms);
    EXPECT_EQ(sent, std::vector<int>{55});
    // The answer released is a failure (-4), and the start still has to go on: it waits for an
    // answer to 55, not for a good one.
    release55();
    ASSERT_TRUE(waitForHome());
    EXPECT_EQ(sent[1], 1);
}

TEST_F(StartSequence, RefusedAutomaticLoginIsForgottenAndTheStartRepeatedWithoutIt) {
    notFirstRun();
    // The remembered number and its "YES" under F001-4 are what make this start log in
    // automatically. Both are stored before the launch, because the start reads them.
    CommonClass::setKeyWords("13800138000", "F001-1");
    CommonClass::settingValued(
        core::Value::dictionary(
            {{"13800138000",
              core::Value::dictionary({{"F001", core::Value::dictionary({{"F001-4", "YES"}})}})}}),
        dataflow::SettingClientList);
    // Counts the client starts so that only the first is refused, with code "7202"; the repeated
    // one gets a normal answer.
    int starts = 0;
    answers[1] = [&] {
        return ++starts == 1 ? answer(-1, core::Value::dictionary(), "自动登录失败", "7202")
                             : answer(0, startData());
    };
    launch();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 105);
    EXPECT_EQ(alert->message(), "自动登录失败");
    // The number is already forgotten while the alert is up, before its button is pressed. If it
    // were kept, the repeated start would try the same login again.
    EXPECT_EQ(CommonClass::getCommonDict().string("F001-1"), "");
    ui::testing::answerAlert(0);
    EXPECT_EQ(CommonClass::getLocCommonDict().string("autoLoginFail"), "1");
    ASSERT_TRUE(waitForHome());
    EXPECT_TRUE(exits.empty());
    // The repeat begins at 55 again and not just at 1. Only the first four codes are compared,
    // since the home page's reports follow them.
    EXPECT_EQ(std::vector<int>(sent.begin(), sent.begin() + 4), (std::vector<int>{55, 1, 55, 1}));
}

TEST_F(StartSequence, OtherFailedStartShowsTheMessageAndQuits) {
    notFirstRun();
    // A failure without the code "7202" is not taken for a refused login: it shows alert 99 with
    // the server's text, and its button quits instead of starting again.
    answers[1] = [] { return answer(-4, core::Value::dictionary(), "尊敬的用户，系统繁忙"); };
    launch();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 99);
    EXPECT_EQ(alert->message(), "尊敬的用户，系统繁忙");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    ui::testing::answerAlert(0);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_FALSE(root()->homeEntered());
}

TEST_F(StartSequence, UpdateAlertsForcedQuitOnEveryButtonOptionalMayBeIgnored) {
    struct Case {
        const char* flag;
        // Not used where tag is 0: no alert is answered then, so -1 is only a filler.
        int button;
        int tag;  // 0: no alert
        // The "@" in the server's text becomes a line break. The forced alert also puts a space
        // after it, the optional one does not.
        const char* message;
        bool quits, opensDownload, entersHome;
    } cases[] = {
        {"0", 0, 102, "新版本\n 修复问题", true, false, false},
        {"0", 1, 102, "新版本\n 修复问题", true, true, false},
        {"1", 0, 103, "新版本\n修复问题", false, false, true},
        {"1", 1, 103, "新版本\n修复问题", true, true, false},
        {"", -1, 0, "", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("flag ") + c.flag + " button " + std::to_string(c.button));
        // Each case needs a client that has not started yet, so the fixture is rebuilt inside the
        // loop. The framework's own SetUp and TearDown still enclose the whole run, so the calls
        // stay paired.
        TearDown();
        SetUp();
        notFirstRun();
        answers[1] = [&c] {
            core::Dictionary f{{"B002-4", "新版本@修复问题"},
                               {"B002-3", "http://localhost/client.apk"}};
            // An empty flag leaves the key out of the answer altogether, so the last case covers a
            // missing flag and not an empty one.
            if (*c.flag) f.set("B002-2", c.flag);
            return answer(0, startData(std::move(f)));
        };
        launch();
        if (c.tag) {
            auto alert = waitForAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->tag(), c.tag);
            EXPECT_EQ(alert->message(), c.message);
            EXPECT_EQ(alert->buttonTitleAtIndex(1), "立即升级");
            ui::testing::answerAlert(c.button);
        }
        if (c.entersHome) {
            EXPECT_TRUE(waitForHome());
        }
        EXPECT_EQ(!exits.empty(), c.quits);
        // Compares the whole list, so opening the address twice would fail as well. For flag "1",
        // ignoring leaves the list empty and enters the home page, while upgrading opens the
        // address and quits.
        EXPECT_EQ(core::SystemHooks::openedURLs() ==
                      std::vector<std::string>{"http://localhost/client.apk"},
                  c.opensDownload);
    }
}

TEST_F(StartSequence, StatisticsUploadOnlyWhenTheLogHoldsAnAction) {
    for (bool withAction : {false, true}) {
        SCOPED_TRACE(withAction);
        TearDown();
        SetUp();
        notFirstRun();
        // The action is logged before the launch because the upload belongs to the start, which
        // looks at what the log holds by then.
        if (withAction) dataflow::UserActionLog::append("", 7, "t0", "t1", true);
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
        // True as soon as 57 is sent. Without an action the wait runs its full 1.5 s, which is
        // what gives the false result its meaning.
        const bool uploaded =
            pump([&] { return std::count(sent.begin(), sent.end(), 57) > 0; }, 1500ms);
        EXPECT_EQ(uploaded, withAction);
    }
}

TEST_F(StartSequence, StartPicturesAreRecordedOnlyForGoodDownloads) {
    notFirstRun();
    // One picture recorded before, with tag 4; the answer brings it again and three new ones.
    CommonClass::setKeyWords(
        core::Value::array({core::Value::dictionary({{"StartImgUrl", "http://localhost/old.png"},
                                                     {"StartImgDataTime", "2026-12-01"},
                                                     {"EndImgDataTime", "2027-01-01"},
                                                     {"Tag", "4"},
                                                     {"fileName", "Default-4@2x.png"}})}),
        "StartImgList");
    auto picture = [](const char* url, const char* begins) {
        return core::Value::dictionary(
            {{"StartImgUrl", url}, {"StartImgDataTime", begins}, {"EndImgDataTime", "2027-02-01"}});
    };
    answers[1] = [&] {
        return answer(
            0,
            startData({{"StartImgList",
                        core::Value::array({picture("http://localhost/old.png", "2026-12-01"),
                                            picture("http://localhost/a.png", "2026-12-05"),
                                            picture("http://localhost/b.png", "2026-12-06"),
                                            picture("http://localhost/c.png", "2026-12-07")})}}));
    };
    launch();
    // Four pictures came and three are queued: the address that is already recorded is not
    // downloaded again.
    ASSERT_TRUE(pump([&] { return queue && queue->items.size() == 3; }));
    EXPECT_EQ(queue->items[0].url, "http://localhost/a.png");
    EXPECT_EQ(queue->items[0].tag, 1);
    // The number in the file name is not the item's tag. It goes on above the highest recorded
    // tag, 4 here, so a new download cannot overwrite the file of a picture still in use.
    EXPECT_EQ(std::filesystem::path(queue->items[0].destination).filename(), "Default-6@2x.png");

    const auto onMain = ui::Image::downloadedDecodesOnMainThread();
    // These counters run on through the whole process, so the test notes where they stand and
    // later compares only the increase.
    const auto decodes = ui::Image::downloadedDecodes();
    queue->finish(0, 200, pngOf({4, 4}));
    // Three outcomes: a good picture, an error status, and a status of 200 whose body is no
    // picture. The last shows that the status alone does not get a body recorded.
    queue->finish(1, 404, "not here");
    queue->finish(2, 200, "<html>not a picture</html>");

    // The bodies are checked off the main thread; the records are written once both answered.
    ASSERT_TRUE(pump([] { return CommonClass::getCommonDict().get("StartImgList").size() == 2; }));
    // Two bodies came with status 200 and both have to be decoded to be judged; the count for the
    // main thread must not move meanwhile.
    EXPECT_GE(ui::Image::downloadedDecodes(), decodes + 2);
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), onMain);
    const core::Value list = CommonClass::getCommonDict().get("StartImgList");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["fileName"].toString(), "Default-6@2x.png");
    EXPECT_EQ(list[1]["Tag"].toString(), "6");
    EXPECT_TRUE(std::filesystem::exists(queue->items[0].destination));
    // A rejected download must leave no file behind, or the cache root would hold pictures that no
    // record mentions and no expiry removes.
    EXPECT_FALSE(std::filesystem::exists(queue->items[1].destination));
    EXPECT_FALSE(std::filesystem::exists(queue->items[2].destination));
    // The latest started picture becomes the next start picture.
    EXPECT_EQ(CommonClass::getCommonDict().string("UILaunchImageFile"), "Default-6@2x.png");
}

// A large picture's check ends after a small one's that ended later: the records keep the order
// the downloads ended in, so the latest started of them becomes the next start picture.
TEST_F(StartSequence, StartPicturesAreRecordedInTheOrderTheirDownloadsEnded) {
    notFirstRun();
    answerStartPictures({"http://localhost/a.png", "http://localhost/b.png",
                         "http://localhost/c.png"});
    launch();
    ASSERT_TRUE(pump([&] { return queue && queue->items.size() == 3; }));
    // About three million pixels against 16 in the last one, so this check is likely to finish
    // later although its download ended first.
    queue->finish(0, 200, pngOf({2048, 1536}));
    // A failed download in between has no body to check and must not hold up the one after it. Its
    // number is not given to another picture: the records name files 1 and 3.
    queue->fail(1);
    queue->finish(2, 200, pngOf({4, 4}));
    ASSERT_TRUE(pump([] { return CommonClass::getCommonDict().get("StartImgList").size() == 2; }));
    const core::Value list = CommonClass::getCommonDict().get("StartImgList");
    // The cast makes this an index; a plain 0 could also be read as a null string key.
    EXPECT_EQ(list[size_t(0)]["fileName"].toString(), "Default-1@2x.png");
    EXPECT_EQ(list[1]["fileName"].toString(), "Default-3@2x.png");
    // Picture 3 begins on 2026-12-07 and picture 1 on 2026-12-05, so the later start wins.
    EXPECT_EQ(CommonClass::getCommonDict().string("UILaunchImageFile"), "Default-3@2x.png");
}

// A start picture whose check cannot get a worker counts as no picture; the downloads after it
// are recorded all the same.
TEST_F(StartSequence, StartPictureWhoseCheckGetsNoWorkerCountsAsFailed) {
    notFirstRun();
    answerStartPictures({"http://localhost/a.png", "http://localhost/b.png"});
    launch();
    ASSERT_TRUE(pump([&] { return queue && queue->items.size() == 2; }));
    // Set only now, after the launch, so that the start's own background work does not use up the
    // one failure.
    core::background::failNextRunsForTesting(1);  // the reading of the first body
    queue->finish(0, 200, pngOf({4, 4}));
    // Back to 0 before the second body arrives, so that its check gets a worker.
    core::background::failNextRunsForTesting(0);
    queue->finish(1, 200, pngOf({4, 4}));
    ASSERT_TRUE(pump([] { return CommonClass::getCommonDict().get("StartImgList").size() == 1; }));
    const core::Value list = CommonClass::getCommonDict().get("StartImgList");
    EXPECT_EQ(list[size_t(0)]["fileName"].toString(), "Default-2@2x.png");
    // The body was a good picture, but nothing could confirm it, so its file is deleted like that
    // of a bad one.
    EXPECT_FALSE(std::filesystem::exists(queue->items[0].destination));
}

// The client goes while the bodies are checked: nothing reaches the screen that has gone, and a
// body that is no picture is deleted all the same.
TEST_F(StartSequence, ScreenGoingWhileStartPicturesAreCheckedIsSafe) {
    notFirstRun();
    answerStartPictures({"http://localhost/a.png", "http://localhost/b.png"});
    launch();
    ASSERT_TRUE(pump([&] { return queue && queue->items.size() == 2; }));
    const auto decodes = ui::Image::downloadedDecodes();
    // Copied now, because the queue's items should not be relied on once the client has ended.
    const std::string picture = queue->items[0].destination, page = queue->items[1].destination;
    queue->finish(0, 200, pngOf({4, 4}));
    queue->finish(1, 200, "<html>not a picture</html>");
    // Weak, so that the test does not itself keep the screen alive; its expiry shows that the
    // running checks do not hold it either.
    std::weak_ptr<shell::RootViewController> gone = root();
    ASSERT_TRUE(testsupport::endClient(delegate, 60000ms));
    EXPECT_TRUE(gone.expired());
    // Waits for both decodes and for the deletion, which happens after the decode and without the
    // screen.
    ASSERT_TRUE(pump([&] {
        return ui::Image::downloadedDecodes() >= decodes + 2 && !std::filesystem::exists(page);
    }));
    // Only the body that is no picture is deleted; the good file stays although its screen has
    // gone.
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// A downloaded start picture is read off the main thread: the default landscape picture stands
// in for it until it has come.
TEST_F(StartSequence, DownloadedStartPictureIsShownWhenItHasBeenRead) {
    notFirstRun();
    const auto cache = *CommonClass::getCusionFilePath();
    // The size serves as a mark: 512 by 384 differs from the default picture, so the test can tell
    // which of the two is shown.
    testsupport::writeFile(cache / "Default-2@2x.png", pngOf({512, 384}));
    CommonClass::setKeyWords(
        core::Value::array({core::Value::dictionary({{"StartImgDataTime", "2020-01-01"},
                                                     {"EndImgDataTime", "2999-01-01"},
                                                     {"Tag", "2"},
                                                     {"fileName", "Default-2@2x.png"}})}),
        "StartImgList");
    // Turned before the launch, because the downloaded picture is the one for landscape.
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::LandscapeLeft));
    const auto onMain = ui::Image::downloadedDecodesOnMainThread();
    launch();  // nothing answers the client start: the start picture stays
    ASSERT_TRUE(root()->startView());
    ASSERT_TRUE(root()->startView()->image());
    EXPECT_NE(root()->startView()->image()->size(), (ui::Size{512, 384})) << "the default first";
    ASSERT_TRUE(pump([&] {
        auto image = root()->startView()->image();
        return image && image->size() == ui::Size{512, 384};
    }));
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), onMain);
    // Turned to portrait and back, it is shown again at once.
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::LandscapeLeft));
    // There is no wait for the picture here: once read it is kept, and turning back must not show
    // the default again.
    EXPECT_EQ(root()->startView()->image()->size(), (ui::Size{512, 384}));
}

TEST_F(StartSequence, NoPicturesAndNoOptionalUpdateStartNoDownloads) {
    notFirstRun();
    answers[1] = [] { return answer(0, startData()); };
    launch();
    ASSERT_TRUE(waitForHome());
    // The queue is made only when there is something to download, so it is still null here and not
    // merely empty.
    EXPECT_EQ(queue, nullptr);
    EXPECT_TRUE(CommonClass::getCommonDict().get("StartImgList").isNull());
}

TEST_F(StartSequence, ExpiredStartPicturesAreDeletedAndTheNextOneChosen) {
    notFirstRun();
    const auto cache = *CommonClass::getCusionFilePath();
    auto record = [](int n, const char* from, const char* to) {
        return core::Value::dictionary({{"StartImgDataTime", from},
                                        {"EndImgDataTime", to},
                                        {"Tag", std::to_string(n)},
                                        {"fileName", "Default-" + std::to_string(n) + "@2x.png"}});
    };
    // The content is no picture, which does not matter: expiry and choice go by the records'
    // dates, and the files only need to exist.
    for (int n : {1, 2, 3, 4})
        testsupport::writeFile(cache / ("Default-" + std::to_string(n) + "@2x.png"), "x");
    CommonClass::setKeyWords("Default-1@2x.png", "UILaunchImageFile");
    // 1 expired (and was the next picture), 2 and 3 have started, 4 starts later.
    CommonClass::setKeyWords(
        core::Value::array(
            {record(1, "2020-01-01", "2020-02-01"), record(2, "2020-03-01", "2999-01-01"),
             record(3, "2020-04-01", "2999-01-01"), record(4, "2998-01-01", "2999-01-01")}),
        "StartImgList");
    // No answer is set for the client start, so the clean-up and the choice must be done by the
    // start itself, before any new list arrives.
    launch();
    EXPECT_FALSE(std::filesystem::exists(cache / "Default-1@2x.png"));
    EXPECT_TRUE(std::filesystem::exists(cache / "Default-2@2x.png"));
    // Only record 1 goes. Record 4 has not begun yet, but it is kept for later.
    EXPECT_EQ(CommonClass::getCommonDict().get("StartImgList").size(), 3u);
    // Of the two that have begun, 3 started on 2020-04-01 and 2 on 2020-03-01, so 3 is taken.
    // Record 4 begins in 2998 and does not count yet.
    EXPECT_EQ(CommonClass::getCommonDict().string("UILaunchImageFile"), "Default-3@2x.png");
    EXPECT_EQ(root()->landScopeImgName(), (cache / "Default-3@2x.png").string());
}

// The start picture and its mask fill the screen in either orientation until the home page
// is entered.
TEST_F(StartSequence, StartPictureFillsTheScreenInBothOrientations) {
    notFirstRun();
    launch();  // nothing answers the client start: the start picture stays
    using O = ui::InterfaceOrientation;
    // Both ways are run on one client, so the second pass also checks that parts laid out for
    // portrait are resized after a turn.
    for (O o : {O::Portrait, O::LandscapeLeft}) {
        SCOPED_TRACE(ui::toInt(o));
        ASSERT_TRUE(ui::testing::rotate(o));
        const ui::Rect screen =
            ui::isPortrait(o) ? ui::Rect(0, 0, 768, 1024) : ui::Rect(0, 0, 1024, 768);
        for (const char* part : {"startPicture", "startMask"}) {
            auto v = root()->partView(part);
            ASSERT_TRUE(v) << part;
            EXPECT_EQ(v->frame(), screen) << part;
            // A frame can be right on a view that has already been taken off, so the part must
            // also still be in the view tree.
            EXPECT_TRUE(v->superview()) << part;
        }
    }
}

}  // namespace
}  // namespace shelltest
