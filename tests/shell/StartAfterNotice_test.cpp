// The first start after the data-traffic notice ("知道了"), whatever the order and timing of
// what it waits for: each case ends with the new-version guide on the screen and its
// "立即体验" within a user's reach, or with a start alert; never with neither.
#include "ShellFixture.h"

#include "platform/core/AtomicFile.h"
#include "platform/ui/Image.h"

#include <functional>
#include <string>

namespace shelltest {
namespace {

struct NoticeCase {
    const char* name;
    // Runs before the launch (the stored state) and after it (how the start's requests are
    // answered); either may be empty.
    std::function<void(class StartAfterNotice&)> beforeLaunch, afterLaunch;
};

class StartAfterNotice : public ShellFixture, public ::testing::WithParamInterface<NoticeCase> {
  public:
    using ShellFixture::startData;
    // 55 answered as `cache` says and the client start with `start`, each two turns after
    // its request.
    void answerOnLaterTurns(std::function<std::shared_ptr<DataStruct>()> cache, core::Value start) {
        root()->setRequestSender([this, cache, start](int code, auto callback) {
            sent.push_back(code);
            if (!callback) return;
            std::shared_ptr<DataStruct> result = code == 55  ? cache()
                                                 : code == 1 ? answer(0, start)
                                                             : nullptr;
            if (!result) return;
            // Two turns later: whatever the answer's worker and the main loop did meanwhile.
            core::RunLoop::main().post([callback, result] {
                core::RunLoop::main().post([callback, result] { callback(result); });
            });
        });
    }
};

TEST_P(StartAfterNotice, EndsWithTheGuideWithinReach) {
    const NoticeCase& c = GetParam();
    answers[1] = [] { return answer(0, startData({{"B002-2", "2"}})); };
    if (c.beforeLaunch) c.beforeLaunch(*this);
    launch();
    if (c.afterLaunch) c.afterLaunch(*this);
    auto notice = waitForAlert();
    ASSERT_TRUE(notice);
    ASSERT_EQ(notice->tag(), shell::RootViewController::kAlertFirstRun);
    ui::testing::answerAlert(0);
    ASSERT_TRUE(pump([] { return guideWithinReach() || ui::testing::topAlert() != nullptr; }))
        << "neither the guide nor an alert:\n"
        << ui::testing::dump();
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
    EXPECT_TRUE(guideWithinReach()) << ui::testing::dump();
    EXPECT_TRUE(ui::isLandscape(root()->interfaceOrientation()));
}

const NoticeCase kNoticeCases[] = {
    {"Plain", {}, {}},
    {"CacheInformationFailsOnALaterTurn",
     {},
     [](StartAfterNotice& t) {
         t.answerOnLaterTurns([] { return answer(-4, core::Value::dictionary(), "失败"); },
                              StartAfterNotice::startData({{"B002-2", "2"}}));
     }},
    {"StartPicturesAndPushItemsInTheAnswer",
     {},
     [](StartAfterNotice& t) {
         const core::Value pictures = core::Value::array(
             {core::Value::dictionary({{"StartImgUrl", "https://localhost/start/1.jpg"},
                                       {"StartImgDataTime", "2026-12-01 00:00:00"},
                                       {"EndImgDataTime", "2026-12-31 23:59:59"}})});
         const core::Value push = core::Value::array({core::Value::dictionary(
             {{"PushId", "P01"}, {"PushInfo", "欢迎"}, {"PushType", "1"}, {"PushFlag", "0"}})});
         t.answerOnLaterTurns(
             [] { return answer(0); },
             StartAfterNotice::startData(
                 {{"B002-2", "2"}, {"StartImgList", pictures}, {"PushInfoList", push}}));
     }},
    {"DownloadedStartPictureIsTheNextOne",
     [](StartAfterNotice&) {
         // The next start picture is a downloaded one, read off the main thread as the start
         // goes on.
         const auto png = ui::Image::filled({1024, 768}, ui::Color::white())->encodePng();
         auto path = CommonClass::getCusionFilePath("Default-1@2x.png");
         ASSERT_TRUE(path);
         ASSERT_TRUE(core::writeFileAtomic(*path, std::string(png->begin(), png->end())));
         CommonClass::setKeyWords("Default-1@2x.png", "UILaunchImageFile");
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Interleavings, StartAfterNotice, ::testing::ValuesIn(kNoticeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
