// RealnameRegisterViewController: the full-page screen that tells a signed-in subscriber how
// far the real-name registration of the number has come (business code 81) and from which
// the two ID photos are submitted while the registration is open ("N") or has failed ("F"):
// the camera button (tag 30) and the album button open the photo screen over the page that
// opened this one. The page closes with the photo screen after a successful submission
// ("goBackTomain").
// The opener makes the page, shows it with `enterFromFather` and calls `realnameRequestData`.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "shell/DetailBaseViewController.h"

#include <cstdint>
#include <memory>

namespace shell {

class RealnameRegisterViewController : public DetailBaseViewController {
  public:
    static constexpr const char* kGoBackToMainNotification = "goBackTomain";
    static constexpr int kTakePhotoTag = 30;
    static constexpr int kFromAlbumTag = 31;
    static constexpr int kBusinessCode = 81;

    RealnameRegisterViewController();
    // The base's parts and the content's: texts, state, refresh and the two photo buttons.
    static const ui::Layout& layoutTable();
    const char* className() const override { return "RealnameRegisterViewController"; }

    void viewDidLoad() override;

    // Shows the busy indicator and asks for the registration state (code 81). Openers that
    // know the page by class name only set its property "realnameRequestData".
    void realnameRequestData();
    bool setValueForKey(std::string_view key, const core::Value& value) override;
    // The answer of code 81.
    void receiveAccountData(std::shared_ptr<dataflow::DataStruct> data);
    // Both photo buttons: enabled, with the plain background, exactly when pictures may be
    // submitted.
    void refreshBtnState();
    // Opens the photo screen ("拍照" for the camera button, "从相册选择" for the album button)
    // when pictures may be submitted.
    void takephotoPressed(const ui::Control& sender);

    // 1 while the subscriber may submit pictures ("N" or "F"), else 0.
    std::int32_t isGetImgOK() const { return isGetImgOK_; }

    const std::shared_ptr<ui::TextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<ui::Label>& regStateLabel() const { return regStateLabel_; }
    const std::shared_ptr<ui::Label>& regreshStateLabel() const { return regreshStateLabel_; }
    const std::shared_ptr<ui::Button>& regreshBtn() const { return regreshBtn_; }
    const std::shared_ptr<ui::TextView>& stateTextView() const { return stateTextView_; }
    const std::shared_ptr<ui::Button>& takePhotoBtn() const { return takePhotoBtn_; }
    const std::shared_ptr<ui::Button>& fromAlbumBtn() const { return fromAlbumBtn_; }
    const std::shared_ptr<ui::Label>& annotationLabel() const { return annotationLabel_; }

  private:
    // The views of the page's layout, with their texts and tags.
    void buildContent();

    std::int32_t isGetImgOK_ = 0;
    std::shared_ptr<ui::TextView> contentTextView_;
    std::shared_ptr<ui::Label> regStateLabel_;
    std::shared_ptr<ui::Label> regreshStateLabel_;
    std::shared_ptr<ui::Button> regreshBtn_;
    std::shared_ptr<ui::TextView> stateTextView_;
    std::shared_ptr<ui::Button> takePhotoBtn_;
    std::shared_ptr<ui::Button> fromAlbumBtn_;
    std::shared_ptr<ui::Label> annotationLabel_;
};

}  // namespace shell
