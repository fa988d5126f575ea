// FeedbackViewController: the feedback form (a 532 x 532 form sheet) in which a subscriber or a
// guest sends feedback as business code 26: a type chosen from four in a chooser panel, a star
// rating, a contact number (typed by a guest, the main number for a signed-in user), a text of
// at most 70 characters and optionally one picture from the photo album, which is uploaded
// first (`FeedbackPictureUpload`) and whose reference travels with the feedback. The form has
// its own busy panel; closing it posts "cancel_notification" and stops a running upload. It
// opens the feedback history over itself and shows the number of unread replies on the
// history button. Only a 2xx upload answer counts; removing the picture also forgets the
// reference of an earlier upload, so that a later send carries no picture the user removed.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Look.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/OverTimeViewController.h"
#include "shell/widgets/RatingView.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace content {

class FeedbackNotesViewController;

class FeedbackViewController : public shell::OverTimeViewController,
                               public ui::TextFieldDelegate,
                               public ui::TextViewDelegate,
                               public ui::PickerViewDataSource,
                               public ui::PickerViewDelegate,
                               public ui::ImagePickerControllerDelegate,
                               public shell::RatingViewDelegate {
  public:
    static constexpr std::array<const char*, 4> kTypes = {"产品建议", "使用建议", "功能建议",
                                                          "缺陷反馈"};
    static constexpr std::size_t kMaxPictureBytes = 2097152;
    static constexpr int kDeleteAlertTag = 500;
    static constexpr int kSizeAlertTag = 501;
    static constexpr int kSuccessAlertTag = 545;
    static constexpr int kPreviewTag = 100;
    static constexpr double kKeyboardShift = 68;
    static constexpr const char* kPictureFile = "currentImage.png";

    FeedbackViewController();
    const char* className() const override { return "FeedbackViewController"; }
    static std::shared_ptr<FeedbackViewController> initWithDefaultNib();
    // The form's layout table (the same frames in both orientations).
    static const ui::Layout& layoutTable();

    void loadView() override;
    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    // Actions of the form's controls.
    void closeWindow();
    void showHistory();
    void buttonSetType();
    void PressActionSheet();
    void chooseImage();
    void deletePic();
    void submitPressed();
    void closeBtnPressed();
    void heiddenKeyboard();
    // A touch on the preview enlarges it (once a picture was chosen).
    void previewTouched();

    void ratingChanged(float rating) override;

    // The type chooser.
    int numberOfComponents(ui::PickerView&) override { return 1; }
    int numberOfRows(ui::PickerView&, int) override { return int(kTypes.size()); }
    // Each row shows its type, centred, 30 points high.
    std::string titleForRow(ui::PickerView&, int row, int component) override;
    double rowHeightForComponent(ui::PickerView&, int) override { return 30; }
    void didSelectRow(ui::PickerView&, int row, int component) override;

    void didFinishPickingMedia(ui::ImagePickerController&, const ui::PickedMedia&) override;
    void didCancel(ui::ImagePickerController&) override;

    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                       const std::string& replacement) override;
    bool shouldChangeTextInRange(ui::TextView&, ui::TextRange range,
                                 const std::string& replacement) override;
    void textViewDidBeginEditing(ui::TextView&) override;
    void textViewDidChange(ui::TextView&) override;

    void UploadPhoto(const ui::ImagePtr& picture);
    void uploadRequestFinished(const std::string& answer);
    void uploadRequestFailed();
    void sendEditData();
    void returnData(std::shared_ptr<dataflow::DataStruct> result);
    void showWithLable(const std::string& text);
    void closeLoadingFrame();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // "serviceInfo_", "selectedType", "numTextField", "selecteRate" and "pictureArray" for
    // code 26.
    core::Value valueForKey(std::string_view key) const override;

    // The badge's text for the session's "UnRead" value; none hides the badge.
    static std::optional<std::string> badgeText(const std::string& unread);
    // Whether a picture whose PNG encoding has this many bytes is over the limit.
    static bool exceedsSizeLimit(std::size_t pngBytes) { return pngBytes > kMaxPictureBytes; }
    // Where the picture popover points, in the root navigation view's coordinates.
    ui::Point popoverAnchor(bool landscape) const;

    int selectedType() const { return selectedType_; }
    int selecteRate() const { return selecteRate_; }
    const std::optional<std::string>& pictureReference() const { return pictureArray_; }
    bool isMoveScreen() const { return isMoveScreen_; }
    bool isFullScreen() const { return isFullScreen_; }
    bool isUploading() const { return uploading_; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& suggestType() const { return suggestType_; }
    const std::shared_ptr<ui::Label>& rateLabel() const { return rateLabel_; }
    const std::shared_ptr<shell::RatingView>& starView() const { return starView_; }
    const std::shared_ptr<ui::TextField>& numTextField() const { return numTextField_; }
    const std::shared_ptr<ui::TextView>& contentView() const { return contentView_; }
    // The feedback text's length against its limit, under the text's caption.
    const std::shared_ptr<ui::Label>& contentLimitLabel() const { return contentLimitLabel_; }
    static constexpr int kContentLimit = 70;
    const std::shared_ptr<ui::ImageView>& previewImageView() const { return previewImageView_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<ui::Button>& historyBtn() const { return historyBtn_; }
    const std::shared_ptr<ui::Button>& numBtn() const { return numBtn_; }
    const std::shared_ptr<ui::Button>& setTypeBtn() const { return setTypeBtn_; }
    const std::shared_ptr<ui::Button>& uploadPicturesBtn() const { return uploadPicturesBtn_; }
    const std::shared_ptr<ui::Button>& deletPhotosBtn() const { return deletPhotosBtn_; }
    const std::shared_ptr<ui::Button>& submitBtn() const { return submitBtn_; }
    const std::shared_ptr<ui::Button>& picCloseBtn() const { return picCloseBtn_; }
    const std::shared_ptr<ui::Button>& confirmTypeBtn() const { return confirmTypeBtn_; }
    const ui::ViewPtr& controllView() const { return controllView_; }
    const ui::ViewPtr& areaView() const { return areaView_; }
    const std::shared_ptr<ui::PickerView>& typePicker() const { return typePicker_; }
    const ui::ViewPtr& loadingView() const { return loadingView_; }
    const std::shared_ptr<ui::Button>& loadingCloseBtn() const { return loadingCloseBtn_; }
    const std::shared_ptr<ui::Popover>& barButtonItemPopover() const { return popover_; }
    const std::shared_ptr<FeedbackNotesViewController>& feedbackNotesVC() const {
        return feedbackNotesVC_;
    }

  private:
    std::shared_ptr<FeedbackViewController> self();
    // A button of the layout table's part `name` with `look`, tapped into `action`.
    std::shared_ptr<ui::Button> button(const char* name, const ui::Look& look,
                                       void (FeedbackViewController::*action)());
    void buildAreaView();
    void clearPicture();
    void presentPopover();
    void shiftContainer(double dy);
    // Shows the unread badge with `text` on the history button, or hides it with none. While
    // it shows, the button's title keeps to the part of the button left of the badge.
    void showBadge(const std::optional<std::string>& text);
    ui::ViewPtr container();

    int selectedType_ = 0;
    int selecteRate_ = 5;
    std::string serviceInfo_;
    std::optional<std::string> pictureArray_;
    bool isFullScreen_ = false;
    bool isMoveScreen_ = false;
    double shifted_ = 0;
    bool uploading_ = false;
    int commonPopViewY_ = 431, commonPopViewUpDownY_ = 557;
    net::RequestGuard upload_;

    std::shared_ptr<ui::ImageView> backgroundImgView_, bgImageView_, previewImageView_;
    ui::ViewPtr backgroundView_, controllView_, areaView_, loadingView_, smallLoadingView_;
    std::shared_ptr<ui::Label> titleLabel_, suggestType_, rateLabel_, contentLimitLabel_;
    std::shared_ptr<shell::RatingView> starView_;
    std::shared_ptr<ui::TextField> numTextField_;
    std::shared_ptr<ui::TextView> contentView_;
    std::shared_ptr<ui::Button> closeBtn_, historyBtn_, numBtn_, setTypeBtn_, uploadPicturesBtn_,
        deletPhotosBtn_, submitBtn_, picCloseBtn_, confirmTypeBtn_, loadingCloseBtn_;
    std::shared_ptr<ui::PickerView> typePicker_;
    std::shared_ptr<ui::Popover> popover_;
    std::shared_ptr<FeedbackNotesViewController> feedbackNotesVC_;
};

}  // namespace content
