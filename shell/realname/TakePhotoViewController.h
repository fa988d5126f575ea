// TakePhotoViewController: the full-page screen on which a subscriber whose real-name
// registration is open fills two picture slots (the two sides of the ID card), with the
// camera page or from the photo album (chosen by the screen's title, "拍照" or "从相册选择"),
// sees each picture stamped with the watermark, and submits both in one upload
// (`IdPictureUpload`). After a confirmed submission that the server accepted, the screen and
// the registration status page close ("goBackTomain").
//
// Submitting encodes both pictures on a worker thread while the user confirms. The encoded
// buffers and the "confirmed while encoding" flag live on the main thread: the worker hands
// its result over there, so a confirmation sends exactly one upload whichever comes first,
// and always with the pictures shown when submit was pressed.
// Thread rule: main thread only (the encoding runs on a thread of its own and touches no
// screen state).
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/Popover.h"
#include "shell/DetailBaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace shell {

class ShowPhotoViewController;

class TakePhotoViewController : public DetailBaseViewController,
                                public ui::ImagePickerControllerDelegate {
  public:
    static constexpr const char* kCameraTitle = "拍照";
    static constexpr const char* kAlbumTitle = "从相册选择";
    static constexpr int kConfirmTag = 10001;
    static constexpr int kSubmittedTag = 998;
    static constexpr const char* kConfirmMessage = "是否确认提交？";
    static constexpr const char* kSubmittedMessage =
        "您的身份信息已经提交服务器，我们将在2-3个工作日内审核，请等待，审核后会更新到您的登记"
        "状态，谢谢！";
    static constexpr const char* kFailureMessage =
        "尊敬的用户，您好，您的请求暂时无法受理，请您稍后再试，对您造成的不便敬请谅解";

    using Bytes = std::vector<std::uint8_t>;

    TakePhotoViewController();
    ~TakePhotoViewController() override;
    const char* className() const override { return "TakePhotoViewController"; }
    // The base's frames followed by the screen's content.
    static const ui::Layout& layoutTable();

    void viewDidLoad() override;
    // Enables the submit button once both slots show a picture (also called directly after a
    // slot was filled).
    void viewDidAppear(bool animated) override;

    // The slot the next picture fills: 1 the first, any other value the second.
    std::int32_t selectImgSequence() const { return selectImgSequence_; }
    void setSelectImgSequence(std::int32_t slot) { selectImgSequence_ = slot; }

    // Starts taking a picture for the sender's slot (its tag), by the screen's title.
    void showPhotoPressed(const ui::Control& sender);
    // Shrinks (when large), stamps and shows a picture in the current slot.
    void saveImg(const ui::ImagePtr& picture);
    // Submit: encodes both pictures and asks for confirmation.
    void fillInfoPressed();
    // Sends the upload when both encoded pictures are ready; otherwise the encoding sends it
    // when it has finished.
    void postDevicexml();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The album picker.
    void didFinishPickingMedia(ui::ImagePickerController& picker,
                               const ui::PickedMedia& media) override;
    void didCancel(ui::ImagePickerController& picker) override;

    const std::shared_ptr<ui::ImageView>& exampleImage1() const { return exampleImage1_; }
    const std::shared_ptr<ui::ImageView>& exampleImage2() const { return exampleImage2_; }
    const std::shared_ptr<ui::Button>& photoBtn1() const { return photoBtn1_; }
    const std::shared_ptr<ui::Button>& photoBtn2() const { return photoBtn2_; }
    const std::shared_ptr<ui::Button>& submitBtn() const { return submitBtn_; }
    const std::shared_ptr<ui::Label>& labelInfo() const { return labelInfo_; }
    const std::shared_ptr<ui::Popover>& barButtonItemPopover() const { return popover_; }
    // The camera page while it is open.
    std::shared_ptr<ShowPhotoViewController> showPhotoCon() const { return showPhotoCon_.lock(); }
    // The encoded pictures of the last submit press (empty while encoding).
    const std::optional<Bytes>& exampleImg1() const { return exampleImg1_; }
    const std::optional<Bytes>& exampleImg2() const { return exampleImg2_; }
    bool isSubmmitTouched() const { return isSubmmitTouched_; }

  private:
    void buildContent();
    // Encodes the two slots' pictures on a thread of its own (`compressExImage`).
    void compressExImage();
    void encodingFinished(unsigned generation, std::optional<Bytes> first,
                          std::optional<Bytes> second);
    void uploadFinished(const net::HttpResult& result);
    void showFailure();

    std::int32_t selectImgSequence_ = 0;
    bool isSubmmitTouched_ = false;
    bool encodingFailed_ = false;
    unsigned encodingGeneration_ = 0;
    std::optional<Bytes> exampleImg1_, exampleImg2_;
    std::shared_ptr<ui::ImageView> exampleImage1_, exampleImage2_;
    std::shared_ptr<ui::ImageView> addLeft_, addRight_;
    std::shared_ptr<ui::Label> exampleLabel1_, exampleLabel2_, labelInfo_;
    std::shared_ptr<ui::Button> photoBtn1_, photoBtn2_, submitBtn_;
    std::shared_ptr<ui::Popover> popover_;
    std::weak_ptr<ShowPhotoViewController> showPhotoCon_;
    net::RequestGuard upload_;
};

}  // namespace shell
