/*
 * Builds the views of one feedback history row once and then fills and places them anew for each
 * row value it is given. The constructor sets only what stays the same: fonts, colours and the
 * view tree. `setRow` takes the text's height and width and the row's kind from
 * `FeedbackNoteRows`, then lays out either a reply on the left or the user's message on the right.
 * It has to set or reset whatever differs between the kinds, because nothing else clears what an
 * earlier row left behind.
 */
#include "content/feedback/SampleCell.h"

#include "content/feedback/FeedbackNoteRows.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImage.h"

namespace content {

namespace {

ui::ImagePtr bubble(const char* name) {
    auto image = ui::Image::named(name);
    // The caps of 15 and 30 points keep the bubble's corners unscaled while it grows with the
    // text. An image that can't be found gives null.
    return image ? image->stretchableImage(15, 30) : nullptr;
}

}  // namespace

SampleCell::SampleCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    backgroundImgView_ = std::make_shared<ui::ImageView>();
    portraitImgView_ = std::make_shared<ui::ImageView>();
    imagepic_ = std::make_shared<ui::ImageView>();
    imagepic_->setBackgroundColor(ui::Color::clear());
    containerView_ = std::make_shared<ui::View>();
    containerView_->setBackgroundColor(ui::Color::clear());
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(ui::Font::systemFont(18));
    titleLabel_->setTextColor(ui::Color(0.2, 0.2, 0.2, 1));
    titleLabel_->setBackgroundColor(ui::Color::clear());
    contentText_ = std::make_shared<ui::TextView>();
    contentText_->setFont(ui::Font::systemFont(16));
    contentText_->setTextColor(ui::Color(0.4, 0.4, 0.4, 1));
    contentText_->setBackgroundColor(ui::Color::clear());
    contentText_->setEditable(false);
    // With scrolling off, the text view has to be given its full height, which `setRow` derives
    // from the measured text.
    contentText_->setScrollEnabled(false);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(ui::Font::systemFont(14));
    timeLabel_->setTextColor(ui::Color(0.6, 0.6, 0.6, 1));
    timeLabel_->setBackgroundColor(ui::Color::clear());
    containerView_->addSubview(titleLabel_);
    containerView_->addSubview(contentText_);
    containerView_->addSubview(timeLabel_);
    // Subviews added later are drawn on top, so the bubble comes first and the picture and texts
    // lie over it.
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             backgroundImgView_, portraitImgView_, imagepic_, containerView_})
        contentView()->addSubview(v);
}

void SampleCell::setRow(const core::Value& row) {
    const double h = FeedbackNoteRows::textHeight(row);
    const bool reply = FeedbackNoteRows::isReply(row);
    const bool picture = FeedbackNoteRows::hasPicture(row);
    const double textWidth = FeedbackNoteRows::textWidth(row);
    contentText_->setText(row["content"].toString());
    if (reply) {
        containerView_->setFrame(ui::Rect(87, 20, 312, h + 76));
        portraitImgView_->setFrame(ui::Rect(30, 23, 40, 40));
        portraitImgView_->setImage(ui::Image::named("lanchuanPortrait.png"));
        backgroundImgView_->setFrame(ui::Rect(82, 20, 312, h + 120));
        backgroundImgView_->setImage(bubble("feedbackAnswer.png"));
        titleLabel_->setFrame(ui::Rect(15, 15, 100, 20));
        titleLabel_->setText("客服回复：");
        contentText_->setFrame(ui::Rect(12, 35, textWidth, h + 50));
        // The text's frame must be set first, since the time goes 10 points below it. With h = 40
        // the text ends at 35 + 90 = 125 and the time spans 135 to 150, or 155 to 170 in the cell,
        // inside the bubble's end at 180.
        timeLabel_->setFrame(ui::Rect(15, contentText_->frame().maxY() + 10, 250, 15));
        timeLabel_->setText(row["time"].toString() + "  " + row["SVFlagContent"].toString());
        // A reused cell may still be loading an earlier message's picture, which must not turn up
        // in a reply.
        ui::RemoteImage::cancel(*imagepic_);
        imagepic_->setHidden(true);
        return;
    }
    const double x = picture ? 12 : 15;
    // With a picture the container starts at 265, leaving 10 points after the picture, which spans
    // 160 to 255 within the same bubble.
    containerView_->setFrame(picture ? ui::Rect(265, 20, 176, h + 76)
                                     : ui::Rect(150, 20, 312, h + 76));
    portraitImgView_->setFrame(ui::Rect(462, 23, 40, 40));
    portraitImgView_->setImage(ui::Image::named("userPortrait.png"));
    backgroundImgView_->setFrame(ui::Rect(150, 20, 312, h + 120));
    backgroundImgView_->setImage(bubble("feedbackQuestion.png"));
    titleLabel_->setFrame(ui::Rect(x, 15, 100, 20));
    titleLabel_->setText("意见反馈：");
    contentText_->setFrame(ui::Rect(picture ? 9 : 12, 35, textWidth, h + 50));
    timeLabel_->setFrame(ui::Rect(x, contentText_->frame().maxY() + 10, 200, 15));
    timeLabel_->setText(row["time"].toString());
    if (picture) {
        imagepic_->setFrame(ui::Rect(160, 35, 95, 70));
        imagepic_->setHidden(false);
        ui::RemoteImage::setImage(imagepic_, row["picURL"].toString(),
                                  ui::Image::named("feedback_defaultPic.png"));
    } else {
        ui::RemoteImage::cancel(*imagepic_);
        imagepic_->setHidden(true);
    }
}

}  // namespace content
