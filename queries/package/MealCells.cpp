// The layouts of the allowance row and of its sub-item view, and the sub-item's filling.
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "queries/package/MealContentView.h"
#include "queries/package/MealCustomCell.h"
#include "queries/package/PackageFigures.h"
#include "queries/package/PackageViews.h"
#include "shell/SystemVersion.h"

#include <string>

namespace queries::package {

namespace looks = shell::looks;

namespace {

// The grey of what is left: it reads on the rows' pale ground at more than 5 to 1.
constexpr double kLeftGrey = 0.4;

// The index is the tab number minus 1, so the order has to stay that of the page's tabs: voice,
// data, WLAN, SMS, MMS.
const char* const kSubIcons[] = {"meal_voice-2.png", "meal_gprs-2.png", "meal_wlan-2.png",
                                 "meal_sms-2.png", "meal_mms-2.png"};

// The percentage bubble over a bar: its picture and the centred white figure.
std::shared_ptr<ui::View> bubble(const ui::Rect& frame, std::shared_ptr<ui::Label>& text,
                                 double fontSize) {
    // Hands the label back through `text`, because the caller sets the figure later, when the
    // percentage is known. The label is 3 points less high than the picture, which lifts the
    // centred figure 1.5 points above the picture's middle.
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->addSubview(
        ui::makeImageView(ui::Look().image(ui::Picture::centre("meal_percentBubble.png")),
                          ui::Rect{0, 0, frame.width(), frame.height()}));
    text = ui::makeLabel(looks::greyLabel(fontSize, 1).alignment(ui::TextAlignment::Center),
                         ui::Rect{0, 0, frame.width(), frame.height() - 3});
    view->addSubview(text);
    return view;
}

}  // namespace

std::shared_ptr<MealCustomCell> MealCustomCell::fromInterfaceFile() {
    auto cell = std::make_shared<MealCustomCell>(ui::TableViewCellStyle::Default, "MealCustomCell");
    cell->setFrame({0, 0, 480, 90});
    // Before system version 7 the row's content lies 34 points in from the cell's edge; the
    // bar the page adds to the cell itself takes that inset into account.
    const double inset = shell::systemMajorVersion() >= 7 ? 0 : 34;
    auto content = std::make_shared<ui::View>(ui::Rect{inset, 0, 480 - inset, 90});
    content->setBackgroundColor(ui::Color::clear());
    // With interaction off, the arrow button inside this content takes no touches itself: a tap on
    // it counts as a tap on the row, which is what opens and closes it.
    content->setUserInteractionEnabled(false);
    cell->addSubview(content);
    cell->contentView()->setBackgroundColor(ui::Color::clear());
    // The arrow strip starts at y 90 and the sub-item panel at y 100, both below this 90-point
    // frame, and both reach 30 points left of the content. Clipping to that frame would cut them
    // off.
    cell->setClipsToBounds(false);

    cell->imageScrollBlock = ui::makeImageView(ui::Look(), ui::Rect{-22, 10, 30, 30});
    cell->itemUsed_ =
        ui::makeLabel(looks::greyLabel(15, 0.4).text("已使用:"), ui::Rect{16, 10, 60, 20});
    cell->itemTotal_ = ui::makeLabel(looks::greyLabel(15, 0.2), ui::Rect{76, 10, 230, 20});
    content->addSubview(
        ui::makeLabel(looks::greyLabel(13, kLeftGrey).text("剩余:"), ui::Rect{300, 10, 40, 20}));
    cell->itemLeft_ = ui::makeLabel(looks::greyLabel(13, kLeftGrey), ui::Rect{340, 10, 60, 20});
    cell->itemLeft_->setTextAlignment(ui::TextAlignment::Right);
    // Takes the same place as the used and total labels, so it stays hidden while those two are in
    // use.
    cell->textLable_ = ui::makeLabel(looks::greyLabel(15, 0.2), ui::Rect{16, 10, 200, 20});
    cell->textLable_->setHidden(true);
    cell->imageTotal_ = ui::makeImageView(ui::Look(), ui::Rect{16, 49, 340, 16});
    cell->icoBtn_ = ui::Button::create(ui::ButtonType::Custom, {400, 30, 24, 24});
    cell->bgImageView_ = ui::makeImageView(
        ui::Look().image(ui::Picture::centre("meal_secondArrow.png")), ui::Rect{-30, 90, 485, 10});
    cell->subView_ = std::make_shared<ui::View>(ui::Rect{-30, 100, 485, 10});
    cell->subView_->setBackgroundColor(ui::Color::clear());
    cell->segView_ = ui::makeImageView(
        ui::Look().image(ui::Picture::plain("share_segmentLine.png")), ui::Rect{-30, 100, 485, 2});
    // The order of the list is the stacking order, so the separator ends up above the panel. A
    // part created above but left out here would exist without being shown.
    for (const auto& v : std::initializer_list<ui::ViewPtr>{
             cell->imageScrollBlock, cell->itemUsed_, cell->itemTotal_, cell->itemLeft_,
             cell->textLable_, cell->imageTotal_, cell->icoBtn_, cell->bgImageView_, cell->subView_,
             cell->segView_})
        content->addSubview(v);
    // The x of 0 is provisional: the page centres the bubble on the bar's right end when it fills
    // the row. Both must share one parent for that sum to hold, hence the cell and not `content`.
    cell->percentView_ = bubble({0, 29, 44, 19}, cell->percentLabel_, 12);
    cell->addSubview(cell->percentView_);
    return cell;
}

MealContentView::MealContentView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<MealContentView> MealContentView::fromInterfaceFile(double height) {
    // The texts keep fixed places from the top, while track, bubble and separator are measured
    // from the foot. At a height of 118 the bubble covers y 70 to 87, the track starts at 88 and
    // the separator lies at 116.
    auto view = std::make_shared<MealContentView>(ui::Rect{0, 0, 480, height});
    view->setBackgroundColor(ui::Color::clear());
    view->imageScrollBlock = ui::makeImageView(ui::Look(), ui::Rect{14, 10, 24, 24});
    view->itemName_ = ui::makeLabel(looks::greyLabel(14, 0.2), ui::Rect{46, 6, 330, 36});
    view->itemTotal_ = ui::makeLabel(looks::greyLabel(13, 0.4), ui::Rect{46, 44, 230, 16});
    view->itemUsed_ = ui::makeLabel(looks::greyLabel(13, 0.4), ui::Rect{290, 44, 80, 16});
    view->itemUsed_->setHidden(true);
    view->addSubview(
        ui::makeLabel(looks::greyLabel(13, kLeftGrey).text("剩余:"), ui::Rect{370, 44, 40, 16}));
    view->itemLeft_ = ui::makeLabel(looks::greyLabel(13, kLeftGrey), ui::Rect{410, 44, 50, 16});
    view->itemLeft_->setTextAlignment(ui::TextAlignment::Right);
    view->imageTotal_ = ui::makeImageView(ui::Look(), ui::Rect{46, height - 30, 330, 13});
    view->segView_ =
        ui::makeImageView(ui::Look().image(ui::Picture::plain("share_segmentLine.png")),
                          ui::Rect{20, height - 2, 440, 1});
    for (const auto& v : std::initializer_list<ui::ViewPtr>{
             view->imageScrollBlock, view->itemName_, view->itemTotal_, view->itemUsed_,
             view->itemLeft_, view->imageTotal_, view->segView_})
        view->addSubview(v);
    view->percentView_ = bubble({0, height - 48, 40, 17}, view->percentLabel_, 11);
    view->addSubview(view->percentView_);
    return view;
}

// Needs the tag set beforehand, since it picks the icon. A field that isn't a string counts as
// empty text. The method can run again on the same view, because the earlier bar is replaced.
void MealContentView::initContentView(const core::Value& subItem) {
    const auto text = [&](const char* key) {
        const core::Value& v = subItem[key];
        return v.isString() ? v.asString() : std::string();
    };
    itemName_->setNumberOfLines(0);
    itemName_->setText(text("MealName") + "(" + text("SecResName") + ")");
    const AllowanceFigures f = allowanceFigures(subItem, true);
    itemTotal_->setText(f.amounts());
    itemUsed_->setText(f.usedText);
    itemLeft_->setText(f.leftText);
    percentUsed_ = f.ratio;
    percentLabel_->setText(std::to_string(f.percent) + "%");

    const ui::Rect track = imageTotal_->frame();
    // Without this a second filling would leave the earlier bar in place beside the new one.
    if (bar) bar->removeFromSuperview();
    // The bar sits 2 points inside the track, and 2 + 9 + 2 fills its height of 13. Its width is
    // the percentage of 326 (330 less 4): 50 percent gives 163, and above 100 percent it runs past
    // the track.
    bar = ui::makeImageView(
        ui::Look().image(ui::Picture::centre(f.barPicture)),
        ui::Rect{track.x() + 2, track.y() + 2, f.percent * (track.width() - 4) / 100, 9});
    addSubview(bar);
    ui::Rect b = percentView_->frame();
    // Centres the bubble on the bar's right end. At 50 percent that is 48 + 163 - 20 = 191; at 0
    // percent the bar has no width and the bubble starts at 28.
    b.origin.x = bar->frame().x() + bar->frame().width() - b.width() / 2;
    percentView_->setFrame(b);
    // The new bar was added after the bubble and would otherwise cover its left half.
    bringSubviewToFront(percentView_);
    // A tag outside 1 to 5 falls back to the first icon instead of reading past the array.
    const int icon = tag() >= 1 && tag() <= 5 ? tag() - 1 : 0;
    imageScrollBlock->setImage(ui::Image::named(kSubIcons[icon]));
    imageTotal_->setImage(ui::Picture::centre("meal_progressbackground2d.png").image());
}

}  // namespace queries::package
