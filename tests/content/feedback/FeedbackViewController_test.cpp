// The feedback form headless, its requests through the real request road and its picture
// uploads to the stand-in servers in this process.
#include "FeedbackFixture.h"

#include "content/feedback/FeedbackNotesViewController.h"
#include "content/feedback/FeedbackPictureUpload.h"
#include "platform/core/AppPaths.h"
#include "platform/ui/Toast.h"

#include <cairo.h>

#include <fstream>
#include <random>

namespace feedbacktest {
namespace {

using content::FeedbackViewController;

// The helpers here put a picture in the album, drive the picker and wait for alerts, so that a
// test reads as the user's steps. A picture must be in the album before pickPicture is called,
// because that helper takes the first item and fails on an empty list.
class FeedbackForm : public FeedbackFixture {
  protected:
    // A picture in the photo album.
    void albumPicture(const ui::ImagePtr& picture, const std::string& name = "a.png") {
        const auto folder = dir_.path() / "album";
        std::filesystem::create_directories(folder);
        const auto png = picture->encodePng();
        // An ASSERT ends just the function it stands in, which must return void. A failed encoding
        // therefore leaves the album without the picture and the test itself runs on.
        ASSERT_TRUE(png);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // whole file is on disk before the picker looks for it. Binary mode keeps the PNG bytes as
        // they are.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    }
    static ui::ImagePtr smallPicture() {
        return ui::Image::filled(ui::Size(120, 90), ui::Color(0.2, 0.5, 0.8, 1));
    }
    // A picture of noise: its PNG encoding is far over 2 MB.
    static ui::ImagePtr noisyPicture() {
        // An RGB24 pixel takes four bytes, of which three carry colour. A million pixels of noise
        // thus hold about 3,000,000 bytes that PNG can hardly compress, well over the limit of
        // 2,097,152.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1000, 1000);
        // Cairo wants a flush before the pixels are touched directly and mark_dirty afterwards.
        // Without the pair it may work from an outdated state of the surface.
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        // The fixed seed gives the same noise on each run, so the encoded size does not vary
        // between runs.
        std::mt19937 random(7);
        // Cairo chooses the row length and may pad it, so rows are addressed by the stride and not
        // by 1000 * 4.
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < 1000; ++y)
            for (int x = 0; x < 1000 * 4; ++x) data[y * stride + x] = std::uint8_t(random());
        cairo_surface_mark_dirty(s);
        return ui::Image::fromSurface(s);  // takes the surface over
    }
    // Opens the album from the form and picks its first picture.
    void pickPicture(const std::shared_ptr<FeedbackViewController>& form) {
        // The steps follow one another: the tap opens the popover, the popover holds the picker,
        // and the pick hands the picture to the form. Callers wrap this helper in
        // ASSERT_NO_FATAL_FAILURE, since its own ASSERTs would not stop the test.
        ASSERT_TRUE(ui::testing::tap(form->uploadPicturesBtn()));
        ASSERT_TRUE(form->barButtonItemPopover());
        ASSERT_TRUE(form->barButtonItemPopover()->isPopoverVisible());
        auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(
            form->barButtonItemPopover()->contentViewController());
        ASSERT_TRUE(picker);
        picker->view();
        ASSERT_FALSE(picker->items().empty());
        picker->pick(0);
    }
    // Sets the text in one go, without focus and without typed keys. Tests of the typing rules use
    // typeText instead.
    void write(const std::shared_ptr<FeedbackViewController>& form, const std::string& text) {
        form->contentView()->setText(text);
    }
    // Runs the event loop until the topmost alert carries the tag or pump gives up. An alert with
    // another tag counts as none, so a null result means that the expected outcome did not come,
    // even if some other alert is showing.
    std::shared_ptr<ui::AlertView> alertWithTag(int tag) {
        pump([&] {
            auto a = ui::testing::topAlert();
            return a && a->tag() == tag;
        });
        // Looked up afresh because the pump may have ended by running out of time. The tag is
        // checked again for the same reason.
        auto a = ui::testing::topAlert();
        return a && a->tag() == tag ? a : nullptr;
    }
};

// The first part asks the two rules directly, without changing any text; the second part types
// through the fields, where the same rules decide what gets in.
TEST_F(FeedbackForm, InputRulesOfTheNumberAndTheText) {
    auto form = openForm();
    ui::TextField& number = *form->numTextField();
    ui::TextView& text = *form->contentView();
    // The text's rule judges the text the change leaves: `held` characters of one unit each
    // stand in the text view before it.
    const struct {
        const char* name;
        bool numberField;
        // This fills the text view alone. The rows for the number field leave that field as it is
        // and state the position in the range, so "the eleventh digit" is an insertion at position
        // 10 and the twelfth one at 11.
        int held;
        // Position first, then the length replaced, counted in UTF-16 units. The new length is
        // held - length + units of the replacement: an emoji has two units, so 69 - 0 + 2 = 71 is
        // refused, while 68 - 0 + 2 = 70 and 70 - 2 + 2 = 70 pass. A paste of 61 onto 10 gives 71
        // and is refused whole.
        ui::TextRange range;
        std::string replacement;
        bool accepted;
    } cases[] = {
        {"a digit", true, 0, {0, 0}, "7", true},
        {"the eleventh digit", true, 0, {10, 0}, "8", true},
        {"a twelfth digit", true, 0, {11, 0}, "8", false},
        {"a letter", true, 0, {3, 0}, "a", false},
        {"a pasted text starting with a digit", true, 0, {0, 0}, "138abc", true},
        {"a pasted text starting with a letter", true, 0, {0, 0}, "x13800138000", false},
        {"deleting", true, 0, {11, 1}, "", true},
        {"the seventieth character", false, 69, {69, 0}, "好", true},
        {"a seventy-first character", false, 70, {70, 0}, "好", false},
        {"deleting at the end", false, 70, {69, 1}, "", true},
        {"an emoji with one unit left", false, 69, {69, 0}, "\U0001F600", false},
        {"an emoji with two units left", false, 68, {68, 0}, "\U0001F600", true},
        {"a combining mark with one unit left", false, 69, {69, 0}, "\u0301", true},
        {"a combining mark at the limit", false, 70, {70, 0}, "\u0301", false},
        {"an emoji in place of two characters", false, 70, {0, 2}, "\U0001F600", true},
        {"a paste that would pass the limit", false, 10, {0, 0}, std::string(61, 'x'), false},
        {"a paste that reaches it", false, 10, {5, 0}, std::string(60, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string held;
        // This character is one UTF-16 unit but three UTF-8 bytes, so a rule that counted bytes
        // would fail these rows.
        for (int i = 0; i < c.held; ++i) held += "好";
        text.setText(held);
        const bool accepted =
            c.numberField ? form->shouldChangeCharactersInRange(number, c.range, c.replacement)
                          : form->shouldChangeTextInRange(text, c.range, c.replacement);
        EXPECT_EQ(accepted, c.accepted);
    }
    // The last row left ten characters behind. They have to go, or the typing below would reach
    // the limit after 60 more.
    text.setText("");
    // Typed one by one: the twelfth digit and the letter are refused.
    ASSERT_TRUE(number.becomeFirstResponder());
    // Twelve digits and a letter are typed. The "a" is dropped without stopping the rest, the
    // digits up to 8 fill the eleven places, and the final 9 is refused.
    ASSERT_TRUE(ui::testing::typeText("139a123456789"));
    EXPECT_EQ(number.text(), "13912345678");
    ASSERT_TRUE(text.becomeFirstResponder());
    std::string seventyFive;
    for (int i = 0; i < 75; ++i) seventyFive += "好";
    ASSERT_TRUE(ui::testing::typeText(seventyFive));
    EXPECT_EQ(text.text().size(), 70u * 3);  // 70 characters of three bytes each
}

// An emoji typed with one unit left is refused: the count stays at its limit and the form
// sends the text the count stands for.
TEST_F(FeedbackForm, EmojiPastTheLimitIsRefusedAndNeverSent) {
    auto form = openForm();
    form->numTextField()->setText("13912345678");
    ui::TextView& text = *form->contentView();
    ASSERT_TRUE(text.becomeFirstResponder());
    std::string typed;
    for (int i = 0; i < 69; ++i) typed += "好";
    // typeText reports success although the emoji is refused, so the refusal has to be read from
    // the text and the label. With 69 units held, the emoji would make 71.
    ASSERT_TRUE(ui::testing::typeText(typed + "\U0001F600"));
    EXPECT_EQ(text.text(), typed);
    EXPECT_EQ(form->contentLimitLabel()->text(), "69/70");
    // The "!" takes the last unit and makes 70; the second emoji then meets a full text. A refused
    // emoji does not block a shorter character typed after it.
    ASSERT_TRUE(ui::testing::typeText("!\U0001F600"));
    EXPECT_EQ(form->contentLimitLabel()->text(), "70/70");
    ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
    ASSERT_NE(alertWithTag(FeedbackViewController::kSuccessAlertTag), nullptr);
    // Read after the success alert, which comes once the answer has arrived, so the request is
    // already recorded by the server.
    const auto sent = received("26");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(element(sent[0].body, "CONTENT"), typed + "!");
}

// The text's limit is shown beside it: the count of characters typed against 70, which stays
// at 70 when more is typed.
TEST_F(FeedbackForm, TextLimitIsShownWithTheCountTyped) {
    auto form = openForm();
    auto label = form->contentLimitLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), "0/70");
    ui::TextView& text = *form->contentView();
    ASSERT_TRUE(text.becomeFirstResponder());
    ASSERT_TRUE(ui::testing::typeText("信号"));
    EXPECT_EQ(label->text(), "2/70");
    std::string more;
    // Two characters are there already, so these 73 would make 75; the last five are refused and
    // the label stops at 70.
    for (int i = 0; i < 73; ++i) more += "好";
    ASSERT_TRUE(ui::testing::typeText(more));
    EXPECT_EQ(label->text(), "70/70");
    // Deleting must bring the count down again, which shows that the label follows the text in
    // both directions.
    ui::testing::deleteBackward(1);
    EXPECT_EQ(label->text(), "69/70");
}

TEST_F(FeedbackForm, BlankTextIsNotSentAndTakesTheFocusBack) {
    auto form = openForm();
    // Spaces, tabs and line breaks alone count as no input, although the string is not empty.
    write(form, " \n\t  \n");
    ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
    const auto toasts = ui::Toast::visibleToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->text(), "请输入反馈内容");
    // The focus does not have to be back right after the tap, so the test waits for it.
    EXPECT_TRUE(pump([&] { return form->contentView()->isFirstResponder(); }, 60s));
    EXPECT_TRUE(received("26").empty());
    // The busy panel is not built until a submission needs it. A null here shows that the tap
    // ended at the check of the text, before any sending began.
    EXPECT_EQ(form->loadingView(), nullptr);
}

TEST_F(FeedbackForm, GuestSendsTheDefaultsAndTheTypedNumberThenTheFormCloses) {
    auto form = openForm();
    EXPECT_TRUE(form->historyBtn()->isHidden());
    EXPECT_TRUE(form->numTextField()->isEnabled());
    EXPECT_EQ(form->rateLabel()->text(), "5分");
    EXPECT_EQ(form->suggestType()->text(), "产品建议");
    form->numTextField()->setText("13912345678");
    write(form, "希望增加夜间模式");
    ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
    // Checked straight after the tap, with no pumping between: the panel has to cover the form
    // before the answer can arrive. Later the panel object still exists and is merely taken out of
    // its superview.
    EXPECT_EQ(form->loadingView()->superview(), form->view());
    auto alert = alertWithTag(FeedbackViewController::kSuccessAlertTag);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "尊敬的用户，您的意见已提交成功！我们将尽快回复，感谢您的支持！");
    EXPECT_EQ(form->loadingView()->superview(), nullptr);
    const auto sent = received("26");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(element(sent[0].body, "MESSTYPE"), "0");
    EXPECT_EQ(element(sent[0].body, "SCORE"), "5");
    EXPECT_EQ(element(sent[0].body, "TEL_NO"), "13912345678");
    // STAT tells the two kinds of user apart: "0" is sent for a guest, and the signed-in test
    // below expects "1".
    EXPECT_EQ(element(sent[0].body, "STAT"), "0");
    EXPECT_EQ(element(sent[0].body, "CONTENT"), "希望增加夜间模式");
    EXPECT_EQ(element(sent[0].body, "URLAD"), "");
    EXPECT_TRUE(uploads().empty());
    // Answering the success alert is what closes the form. The dismissal is animated, so the
    // animations are finished before the root is asked what it presents.
    ASSERT_TRUE(ui::testing::answerAlert(0));
    ASSERT_TRUE(ui::testing::finishAnimations());
    EXPECT_EQ(root()->presentedViewController(), nullptr);
}

TEST_F(FeedbackForm, SignedInUserSendsTheMainNumberAndARefusalKeepsTheInput) {
    signIn("13800138000");
    // Sent as BRAND_NO with the feedback, as checked below. It lies in a shared dictionary and not
    // in the form.
    CommonClass::getLocCommonDict().set("mealCode", "GSM");
    auto form = openForm();
    EXPECT_FALSE(form->historyBtn()->isHidden());
    EXPECT_FALSE(form->numTextField()->isEnabled());
    EXPECT_EQ(form->numTextField()->text(), "13800138000");
    // Makes the server answer request 26 with this error code. It has to be set before the tap,
    // since the request goes out with it.
    refuse("26", "7296");
    write(form, "话费充值后到账较慢");
    ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
    auto alert = alertWithTag(0);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "尊敬的用户，您好，您的业务未能成功受理，请您稍后重试");
    const auto sent = received("26");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(element(sent[0].body, "TEL_NO"), "13800138000");
    EXPECT_EQ(element(sent[0].body, "STAT"), "1");
    EXPECT_EQ(element(sent[0].body, "BRAND_NO"), "GSM");
    ui::testing::answerAlert(0);
    // Unlike after a success, answering the alert leaves the form open with its text, so the user
    // can send again without retyping.
    EXPECT_EQ(root()->presentedViewController(), form);
    EXPECT_EQ(form->contentView()->text(), "话费充值后到账较慢");
}

TEST_F(FeedbackForm, ChooserRowChangesTheTypeAtOnceAndTheLabelOnConfirm) {
    auto form = openForm();
    ASSERT_TRUE(ui::testing::tap(form->setTypeBtn()));
    ASSERT_TRUE(form->areaView());
    EXPECT_EQ(form->areaView()->superview(), form->view());
    // The button is off while the chooser is open, so a second tap cannot open it again;
    // confirming turns it back on.
    EXPECT_FALSE(form->setTypeBtn()->isEnabled());
    EXPECT_EQ(form->areaView()->recordedTransitions().back().key, "switchView");
    // Row 3 of component 0. The value changes with the row, while the label waits for the confirm
    // button, so the two differ until then.
    form->typePicker()->userSelectRow(3, 0);
    EXPECT_EQ(form->selectedType(), 3);
    EXPECT_EQ(form->suggestType()->text(), "产品建议");
    ASSERT_TRUE(ui::testing::tap(form->confirmTypeBtn()));
    EXPECT_EQ(form->suggestType()->text(), "缺陷反馈");
    EXPECT_TRUE(form->setTypeBtn()->isEnabled());
    // The panel leaves its superview at the end of its closing animation, not at the tap on
    // confirm.
    ASSERT_TRUE(ui::testing::finishAnimations());
    EXPECT_EQ(form->areaView()->superview(), nullptr);
    // Opened again, the panel comes back with the chosen row.
    ASSERT_TRUE(ui::testing::tap(form->setTypeBtn()));
    EXPECT_EQ(form->typePicker()->selectedRowInComponent(0), 3);
    EXPECT_EQ(form->valueForKey("selectedType").asInteger(), 3);
}

TEST_F(FeedbackForm, RatingIsTruncatedTowardsZero) {
    auto form = openForm();
    const struct {
        // Truncation and not rounding: 3.7 is stored as 3 and 0.5 as 0. Truncating -1.0 would give
        // -1, yet 0 is expected, so a negative rating is also raised to zero.
        float rating;
        int stored;
    } cases[] = {{3.7f, 3}, {0.5f, 0}, {-1.0f, 0}, {5.0f, 5}, {1.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        form->ratingChanged(c.rating);
        EXPECT_EQ(form->selecteRate(), c.stored);
        EXPECT_EQ(form->rateLabel()->text(), std::to_string(c.stored) + "分");
    }
    // A touch on the second star.
    form->starView()->displayRating(2);
    EXPECT_EQ(form->valueForKey("selecteRate").asInteger(), 2);
}

TEST_F(FeedbackForm, BadgeShowsUnreadRepliesAndOpeningTheHistoryForgetsThem) {
    const struct {
        // The count comes as text. Empty, zero, negative and non-numeric values give no badge; 99
        // is the last number shown as it is, and from 100 on the badge reads "99+".
        const char* unread;
        std::optional<std::string> text;
    } cases[] = {{"", std::nullopt}, {"0", std::nullopt},  {"-3", std::nullopt},
                 {"1", "1"},         {"99", "99"},         {"100", "99+"},
                 {"250", "99+"},     {"abc", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unread);
        EXPECT_EQ(FeedbackViewController::badgeText(c.unread), c.text);
    }
    signIn();
    // Set before the form opens, because the badge is expected to be up as soon as the form is
    // there.
    CommonClass::getLocCommonDict().set("UnRead", "120");
    auto form = openForm();
    EXPECT_FALSE(form->numBtn()->isHidden());
    EXPECT_EQ(form->numBtn()->currentTitle(), "99+");
    // The title "反馈历史" keeps clear of the badge that lies over the button's right end; with
    // the badge gone it is centred on the whole button again.
    const auto& history = form->historyBtn();
    // Measures the drawn text and not the label's frame, which may be wider, and gives it in the
    // button's coordinates. The layout is brought up to date first, as the title moves when the
    // badge disappears.
    const auto titleText = [&] {
        history->layoutIfNeeded();
        const auto& title = history->titleLabel();
        return title->convertRectTo(title->textRectForBounds(title->bounds()), history.get());
    };
    EXPECT_GE(titleText().x(), 0);
    EXPECT_LE(titleText().maxX(), form->numBtn()->frame().x());
    ASSERT_TRUE(ui::testing::tap(form->historyBtn()));
    EXPECT_TRUE(form->numBtn()->isHidden());
    EXPECT_NEAR(titleText().x() + titleText().width() / 2, history->bounds().width() / 2, 1);
    // Opening the history removes the key from the shared dictionary and does not merely hide the
    // badge, so the count is gone for later readers too.
    EXPECT_FALSE(CommonClass::getLocCommonDict().contains("UnRead"));
    ASSERT_TRUE(form->feedbackNotesVC());
    EXPECT_EQ(form->feedbackNotesVC()->view()->superview(), form->view());
    EXPECT_EQ(form->modalSheetView()->recordedTransitions().back().key, "animationID");
    EXPECT_TRUE(waitFor("96"));
}

TEST_F(FeedbackForm, PictureIsChosenPreviewedEnlargedAndDeleted) {
    albumPicture(smallPicture());
    auto form = openForm();
    ASSERT_NO_FATAL_FAILURE(pickPicture(form));
    // Picking closes the popover and swaps the controls: the preview and the delete button appear,
    // and the upload button makes way for them.
    EXPECT_FALSE(form->barButtonItemPopover()->isPopoverVisible());
    EXPECT_TRUE(form->isFullScreen());
    EXPECT_FALSE(form->previewImageView()->isHidden());
    EXPECT_FALSE(form->deletPhotosBtn()->isHidden());
    EXPECT_TRUE(form->uploadPicturesBtn()->isHidden());
    // The picture went through the documents folder as JPEG.
    std::ifstream saved(core::AppPaths::documents() / FeedbackViewController::kPictureFile,
                        std::ios::binary);
    ASSERT_TRUE(saved);
    // A JPEG stream starts with the bytes FF D8. The album file was a PNG, so these two bytes
    // prove that the picture was encoded anew.
    EXPECT_EQ(saved.get(), 0xFF);
    EXPECT_EQ(saved.get(), 0xD8);
    // Enlarged by a touch, back by its close button.
    ASSERT_TRUE(ui::testing::tap(form->previewImageView()));
    EXPECT_EQ(form->previewImageView()->frame(), ui::Rect(10, 60, 512, 472));
    EXPECT_FALSE(form->controllView()->isHidden());
    // The close button appears some time after the enlarging has started, and the delete button
    // likewise after the return. Each must be visible before it can be tapped.
    ASSERT_TRUE(pump([&] { return !form->picCloseBtn()->isHidden(); }, 60s));
    ASSERT_TRUE(ui::testing::tap(form->picCloseBtn()));
    EXPECT_EQ(form->previewImageView()->frame(), ui::Rect(413, 251, 95, 97));
    EXPECT_TRUE(form->controllView()->isHidden());
    ASSERT_TRUE(pump([&] { return !form->deletPhotosBtn()->isHidden(); }, 60s));
    // Deleting asks first; "取消" keeps the picture.
    ASSERT_TRUE(ui::testing::tap(form->deletPhotosBtn()));
    auto ask = alertWithTag(FeedbackViewController::kDeleteAlertTag);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->message(), "您确定要删除吗？");
    // Button 0 cancels and button 1 deletes, so the same alert is answered both ways, first to
    // keep the picture and then to remove it.
    ui::testing::answerAlert(0);
    EXPECT_TRUE(form->previewImageView()->image());
    ASSERT_TRUE(ui::testing::tap(form->deletPhotosBtn()));
    ui::testing::answerAlert(1);
    EXPECT_FALSE(form->previewImageView()->image());
    EXPECT_TRUE(form->previewImageView()->isHidden());
    EXPECT_TRUE(form->deletPhotosBtn()->isHidden());
    EXPECT_FALSE(form->uploadPicturesBtn()->isHidden());
}

TEST_F(FeedbackForm, PictureOverTwoMegabytesIsDiscardedAfterTheAlert) {
    // The limit is 2 * 1024 * 1024 = 2097152 bytes and is itself allowed; one byte more is too
    // much.
    EXPECT_FALSE(FeedbackViewController::exceedsSizeLimit(2097152));
    EXPECT_TRUE(FeedbackViewController::exceedsSizeLimit(2097153));
    albumPicture(noisyPicture());
    auto form = openForm();
    ASSERT_NO_FATAL_FAILURE(pickPicture(form));
    auto alert = alertWithTag(FeedbackViewController::kSizeAlertTag);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "请上传大小为2M以内的图片");
    // The picture is already in the preview while the alert is up. It is the answer to the alert
    // that discards it and brings the upload button back.
    EXPECT_FALSE(form->previewImageView()->isHidden());
    ui::testing::answerAlert(0);
    EXPECT_FALSE(form->previewImageView()->image());
    EXPECT_FALSE(form->uploadPicturesBtn()->isHidden());
    // The form stays usable after the refusal: the feedback goes out, and without an upload,
    // because no picture is left.
    write(form, "图片太大");
    ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
    ASSERT_TRUE(waitFor("26"));
    EXPECT_TRUE(uploads().empty());
}

TEST_F(FeedbackForm, PictureIsUploadedFirstAndItsReferenceSent) {
    signIn();
    albumPicture(smallPicture());
    auto form = openForm();
    ASSERT_NO_FATAL_FAILURE(pickPicture(form));
    write(form, "营业厅地图定位不准确");
    ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
    EXPECT_EQ(form->loadingView()->superview(), form->view());
    ASSERT_TRUE(alertWithTag(FeedbackViewController::kSuccessAlertTag));
    const auto sentUploads = uploads();
    ASSERT_EQ(sentUploads.size(), 1u);
    // The expected body is built from the picture the form shows and not from the album file,
    // since the picture has been through JPEG and its pixels may differ.
    const auto png = form->previewImageView()->image()->encodePng();
    ASSERT_TRUE(png);
    EXPECT_EQ(sentUploads[0].body, content::FeedbackPictureUpload::body(*png));
    EXPECT_EQ(sentUploads[0].header("Content-Type"), content::FeedbackPictureUpload::contentType());
    const auto sent = received("26");
    ASSERT_EQ(sent.size(), 1u);
    // The reference comes from the upload's answer, so request 26 cannot be put together until
    // that answer is in.
    EXPECT_EQ(element(sent[0].body, "URLAD"), "feedback/1.png");
    EXPECT_EQ(element(sent[0].body, "CONTENT"), "营业厅地图定位不准确");
}

TEST_F(FeedbackForm, UploadAnswersDecideWhetherTheFeedbackFollows) {
    albumPicture(smallPicture());
    const struct {
        const char* name;
        // The status decides first: 404 stops the feedback even though its body holds a reference.
        // With 200 the feedback is sent in any case; a body without a bar is taken whole as the
        // reference, and an empty body gives an empty one.
        std::optional<int> status;
        std::optional<std::string> body;
        bool sent;
        const char* reference;
    } cases[] = {
        {"server error", 500, std::nullopt, false, ""},
        {"not found with a reference", 404, std::string("ok|feedback/9.png|1"), false, ""},
        {"answer without a bar", 200, std::string("feedback/7.png"), true, "feedback/7.png"},
        {"empty answer", 200, std::string(""), true, ""},
    };
    // The server keeps its record over all the cases, so the expected total is carried along and
    // grows just in the cases that send.
    size_t feedbacks = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the answer of the case before, and is in place before this case's upload
        // starts.
        server->dispatch().setOverride("/file.php", {c.status, c.body, {}});
        auto form = openForm();
        ASSERT_NO_FATAL_FAILURE(pickPicture(form));
        write(form, "上传图片");
        ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
        if (c.sent) {
            ASSERT_TRUE(alertWithTag(FeedbackViewController::kSuccessAlertTag));
            const auto sent = received("26");
            ASSERT_EQ(sent.size(), ++feedbacks);
            EXPECT_EQ(element(sent.back().body, "URLAD"), c.reference);
        } else {
            auto alert = alertWithTag(0);
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->message(), "图片上传失败，请重新上传");
            EXPECT_EQ(form->loadingView()->superview(), nullptr);
            EXPECT_FALSE(form->pictureReference());
            // Lets any request still on its way finish, so that a feedback wrongly sent after the
            // failed upload would be counted below.
            pump([] { return dataflow::RequestData::inFlight() == 0; });
            EXPECT_EQ(received("26").size(), feedbacks);
        }
        ui::testing::answerAlert(0);
        // Each case opens its own form, so the present one is taken down first, without animation.
        // After a failed upload, answering the alert does not close it.
        form->dismissModal(false);
        ASSERT_TRUE(ui::testing::finishAnimations());
    }
}

TEST_F(FeedbackForm, ClosingTheBusyPanelDuringTheUploadStopsItAndSendsNothing) {
    albumPicture(smallPicture());
    // The answer is held back for 1.5 seconds with its status and body left at their defaults,
    // which leaves time to close the panel while the upload is running.
    server->dispatch().setOverride("/file.php", {std::nullopt, std::nullopt, 1500ms});
    auto form = openForm();
    ASSERT_NO_FATAL_FAILURE(pickPicture(form));
    write(form, "取消上传");
    int cancels = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "cancel_notification", nullptr, [&](const core::Notification&) { ++cancels; });
    ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
    // Waits until the server has the upload, so that the cancelling meets a request under way and
    // not one still to be sent.
    ASSERT_TRUE(pump([&] { return !uploads().empty(); }));
    EXPECT_TRUE(form->isUploading());
    ASSERT_TRUE(ui::testing::tap(form->loadingCloseBtn()));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(form->isUploading());
    EXPECT_EQ(form->loadingView()->superview(), nullptr);
    // Past the upload's answer: no reference, no feedback, no alert.
    pump([] { return false; }, 2500ms);
    EXPECT_FALSE(form->pictureReference());
    EXPECT_TRUE(received("26").empty());
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
}

TEST_F(FeedbackForm, RemovedPictureIsNotSentWithTheNextFeedback) {
    albumPicture(smallPicture());
    auto form = openForm();
    ASSERT_NO_FATAL_FAILURE(pickPicture(form));
    // The upload succeeds and the feedback after it is refused. This leaves the form holding a
    // reference to an uploaded picture that no accepted feedback has used.
    refuse("26", "7296");
    write(form, "第一次发送");
    ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
    ASSERT_TRUE(alertWithTag(0));
    ui::testing::answerAlert(0);
    EXPECT_EQ(form->pictureReference(), std::optional<std::string>("feedback/1.png"));
    ASSERT_TRUE(ui::testing::tap(form->deletPhotosBtn()));
    ui::testing::answerAlert(1);
    // Deleting the picture must drop the reference as well; otherwise the next feedback would name
    // a picture the user has removed.
    EXPECT_FALSE(form->pictureReference());
    // Takes the refusal away so that the second submission is accepted.
    server->clearOverrides();
    ASSERT_TRUE(ui::testing::tap(form->submitBtn()));
    ASSERT_TRUE(alertWithTag(FeedbackViewController::kSuccessAlertTag));
    const auto sent = received("26");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(element(sent[0].body, "URLAD"), "feedback/1.png");
    EXPECT_EQ(element(sent[1].body, "URLAD"), "");
    // One upload for two submissions: the second had no picture left to upload.
    EXPECT_EQ(uploads().size(), 1u);
}

TEST_F(FeedbackForm, PopoverPointsAtItsPlaceForEachOrientation) {
    albumPicture(smallPicture());
    auto form = openForm();
    EXPECT_EQ(form->popoverAnchor(true), ui::Point(694, 431));
    EXPECT_EQ(form->popoverAnchor(false), ui::Point(566, 557));
    ASSERT_TRUE(ui::testing::tap(form->uploadPicturesBtn()));
    auto popover = form->barButtonItemPopover();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->arrowDirection(), ui::ArrowDown);
    // Kept for comparison after the turn: the popover has to stay open and move to another place.
    const ui::Rect landscape = popover->panelView()->frame();
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    EXPECT_TRUE(popover->isPopoverVisible());
    // The flag follows the orientation: false in portrait and true again once the screen is back
    // in landscape.
    EXPECT_FALSE(form->isMoveScreen());
    EXPECT_NE(popover->panelView()->frame(), landscape);
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(form->isMoveScreen());
}

TEST_F(FeedbackForm, TextEditingInLandscapeLiftsTheSheetUntilTheKeyboardGoes) {
    auto form = openForm();
    // Taken before the text view gets the focus, as the resting place from which the lift of 68
    // points is measured and to which the sheet must return.
    const ui::Rect sheet = form->modalSheetView()->frame();
    ASSERT_TRUE(form->contentView()->becomeFirstResponder());
    EXPECT_EQ(form->modalSheetView()->frame().origin.y, sheet.origin.y - 68);
    form->heiddenKeyboard();
    EXPECT_EQ(form->modalSheetView()->frame(), sheet);
    EXPECT_FALSE(form->contentView()->isFirstResponder());
}

// Turned while lifted for the keyboard, the sheet stands where a sheet opened in the new
// orientation stands, on whole points; turned back, at its landscape place.
TEST_F(FeedbackForm, TurnedWithTheScreenTheSheetStandsWhereItOpensThere) {
    auto form = openForm();
    EXPECT_EQ(form->modalSheetView()->frame(), shell::kFormSheet.landscape);
    ASSERT_TRUE(form->contentView()->becomeFirstResponder());
    // Makes sure the sheet really is lifted. Without this the turn would start from the resting
    // place and show nothing about the lift being dropped.
    ASSERT_NE(form->modalSheetView()->frame(), shell::kFormSheet.landscape);
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    EXPECT_EQ(form->modalSheetView()->frame(), shell::kFormSheet.portrait);
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(form->modalSheetView()->frame(), shell::kFormSheet.landscape);
}

// Every control of the form and what a tap on it does.
TEST_F(FeedbackForm, EveryControlDoesWhatItSays) {
    signIn();
    albumPicture(smallPicture());
    auto form = openForm();
    using Check = std::function<void()>;
    // The order of the rows matters, since each one works on the state the row before it has left:
    // the chooser must be open for its confirm button, a picture chosen before it can be enlarged,
    // and the history open before it can be closed.
    const struct {
        const char* control;
        // A function and not a stored view, because some controls do not exist until an earlier
        // row has run, such as the close button of the history. It is also the place to wait for a
        // control or to prepare the form.
        std::function<ui::ViewPtr()> view;
        Check effect;
    } controls[] = {
        {"反馈类型 drop-down", [&] { return form->setTypeBtn(); },
         [&] { EXPECT_EQ(form->areaView()->superview(), form->view()); }},
        {"确定 of the chooser", [&] { return form->confirmTypeBtn(); },
         [&] { EXPECT_TRUE(form->setTypeBtn()->isEnabled()); }},
        {"上传图片", [&] { return form->uploadPicturesBtn(); },
         [&] {
             EXPECT_TRUE(form->barButtonItemPopover()->isPopoverVisible());
             // The pick belongs to the effect because it closes the popover and puts up the
             // preview, which the next row taps.
             ASSERT_NO_FATAL_FAILURE(std::dynamic_pointer_cast<ui::ImagePickerController>(
                                         form->barButtonItemPopover()->contentViewController())
                                         ->pick(0));
         }},
        {"preview", [&] { return form->previewImageView(); },
         [&] { EXPECT_FALSE(form->controllView()->isHidden()); }},
        {"close of the enlarged preview",
         [&] {
             pump([&] { return !form->picCloseBtn()->isHidden(); }, 3000ms);
             return form->picCloseBtn();
         },
         [&] { EXPECT_TRUE(form->controllView()->isHidden()); }},
        {"删除图片",
         [&] {
             pump([&] { return !form->deletPhotosBtn()->isHidden(); }, 3000ms);
             return form->deletPhotosBtn();
         },
         [&] {
             EXPECT_TRUE(alertWithTag(FeedbackViewController::kDeleteAlertTag));
             ui::testing::answerAlert(1);
         }},
        {"发送",
         [&] {
             // Text is needed here, since a blank form would be turned down before the busy panel
             // appears. The picture was deleted by the row before, so no upload takes place.
             write(form, "每个按钮");
             return form->submitBtn();
         },
         [&] { EXPECT_EQ(form->loadingView()->superview(), form->view()); }},
        {"close of the busy panel", [&] { return form->loadingCloseBtn(); },
         [&] { EXPECT_EQ(form->loadingView()->superview(), nullptr); }},
        {"反馈历史", [&] { return form->historyBtn(); },
         [&] {
             EXPECT_EQ(form->feedbackNotesVC()->view()->superview(), form->view());
             // The first page arrives; its busy panel goes.
             EXPECT_TRUE(pump([&] { return form->feedbackNotesVC()->contentArray().has_value(); },
                              60s));
         }},
        {"关闭 of the history", [&] { return form->feedbackNotesVC()->closeBtn(); },
         [&] { EXPECT_EQ(form->feedbackNotesVC()->view()->superview(), nullptr); }},
        {"关闭", [&] { return form->closeBtn(); },
         [&] {
             ASSERT_TRUE(ui::testing::finishAnimations());
             EXPECT_EQ(root()->presentedViewController(), nullptr);
         }},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control);
        // Movement left over from the previous row is ended first, so that the tap meets the
        // control at its final place.
        ASSERT_TRUE(ui::testing::finishAnimations());
        auto v = c.view();
        ASSERT_TRUE(v);
        ASSERT_TRUE(ui::testing::tap(v)) << ui::testing::dump(form->view());
        // A failed ASSERT inside an effect ends that effect alone and the loop goes on, so one
        // failure can bring others in later rows.
        c.effect();
    }
}

}  // namespace
}  // namespace feedbacktest

namespace feedbacktest {
namespace {

// Adds nothing to the fixture; it gives the layout tests a suite of their own, without the picture
// and alert helpers.
class FeedbackLayout : public FeedbackFixture {};

TEST_F(FeedbackLayout, EveryPartHasItsTableFrameInBothOrientations) {
    signIn("13912345678");  // a history without messages: its empty state is built too
    auto form = openForm();
    // Parts such as the chooser, the busy panel and the history are not built until first used.
    // Each is opened once here, so that it exists when the frames are compared.
    ASSERT_TRUE(ui::testing::tap(form->setTypeBtn()));
    ASSERT_TRUE(ui::testing::tap(form->confirmTypeBtn()));
    form->showWithLable("加载中...");
    form->closeLoadingFrame();
    ASSERT_TRUE(ui::testing::finishAnimations());
    ASSERT_TRUE(ui::testing::tap(form->historyBtn()));
    auto notes = form->feedbackNotesVC();
    // The empty view appears after the first page has come back without messages, so the
    // comparison has to wait for it.
    ASSERT_TRUE(pump([&] { return notes->emptyView() != nullptr; }, 60s));
    for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft,
                   ui::InterfaceOrientation::LandscapeRight}) {
        SCOPED_TRACE(ui::toInt(o));
        ASSERT_TRUE(ui::testing::rotate(o));
        // Comparing with an empty list, instead of asking whether the result is empty, makes a
        // failure print the parts that are out of place.
        EXPECT_EQ(ui::testing::layoutMismatches(*form, o), std::vector<std::string>{});
        EXPECT_EQ(ui::testing::layoutMismatches(*notes, o), std::vector<std::string>{});
    }
}

TEST_F(FeedbackLayout, ClosingTheHistorysBusyPanelCancelsItsFirstPage) {
    signIn();
    auto form = openForm();
    ASSERT_TRUE(ui::testing::tap(form->historyBtn()));
    // Taken right after the tap, while the first page is still being loaded and the busy panel can
    // be closed.
    auto notes = form->feedbackNotesVC();
    int cancels = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "cancel_notification", nullptr, [&](const core::Notification&) { ++cancels; });
    ASSERT_TRUE(ui::testing::tap(notes->loadingCloseBtn()));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(notes->loadingView()->superview(), nullptr);
    // Gives the cancelled request time to end before the check, so that a late answer filling the
    // list would be noticed.
    pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
    EXPECT_FALSE(notes->contentArray());
    // The list can still be had by a pull-down.
    notes->reloadHeadView();
    // Cancelling stops that one load and not the later ones: the same controller still fills its
    // list when asked again.
    ASSERT_TRUE(pump([&] { return notes->contentArray().has_value(); }, 60s));
}

}  // namespace
}  // namespace feedbacktest
