// The camera helper over the platform's camera stand-in: the preview orientation and the
// image orientation it gives the next picture, a capture handed to the delegate on the main
// thread with the session stopped, and a tablet without a camera.
#include "shell/realname/CameraImageHelper.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using shell::CameraImageHelper;

class Delegate : public shell::AVHelperDelegate {
  public:
    void didFinishedCapture(const ui::ImagePtr& image) override {
        onMainThread = core::RunLoop::isMainThread();
        pictures.push_back(image);
    }
    void foucusStatus(bool adjusting) override { focus.push_back(adjusting); }
    std::vector<ui::ImagePtr> pictures;
    std::vector<bool> focus;
    bool onMainThread = false;
};

class CameraHelper : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();
        core::AppPaths::setHomeForTesting(dir_.path());
        core::Config::shared().reload();
    }
    void TearDown() override { core::AppPaths::setHomeForTesting({}); }
    bool pump(const std::function<bool()>& pred, std::chrono::milliseconds t = 60000ms) {
        return core::RunLoop::main().runUntil(pred, t);
    }
    // A running helper with its preview in a view and `delegate` set.
    std::shared_ptr<CameraImageHelper> running() {
        auto helper = CameraImageHelper::create();
        helper->embedPreviewInView(ui::View::make(ui::Rect{0, 0, 1024, 768}));
        helper->setDelegate(delegate);
        helper->startRunning();
        return helper;
    }
    testsupport::TempDir dir_{"camera-helper"};
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
};

TEST_F(CameraHelper, InterfaceOrientationChoosesPreviewAndImageOrientation) {
    auto helper = running();
    struct Case {
        int interface, preview, image;
    } cases[] = {{1, 1, CameraImageHelper::kImageRight},
                 {2, 2, CameraImageHelper::kImageLeft},
                 {3, 3, CameraImageHelper::kImageUp},
                 {4, 4, CameraImageHelper::kImageDown},
                 // Outside 1-4 nothing changes (still landscape left).
                 {0, 4, CameraImageHelper::kImageDown},
                 {5, 4, CameraImageHelper::kImageDown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interface);
        helper->changePreviewOrientation(c.interface);
        EXPECT_EQ(helper->preview()->videoOrientation(), c.preview);
        EXPECT_EQ(helper->g_orientation(), c.image);
    }
}

TEST_F(CameraHelper, OrientationBeforeAnyPreviewChangesNothing) {
    auto helper = CameraImageHelper::create();
    helper->changePreviewOrientation(4);
    EXPECT_EQ(helper->g_orientation(), CameraImageHelper::kImageUp);
}

TEST_F(CameraHelper, PictureReachesTheDelegateOnTheMainThreadWithTheOrientationAndStopsTheSession) {
    for (int interface : {4, 3}) {
        SCOPED_TRACE(interface);
        delegate->pictures.clear();
        auto helper = running();
        helper->changePreviewOrientation(interface);
        helper->CaptureStillImage();
        ASSERT_TRUE(pump([&] { return !delegate->pictures.empty(); }));
        EXPECT_TRUE(delegate->onMainThread);
        ASSERT_TRUE(delegate->pictures[0]);
        EXPECT_EQ(delegate->pictures[0]->pixelWidth(), ui::CaptureDevice::kPatternWidth);
        EXPECT_EQ(helper->image(), delegate->pictures[0]);
        EXPECT_EQ(helper->imageOrientation(), interface == 4 ? CameraImageHelper::kImageDown
                                                             : CameraImageHelper::kImageUp);
        // The preview stays frozen until the owner starts the session again.
        EXPECT_FALSE(helper->session()->isRunning());
        helper->startRunning();
        EXPECT_TRUE(helper->session()->isRunning());
    }
}

TEST_F(CameraHelper, FocusChangesReachTheDelegate) {
    auto helper = running();
    ASSERT_TRUE(pump([&] { return delegate->focus.size() >= 2; }));
    EXPECT_EQ(delegate->focus, (std::vector<bool>{true, false}));
}

TEST_F(CameraHelper, WithoutACameraThereIsNoOutputAndNothingIsCaptured) {
    core::Config::shared().set(ui::CaptureDevice::kAvailableKey, false);
    auto helper = running();
    EXPECT_FALSE(helper->hasCaptureOutput());
    // Nothing is asked of the camera: no capture is on its way.
    helper->CaptureStillImage();
    EXPECT_FALSE(helper->image());
    EXPECT_TRUE(delegate->pictures.empty());
}

}  // namespace
