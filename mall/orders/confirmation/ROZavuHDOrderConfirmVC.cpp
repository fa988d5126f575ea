/*
 * Builds the order confirmation page of a gift exchange as a grouped table, with an address picker
 * that starts hidden. deliveryLayout() reads the exchange record and chooses five sections or
 * three; the section count, the headers and the cells follow it. Each request for a row builds a
 * new cell from the gift record, the exchange record and state such as amount_, verificationCode_
 * and timerCount_, so a change shows once its row is rebuilt. Row heights come from building the
 * cell too, with the running sum msgHeight_ restored afterwards. The gift has to be set before
 * viewDidLoad, which reads its value.
 */
#include "mall/orders/confirmation/ROZavuHDOrderConfirmVC.h"

#include "mall/orders/confirmation/ConfirmValues.h"
#include "mall/frame/protocol/MallServerProtocol.h"

#include "platform/core/Config.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"

namespace mall::orders {

namespace {

// The divisor has to stay 255.0: 51 / 255.0 is 0.2, while 51 / 255 in integers is 0 and would give
// black.
const ui::Color kGrey51(51 / 255.0, 51 / 255.0, 51 / 255.0, 1);
const ui::Color kGrey102(102 / 255.0, 102 / 255.0, 102 / 255.0, 1);
const ui::Color kGrey153(153 / 255.0, 153 / 255.0, 153 / 255.0, 1);
const ui::Color kHeaderGrey(238 / 255.0, 238 / 255.0, 238 / 255.0, 1);
const ui::Color kRed(1, 0, 0, 1);

// Returns the look by value so that callers can chain a tag, text or alignment onto it. The clear
// background lets the row or box behind the text show through.
ui::Look confirmText(double size, const ui::Color& colour, bool bold = false) {
    return ui::Look()
        .font(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size))
        .textColor(colour)
        .backgroundColor(ui::Color::clear());
}

// The settings both text fields share: no autocorrection nor capitalisation, the Done key and
// the numbers-and-punctuation keyboard.
void confirmFieldSettings(ui::TextField& field) {
    field.setAutocorrectionType(ui::AutocorrectionType::No);
    field.setAutocapitalizationType(ui::AutocapitalizationType::None);
    field.setReturnKeyType(ui::ReturnKeyType::Done);
    field.setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
}

// Makes a new cell on every call instead of taking a used one from the table, so no content of an
// earlier row has to be cleared. The height passed here is what heightForRow reports, so it must
// be the final one.
std::shared_ptr<ui::TableViewCell> confirmCell(double height) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->setFrame(ui::Rect(0, 0, 742, height));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

}  // namespace

ROZavuHDOrderConfirmVC::ROZavuHDOrderConfirmVC() : ROZavuHDBaseViewController("ROZavuHDOrderConfirmVC") {}

// The checks cover a controller destroyed before its view loaded, when viewDidLoad has not yet
// created the authentication object. The loading cover is dismissed only while busy_ says that
// this screen has one up.
ROZavuHDOrderConfirmVC::~ROZavuHDOrderConfirmVC() {
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
    if (timer_) timer_->invalidate();
    if (busy_) moYunLoadingdismiss();
}

// Shares the caller's record. A null is ignored and the earlier record stays, because viewDidLoad
// and giftCell dereference the pointer without a check.
void ROZavuHDOrderConfirmVC::setGiftDetailInfoDict(std::shared_ptr<nlohmann::json> gift) {
    if (gift) giftDetailInfoDict_ = std::move(gift);
}

// Stricter than confirmFlag: only a JSON number equal to 1 counts, so 1 and 1.0 give the delivery
// layout, while true and the text "1" do not. A record that is still null finds no member and
// gives the short layout.
bool ROZavuHDOrderConfirmVC::deliveryLayout() const {
    const auto it = exchangeInfoDict_.find("isLogicWare");
    if (it == exchangeInfoDict_.end()) return false;
    return it->is_number() && it->get<double>() == 1;
}

void ROZavuHDOrderConfirmVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    // Passed as a weak reference because this controller owns the authentication object; a strong
    // one back would keep both alive.
    userAuthentication_->setDelegate(weakSelf<frame::ROZavuHDUserAuthenticationDelegate>());
    observe("cancel_notification", &ROZavuHDOrderConfirmVC::busyCoverClosed);
    // 100 is the resting value of the countdown: smsCell takes a different number to mean that it
    // is running, and then disables the code button.
    timerCount_ = 100;
    golHeight_ = msgHeight_ = 0;
    setROZavuTitle("订单确认");
    setTitle("订单确认");
    amount_ = "1";
    // The code and the text below name the same choice, the first of tableSelectOptions_, and have
    // to change together; deliveryCell shows the text.
    deliverTimeCode_ = "01";
    deliverTimeString_ = "周一至周五";
    verificationCode_.clear();
    busiCode_.clear();
    // Lets giftCell restart msgHeight_; heightForRow switches this off while it measures.
    isRefresh_ = true;
    const std::string brand = userAuthentication_->getUserBrand();
    // The member holding the gift's value depends on the user's brand; a brand other than "0", "1"
    // or "2" falls back to wareIntegralValue. confirmNumber then truncates, so "120.5" gives 120,
    // and a missing member gives 0.
    const char* key = brand == "0"   ? "hCurValue"
                      : brand == "1" ? "qCurValue"
                      : brand == "2" ? "rCurValue"
                                     : "wareIntegralValue";
    giftValue_ = confirmNumber(*giftDetailInfoDict_, key);

    // Has to run before the tables are made, since their frames use size_, which the orientation
    // methods set. Those methods skip a table that is still null.
    layoutByOrientation();
    // The table is 44 points shorter than the page: 650 - 44 = 606 in landscape and 903 - 44 = 859
    // in portrait.
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, size_.width, size_.height - 44),
                                             ui::TableViewStyle::Grouped);
    // Both tables have this controller as data source and delegate, and the table methods tell
    // them apart by this tag, so it is set before the data source is attached.
    table_->setTag(kMainTableTag);
    // shared_from_this needs the controller to be held by a shared_ptr already, as the registered
    // factory does. The tables get weak pointers because the controller owns them.
    auto self = std::dynamic_pointer_cast<ROZavuHDOrderConfirmVC>(shared_from_this());
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setBackgroundView(nullptr);
    detailView()->addSubview(table_);
    tableSelectOptions_ = {"周一至周五", "周六日及公共假期", "不限时间"};

    // The address picker and its dimmer.
    closeBackground_ = ui::makeButton(ui::Look().backgroundColor(ui::Color(0, 0, 0, 0.5)).hidden(true),
                                      ui::Rect(0, 0, 742, 925));
    closeBackground_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderConfirmVC::closeView));
    view()->addSubview(closeBackground_);
    // 442 + 300 = 742, so the panel ends flush with the right edge of the dimmer. It is added
    // after the dimmer and so lies above it: a tap on the panel does not reach closeView through
    // the dimmer.
    pickerPanel_ = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()).hidden(true),
                                ui::Rect(442, 0, 300, 925));
    view()->addSubview(pickerPanel_);
    pickerPanel_->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::plain("rozavuHD_select_address.png")), ui::Rect(0, 0, 300, 925)));
    // Starts at 60, below the caption and the manage button, which both end at 10 + 40 = 50.
    pickerTable_ = std::make_shared<ui::TableView>(ui::Rect(20, 60, 280, size_.height - 100));
    pickerTable_->setTag(kPickerTableTag);
    pickerTable_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    pickerTable_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    pickerTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    pickerTable_->setBackgroundColor(ui::Color::white());
    pickerPanel_->addSubview(pickerTable_);
    pickerPanel_->addSubview(ui::makeLabel(confirmText(16, ui::Color::black()).text("请选择收货地址"),
                                           ui::Rect(25, 10, 130, 40)));
    managerButton_ = ui::makeButton(ui::Look()
                                     .title("管理地址")
                                     .titleInsets(ui::EdgeInsets(5, 25, 5, 10))
                                     .textColor(ui::Color::orange())
                                     .font(ui::Font::boldSystemFont(16))
                                     .backgroundColor(ui::Color::clear()),
                                 ui::Rect(175, 10, 100, 40));
    managerButton_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderConfirmVC::managerAddress));
    pickerPanel_->addSubview(managerButton_);
    // An empty list gives the picker no rows until addresses are filled in.
    myAddressArray_ = nlohmann::json::array();
    // Added after the table, so once shown it lies over the rows and takes their taps, while its
    // clear colour leaves them visible.
    backGroundButton_ = ui::makeButton(ui::Look().backgroundColor(ui::Color::clear()).hidden(true),
                                       ui::Rect(0, 0, 742, 925));
    backGroundButton_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderConfirmVC::backgroundButton));
    detailView()->addSubview(backGroundButton_);
}

// Takes on the current orientation first, so the reload works with the right table size. The
// reload rebuilds the rows from the members, which brings in values that changed while another
// screen was in front.
void ROZavuHDOrderConfirmVC::viewWillAppear(bool) {
    layoutByOrientation();
    if (table_) table_->reloadData();
    msgHeight_ = 0;
}

// Sets only the size, without touching the tables. The width is 742 in both orientations, which
// the fixed positions in the rows rely on; only the height differs, 650 here and 903 in portrait.
void ROZavuHDOrderConfirmVC::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDOrderConfirmVC::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    size_ = ui::Size(742, 903);
}

// Unlike setInitLandScapeView, this also refits the tables that exist, because their frames were
// worked out from the earlier size_. setPortraitView does the same with its own height.
void ROZavuHDOrderConfirmVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
    if (pickerTable_) pickerTable_->setFrame(ui::Rect(20, 60, 280, size_.height - 40));
    if (table_) table_->setFrame(ui::Rect(0, 0, size_.width, size_.height - 44));
}

void ROZavuHDOrderConfirmVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    size_ = ui::Size(742, 903);
    if (pickerTable_) pickerTable_->setFrame(ui::Rect(20, 60, 280, size_.height - 40));
    if (table_) table_->setFrame(ui::Rect(0, 0, size_.width, size_.height - 44));
}

// ---- Table ----

int ROZavuHDOrderConfirmVC::numberOfSections(ui::TableView& table) {
    if (table.tag() == kPickerTableTag) return 1;
    // Five stands for gift, receiver, delivery, SMS and submit; three for gift, SMS and submit.
    // headerTitle and cellForRow repeat this order, so a new section has to be added in all three
    // places.
    return deliveryLayout() ? 5 : 3;
}

int ROZavuHDOrderConfirmVC::numberOfRows(ui::TableView& table, int) {
    if (table.tag() == kPickerTableTag) return static_cast<int>(myAddressArray_.size());
    return 1;
}

// The submit section has an empty title in both layouts, and so does an index out of range.
// heightForHeader turns an empty title into no header height.
std::string ROZavuHDOrderConfirmVC::headerTitle(int section) const {
    static const char* kDelivery[] = {"礼品信息", "收货人信息", "配送方式及时间", "短信验证", ""};
    static const char* kShort[] = {"礼品信息", "短信验证", ""};
    if (deliveryLayout()) return section >= 0 && section < 5 ? kDelivery[section] : "";
    return section >= 0 && section < 3 ? kShort[section] : "";
}

double ROZavuHDOrderConfirmVC::heightForHeader(ui::TableView& table, int section) {
    if (table.tag() == kPickerTableTag) return 0;
    // 40 matches the height of the view that viewForHeader builds.
    return headerTitle(section).empty() ? 0 : 40;
}

ui::ViewPtr ROZavuHDOrderConfirmVC::viewForHeader(ui::TableView& table, int section) {
    if (table.tag() == kPickerTableTag) return nullptr;
    const std::string title = headerTitle(section);
    // A section without a title still gets a view, but a clear one, so no grey band can show above
    // the submit button.
    auto header = ui::makeView(ui::Look().backgroundColor(title.empty() ? ui::Color::clear() : kHeaderGrey),
                               ui::Rect(0, 0, 742, 40));
    header->addSubview(ui::makeLabel(
        ui::Look().backgroundColor(ui::Color::pattern(ui::Image::named("rozavuHD_zhixian.png"))),
        ui::Rect(0, 0, 742, 1)));
    if (!title.empty())
        header->addSubview(ui::makeLabel(confirmText(16, ui::Color::black(), true).text(title),
                                         ui::Rect(20, 0, 300, 40)));
    return header;
}

// Builds the whole cell just to read its frame, so the height cannot drift from the content, such
// as an address that wraps. Building has side effects on the running sum, which the saved values
// below undo.
double ROZavuHDOrderConfirmVC::heightForRow(ui::TableView& table, const ui::IndexPath& ip) {
    // The height of the cell as it is built.
    const bool refresh = isRefresh_;
    // The address, prompt and delivery rows add to msgHeight_ each time they are built. Without
    // restoring it, measuring a 60-point delivery row and then showing it would count 120.
    const double keep = msgHeight_;
    // Keeps giftCell from restarting the sum during a measurement.
    isRefresh_ = false;
    auto cell = cellForRow(table, ip);
    isRefresh_ = refresh;
    msgHeight_ = keep;
    return cell ? cell->frame().size.height : 44;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderConfirmVC::cellForRow(ui::TableView& table,
                                                                      const ui::IndexPath& ip) {
    if (table.tag() == kPickerTableTag) return pickerCell(ip.row);
    const bool delivery = deliveryLayout();
    // Read with confirmFlag, so true, a non-zero number or a text such as "1" all ask for an
    // address.
    const bool needAddress = confirmFlag(exchangeInfoDict_, "needWriteAddr");
    std::shared_ptr<ui::TableViewCell> cell;
    switch (ip.section) {
        case 0:
            cell = giftCell();
            break;
        case 1:
            // Section 1 is the SMS row in the short layout. With delivery it is the receiver: a
            // prompt while an address still has to be written, otherwise the current address.
            cell = !delivery ? smsCell() : needAddress ? promptCell() : addressCell();
            break;
        case 2:
            cell = delivery ? deliveryCell() : submitCell();
            break;
        case 3:
            cell = smsCell();
            break;
        // Reached by section 4 of the delivery layout; the short layout ends with its submit row
        // in case 2.
        default:
            cell = submitCell();
            break;
    }
    // Every row lies clear on the grouped table: a clear background view of its frame.
    cell->setBackgroundView(
        ui::makeView(ui::Look().backgroundColor(ui::Color::clear()), cell->frame()));
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderConfirmVC::giftCell() {
    auto cell = confirmCell(105);
    auto content = cell->contentView();
    const nlohmann::json& gift = *giftDetailInfoDict_;
    // A missing member reads as 0, which leaves out the quantity stepper.
    const bool stepper = confirmNumber(gift, "isShowOrderQuantity") != 0;
    // The top of the points line, which moves down to make room for the stepper. With the stepper
    // it spans 80 to 80 + 25 = 105, exactly the end of the row.
    golHeight_ = stepper ? 80 : 55;
    auto picture = ui::makeImageView(ui::Look().tag(24), ui::Rect(30, 5, 100, 100));
    content->addSubview(picture);
    content->addSubview(ui::makeLabel(confirmText(16, kGrey51, true).tag(1).text(confirmMember(gift, "wareName")),
                                      ui::Rect(135, 5, 600, 25)));
    const double codeY = stepper ? 30 : 35;
    content->addSubview(ui::makeLabel(confirmText(14, kGrey102).text("礼品号:"), ui::Rect(135, codeY, 60, 20)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey51).tag(2).text(confirmMember(gift, "wareCode")),
                                      ui::Rect(210, codeY, 80, 20)));
    if (stepper) {
        content->addSubview(ui::makeLabel(confirmText(14, kGrey102).text("兑换数量:"), ui::Rect(135, 56, 80, 20)));
        auto box = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()), ui::Rect(210, 52.5, 125, 30));
        box->addSubview(ui::makeImageView(ui::Look().image(ui::Picture::plain("rozavuHD_number_cut_plus_bg.png")),
                                          ui::Rect(0, 0, 125, 30)));
        // The quantity comes from amount_, so a new value has to be stored there to survive a
        // rebuild of the row. The field fills the gap between the two buttons: 30 + 65 + 30 = 125,
        // the width of the box.
        auto field = ui::makeTextField(confirmText(14, kGrey51).tag(3).text(amount_).alignment(ui::TextAlignment::Center),
                                       ui::Rect(30, 0, 65, 30));
        confirmFieldSettings(*field);
        field->setDelegate(weakSelf<ui::TextFieldDelegate>());
        box->addSubview(field);
        // The two buttons are clear areas over the ends of the background picture, so their frames
        // have to follow that picture.
        auto cut = ui::makeButton(ui::Look().backgroundColor(ui::Color::clear()), ui::Rect(0, 0, 30, 30));
        cut->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderConfirmVC::cutValue));
        box->addSubview(cut);
        auto plus = ui::makeButton(ui::Look().backgroundColor(ui::Color::clear()), ui::Rect(95, 0, 30, 30));
        plus->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderConfirmVC::plusValue));
        box->addSubview(plus);
        content->addSubview(box);
    }
    content->addSubview(ui::makeLabel(confirmText(14, kGrey102).text("积分总计:"),
                                      ui::Rect(135, golHeight_, 80, 25)));
    const bool needAddress = confirmFlag(exchangeInfoDict_, "needWriteAddr");
    std::string fee = confirmMember(exchangeInfoDict_, "intergralValue");
    // The server may send the word NULL as text, which is shown as 0. A JSON null or a missing
    // member has already become an empty text and stays empty.
    if (fee == "NULL") fee = "0";
    const std::string total = totalText();
    content->addSubview(ui::makeLabel(confirmText(14, kRed).tag(4).text(total), ui::Rect(210, golHeight_, 80, 25)));
    // The freight part is shown only when no address has to be written.
    if (!needAddress) {
        // Placed by the widths in the bold 16-point font.
        const auto& tm = ui::TextMetrics::current();
        // The three labels follow one another by these widths. With w1 = 40 and w2 = 20 the
        // caption starts at 250, the fee at 340, after the caption's 90 points, and the closing
        // bracket at 365, 5 points after the fee.
        const double w1 = tm.measure(total, ui::Font::boldSystemFont(16), 280).width;
        const double w2 = tm.measure(fee, ui::Font::boldSystemFont(16), 280).width;
        content->addSubview(ui::makeLabel(confirmText(14, kGrey153).tag(444).text("(含运费积分:"),
                                          ui::Rect(210 + w1, golHeight_, 90, 25)));
        content->addSubview(ui::makeLabel(confirmText(14, kRed).tag(44).text(fee),
                                          ui::Rect(300 + w1, golHeight_, w2, 25)));
        content->addSubview(ui::makeLabel(confirmText(14, kGrey153).tag(443).text(")"),
                                          ui::Rect(305 + w1 + w2, golHeight_, 90, 25)));
    }
    const auto images = gift.value("wareImages", nlohmann::json::array());
    // value() returns the default only when the member is missing; a null or a text stored under
    // the name comes through as it is, hence the is_array check before images[0] is read.
    imageFile_ =
        images.is_array() && !images.empty() ? confirmMember(images[0], "fileName") : std::string();
    // Kept without a size suffix, while the row itself loads the "_110" picture.
    imageUrl_ = frame::mallPictureURL("ware", imageFile_);
    // The picture: downloaded when the picture setting allows, else from the cache, else the
    // no-picture button that downloads it.
    const std::string small = frame::mallPictureURL("ware", imageFile_, "_110");
    // Without an authentication object the setting cannot be read, and the row takes the
    // no-picture branch.
    if (userAuthentication_ && userAuthentication_->getIsDisplayPicture()) {
        ui::RemoteImage::setImage(picture, small, ui::Image::named("rozavuHD_no_image.png"));
    } else {
        // The no-picture button until the cache is found to hold the picture: read off the
        // main thread, the cached picture takes the button's place.
        auto button = ui::makeButton(ui::Look().tag(25).background(ui::Picture::plain("rozavu_no_image_button.png")),
                                     ui::Rect(30, 5, 100, 100));
        // The button has the same frame as the picture view and is added after it, so it covers
        // the picture and takes its taps until it is removed.
        button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderConfirmVC::todownloadPicture));
        content->addSubview(button);
        ui::RemoteImage::setCachedImage(picture, small, picture->image(),
                                        ui::RemoteImage::removingOnPicture(button));
    }
    // Restarts the sum with this row's own height, so the gift row has to be built before the rows
    // that add to it. With a prompt and a delivery row the sum becomes 105 + 50 + 60 = 215.
    if (isRefresh_) msgHeight_ = 105;
    return cell;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderConfirmVC::addressCell() {
    // Reached only in the delivery layout, where isLogicWare was found, so the exchange record is
    // an object and value() can be used. Without a current address the texts come out empty and
    // only the separating commas remain.
    const auto addr = exchangeInfoDict_.value("userCurAddr", nlohmann::json::object());
    const std::string text = confirmMember(addr, "provinceName") + "，" + confirmMember(addr, "cityName") + "，" +
                             confirmMember(addr, "countyName") + "，" + confirmMember(addr, "receiverAddress");
    const ui::Size need = ui::TextMetrics::current().measure(text, ui::Font::systemFont(14), 674);
    const double h = need.height;
    // The row grows with the address. For h = 34 it is 124 high: the address runs from 60 to 94,
    // and the postcode from h + 65 = 99 to 119, which leaves 5 points below.
    auto cell = confirmCell(h + 90);
    auto content = cell->contentView();
    content->addSubview(ui::makeLabel(confirmText(14, kGrey102).text("收货人姓名:"), ui::Rect(30, 10, 80, 20)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey51).tag(7).text(confirmMember(addr, "receiverName")),
                                      ui::Rect(110, 10, 150, 20)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey102).text("联系电话:"), ui::Rect(30, 35, 70, 20)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey51).tag(8).text(confirmMember(addr, "receiverTel")),
                                      ui::Rect(110, 35, 150, 20)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey102).text("收货地址:"), ui::Rect(30, 60, 70, 20)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey51).tag(6).lines(0).text(text),
                                      ui::Rect(110, 60, need.width, h)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey102).text("邮编:"), ui::Rect(30, h + 65, 60, 20)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey51).tag(9).text(confirmMember(addr, "receiverPostCode")),
                                      ui::Rect(90, h + 65, 150, 20)));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // Has to be the same height as the cell was given above.
    msgHeight_ += h + 90;
    return cell;
}

// Takes the place of addressCell while an address still has to be written. isExistPLWare chooses
// the wording that asks for an address in the phone number's home province; both texts use the
// same fixed row.
std::shared_ptr<ui::TableViewCell> ROZavuHDOrderConfirmVC::promptCell() {
    auto cell = confirmCell(50);
    const bool local = confirmFlag(exchangeInfoDict_, "isExistPLWare");
    cell->contentView()->addSubview(ui::makeLabel(
        confirmText(18, kGrey51).text(local ? "请填写手机号码归属省的收货地址" : "请填写收货地址"),
        ui::Rect(30, 10, 400, 30)));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    msgHeight_ += 50;
    return cell;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderConfirmVC::deliveryCell() {
    auto cell = confirmCell(60);
    auto content = cell->contentView();
    content->addSubview(ui::makeLabel(confirmText(14, kGrey102).text("配送方式:"), ui::Rect(30, 10, 70, 20)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey102).text("配送时间:"), ui::Rect(30, 35, 70, 20)));
    content->addSubview(ui::makeLabel(confirmText(14, kGrey51).text("普通快递"), ui::Rect(110, 10, 150, 20)));
    content->addSubview(ui::makeImageView(ui::Look().image(ui::Picture::plain("rozavuHD_spinner_yj3.png")),
                                          ui::Rect(110, 35, 180, 25)));
    // The clear button lies over the spinner picture and carries the chosen time as its title. The
    // title is read from deliverTimeString_, so a new choice has to be stored there to last
    // through a rebuild.
    auto button = ui::makeButton(confirmText(14, kGrey51)
                                     .tag(10)
                                     .title(deliverTimeString_)
                                     .titleInsets(ui::EdgeInsets(0, 5, 0, 30)),
                                 ui::Rect(100, 32, 180, 30));
    button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderConfirmVC::showDeliverTimeLabel));
    content->addSubview(button);
    msgHeight_ += 60;
    return cell;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderConfirmVC::smsCell() {
    // With timerCount_ at 99 the label reads "(99秒再次获取)" and the button is grey and disabled; back
    // at 100 the label is hidden and the button works again.
    const bool running = timerCount_ != 100;
    auto cell = confirmCell(60);
    auto content = cell->contentView();
    content->addSubview(ui::makeLabel(confirmText(16, kGrey102).text("短信验证码:"), ui::Rect(30, 12, 100, 20)));
    // This empty label only draws the border; the field itself is added after it and lies on top.
    auto box = ui::makeLabel(ui::Look().backgroundColor(ui::Color::clear()), ui::Rect(130, 7, 180, 31));
    box->setBorderWidth(1);
    box->setBorderColor(ui::Color::lightGray());
    box->setClipsToBounds(true);
    content->addSubview(box);
    // Every build replaces codeField_ with a new field filled from verificationCode_, so typed
    // digits have to be stored there or they are lost when the row is rebuilt.
    codeField_ = ui::makeTextField(confirmText(16, kGrey51).tag(5).text(verificationCode_), ui::Rect(130, 10.5, 180, 31));
    if (!deliveryLayout()) codeField_->setTextAlignment(ui::TextAlignment::Center);
    confirmFieldSettings(*codeField_);
    codeField_->setDelegate(weakSelf<ui::TextFieldDelegate>());
    content->addSubview(codeField_);
    auto countdown = ui::makeLabel(confirmText(14, kGrey153)
                                       .tag(11)
                                       .alignment(ui::TextAlignment::Center)
                                       .text("(" + std::to_string(timerCount_) + "秒再次获取)")
                                       .hidden(!running),
                                   ui::Rect(435, 7, 100, 30));
    content->addSubview(countdown);
    auto button = ui::makeButton(ui::Look()
                                     .tag(52)
                                     .title("获取短信码")
                                     .font(ui::Font::systemFont(14))
                                     .textColor(running ? kGrey153 : ui::Color::orange())
                                     .backgroundColor(ui::Color::white()),
                                 ui::Rect(320, 7, 100, 30));
    button->setEnabled(!running);
    // buttonPressed serves this button and the submit button; the bound constant tells it which
    // one was pressed.
    button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderConfirmVC::buttonPressed, kCodeButtonTag));
    content->addSubview(button);
    // The hint starts hidden on every build, so rebuilding the row takes it away again. It lies at
    // 38, just below the code box, which ends at 7 + 31.
    content->addSubview(ui::makeLabel(confirmText(10, kGrey153).tag(123).text("短信验证码为4位数字，请重新确认再输入").hidden(true),
                                      ui::Rect(130, 38, 200, 20)));
    return cell;
}

// Closes both layouts. Like the SMS row it leaves msgHeight_ alone, so the sum covers only the
// rows above the SMS row.
std::shared_ptr<ui::TableViewCell> ROZavuHDOrderConfirmVC::submitCell() {
    auto cell = confirmCell(60);
    auto button = ui::makeButton(ui::Look()
                                     .tag(53)
                                     .title("确认提交")
                                     .textColor(ui::Color::white())
                                     .backgroundColor(ui::Color(70 / 255.0, 152 / 255.0, 214 / 255.0, 1)),
                                 ui::Rect(180, 5, 300, 50));
    button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderConfirmVC::buttonPressed, kSubmitTag));
    cell->contentView()->addSubview(button);
    return cell;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderConfirmVC::pickerCell(int row) {
    auto cell = confirmCell(75);
    auto content = cell->contentView();
    auto name = ui::makeLabel(confirmText(16, kGrey51).tag(51), ui::Rect(5, 5, 100, 20));
    auto tel = ui::makeLabel(confirmText(16, kGrey51).tag(61).alignment(ui::TextAlignment::Right),
                             ui::Rect(160, 5, 100, 20));
    auto place = ui::makeLabel(confirmText(14, kGrey102).tag(71));
    content->addSubview(name);
    content->addSubview(tel);
    content->addSubview(place);
    // A row outside the list gives a cell with empty labels instead of reading past the array. The
    // negative test comes first because the cast would turn -1 into a huge index.
    if (row < 0 || static_cast<size_t>(row) >= myAddressArray_.size()) return cell;
    const auto& a = myAddressArray_[static_cast<size_t>(row)];
    content->addSubview(ui::makeLabel(
        ui::Look().backgroundColor(ui::Color::pattern(ui::Image::named("rozavuHD_xuxian.png"))),
        ui::Rect(0, 0, 300, 1)));
    name->setText(confirmMember(a, "receiverName"));
    tel->setText(confirmMember(a, "receiverTel"));
    const std::string text = confirmMember(a, "provinceName") + confirmMember(a, "cityName") +
                             confirmMember(a, "countyName") + confirmMember(a, "receiverAddress");
    const double h = ui::TextMetrics::current().measure(text, ui::Font::systemFont(14), 200).height;
    place->setText(text);
    place->setFrame(ui::Rect(5, 30, 270, h));
    // Without a current address the default is a JSON null, which fails the is_object check, and
    // no row is marked as chosen.
    const auto current = exchangeInfoDict_.value("userCurAddr", nlohmann::json());
    // Ids compare by their text form: a number on one side equals the same digits as text.
    if (current.is_object() &&
        frame::mallIdText(frame::mallIdMember(a, "addressId")) ==
            frame::mallIdText(frame::mallIdMember(current, "addressId"))) {
        const ui::Color chosen(37 / 255.0, 96 / 255.0, 156 / 255.0, 1);
        // The plain pointers are only borrowed for this loop; name, tel and place hold the labels
        // throughout.
        for (auto* l : {name.get(), tel.get(), place.get()}) l->setTextColor(chosen);
    }
    return cell;
}

}  // namespace mall::orders
