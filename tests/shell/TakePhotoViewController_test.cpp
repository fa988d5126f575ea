// The photo screen against the stand-in: the submit button's state, the album, the camera
// page from opening to accepting a cut-out, and the upload — its body as the server got it,
// its answers, and exactly one upload whichever of encoding and confirmation ends first.
#include "KitChecks.h"
#include "RealnameFixture.h"

#include "platform/ui/Popover.h"
#include "shell/realname/IdPhotoImage.h"
#include "shell/realname/IdPictureUpload.h"
#include "shell/realname/ShowPhotoViewController.h"
#include "shell/realname/TakePhotoViewController.h"
#include "tests/support/StartFailures.h"

#include <thread>

namespace shelltest {
namespace {

using shell::TakePhotoViewController;

class TakePhoto : public RealnameFixture {
  protected:
    // The photo screen as the status page of `number` opens it with `title`.
    std::shared_ptr<TakePhotoViewController> openPhotos(const char* title,
                                                        const std::string& number = "13800138000") {
        CommonClass::setLogOnNumber(number);
        auto photos = std::make_shared<TakePhotoViewController>();
        photos->enterFromFather(home);
        photos->setTitle(title);
        photos->titleLabel_()->setText(title);
        return photos;
    }
    static void fillBoth(TakePhotoViewController& photos) {
        for (int slot : {1, 2}) {
            photos.setSelectImgSequence(slot);
            photos.saveImg(ui::Image::filled({320, 200}, ui::Color(0.9, 0.9, 0.8, 1)));
        }
    }
    // Submit and confirm; `waitForEncoding` lets the encoding finish before confirming.
    void submit(TakePhotoViewController& photos, bool waitForEncoding) {
        ASSERT_TRUE(ui::testing::tap(photos.submitBtn()));
        auto confirm = ui::testing::topAlert();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->tag(), TakePhotoViewController::kConfirmTag);
        EXPECT_EQ(confirm->message(), "是否确认提交？");
        if (waitForEncoding) {
            ASSERT_TRUE(pump([&] { return photos.exampleImg1() && photos.exampleImg2(); }));
        }
        ui::testing::answerAlert(1);
    }
    // The camera page opened from slot `slot`'s button (null when it did not open).
    static std::shared_ptr<shell::ShowPhotoViewController> openCamera(
        TakePhotoViewController& photos, int slot) {
        EXPECT_TRUE(ui::testing::tap(slot == 1 ? photos.photoBtn1() : photos.photoBtn2()));
        return photos.showPhotoCon();
    }
    std::shared_ptr<ui::AlertView> waitForAlertTagged(int tag) {
        pump(
            [tag] {
                auto a = ui::testing::topAlert();
                return a && a->tag() == tag;
            },
            10000ms);
        return ui::testing::topAlert();
    }
};

TEST_F(TakePhoto, SubmitIsEnabledOnlyOnceBothSlotsHoldAPicture) {
    auto photos = openPhotos("从相册选择");
    EXPECT_FALSE(photos->submitBtn()->isEnabled());
    photos->setSelectImgSequence(1);
    photos->saveImg(ui::Image::filled({100, 80}, ui::Color::white()));
    photos->saveImg(ui::Image::filled({100, 80}, ui::Color::white()));
    EXPECT_FALSE(photos->submitBtn()->isEnabled());
    EXPECT_TRUE(photos->exampleImage1()->image());
    EXPECT_FALSE(photos->exampleImage2()->image());
    photos->setSelectImgSequence(2);
    photos->saveImg(ui::Image::filled({100, 80}, ui::Color::white()));
    EXPECT_TRUE(photos->submitBtn()->isEnabled());
    EXPECT_EQ(photos->submitBtn()->currentTitleColor(), ui::Color::white());
}

TEST_F(TakePhoto, SlotsCaptionsAndButtonsFollowTheRotation) {
    auto photos = openPhotos("拍照");
    expectLayoutFollowsRotation(*photos);
    EXPECT_EQ(photos->photoBtn2()->frame(), ui::Rect(482, 360, 111, 41));
}

TEST_F(TakePhoto, AlbumPicturesFillTheSlotAndOtherMediaChangeNothing) {
    const auto album = dir_.path() / "album";
    std::filesystem::create_directories(album);
    const auto png = ui::Image::filled({400, 300}, ui::Color(0.2, 0.5, 0.2, 1))->encodePng();
    testsupport::writeFile(album / "a.png", std::string(png->begin(), png->end()));
    testsupport::writeFile(album / "b.mov", "not a picture");
    core::Config::shared().set(ui::ImagePickerController::kFolderKey, album.string());

    auto photos = openPhotos("从相册选择");
    ASSERT_TRUE(ui::testing::tap(photos->photoBtn2()));
    EXPECT_FALSE(photos->labelInfo()->isHidden());
    EXPECT_EQ(photos->selectImgSequence(), 2);
    auto popover = photos->barButtonItemPopover();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->arrowDirection(), ui::ArrowDown);
    auto picker =
        std::dynamic_pointer_cast<ui::ImagePickerController>(popover->contentViewController());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->allowsEditing());
    EXPECT_EQ(picker->sourceType(), ui::ImagePickerSourceType::SavedPhotosAlbum);
    ASSERT_EQ(picker->items().size(), 2u);

    picker->pick(1);  // the movie
    EXPECT_FALSE(photos->exampleImage2()->image());
    EXPECT_TRUE(popover->isPopoverVisible());
    picker->pick(0);
    ASSERT_TRUE(photos->exampleImage2()->image());
    // Stamped at full size: the picture's PNG form is small.
    EXPECT_EQ(photos->exampleImage2()->image()->pixelWidth(), 400);
    EXPECT_FALSE(photos->exampleImage1()->image());
    EXPECT_FALSE(popover->isPopoverVisible());
}

TEST_F(TakePhoto, CameraPageTakesCutsOutAndFillsTheSlot) {
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    auto photos = openPhotos("拍照");
    auto camera = openCamera(*photos, 1);
    ASSERT_TRUE(camera);
    EXPECT_EQ(delegate->initStatusType(), 1);
    // Turned to landscape left for the camera.
    EXPECT_EQ(ui::Application::shared().statusBarOrientation(),
              ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(camera->parentViewController(), delegate->navController());
    EXPECT_TRUE(camera->isViewVisible());
    EXPECT_TRUE(camera->finishBtn()->isHidden());
    // Landscape only: the table's parts at their landscape frames.
    EXPECT_EQ(ui::testing::layoutMismatches(*camera, ui::InterfaceOrientation::LandscapeLeft),
              std::vector<std::string>{});

    ASSERT_TRUE(ui::testing::tap(camera->photoBtn()));
    EXPECT_FALSE(camera->done());
    EXPECT_TRUE(camera->view()->viewWithTag(shell::ShowPhotoViewController::kIndicatorTag));
    // Accepting does nothing while the capture runs.
    camera->finishBtnPressed();
    EXPECT_TRUE(camera->isViewVisible());
    ASSERT_TRUE(pump([&] { return camera->getImageState(); }, 120000ms));
    EXPECT_TRUE(camera->done());
    EXPECT_FALSE(camera->view()->viewWithTag(shell::ShowPhotoViewController::kIndicatorTag));
    EXPECT_FALSE(camera->finishBtn()->isHidden());
    EXPECT_TRUE(camera->remindBtn()->isHidden());
    EXPECT_EQ(camera->photoBtn()->frame().y(), 288);
    EXPECT_EQ(camera->cancelBtn()->frame().y(), 421);
    EXPECT_EQ(ui::testing::layoutMismatches(*camera, ui::InterfaceOrientation::LandscapeLeft),
              std::vector<std::string>{});
    const auto cut = camera->getImgView_()->image();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 426);
    EXPECT_EQ(cut->pixelHeight(), 268);

    ASSERT_TRUE(ui::testing::tap(camera->finishBtn()));
    EXPECT_FALSE(camera->parentViewController());
    EXPECT_FALSE(camera->view()->superview());
    EXPECT_EQ(delegate->initStatusType(), 0);
    ASSERT_TRUE(photos->exampleImage1()->image());
    EXPECT_FALSE(photos->exampleImage2()->image());
    EXPECT_FALSE(photos->submitBtn()->isEnabled());
}

TEST_F(TakePhoto, CaptureEndingAfterItsWaitStillOffersThePicture) {
    auto photos = openPhotos("拍照");
    auto camera = openCamera(*photos, 1);
    ASSERT_TRUE(camera);
    ASSERT_TRUE(ui::testing::tap(camera->photoBtn()));
    // The wait ends before the picture is in, as on a slow device.
    camera->timerFired();
    EXPECT_TRUE(camera->done());
    ASSERT_TRUE(pump([&] { return camera->getImageState(); }, 120000ms));
    EXPECT_FALSE(camera->finishBtn()->isHidden());
    ASSERT_TRUE(camera->getImgView_()->image());
}

// The capture has ended on its queue (the helper holds the picture) but the page has not yet
// received it on the main thread when the wait ends, as on a loaded machine; afterwards the
// same after taking again, while the helper still holds the first picture.
TEST_F(TakePhoto, WaitEndingBeforeThePageHasThePictureAcceptsOnlyOnceItArrives) {
    auto photos = openPhotos("拍照");
    auto camera = openCamera(*photos, 1);
    ASSERT_TRUE(camera);
    const auto helper = camera->CameraHelper();
    // The test thread runs the main run loop: nothing reaches the page while it waits here.
    const auto heldByHelper = [&] {
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (!helper->image() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return helper->image() != nullptr;
    };
    for (int round : {1, 2}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ui::testing::tap(camera->photoBtn()));
        ASSERT_FALSE(camera->getImageState());
        if (round == 2) {
            ASSERT_TRUE(ui::testing::tap(camera->photoBtn()));
        }
        ASSERT_TRUE(heldByHelper());
        camera->timerFired();
        EXPECT_TRUE(camera->done());
        EXPECT_FALSE(camera->getImageState());
        EXPECT_TRUE(camera->finishBtn()->isHidden());
        ASSERT_TRUE(pump([&] { return camera->getImageState(); }, 120000ms));
        ASSERT_TRUE(camera->getImgView_());
        EXPECT_TRUE(camera->getImgView_()->image());
        EXPECT_EQ(camera->getImgView_()->superview(), camera->photoView());
        EXPECT_FALSE(camera->finishBtn()->isHidden());
    }
}

TEST_F(TakePhoto, TakingAgainReturnsToTakingAndCancelKeepsTheSlot) {
    auto photos = openPhotos("拍照");
    auto camera = openCamera(*photos, 2);
    ASSERT_TRUE(camera);
    ASSERT_TRUE(ui::testing::tap(camera->photoBtn()));
    ASSERT_TRUE(pump([&] { return camera->getImageState(); }, 120000ms));
    ASSERT_TRUE(ui::testing::tap(camera->photoBtn()));
    EXPECT_FALSE(camera->getImageState());
    EXPECT_TRUE(camera->CameraHelper()->session()->isRunning());
    EXPECT_FALSE(camera->getImgView_()->superview());
    EXPECT_EQ(camera->photoBtn()->frame().y(), 306);
    EXPECT_EQ(camera->cancelBtn()->frame().y(), 405);
    EXPECT_EQ(ui::testing::layoutMismatches(*camera, ui::InterfaceOrientation::LandscapeLeft),
              std::vector<std::string>{});
    ASSERT_TRUE(ui::testing::tap(camera->cancelBtn()));
    EXPECT_FALSE(camera->parentViewController());
    EXPECT_EQ(delegate->initStatusType(), 0);
    EXPECT_FALSE(photos->exampleImage2()->image());
}

TEST_F(TakePhoto, UploadCarriesTheEncodedPicturesAndClosesBothPagesAfterAcceptance) {
    CommonClass::setLogOnNumber("13800138000");
    auto page = std::make_shared<shell::RealnameRegisterViewController>();
    page->enterFromFather(home);
    auto photos = openPhotos("从相册选择");
    fillBoth(*photos);
    submit(*photos, true);
    auto done = waitForAlertTagged(TakePhotoViewController::kSubmittedTag);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->message(), TakePhotoViewController::kSubmittedMessage);

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Content-Type"),
              "multipart/form-data;Opt_Flag=upload; boundary=--------abcdefg");
    EXPECT_EQ(sent[0].body,
              shell::IdPictureUpload::body("11", "13800138000", *photos->exampleImg1(),
                                           *photos->exampleImg2()));
    // The stand-in recorded the pictures and put the registration under review.
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "standin/realname/13800138000-Picture1.png"));
    page->realnameRequestData();
    EXPECT_TRUE(waitForState(page, "登记中")) << page->regreshStateLabel()->text();

    ui::testing::answerAlert(0);
    EXPECT_FALSE(shown(photos));
    EXPECT_FALSE(shown(page));
}

TEST_F(TakePhoto, ExactlyOneUploadWhicheverOfEncodingAndConfirmationEndsFirst) {
    for (bool encodingFirst : {false, true}) {
        SCOPED_TRACE(encodingFirst ? "encoding first" : "confirmation first");
        server->clearReceived();
        auto photos = openPhotos("从相册选择");
        fillBoth(*photos);
        submit(*photos, encodingFirst);
        // Confirmed before the encoding was handed over: the encoding sends it.
        EXPECT_EQ(photos->isSubmmitTouched(), !encodingFirst);
        ASSERT_TRUE(waitForAlertTagged(TakePhotoViewController::kSubmittedTag));
        EXPECT_FALSE(photos->isSubmmitTouched());
        // The alert came with the upload's answer. A second upload would have been started
        // before it (by whichever of the two ended later): it would be on its way still, or
        // at the stand-in already.
        EXPECT_EQ(net::HttpClient::shared().runningCount(), 0u);
        EXPECT_EQ(uploads().size(), 1u);
        ui::testing::answerAlert(0);
    }
}

TEST_F(TakePhoto, RefusedUploadKeepsTheScreenAndItsPicturesForAnotherTry) {
    standin::DispatchOverride refused;
    refused.status = 500;
    server->dispatch().setOverride("/Authentication/work", refused);
    auto photos = openPhotos("从相册选择");
    fillBoth(*photos);
    submit(*photos, false);
    auto failure = waitForAlertTagged(0);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), TakePhotoViewController::kFailureMessage);
    ASSERT_EQ(failure->numberOfButtons(), 1);
    EXPECT_EQ(failure->buttonTitleAtIndex(0), "知道了");
    ui::testing::answerAlert(0);
    EXPECT_TRUE(shown(photos));
    EXPECT_TRUE(photos->exampleImage1()->image() && photos->exampleImage2()->image());
    EXPECT_TRUE(photos->submitBtn()->isEnabled());

    server->dispatch().clearOverrides();
    submit(*photos, false);
    EXPECT_TRUE(waitForAlertTagged(TakePhotoViewController::kSubmittedTag));
    EXPECT_EQ(uploads().size(), 2u);
}

// No thread for the encoding: the confirmed submission ends in the failure alert, nothing is
// sent, and the next submission (threads to be had again) goes out.
TEST_F(TakePhoto, EncodingWithNoThreadEndsTheSubmissionInTheFailureAlert) {
    for (const auto& c : testsupport::kStartFailures) {
        SCOPED_TRACE(c.name);
        server->clearReceived();
        auto photos = openPhotos("从相册选择");
        fillBoth(*photos);
        core::background::failNextRunsForTesting(1, c.how);
        submit(*photos, false);
        core::background::failNextRunsForTesting(0);
        auto failure = waitForAlertTagged(0);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message(), TakePhotoViewController::kFailureMessage);
        ui::testing::answerAlert(0);
        EXPECT_TRUE(shown(photos));
        EXPECT_EQ(uploads().size(), 0u);

        submit(*photos, false);
        ASSERT_TRUE(waitForAlertTagged(TakePhotoViewController::kSubmittedTag));
        EXPECT_EQ(uploads().size(), 1u);
        ui::testing::answerAlert(0);
    }
}

TEST(CameraPageOrientation, OlderQuestionLandscapeLeftOnlySupportedBothLandscapes) {
    core::RunLoop::main();
    auto page = std::make_shared<shell::ShowPhotoViewController>();
    using O = ui::InterfaceOrientation;
    struct Case {
        O o;
        bool older, supported;
    };
    for (const auto& c :
         {Case{O::LandscapeLeft, true, true}, Case{O::LandscapeRight, false, true},
          Case{O::Portrait, false, false}, Case{O::PortraitUpsideDown, false, false}}) {
        SCOPED_TRACE(ui::toInt(c.o));
        EXPECT_EQ(page->shouldAutorotateToInterfaceOrientation(c.o), c.older);
        EXPECT_EQ(shell::ShowPhotoViewController::supportsOrientation(c.o), c.supported);
    }
}

}  // namespace
}  // namespace shelltest
