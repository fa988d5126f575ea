/*
 * Builds the page shown after a successful exchange, once, from a JSON record handed in
 * beforehand. viewDidLoad reads the record through field(), which turns a missing entry into empty
 * text, and stacks the parts by measured text heights: the message, the optional web reminder
 * below it in the same panel, and the reminder box under the panel. setOrderSuccessDict must
 * therefore be called before the view loads, as a later record changes nothing on display. Going
 * back skips the pages between this one and the gift detail.
 */
#include "mall/orders/success/ROZavuHDOrdersSuccessTipsVC.h"

#include "mall/frame/protocol/MallServerProtocol.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "platform/ui/TextMetrics.h"

#include <string_view>

namespace mall::orders {

namespace {

// The page's frames. The background is centred in the content size of each orientation
// (742 x 606 in landscape, 742 x 881 in portrait), so the page stays whole after a turn; the
// scroll view starts 80 points down the background by design.
const ui::Layout kSuccessTipsLayout{
    {"background", {96, 160, 550, 560}, {96, 23, 550, 560}},
    {"scrollView", {0, 80, 550, 560}, {0, 80, 550, 560}},
    {"panel", {30, 0, 500, 300}, {30, 0, 500, 300}},
    {"reminderBox", {30, 320, 500, 120}, {30, 320, 500, 120}},
    {"reminderBoxTitle", {10, 10, 500, 20}, {10, 10, 500, 20}},
};

const char* const kSuccessMessageHead = "兑换成功。您的订单号：";
const char* const kSuccessMessageTail =
    "   此订单已提交至处理中心，很快您会收到一条确认短信，请注意查收！";
const char* const kSuccessBoxTitle = "兑换提醒";
const char* const kSuccessBoxText =
    "礼品将于15日内送达，请注意查收。收到礼品请当面验货无误后再签收，并妥善保存签收单，"
    "作为礼品三包凭证。";

// The reminder page: the server's HTML body in a page of its own with the font size given
// ("%f", so 16.000000).
std::string successReminderPage(const std::string& remind, double fontSize) {
    return std::string("<html> \n<head> \n<style type=\"text/css\"> \nbody {font-size: ") +
           core::numbers::fixed(fontSize, 6) + "; }\n</style> \n</head> \n<body>" + remind +
           "</body> \n</html>";
}

// Texts are measured within 480 x 2000, wrapping at words.
ui::Size successTextSize(const std::string& text, const ui::Font& font) {
    // 480 is the 500-point panel less a margin of 10 on each side. A text measured 2400 high is
    // cut to 2000.
    ui::Size size = ui::TextMetrics::current().measure(text, font, 480);
    if (size.height > 2000) size.height = 2000;
    return size;
}

// Sets no line count; a caller whose text may wrap adds lines(0).
ui::Look successText(const std::string& text) {
    return ui::Look()
        .text(text)
        .font(ui::Font::boldSystemFont(17))
        .backgroundColor(ui::Color::clear());
}

}  // namespace

ROZavuHDOrdersSuccessTipsVC::ROZavuHDOrdersSuccessTipsVC()
    : ROZavuHDBaseViewController("ROZavuHDOrdersSuccessTipsVC") {
    addLayout(kSuccessTipsLayout);
}

void ROZavuHDOrdersSuccessTipsVC::setOrderSuccessDict(nlohmann::json orderSuccess) {
    // Anything but an object is replaced by an empty one, so that field() can always look up by
    // key.
    orderSuccessDict_ =
        orderSuccess.is_object() ? std::move(orderSuccess) : nlohmann::json::object();
}

// A missing key reads as "", which differs from "1", so a flag that is absent counts as not set.
std::string ROZavuHDOrdersSuccessTipsVC::field(const char* key) const {
    const auto it = orderSuccessDict_.find(key);
    return it == orderSuccessDict_.end() ? std::string() : frame::mallText(*it);
}

void ROZavuHDOrdersSuccessTipsVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle("订单提交成功");
    setTitle("订单提交成功");
    layoutByOrientation();

    background_ = part(
        "background",
        ui::makeImageView(ui::Look().image(ui::Picture::plain("rozavuHD_addresslist_bg.png"))));
    // The scroll view is a child of this image view and gets its touches through it.
    background_->setUserInteractionEnabled(true);
    detailView()->addSubview(background_);

    scroll_ = part("scrollView", std::make_shared<ui::ScrollView>());
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setShowsVerticalScrollIndicator(false);

    panel_ =
        part("panel", ui::makeView(ui::Look().backgroundColor(ui::Color::rgb255(234, 234, 234))));
    const std::string text =
        std::string(kSuccessMessageHead) + field("ordSeq") + kSuccessMessageTail;
    // Measured in the same bold 17 that successText draws with; a change of one font needs the
    // other, or the label no longer fits its text.
    const ui::Size textSize = successTextSize(text, ui::Font::boldSystemFont(17));
    message_ = ui::makeLabel(successText(text).lines(0),
                             ui::Rect(10, 10, textSize.width, textSize.height));
    panel_->addSubview(message_);

    if (field("hasSuccessRemind") == "1") {
        const std::string remind = field("successRemind");
        // The HTML source is measured as plain text, tags included, so this is an estimate, and 50
        // points are added to it. With a message 63 high and a reminder measured at 40, the web
        // view starts at y 83 and is 90 high.
        const double remindHeight = successTextSize(remind, ui::Font::boldSystemFont(16)).height;
        remind_ = std::make_shared<ui::WebView>(
            ui::Rect(10, textSize.height + 20, 480, remindHeight + 50));
        remind_->setBackgroundColor(ui::Color::clear());
        remind_->setOpaque(false);
        // The reminder is the server's HTML: shown, never run.
        remind_->setPageScriptsEnabled(false);
        remind_->loadHTMLString(successReminderPage(remind, 16.0));
        panel_->addSubview(remind_);
    }
    scroll_->addSubview(panel_);

    // The default is the reverse of the web reminder's: a record without this entry shows the box,
    // while the reminder needs an explicit "1".
    if (field("ishasremindSecond") != "1") {
        box_ = part("reminderBox",
                    ui::makeButton(ui::Look().backgroundColor(ui::Color::rgb255(234, 234, 234))));
        box_->addSubview(part("reminderBoxTitle", ui::makeLabel(successText(kSuccessBoxTitle))));
        const ui::Size boxText = successTextSize(kSuccessBoxText, ui::Font::boldSystemFont(17));
        // Measured in bold 17 and drawn in the label's own font, as the box was designed.
        box_->addSubview(ui::makeLabel(
            ui::Look().text(kSuccessBoxText).lines(0).backgroundColor(ui::Color::clear()),
            ui::Rect(10, 30, boxText.width, boxText.height)));
        scroll_->addSubview(box_);
    }
    scroll_->setContentSize(ui::Size(500, 560));
    background_->addSubview(scroll_);
}

// The two init variants note 650 and 903, the two for a turn 606 and 881. size_ only feeds
// contentSize(); the frames come from kSuccessTipsLayout.
void ROZavuHDOrdersSuccessTipsVC::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDOrdersSuccessTipsVC::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    size_ = ui::Size(742, 903);
}

void ROZavuHDOrdersSuccessTipsVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    size_ = ui::Size(742, 606);
}

void ROZavuHDOrdersSuccessTipsVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    size_ = ui::Size(742, 881);
}

void ROZavuHDOrdersSuccessTipsVC::backToPreviousView() {
    auto nav = navigationController();
    if (!nav) return;
    // The names are compared by content, not by pointer, and the spelling must match the gift
    // detail's className() exactly. The loop is left right after the pop, because popping changes
    // the stack it walks through.
    for (const auto& screen : nav->viewControllers())
        if (std::string_view(screen->className()) == "ROZavuHDGiftDetialVC") {
            nav->popToViewController(screen, true);
            return;
        }
}

}  // namespace mall::orders
