/*
 * Builds and runs the feedback form: type, star rating, phone number, text and an optional
 * picture. viewDidLoad creates the parts, and the delegate callbacks keep the state that
 * valueForKey hands out. Without a picture submitPressed goes on to sendEditData; with one,
 * UploadPhoto runs first and uploadRequestFinished stores the reference before sending. returnData
 * closes the busy panel and, on success, shows an alert whose tag leads to closeWindow. Delayed
 * and network callbacks hold the form weakly and check it before use. shifted_ records how far the
 * sheet stands from its place, so that it can be put back.
 */
#include "content/feedback/FeedbackViewController.h"

#include "shell/widgets/Looks.h"
#include "DataFlow/CommonClass.h"
#include "shell/ScreenKit.h"
#include "content/feedback/FeedbackNotesViewController.h"
#include "content/feedback/FeedbackPictureUpload.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace content {

using dataflow::CommonClass;
namespace names = dataflow::names;

namespace {

const ui::Color kFeedbackGrey4(0.4, 0.4, 0.4, 1);

// The form is 532 x 532 in both orientations: its parts keep their frames when it turns.
ui::LayoutRow formRow(std::string part, const ui::Rect& frame) {
    return {std::move(part), frame, frame};
}

// Shared by the table and closeBtnPressed, so that a closed preview lands exactly where the table
// puts it.
const ui::Rect kPreviewFrame(413, 251, 95, 97);
// Used for the backdrop, for the enlarged preview and again after a rotation; the three must agree
// or the picture would not cover its backdrop.
const ui::Rect kEnlargedFrame(10, 60, 512, 472);

// The names are the keys that part() and button() are called with. A frame is relative to the view
// its part is added to: "picker" at y 40 is inside "area", and "loadingBox" is inside "loading".
// "upload" and "preview" start at the same corner (413, 251), so one has to be hidden while the
// other shows.
const ui::Layout kFeedbackLayout{
    formRow("backgroundImg", {-14, -14, 560, 560}),
    formRow("background", {0, 0, 532, 532}),
    formRow("title", {154, 20, 224, 24}),
    formRow("close", {440, 12, 62, 35}),
    formRow("history", {30, 12, 72, 35}),
    formRow("badge", {57, -8, 26, 26}),  // on the history button
    formRow("typeCaption", {30, 70, 90, 34}),
    formRow("setType", {121, 70, 260, 34}),
    formRow("suggestType", {12, 0, 200, 34}),  // inside the drop-down button
    formRow("rateCaption", {30, 128, 90, 34}),
    formRow("stars", {121, 130, 190, 30}),
    formRow("rate", {331, 128, 50, 34}),
    formRow("numCaption", {30, 188, 90, 34}),
    formRow("numBox", {121, 188, 260, 34}),
    formRow("num", {121, 188, 260, 34}),
    formRow("contentCaption", {30, 248, 90, 34}),
    formRow("contentBox", {121, 248, 260, 150}),
    formRow("content", {125, 252, 252, 142}),
    formRow("contentLimit", {30, 364, 86, 30}),
    formRow("upload", {413, 251, 95, 35}),
    formRow("preview", kPreviewFrame),
    formRow("delete", {413, 356, 95, 30}),
    formRow("submit", {30, 420, 472, 44}),
    formRow("controll", kEnlargedFrame),
    formRow("picClose", {512, 50, 20, 20}),
    formRow("area", {0, 282, 532, 255}),
    formRow("areaBar", {0, 0, 532, 50}),
    formRow("picker", {0, 40, 532, 215}),
    formRow("confirmType", {475, 7, 50, 30}),
    formRow("loading", {0, 0, 532, 532}),
    formRow("loadingBox", {166, 236, 200, 60}),
};

ui::Look grey(const std::string& text) {
    return ui::Look().title(text).textColor(kFeedbackGrey4);
}

// The grey buttons of the form's frame ("关闭", "反馈历史", "上传图片", "删除图片"). Their
// titles are set in 14 points, so that "反馈历史" fits the part of its 72-point button that the
// unread badge leaves free.
ui::Look frameButton(const std::string& title) {
    return grey(title)
        .font(ui::Font::boldSystemFont(14))
        .background(ui::Picture::plain("more_closeBtn.png"))
        .pressedBackground(ui::Picture::plain("more_closeBtn_pressed.png"));
}

ui::Look caption(const std::string& text) {
    return grey(text).font(ui::Font::systemFont(17));
}

bool isBlank(const std::string& text) {
    // Empty text counts as blank too, because the search then finds nothing. Spaces, tabs and line
    // breaks are skipped: " \n" is blank, " a" is not.
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

FeedbackViewController::FeedbackViewController()
    : shell::OverTimeViewController("FeedbackViewController") {
    // Added in the constructor, so the table is in place before loadView and viewDidLoad run.
    addLayout(kFeedbackLayout);
}

const ui::Layout& FeedbackViewController::layoutTable() {
    return kFeedbackLayout;
}

std::shared_ptr<FeedbackViewController> FeedbackViewController::initWithDefaultNib() {
    // The form must be owned by a shared_ptr: self() and the weak pointers taken for delayed work
    // depend on it.
    return std::make_shared<FeedbackViewController>();
}

std::shared_ptr<FeedbackViewController> FeedbackViewController::self() {
    // Not usable in the constructor: no shared_ptr owns the object yet, and shared_from_this would
    // throw. That is why the delegates are set in viewDidLoad.
    return std::static_pointer_cast<FeedbackViewController>(shared_from_this());
}

// Makes the named part and ties the action to a touch released inside it. The caller still has to
// add the button to a parent view.
std::shared_ptr<ui::Button> FeedbackViewController::button(
    const char* name, const ui::Look& look, void (FeedbackViewController::*action)()) {
    auto b = part(name, ui::makeButton(look));
    b->addTarget(ui::TouchUpInside, bindWeak(action));
    return b;
}

void FeedbackViewController::loadView() {
    // The sheet that shows the form sizes its view; the parts keep their frames inside it.
    setView(ui::makeView(ui::Look().backgroundColor(ui::Color::clear()), ui::Rect(0, 0, 532, 532)));
}

// The order of the steps matters: a view added later lies over the earlier ones, and helpers
// called on the way, such as showBadge and textViewDidChange, need the parts they write to.
void FeedbackViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    backgroundImgView_ =
        part("backgroundImg",
             ui::makeImageView(ui::Look().image(ui::Picture::stretched("more_frame.png", 39, 90))));
    view()->addSubview(backgroundImgView_);
    backgroundView_ =
        part("background", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    view()->addSubview(backgroundView_);
    auto add = [this](const ui::ViewPtr& v) { backgroundView_->addSubview(v); };

    titleLabel_ = part("title", ui::makeLabel(grey("意见反馈")
                                                  .font(ui::Font::boldSystemFont(20))
                                                  .alignment(ui::TextAlignment::Center)));
    add(titleLabel_);
    closeBtn_ = button("close", frameButton("关闭"), &FeedbackViewController::closeWindow);
    add(closeBtn_);
    historyBtn_ = button("history", frameButton("反馈历史"), &FeedbackViewController::showHistory);
    add(historyBtn_);

    add(part("typeCaption", ui::makeLabel(caption("反馈类型："))));
    setTypeBtn_ = button(
        "setType",
        ui::Look()
            .backgroundColor(ui::Color::clear())
            .background(ui::Picture::stretched("Drop_down button.png", 100, 0))
            .pressedBackground(ui::Picture::stretched("Drop_down button_pressed.png", 100, 0))
            .selectedBackground(ui::Picture::stretched("Drop_down button_pressed.png", 100, 0)),
        &FeedbackViewController::buttonSetType);
    suggestType_ = part("suggestType", ui::makeLabel(ui::Look()
                                                         .text(kTypes[0])
                                                         .textColor(CommonClass::changeTextColor(3))
                                                         .font(ui::Font::systemFont(17))));
    // The label covers part of the drop-down button; without this a tap on the text could stop at
    // the label and not open the chooser.
    suggestType_->setUserInteractionEnabled(false);
    setTypeBtn_->addSubview(suggestType_);
    add(setTypeBtn_);

    add(part("rateCaption", ui::makeLabel(caption("满意度："))));
    starView_ = part("stars", std::make_shared<shell::RatingView>());
    add(starView_);
    // Made before the stars get their delegate and first rating, because ratingChanged writes to
    // this label unconditionally.
    rateLabel_ =
        part("rate", ui::makeLabel(caption("").textColor(CommonClass::changeTextColor(3))));
    add(rateLabel_);
    starView_->setImagesDeselected("star_dark.png", "star_dark.png", "star_light.png",
                                   std::dynamic_pointer_cast<shell::RatingViewDelegate>(self()));
    starView_->displayRating(5);
    applyLayout();  // the stars size themselves; the table gives them their place again

    add(part("numCaption", ui::makeLabel(caption("联系电话："))));
    // Index 0 puts the box behind everything already in the background view, so it cannot cover
    // the number field or its caption.
    backgroundView_->insertSubview(
        part("numBox", ui::makeImageView(ui::Look().image(shell::looks::inputBackground()))), 0);
    numTextField_ = part(
        "num",
        ui::makeTextField(ui::Look()
                              .backgroundColor(ui::Color::clear())
                              .background(ui::Picture::stretched("Pay_inputTextField.png", 5, 5))));
    numTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
    numTextField_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(self()));
    add(numTextField_);

    add(part("contentCaption", ui::makeLabel(caption("反馈内容："))));
    bgImageView_ =
        part("contentBox",
             ui::makeImageView(ui::Look().image(ui::Picture::centre("Pay_inputTextField.png"))));
    add(bgImageView_);
    contentView_ = part("content", std::make_shared<ui::TextView>());
    contentView_->setText("");
    contentView_->setBackgroundColor(ui::Color::clear());
    contentView_->setReturnKeyType(ui::ReturnKeyType::Done);
    contentView_->setTextColor(CommonClass::changeTextColor(4));
    contentView_->setFont(CommonClass::changeTextSize(3));
    contentView_->setTextDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(self()));
    add(contentView_);
    // The text takes at most `kContentLimit` characters: how many it holds is shown beside it,
    // so that a text cut at the limit is seen to be.
    contentLimitLabel_ =
        part("contentLimit", ui::makeLabel(ui::Look()
                                               .textColor(kFeedbackGrey4)
                                               .font(ui::Font::systemFont(14))
                                               .alignment(ui::TextAlignment::Right)));
    add(contentLimitLabel_);
    // Called by hand to fill the counter at the start: the text was set before the label existed,
    // so the label would otherwise stay empty until the first edit.
    textViewDidChange(*contentView_);

    uploadPicturesBtn_ =
        button("upload", frameButton("上传图片"), &FeedbackViewController::chooseImage);
    add(uploadPicturesBtn_);
    previewImageView_ =
        part("preview", ui::makeImageView(ui::Look().tag(kPreviewTag).hidden(true)));
    // Needed for the tap recognizer added next, which opens the enlarged view.
    previewImageView_->setUserInteractionEnabled(true);
    previewImageView_->addTapRecognizer(bindWeak<FeedbackViewController, ui::View&>(
        [](FeedbackViewController& s, ui::View&) { s.previewTouched(); }));
    add(previewImageView_);
    deletPhotosBtn_ =
        button("delete", frameButton("删除图片").hidden(true), &FeedbackViewController::deletePic);
    add(deletPhotosBtn_);

    submitBtn_ =
        button("submit", shell::looks::blueButton().title("发送").font(ui::Font::systemFont(17)),
               &FeedbackViewController::submitPressed);
    add(submitBtn_);

    // The enlarged preview's backdrop and close button lie over everything.
    controllView_ = part(
        "controll", ui::makeView(ui::Look().backgroundColor(ui::Color(0, 0, 0, 0.6)).hidden(true)));
    add(controllView_);
    picCloseBtn_ =
        button("picClose", ui::Look().image(ui::Picture::plain("close.png")).hidden(true),
               &FeedbackViewController::closeBtnPressed);
    add(picCloseBtn_);

    // The unread badge on the history button: shown only, never tapped.
    numBtn_ = part("badge", ui::makeButton(ui::Look()
                                               .background(ui::Picture::plain("red_bg_img.png"))
                                               .textColor(ui::Color::white())
                                               .font(ui::Font::systemFont(10))));
    numBtn_->setUserInteractionEnabled(false);
    historyBtn_->addSubview(numBtn_);
    // Must follow the creation of both the history button and the badge, as showBadge computes the
    // title's inset from their frames.
    showBadge(badgeText(CommonClass::getLocCommonDict().string("UnRead")));

    for (auto direction : {ui::SwipeDirection::Up, ui::SwipeDirection::Down})
        view()->addSwipeRecognizer(
            direction, bindWeak<FeedbackViewController, ui::View&>(
                           [](FeedbackViewController& s, ui::View&) { s.heiddenKeyboard(); }));

    // A guest has no history to open and types a number by hand. A signed-in user gets the
    // account's number, greyed and locked, so that is the number valueForKey hands out.
    if (CommonClass::isGuest()) {
        historyBtn_->setHidden(true);
        numTextField_->setEnabled(true);
    } else {
        historyBtn_->setHidden(false);
        numTextField_->setText(CommonClass::getMainMobileNumber());
        numTextField_->setTextColor(ui::Color(0.5, 0.5, 0.5, 1));
        numTextField_->setEnabled(false);
    }
}

// An empty optional hides the badge and also takes the inset back, so the title is centred in the
// whole button again.
void FeedbackViewController::showBadge(const std::optional<std::string>& text) {
    numBtn_->setHidden(!text);
    if (text) numBtn_->setTitle(*text);
    // The badge lies over the button's right end (from its x to the button's edge): the title
    // is centred in what is left of the button, not under the badge.
    const double covered = text ? historyBtn_->bounds().width() - numBtn_->frame().x() : 0;
    historyBtn_->setTitleEdgeInsets(ui::EdgeInsets(0, 0, 0, std::max(0.0, covered)));
}

std::optional<std::string> FeedbackViewController::badgeText(const std::string& unread) {
    // atol gives 0 for an empty or non-numeric text, so such a value hides the badge just as "0"
    // does. "7" stays "7", "99" stays "99", and "100" becomes "99+".
    const long count = std::atol(unread.c_str());
    if (count < 1) return std::nullopt;
    if (count >= 100) return std::string("99+");
    return std::to_string(count);
}

// Three things do not follow from the layout table and are put right here by hand: the enlarged
// preview, the sheet's keyboard shift and the place of an open popover.
void FeedbackViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                       double) {
    // The parts are created in viewDidLoad, so before that there is nothing to touch.
    if (!isViewLoaded()) return;
    contentView_->resignFirstResponder();
    isMoveScreen_ = ui::isLandscape(o);
    // The table gave the preview its small frame: an enlarged preview stays enlarged.
    if (!controllView_->isHidden()) previewImageView_->setFrame(kEnlargedFrame);
    // The keyboard went with the focus: the sheet goes back to its place.
    if (shifted_ != 0) shiftContainer(-shifted_);
    // The anchor differs between the orientations, so an open popover is presented again at the
    // new one.
    if (popover_ && popover_->isPopoverVisible()) presentPopover();
}

// ---- Closing and the history -------------------------------------------------------------

void FeedbackViewController::closeWindow() {
    // The popover is presented on a view outside the form and would not go away with it, so it is
    // dismissed first. The upload is cancelled so that its answer cannot start a send from a
    // closed form.
    if (popover_ && popover_->isPopoverVisible()) popover_->dismiss(true);
    upload_.cancel();
    uploading_ = false;
    dismissModal(true);
}

void FeedbackViewController::showHistory() {
    numTextField_->resignFirstResponder();
    contentView_->resignFirstResponder();
    // The history is built anew at each opening; the earlier child is taken out first, or the
    // views and child controllers would pile up.
    if (feedbackNotesVC_) {
        feedbackNotesVC_->view()->removeFromSuperview();
        feedbackNotesVC_->removeFromParentViewController();
    }
    feedbackNotesVC_ = FeedbackNotesViewController::initWithDefaultNib();
    // The same size as the form, so the history covers it completely.
    feedbackNotesVC_->view()->setFrame(ui::Rect(0, 0, 532, 532));
    feedbackNotesVC_->FeedbackRequest();
    showBadge(std::nullopt);
    // Opening the history counts as reading it. The key goes from the shared dictionary as well as
    // from the button, otherwise the next form would show the old count again in viewDidLoad.
    CommonClass::getLocCommonDict().remove("UnRead");
    ui::Transition flip;
    flip.type = "flip";
    flip.subtype = ui::Transition::kFromLeft;
    flip.duration = 0.8;
    flip.key = "animationID";
    flip.timingFunction = "easeInEaseOut";
    // The flip is set on the view around the form, not on the form's own view, so that the sheet
    // turns as a whole. With no container the history still opens, just without the flip.
    if (auto holder = container()) holder->addTransition(std::move(flip));
    addChildViewController(feedbackNotesVC_);
    view()->addSubview(feedbackNotesVC_->view());
}

// ---- The type chooser --------------------------------------------------------------------

void FeedbackViewController::buildAreaView() {
    // Runs at the first opening of the chooser; afterwards the panel is kept and reused. The
    // picker gets its row titles from titleForRow and reports its choice to didSelectRow.
    areaView_ = part("area", ui::makeView(ui::Look().backgroundColor(ui::Color::white())));
    areaView_->addSubview(part(
        "areaBar", ui::makeImageView(ui::Look().image(ui::Picture::plain("areaTitleBar.png")))));
    typePicker_ = part("picker", std::make_shared<ui::PickerView>());
    typePicker_->setShowsSelectionIndicator(true);
    typePicker_->setBackgroundColor(ui::Color::white());
    typePicker_->setDataSource(std::dynamic_pointer_cast<ui::PickerViewDataSource>(self()));
    typePicker_->setDelegate(std::dynamic_pointer_cast<ui::PickerViewDelegate>(self()));
    areaView_->addSubview(typePicker_);
    confirmTypeBtn_ = button(
        "confirmType",
        ui::Look().title("确定").textColor(ui::Color::black()).backgroundColor(ui::Color::white()),
        &FeedbackViewController::PressActionSheet);
    confirmTypeBtn_->setCornerRadius(6);
    confirmTypeBtn_->setBorderWidth(1);
    areaView_->addSubview(confirmTypeBtn_);
}

void FeedbackViewController::buttonSetType() {
    if (!areaView_) buildAreaView();
    // Puts the wheel on the current choice, which matters on the first opening, when the picker
    // has just been made.
    typePicker_->selectRow(selectedType_, 0);
    areaView_->setHidden(false);
    ui::Transition in;
    in.type = ui::Transition::kMoveIn;
    in.subtype = ui::Transition::kFromTop;
    in.duration = 0.5;
    in.key = "switchView";
    in.timingFunction = "easeInEaseOut";
    areaView_->addTransition(std::move(in));
    view()->addSubview(areaView_);
    // Stays disabled while the panel is open, so a second tap cannot run the opening again;
    // PressActionSheet enables it.
    setTypeBtn_->setEnabled(false);
}

std::string FeedbackViewController::titleForRow(ui::PickerView&, int row, int) {
    return row >= 0 && row < int(kTypes.size()) ? kTypes[size_t(row)] : "";
}

void FeedbackViewController::didSelectRow(ui::PickerView&, int row, int) {
    // The label on the form keeps the old type until PressActionSheet runs. The range check here
    // matters there too, since that method indexes kTypes with selectedType_ without testing it.
    if (row >= 0 && row < int(kTypes.size())) selectedType_ = row;
}

void FeedbackViewController::PressActionSheet() {
    setTypeBtn_->setEnabled(true);
    suggestType_->setText(kTypes[size_t(selectedType_)]);
    // Hidden at once so that the transition has a change to show; the panel is removed from the
    // form when the transition stops.
    areaView_->setHidden(true);
    ui::Transition out;
    out.type = ui::Transition::kReveal;
    out.subtype = ui::Transition::kFromBottom;
    out.duration = 0.5;
    // The callback is handed over to the panel itself inside the transition, so a strong pointer
    // here could make the panel keep itself alive.
    std::weak_ptr<ui::View> panel = areaView_;
    // If the chooser is opened again before the half second is over, buttonSetType has already
    // made the panel visible, and the isHidden test then keeps it from being removed.
    out.didStop = [panel](bool) {
        // The hidden panel leaves the form; it is kept for the next time.
        if (auto p = panel.lock(); p && p->isHidden()) p->removeFromSuperview();
    };
    areaView_->addTransition(std::move(out));
}

// ---- Rating and input rules ----------------------------------------------------------------

void FeedbackViewController::ratingChanged(float rating) {
    // Fractions are cut off, not rounded, and negative ratings become 0: 4.5 is kept and shown as
    // 4.
    selecteRate_ = rating < 0 ? 0 : static_cast<int>(rating);
    rateLabel_->setText(std::to_string(selecteRate_) + "分");
}

bool FeedbackViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                           const std::string& replacement) {
    // A deletion arrives as an empty replacement and is accepted. This test must come first,
    // because the next line reads the first character. When typing at the end, the eleventh digit
    // goes in at location 10, and a twelfth at location 11 is refused.
    if (replacement.empty()) return true;
    return replacement[0] >= '0' && replacement[0] <= '9' && range.location < 11;
}

bool FeedbackViewController::shouldChangeTextInRange(ui::TextView& view, ui::TextRange range,
                                                     const std::string& replacement) {
    // The limit is on the text the change leaves, counted in UTF-16 units as its count beside
    // it is: a character outside the basic plane (an emoji) takes two and is refused when one
    // is left, a combining mark takes its own. Deleting is always accepted.
    if (replacement.empty()) return true;
    // The change is tried on a copy of the text and the result is measured, so a selection being
    // replaced does not count against the limit: pasting 5 units over 3 selected ones in a text of
    // 10 gives 12, not 15. A paste that is too long is refused whole, not shortened.
    return ui::TextEditing::length(ui::TextEditing::replace(view.text(), range, replacement)) <=
           kContentLimit;
}

void FeedbackViewController::textViewDidChange(ui::TextView& view) {
    // The text view gets its delegate before the label is created, so a change could be reported
    // while there is no label yet.
    if (contentLimitLabel_)
        contentLimitLabel_->setText(std::to_string(ui::TextEditing::length(view.text())) + "/" +
                                    std::to_string(kContentLimit));
}

// ---- Keyboard --------------------------------------------------------------------------------

ui::ViewPtr FeedbackViewController::container() {
    // The modal sheet is preferred; otherwise the view around the form is moved. The result is
    // null while the form is in no other view, and callers must allow for that.
    if (modalSheetView()) return modalSheetView();
    return view() ? view()->superview() : nullptr;
}

// Moves the container by dy and adds dy to shifted_. Passing -shifted_ therefore undoes the whole
// shift and brings the sum back to exactly 0, which the tests against 0 elsewhere rely on.
void FeedbackViewController::shiftContainer(double dy) {
    auto holder = container();
    // With nothing to move, shifted_ must stay as it is, or a later restore would push the sheet
    // away from its place.
    if (!holder) return;
    ui::Rect frame = holder->frame();
    frame.origin.y += dy;
    holder->setFrame(frame);
    shifted_ += dy;
}

void FeedbackViewController::textViewDidBeginEditing(ui::TextView&) {
    // In portrait the sheet stays where it is.
    if (!ui::isLandscape(ui::Application::shared().statusBarOrientation())) {
        isMoveScreen_ = false;
        return;
    }
    // The test of shifted_ below keeps a sheet that is already raised from going up a second time
    // when editing starts again.
    isMoveScreen_ = true;
    // In landscape the keyboard would cover the text: the sheet moves up once.
    if (shifted_ == 0) shiftContainer(-kKeyboardShift);
}

// Either field may hold the focus, so both give it up before the sheet moves back. Used by the
// swipes and by a send without a picture.
void FeedbackViewController::heiddenKeyboard() {
    contentView_->resignFirstResponder();
    numTextField_->resignFirstResponder();
    if (shifted_ != 0) shiftContainer(-shifted_);
}

// ---- The picture -------------------------------------------------------------------------

ui::Point FeedbackViewController::popoverAnchor(bool landscape) const {
    // The point is in the coordinates of the view chosen in presentPopover, not in those of the
    // form.
    return landscape ? ui::Point(694, commonPopViewY_) : ui::Point(566, commonPopViewUpDownY_);
}

void FeedbackViewController::presentPopover() {
    // Callers must have made popover_ first. Without a top view the key window serves as the host.
    ui::ViewPtr host = shell::ShellServices::shared().topView();
    if (!host) host = ui::Application::shared().keyWindow();
    const bool landscape = ui::isLandscape(ui::Application::shared().statusBarOrientation());
    const ui::Point at = popoverAnchor(landscape);
    popover_->presentFromRect(ui::Rect(at.x, at.y, 10, 10), host, ui::ArrowDown, true);
}

void FeedbackViewController::chooseImage() {
    contentView_->resignFirstResponder();
    // The picker and its popover are made at the first use and kept, so later calls just present
    // them again.
    if (!popover_) {
        auto picker = std::make_shared<ui::ImagePickerController>();
        picker->setAllowsEditing(true);
        picker->setDelegate(std::dynamic_pointer_cast<ui::ImagePickerControllerDelegate>(self()));
        picker->setNavigationBarTintColor(ui::Color::black());
        popover_ = std::make_shared<ui::Popover>(picker);
        // Low enough to fit above the anchor in landscape.
        popover_->setPopoverContentSize(ui::Size(320, 380));
        popover_->setBackgroundViewFactory([](const ui::Rect& frame) {
            auto background = ui::View::make(frame);
            background->setBackgroundColor(ui::Color(26 / 255.0, 120 / 255.0, 186 / 255.0, 1));
            background->setCornerRadius(8);
            return background;
        });
    }
    if (popover_->isPopoverVisible()) return;
    presentPopover();
}

void FeedbackViewController::didCancel(ui::ImagePickerController&) {
    if (popover_) popover_->dismiss(true);
}

void FeedbackViewController::didFinishPickingMedia(ui::ImagePickerController&,
                                                   const ui::PickedMedia& media) {
    // Dismissed before the media is looked at, so the popover also closes when the choice is not a
    // usable image.
    if (popover_) popover_->dismiss(true);
    if (media.mediaType != ui::PickedMedia::kImageType || !media.originalImage) return;
    // The picture goes through the documents folder as JPEG at half quality, as it will be
    // uploaded.
    ui::ImagePtr picture = media.originalImage;
    const auto path = core::AppPaths::documents() / kPictureFile;
    // If encoding, writing or reading back fails, picture remains the original, so the user still
    // gets a preview.
    if (auto jpeg = picture->encodeJpeg(0.5)) {
        core::AppPaths::makeFolder(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
        // Closed before the file is read back, otherwise the last bytes could still be in the
        // stream's buffer and the picture would be incomplete.
        out.close();
        if (auto back = ui::Image::fromFile(path.string())) picture = back;
    }
    // The limit is checked on the PNG size, not on the smaller JPEG, because PNG is what
    // UploadPhoto sends. The picture appears in the preview even when it is refused; answering the
    // alert removes it through clearPicture.
    const auto png = picture->encodePng();
    if (!png || exceedsSizeLimit(png->size())) {
        auto alert =
            ui::AlertView::create("", "请上传大小为2M以内的图片", alertDelegate(), "知道了");
        alert->setTag(kSizeAlertTag);
        alert->show();
    }
    isFullScreen_ = true;
    previewImageView_->setImage(picture);
    previewImageView_->setHidden(false);
    // Preview and delete button take the place of the upload button; clearPicture is the reverse
    // of these steps.
    deletPhotosBtn_->setHidden(false);
    uploadPicturesBtn_->setHidden(true);
}

void FeedbackViewController::clearPicture() {
    // submitPressed decides by this image whether to upload, so clearing it is what makes the next
    // send go without a picture.
    previewImageView_->setImage(nullptr);
    previewImageView_->setHidden(true);
    deletPhotosBtn_->setHidden(true);
    uploadPicturesBtn_->setHidden(false);
    // A picture the user removed must not travel with a later send.
    pictureArray_.reset();
}

void FeedbackViewController::previewTouched() {
    // Without a shown picture there is nothing to enlarge.
    if (previewImageView_->isHidden() || !isFullScreen_) return;
    ui::View::animate(1.0, [this] {
        previewImageView_->setFrame(kEnlargedFrame);
        controllView_->setHidden(false);
        deletPhotosBtn_->setHidden(true);
        uploadPicturesBtn_->setHidden(true);
    });
    // The preview lies over the backdrop.
    backgroundView_->bringSubviewToFront(controllView_);
    backgroundView_->bringSubviewToFront(previewImageView_);
    // Brought up last so that it stays on top: the enlarged preview reaches to x 522 and starts at
    // y 60, while the button covers 512 to 532 and 50 to 70, so their corners overlap.
    backgroundView_->bringSubviewToFront(picCloseBtn_);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The wait equals the one-second animation, so the close button appears when the preview has
    // finished growing. It stays hidden if the enlarged view has been closed by then, and nothing
    // happens if the form is gone.
    core::RunLoop::main().after(std::chrono::milliseconds(1000), [weak] {
        auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock());
        if (s && !s->controllView_->isHidden()) s->picCloseBtn_->setHidden(false);
    });
}

void FeedbackViewController::closeBtnPressed() {
    // Undoes previewTouched, except for the upload button: that one stays hidden because the form
    // still holds a picture.
    ui::View::animate(1.0, [this] {
        controllView_->setHidden(true);
        picCloseBtn_->setHidden(true);
        previewImageView_->setFrame(kPreviewFrame);
        deletPhotosBtn_->setHidden(true);
    });
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The delete button returns near the end of the one-second shrinking, and only if there is
    // still a picture to delete.
    core::RunLoop::main().after(std::chrono::milliseconds(900), [weak] {
        auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock());
        if (s && s->previewImageView_->image()) s->deletPhotosBtn_->setHidden(false);
    });
}

void FeedbackViewController::deletePic() {
    // The cancel button has index 0 and the confirming one index 1, which is the index the alert
    // handler tests before it clears the picture.
    auto alert = ui::AlertView::create("", "您确定要删除吗？", alertDelegate(), "取消", {"确定"});
    alert->setTag(kDeleteAlertTag);
    alert->show();
}

// ---- Sending -------------------------------------------------------------------------------

void FeedbackViewController::submitPressed() {
    // Tested before the picture, so that no upload starts for a feedback without text.
    if (isBlank(contentView_->text())) {
        CommonClass::presentAlert("请输入反馈内容");
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        core::RunLoop::main().after(std::chrono::milliseconds(1500), [weak] {
            if (auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock()))
                s->contentView_->becomeFirstResponder();
        });
        return;
    }
    // The send does not happen here: it follows from uploadRequestFinished once the server has
    // given a reference. After a refused send the image is still set, so pressing again uploads it
    // again and replaces the reference.
    if (previewImageView_->image()) {
        UploadPhoto(previewImageView_->image());
        return;
    }
    // valueForKey hands out this copy, not the text view's content, so it must be taken before
    // sendEditData.
    serviceInfo_ = contentView_->text();
    heiddenKeyboard();
    sendEditData();
}

void FeedbackViewController::UploadPhoto(const ui::ImagePtr& picture) {
    if (!picture) return;
    const auto png = picture->encodePng();
    if (!png) {
        // No panel is up at this point, so closeLoadingFrame returns early in there and just the
        // alert is seen.
        uploadRequestFailed();
        return;
    }
    // Shown before the request starts; its close button is the user's way to stop the upload.
    showWithLable("加载中...");
    uploading_ = true;
    auto& client = net::HttpClient::shared();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    const auto request = FeedbackPictureUpload::request(
        core::Config::shared().string(core::Config::kDispatchPlainURL), *png);
    upload_ = net::RequestGuard(client, client.start(request, [weak](const net::HttpResult& r) {
        auto s = std::static_pointer_cast<FeedbackViewController>(weak.lock());
        if (!s) return;
        // The request has ended, so the guard lets go of it here, before closeLoadingFrame or
        // closeWindow calls cancel on the guard.
        s->upload_.release();
        s->uploading_ = false;
        // Only a 2xx answer counts as an upload.
        if (r.ok())
            s->uploadRequestFinished(r.response.body);
        else
            s->uploadRequestFailed();
    }));
}

void FeedbackViewController::uploadRequestFinished(const std::string& answer) {
    // Stored before sendEditData, because valueForKey hands out the reference from here. The busy
    // panel from UploadPhoto is still up and is reused for the send.
    pictureArray_ = FeedbackPictureUpload::reference(answer);
    contentView_->resignFirstResponder();
    if (shifted_ != 0) shiftContainer(-shifted_);
    serviceInfo_ = contentView_->text();
    sendEditData();
}

void FeedbackViewController::uploadRequestFailed() {
    // The picture and the other inputs stay as they are, so the user can simply press send again.
    // The alert gets no delegate: nothing has to follow its button.
    closeLoadingFrame();
    ui::AlertView::create("", "图片上传失败，请重新上传", {}, "知道了")->show();
}

void FeedbackViewController::sendEditData() {
    showWithLable("加载中...");
    request(26, &FeedbackViewController::returnData);
}

void FeedbackViewController::returnData(std::shared_ptr<dataflow::DataStruct> result) {
    // Closed before the answer is judged, so the form is usable again after a refusal as well.
    closeLoadingFrame();
    view()->setHidden(false);
    // A refusal keeps every input: the base shows its alert.
    if (!acceptAnswer(result)) return;
    auto alert =
        ui::AlertView::create("", "尊敬的用户，您的意见已提交成功！我们将尽快回复，感谢您的支持！",
                              alertDelegate(), "确定");
    // The form does not close here: the tag makes alertViewClickedButtonAtIndex call closeWindow
    // once the user has answered.
    alert->setTag(kSuccessAlertTag);
    alert->show();
}

void FeedbackViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    // The tag tells which alert was answered. The index matters just for the deletion, where
    // cancelling must keep the picture; the size and success alerts act on whichever button is
    // pressed.
    switch (alert.tag()) {
        case kDeleteAlertTag:
            if (index == 1) clearPicture();
            break;
        case kSizeAlertTag:
            clearPicture();
            break;
        case kSuccessAlertTag:
            closeWindow();
            break;
        default:
            break;
    }
}

// Answers for the form's own inputs by name and leaves other keys to the base class.
core::Value FeedbackViewController::valueForKey(std::string_view key) const {
    if (key == names::serviceInfo_) return serviceInfo_;
    if (key == names::selectedType) return selectedType_;
    // The field exists only after viewDidLoad; before that the number is an empty text.
    if (key == names::numTextField) return numTextField_ ? numTextField_->text() : std::string();
    if (key == names::selecteRate) return selecteRate_;
    if (key == names::pictureArray)
        return pictureArray_ ? core::Value::array({*pictureArray_}) : core::Value();
    return OverTimeViewController::valueForKey(key);
}

// ---- The busy panel ------------------------------------------------------------------------

void FeedbackViewController::showWithLable(const std::string& text) {
    // Built at the first use and kept; later calls change the text and put the same panel back.
    if (!loadingView_) {
        loadingView_ =
            part("loading", ui::makeView(ui::Look().backgroundColor(ui::Color(0, 0, 0, 0.6))));
        smallLoadingView_ =
            part("loadingBox", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
        loadingCloseBtn_ = shell::looks::fillSheetBusyBox(*smallLoadingView_);
        loadingCloseBtn_->addTarget(ui::TouchUpInside,
                                    bindWeak(&FeedbackViewController::closeLoadingFrame));
        loadingView_->addSubview(smallLoadingView_);
    }
    // The cast gives null when no label carries tag 1, and the text is then left as it is.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(smallLoadingView_->viewWithTag(1)))
        label->setText(text);
    // A send with a picture comes through here twice, from UploadPhoto and from sendEditData; the
    // test keeps the panel from being added a second time.
    if (loadingView_->superview() != view()) view()->addSubview(loadingView_);
}

void FeedbackViewController::closeLoadingFrame() {
    // With no panel on the form nothing is cancelled and nothing is posted, so callers need not
    // check whether it is up.
    if (!loadingView_ || loadingView_->superview() != view()) return;
    // Closing the panel gives up what it waited for: the picture upload stops, so no
    // feedback follows it, and the running requests hear "cancel_notification".
    upload_.cancel();
    uploading_ = false;
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    // The panel only leaves the form; loadingView_ still holds it for the next showWithLable.
    loadingView_->removeFromSuperview();
}

}  // namespace content
