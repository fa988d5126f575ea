// The toolbox's shell services: toast, sharing entry and the login asked for by the mall.
#include "FakeScreens.h"
#include "ShellFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/Toast.h"

namespace shelltest {
namespace {

// Drives the CommonClass toast, share entry and mall login in a client that has already reached
// its home page. SetUp puts the side and share panel factories in place before launch(), and both
// hand out the fixture's own fakes, so a test reads what was asked of a screen straight from panel
// and share. The answer to code 1 also has to be there before the launch, or waitForHome() would
// have nothing to wait for. TearDown takes off the screenshot hook because the share test's hook
// refers to a local of that test.
class ShellToolbox : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        shell::ShellScreens::shared().sidePanel = [this] { return panel; };
        shell::ShellScreens::shared().sharePanel = [this] { return share; };
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
    }
    void TearDown() override {
        CommonClass::setScreenshotHook(nullptr);
        ShellFixture::TearDown();
    }
    std::shared_ptr<FakeSidePanel> panel = std::make_shared<FakeSidePanel>();
    std::shared_ptr<FakeSharePanel> share = std::make_shared<FakeSharePanel>();
};

TEST_F(ShellToolbox, ToastIsSixtyPercentBlackFadesAndGoesAfterItsTime) {
    CommonClass::presentAlert("已复制");
    auto toasts = ui::Toast::visibleToasts();
    ASSERT_EQ(toasts.size(), 1u);
    auto toast = toasts[0];
    EXPECT_EQ(toast->text(), "已复制");
    EXPECT_EQ(toast->backgroundColor(), ui::Color(0, 0, 0, 0.6));
    ASSERT_FALSE(toast->recordedAnimations().empty());
    EXPECT_EQ(toast->recordedAnimations()[0].property, "alpha");
    // Still there for its 1.5 s (the fade-out is recorded then), removed after the fade.
    ASSERT_TRUE(pump([&] { return toast->recordedAnimations().size() >= 2; }, 60s));
    // The second animation has only just been recorded here, so the toast must still be in the
    // view tree; removing it at this point would cut the fade short.
    EXPECT_TRUE(toast->superview());
    EXPECT_TRUE(pump([] { return ui::Toast::visibleToasts().empty(); }, 60s));
}

TEST_F(ShellToolbox, ShareEntryTakesAScreenshotUnlessSharingFromMore) {
    int shots = 0;
    CommonClass::setScreenshotHook([&] {
        ++shots;
        return ui::Image::filled({8, 6}, ui::Color::white());
    });
    CommonClass::goShareViewDefault(1101);
    EXPECT_EQ(shots, 1);
    auto first = CommonClass::shareImg();
    ASSERT_TRUE(first);
    EXPECT_EQ(share->codes, std::vector<int>{1101});
    EXPECT_EQ(share->orientation, "LEFT OR RIGHT");
    EXPECT_EQ(
        CommonClass::getLocCommonDict().string("shareContent"),
        "我正在使用#澜川通信随身服务站#，可以方便查询余额、套餐、附近的营业厅，推荐给你，来试试吧。"
        "http://localhost:8080/vetcclient/");

    // With shareType "more" the hook is not called again: the count stays at 1 and shareImg() is
    // still the very object the first call stored.
    CommonClass::getLocCommonDict().set("shareType", "more");
    CommonClass::goShareView(-1);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(CommonClass::shareImg(), first);
    EXPECT_EQ(share->codes, (std::vector<int>{1101, -1}));
}

TEST_F(ShellToolbox, LoginFromTheMallExceptForAServicePasswordUser) {
    struct Case {
        const char* number;  // nullptr: guest
        const char* loginType;
        // Only a real number with loginType "1" keeps the login closed. The same number with "2",
        // a guest, and the stored number "1" all open it.
        bool opens;
    } cases[] = {{"13800138000", "1", false},
                 {"13800138000", "2", true},
                 {nullptr, "1", true},
                 {"1", "1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number ? c.number : "guest") + " " + c.loginType);
        panel->loginCalls.clear();
        // Cleared for each case, so the 5 expected below must come from this call and not from the
        // case before.
        panel->loginGridCount = 0;
        CommonClass::setLogOnNumber(c.number ? std::optional<std::string>(c.number) : std::nullopt);
        CommonClass::getLocCommonDict().set("loginType", c.loginType);
        auto mallScreen = std::make_shared<ui::ViewController>();
        CommonClass::loginProgressFromJF(mallScreen);
        EXPECT_EQ(!panel->loginCalls.empty(), c.opens);
        if (!c.opens) continue;
        EXPECT_EQ(panel->loginCalls, std::vector<int>{-1});
        EXPECT_EQ(panel->loginGridCount, 5);
        // The call itself writes "2": the guest case went in with "1" and comes out with "2".
        EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "2");
        EXPECT_EQ(CommonClass::jfRemainView(), mallScreen);
        mallScreen.reset();  // held weakly: a screen that went is not kept alive
        EXPECT_EQ(CommonClass::jfRemainView(), nullptr);
    }
    // Without a screen the login page still opens.
    CommonClass::setLogOnNumber(std::nullopt);
    panel->loginCalls.clear();
    CommonClass::loginProgressFromJF(nullptr);
    EXPECT_EQ(panel->loginCalls, std::vector<int>{-1});
}

}  // namespace
}  // namespace shelltest
