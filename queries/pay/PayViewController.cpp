/*
 * Runs a top-up page with two tabs, one paying an amount and one redeeming a recharge card, for
 * the signed-in number or another. Both panels are built once; switchView swaps them and
 * choseTouch sets up the shared fields for the chosen tab and number. A summary request must
 * succeed before an amount can be paid: payBtnPressed checks the input, then either starts the
 * payment or parks it until receivePaySum presses the button again. Card recharges skip the
 * summary and go out as their own request. The flags for loading, summary ready and payment
 * waiting tie these steps together.
 */
#include "queries/pay/PayViewController.h"

#include "DataFlow/CommonClass.h"
#include "shell/ShellScreens.h"
#include "platform/core/Background.h"
#include "platform/core/Numbers.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/SystemVersion.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace queries {

using dataflow::CommonClass;
namespace looks = shell::looks;

namespace {

constexpr const char* kAmountPlaceholder = "请输入10到500的充值金额";
constexpr const char* kCardPlaceholder = "请输入充值卡密码";
constexpr const char* kTip =
    "  温馨提示:\n  1、充值卡充值业务会有10分钟左右的延时， 请您耐心等待。\n"
    "  2、充值成功后，会给被充值手机号下发充值成功短信。\n"
    "  3、如果充值不成功，建议您拨打19900003333进行语音充值。";

// The panel can be null, so callers test it before use.
std::shared_ptr<shell::SidePanel> paySidePanel() {
    return shell::ShellServices::shared().sidePanel();
}

// Cuts the title at the currency sign, so "30元" gives "30", which can be compared with the text of
// the amount field. A title without the sign comes back whole.
std::string amountOf(const ui::Button& button) {
    std::string title = button.currentTitle();
    if (auto at = title.find("元"); at != std::string::npos) title.erase(at);
    return title;
}

const ui::Color kLightGrey{0.6, 0.6, 0.6, 1};
const ui::Color kDarkGrey{0.3, 0.3, 0.3, 1};
const ui::Color kLinkBlue{0.2, 0.4, 0.7, 1};
const ui::Picture kPressedTitle = ui::Picture::stretched("title_bg_btn_pressed.png", 5, 5);

// The page's own view: it hears the touches that no control takes (the page's
// `touchesBegan:withEvent:`).
class PayPageView : public ui::View {
  public:
    using View::View;
    const char* className() const override { return "PayPageView"; }
    bool handlesTouches() const override { return true; }
    void touchesBegan(const ui::Touch& touch) override {
        if (onTouch) onTouch(touch);
    }
    std::function<void(const ui::Touch&)> onTouch;
};

}  // namespace

namespace {

// The page's background picture over the section's own, as high as the section's in each
// orientation; the panels and the pay button; with the web payment page laid over this one:
// its view, its background and its web view. The keyboard's shift of the page stays with the
// rotation hook.
const ui::Layout kPayLayout{
    {"pageBackground", {15, 15, 742, 925}, {15, 15, 742, 672}},
    {"payChannel", {15, 133, 742, 925}, {15, 133, 742, 672}},
    {"summary", {15, 133, 745, 925}, {15, 133, 745, 675}},
    {"total", {43, 33, 688, 925}, {43, 33, 688, 573}},
    {"pay", {43, 590, 688, 46}, {43, 590, 688, 46}},
    {"paymentPage", {0, 0, 768, 965}, {0, 0, 800, 700}},
    {"paymentBackground", {15, 15, 742, 928}, {15, 15, 742, 672}},
    {"paymentWeb", {30, 94, 710, 846}, {30, 94, 710, 590}},
};

}  // namespace

PayViewController::PayViewController() : shell::OverTimeViewController("PayViewController") {
    addLayout(kPayLayout);
}

const ui::Layout& PayViewController::layoutTable() {
    return kPayLayout;
}

PayViewController::~PayViewController() = default;

// Sizes the page for the orientation at load time; the flexible mask lets it follow its container
// afterwards.
void PayViewController::loadView() {
    auto page = std::make_shared<PayPageView>(
        ui::Rect(ui::Point{}, ui::screenSizeFor(interfaceOrientation())));
    page->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The page rises inside its own frame while the amount is typed (`raise`): what rises above
    // its top is cut there, under the top bar, never drawn over it.
    page->setClipsToBounds(true);
    page->onTouch = bindWeak(&PayViewController::touchesBegan);
    setView(page);
}

// Closes the keyboard on a touch outside the controls, and only while the amount field is being
// edited. The two number-panel fields do not trigger it.
void PayViewController::touchesBegan(const ui::Touch& touch) {
    if (!textField_value_ || !textField_value_->isFirstResponder()) return;
    // A touch that a control takes (a quick amount, a tab, the field itself) is the control's.
    auto window = view()->window();
    // Walks from the view under the finger up through its parents, because the touch may land on a
    // plain view inside a control. One control anywhere on that path ends the method. Without a
    // window the loop does not run and the keyboard is closed.
    for (auto v = window ? window->hitTest(touch.windowLocation) : nullptr; v; v = v->superview())
        if (std::dynamic_pointer_cast<ui::Control>(v)) return;
    hiddenKeyboard();
}

// Lays a field over a separate background picture with the same frame. Only the field is returned,
// so moving or hiding it later leaves the picture where it is.
std::shared_ptr<ui::TextField> PayViewController::addField(const ui::ViewPtr& panel,
                                                           const ui::Rect& frame, int tag) {
    auto back = ui::makeImageView(ui::Look().image(looks::inputBackground()), frame);
    panel->addSubview(back);
    // Puts the picture behind whatever the panel already holds; the field is added afterwards and
    // so stays above it.
    panel->sendSubviewToBack(back);
    auto f = ui::makeTextField(ui::Look().tag(tag).font(ui::Font::systemFont(18)), frame);
    panel->addSubview(f);
    return f;
}

// Needs the page to be owned by a shared_ptr already, so it cannot be used from the constructor.
std::shared_ptr<PayViewController> PayViewController::self() {
    return std::static_pointer_cast<PayViewController>(shared_from_this());
}

// Builds every control once and keeps it for the page's life. Neither panel is put on the page
// here: currView_ stays null until the first switchView adds one.
void PayViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    observe("cancel_notification", &PayViewController::receivedCancelNotification);

    view()->addSubview(part(
        "pageBackground",
        ui::makeImageView(ui::Look().image(ui::Picture::centre("hallBkgrd-p9.png")))));

    // The frame with the two tabs.
    totalView_ = part("total", ui::View::make());
    totalView_->setBackgroundColor(ui::Color::clear());
    totalView_->addSubview(ui::makeImageView(
        ui::Look().tag(111).image(ui::Picture::centre("hallTab-p9.png")), {0, 0, 688, 50}));
    const struct {
        int tag;
        const char* title;
        const char* selected;
        double x;
    } tabs[] = {{kPayTab, "充值交费", "tab-left-selected.png", 0},
                {kCardTab, "充值卡充值", "tab-right-selected.png", 344}};
    for (const auto& t : tabs) {
        auto tab = std::make_shared<shell::UICustomTabButton>(ui::Rect{t.x, 0, 344, 50});
        tab->setTag(t.tag);
        tab->setBackgroundImage(ui::Picture::centre(t.selected).image(), ui::StateHighlighted);
        tab->setBtFrom(1);
        tab->initPicName(std::nullopt, std::nullopt, t.title);
        if (t.tag == kPayTab) tab->titleLabel()->setFont(ui::Font::boldSystemFont(16));
        // The tab stores this callback, so the callback holds the tab weakly. A shared pointer
        // here would make the tab keep itself alive.
        tab->addTarget(ui::TouchUpInside,
                       bindWeak<PayViewController>(
                           [weakTab = std::weak_ptr<ui::Button>(tab)](PayViewController& page) {
                               if (auto b = weakTab.lock()) page.switchView(b);
                           }));
        totalView_->addSubview(tab);
    }
    if (auto first = tabButton(kPayTab)) first->Hilighted();
    // The markers under the two tabs: the chosen tab's is selected.
    const ui::Look marker = ui::Look().selectedBackground(kPressedTitle);
    normalPayBtn_ = ui::makeButton(marker, {0, 47, 344, 3});
    cardPayBtn_ = ui::makeButton(marker, {344, 47, 344, 3});
    for (const auto& b : {normalPayBtn_, cardPayBtn_}) {
        // The markers cover the bottom three points of the tabs (y 47 to 50), so they must not
        // take touches meant for the tab beneath.
        b->setUserInteractionEnabled(false);
        totalView_->addSubview(b);
    }
    normalPayBtn_->setSelected(true);
    view()->addSubview(totalView_);

    // The buttons that stand for the tabs (passed to `switchView`).
    const ui::Look tabStandIn =
        ui::Look().selectedBackground(kPressedTitle).pressedBackground(kPressedTitle);
    payFeesBtn_value_ = ui::makeButton(tabStandIn.tag(kPayTab));
    payCardPayBtn_value_ = ui::makeButton(tabStandIn.tag(kCardTab));

    // The summary panel.
    backgroundView_ = part("summary", ui::View::make());
    // Each panel carries the tag of its tab. switchView compares these tags to see which tab is
    // showing, and passes them to tabButton to find the matching tab.
    backgroundView_->setTag(kPayTab);
    backgroundView_->setBackgroundColor(ui::Color::clear());
    const ui::Look text = looks::textLabel(18);
    const ui::Look bold = text.font(ui::Font::boldSystemFont(18));
    phoneNumLabel_ = ui::makeLabel(text.font(ui::Font::boldSystemFont(20)), {80, 60, 400, 30});
    payTypeTextLabel_ = ui::makeLabel(text, {80, 100, 120, 30});
    payTypeLabel_ = ui::makeLabel(text, {200, 100, 300, 30});
    amountTextLabel_ = ui::makeLabel(text, {80, 140, 120, 30});
    payAmountLabel_ = ui::makeLabel(bold, {200, 140, 300, 30});
    for (const auto& l :
         {phoneNumLabel_, payTypeTextLabel_, payTypeLabel_, amountTextLabel_, payAmountLabel_})
        backgroundView_->addSubview(l);
    for (int i = 0; i < 3; ++i) {
        auto line = ui::makeImageView(ui::Look().image(ui::Picture::plain("Pay_segmentLine.png")),
                                      {60, 50.0 + 130 * i, 620, 2});
        backgroundView_->addSubview(line);
    }
    const char* amounts[] = {"30元", "50元", "100元", "200元"};
    for (int i = 0; i < 4; ++i) {
        // The four buttons stand 140 apart, at x 80, 220, 360 and 500, with tags 20 to 23. Their
        // titles are also their data: amountOf reads the price from them, so a new title must keep
        // the number in front of the currency sign.
        auto b = ui::makeButton(ui::Look()
                                    .tag(20 + i)
                                    .title(amounts[i])
                                    .textColor(kDarkGrey)
                                    .background(ui::Picture::plain("Pay_Amount.png")),
                                {80.0 + 140 * i, 200, 120, 44});
        // Held weakly for the same reason as the tabs: the button owns the callback that refers to
        // it.
        b->addTarget(ui::TouchUpInside,
                     bindWeak<PayViewController>(
                         [weakButton = std::weak_ptr<ui::Button>(b)](PayViewController& page) {
                             if (auto button = weakButton.lock()) page.pricePressed(button);
                         }));
        amountBtns_.push_back(b);
        backgroundView_->addSubview(b);
    }
    textField_value_ = addField(backgroundView_, {80, 270, 400, 40}, kAmountFieldTag);
    textField_value_->setKeyboardType(ui::KeyboardType::NumberPad);
    ui::Look().placeholder(kAmountPlaceholder).applyTo(*textField_value_);
    textField_value_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(self()));
    textField_value_->addTarget(ui::EditingChanged,
                                bindWeak(&PayViewController::textFieldDidChange));

    // The number panel.
    payChannelView_ = part("payChannel", ui::View::make());
    payChannelView_->setTag(kCardTab);
    payChannelView_->setBackgroundColor(ui::Color::clear());
    phoneNumTextField_value_ = addField(payChannelView_, {80, 60, 400, 40}, kNumberFieldTag);
    // This field serves two purposes. It takes the card password on the card tab and the amount
    // when another number is chosen on the pay tab; choseTouch changes its tag and placeholder,
    // and the tag picks the typing rule.
    cardPwdTextField_value_ = addField(payChannelView_, {80, 120, 400, 40}, kCardPasswordTag);
    for (const auto& f : {phoneNumTextField_value_, cardPwdTextField_value_}) {
        f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        f->setKeyboardType(ui::KeyboardType::NumberPad);
        f->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(self()));
    }
    addressBookBtn_value_ =
        ui::makeButton(ui::Look().title("通讯录").textColor(kLinkBlue), {490, 60, 120, 40});
    addressBookBtn_value_->addTarget(ui::TouchUpInside,
                                     bindWeak(&PayViewController::selectFromAddressPressed));
    payChannelView_->addSubview(addressBookBtn_value_);
    // The tip hangs from the password field: with the field at y 120 it starts at 174, just below
    // the field's lower edge at 160.
    const double cardY = cardPwdTextField_value_->frame().y();
    // The page's own pay button serves both panels; this one stays out of sight.
    channelViewPayBtn_ = ui::makeButton(ui::Look().hidden(true), {10, cardY + 45, 300, 44});
    payChannelView_->addSubview(channelViewPayBtn_);
    tipTextView_value_ = std::make_shared<ui::TextView>(ui::Rect{56, cardY + 54, 480, 200});
    tipTextView_value_->setTextColor({156 / 255.0, 169 / 255.0, 183 / 255.0, 1});
    tipTextView_value_->setBackgroundColor(ui::Color::clear());
    tipTextView_value_->setEditable(false);
    tipTextView_value_->setText(kTip);
    payChannelView_->addSubview(tipTextView_value_);

    // The number choice, kept in front of the panels.
    payDirectView_ = ui::View::make(ui::Rect{43, 88, 688, 40});
    payDirectView_->setBackgroundColor(ui::Color::clear());
    const struct {
        int tag;
        const char* title;
        double x;
    } choices[] = {{112, "本机号码", 37}, {113, "其他号码", 237}};
    for (const auto& c : choices) {
        auto radio = ui::makeButton(ui::Look()
                                        .tag(c.tag)
                                        .title(c.title)
                                        .textColor(kDarkGrey)
                                        .image(ui::Picture::plain("radio.png"))
                                        .selectedImage(ui::Picture::plain("radio_selected.png")),
                                    {c.x, 5, 160, 30});
        // Both radio buttons go through choseTouch, which selects one and clears the other;
        // nothing else keeps them exclusive.
        radio->addTarget(ui::TouchUpInside, bindWeak(&PayViewController::choseTouch, c.tag));
        payDirectView_->addSubview(radio);
        (c.tag == 112 ? firstRadioBtn_value_ : secondRadioBtn_value_) = radio;
    }
    payHistoryBt_ =
        ui::makeButton(ui::Look().title("交费历史").textColor(kLinkBlue), {540, 5, 140, 30});
    payHistoryBt_->addTarget(ui::TouchUpInside, bindWeak(&PayViewController::payHistoryPressed));
    payDirectView_->addSubview(payHistoryBt_);
    view()->addSubview(payDirectView_);

    payBtn_ = part(
        "pay",
        ui::makeButton(
            looks::blueButton().tag(kPayBtnTag).title("充值").font(ui::Font::boldSystemFont(18))));
    payBtn_->addTarget(ui::TouchUpInside, bindWeak(&PayViewController::payBtnPressed));
    view()->addSubview(payBtn_);

    // Own number chosen, contact buttons hidden, the signed-in number shown greyed.
    firstRadioBtn_value_->setSelected(true);
    addressBookBtn_value_->setHidden(true);
    phoneNumTextField_value_->setText(CommonClass::getMainMobileNumber());
    phoneNumTextField_value_->setTextColor(kLightGrey);
    phoneNumTextField_value_->setEnabled(false);

    // The payment page is created and laid out here, but its view joins this page only in
    // startPayment.
    payActionView_value_ = std::make_shared<PayActionViewController>();
    part("paymentPage", payActionView_value_->view());
    part("paymentBackground", payActionView_value_->backgroundImgView());
    part("paymentWeb", payActionView_value_->payWebView_());
    payActionView_value_->setMerc_(kMerchantNumber);
}

// Gives the typed texts by key. The keys lack the "_value_" ending of the members, so renaming a
// member must not change them. A field that is not built yet reads as an empty string; other keys
// go to the base class.
core::Value PayViewController::valueForKey(std::string_view key) const {
    if (key == "phoneNumTextField_")
        return core::Value(phoneNumTextField_value_ ? phoneNumTextField_value_->text() : "");
    if (key == "cardPwdTextField_")
        return core::Value(cardPwdTextField_value_ ? cardPwdTextField_value_->text() : "");
    return shell::OverTimeViewController::valueForKey(key);
}

// The type is checked as well as the tag, because totalView_ also holds a tagged picture and the
// marker buttons. Returns null before the page is built or when no tab has the tag.
std::shared_ptr<shell::UICustomTabButton> PayViewController::tabButton(int tag) const {
    if (!totalView_) return nullptr;
    for (const auto& v : totalView_->subviews())
        if (v->tag() == tag)
            if (auto b = std::dynamic_pointer_cast<shell::UICustomTabButton>(v)) return b;
    return nullptr;
}

// The flag turns 1 only when a summary has been accepted. A failed request is therefore tried
// again on the next appearance, while a good one leaves the page as the user left it.
void PayViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    if (isNeedForRequest_value_ == 0) requestPaySum();
}

void PayViewController::viewWillDisappear(bool animated) {
    shell::OverTimeViewController::viewWillDisappear(animated);
    if (textField_value_ && textField_value_->isFirstResponder()) hiddenKeyboard();
}

// Asks for the account summary. While none has been accepted it first puts the page back to its
// starting state, so stale figures are not shown during the wait. Guests have no summary and
// return at once.
void PayViewController::requestPaySum() {
    if (CommonClass::isGuest()) return;
    // Called for its effect: the controls used below exist only once the page has been loaded.
    view();
    if (isNeedForRequest_value_ == 0) {
        textField_value_->setText("");
        phoneNumLabel_->setText(CommonClass::getMainMobileNumber());
        payAmountLabel_->setText("--");
        payTypeLabel_->setText("--");
        amountTextLabel_->setText("--");
        auto panel = paySidePanel();
        if (panel && panel->loginSecondGridCount_() != 0) {
            // The count is a one-time request to open the card tab; clearing it makes the next
            // reset open the pay tab.
            panel->setSecondGridCount(0);
            switchView(payCardPayBtn_value_);
        } else {
            switchView(payFeesBtn_value_);
        }
        // switchView returns early when its tab is already showing, so the own-number choice has
        // to be restored separately.
        choseTouch(112);
        // Pressing the button that is already lit switches it off, which matches the amount field
        // emptied above.
        if (isAlwaysThisBtn_ && oldBtn_) pricePressed(oldBtn_);
    }
    // Until the answer arrives, payBtnPressed must park a payment instead of starting it with the
    // previous summary.
    isOKForRequest_value_ = false;
    isLoading_ = true;
    request(4701, &PayViewController::receivePaySum);
}

// Shows the summary and, if a payment was waiting for it, carries on with that payment. A refused
// answer leaves the summary marked as not ready, so the next press of the pay button asks again.
void PayViewController::receivePaySum(std::shared_ptr<dataflow::DataStruct> data) {
    isLoading_ = false;
    // The summary asked in passing fails silently; asked for a payment, it alerts.
    const core::Value* answer =
        acceptAnswer(data, isRequestPay_value_ ? shell::OnFailure{} : shell::OnFailure::silently());
    if (!answer) {
        // Without any data the waiting mark is left as it is; receivedCancelNotification is the
        // other place that clears it.
        if (data) isRequestPay_value_ = false;
        return;
    }
    receiveDic_value_ = *answer;
    const std::string type = receiveDic_value_["Type"].asString();
    payTypeTextLabel_->setText(CommonClass::getBossString(6, type));
    payTypeLabel_->setText(CommonClass::getBossString(4, type));
    amountTextLabel_->setText(CommonClass::getBossString(5, type));
    // Type "01" shows the balance, any other type the amount due. The prefill below applies only
    // to the latter.
    const bool prepaid = type == "01";
    const core::Value& amount = receiveDic_value_[prepaid ? "Balance" : "PayAmount"];
    // An amount that is absent or not a string is shown as zero.
    payAmountLabel_->setText(amount.isString() ? amount.asString() + "元" : "0.00元");
    if (prepaid && amount.asInteger() < 0) CommonClass::settingValued(core::Value("OWE"), 9);
    const double due = core::numbers::toDouble(amount.asString());
    // Offers the amount due only if the user has typed nothing and it reaches the minimum of 10
    // that payBtnPressed accepts. A due of "35.5" is filled in as "35.50", while "8" leaves the
    // field empty.
    if (!prepaid && amount.isString() && due >= 10 && textField_value_->text().empty())
        textField_value_->setText(core::numbers::fixed(due, 2));
    payBtn_->setTitle("充值");
    loadDirectionView();
    view()->setHidden(false);
    // Must be set before payBtnPressed below, which would otherwise park the payment again and
    // send another request instead of starting it.
    isOKForRequest_value_ = true;
    if (isRequestPay_value_) {
        payBtnPressed();
        isRequestPay_value_ = false;
    }
    isNeedForRequest_value_ = 1;
}

// Drops the waiting payment, so that a summary arriving late does not start it, and clears the
// loading mark so that the next press can send a new request.
void PayViewController::receivedCancelNotification() {
    isRequestPay_value_ = false;
    isLoading_ = false;
}

void PayViewController::switchView(const std::shared_ptr<ui::Button>& button) {
    if (!button) return;
    view();
    const int tag = button->tag();
    // Choosing the open tab again changes nothing, so typed text and the number choice survive.
    if (currView_ && currView_->tag() == tag) return;
    if (currView_) {
        if (auto tab = tabButton(currView_->tag())) tab->unHilighted();
        currView_->removeFromSuperview();
    }
    if (tag == kCardTab) {
        view()->addSubview(payChannelView_);
        // Has to be set before choseTouch, which compares currView_ with the number panel to tell
        // which tab it works for.
        currView_ = payChannelView_;
        choseTouch(111);
    } else {
        view()->addSubview(backgroundView_);
        currView_ = backgroundView_;
        choseTouch(110);
    }
    payCardPayBtn_value_->setSelected(tag == kCardTab);
    if (auto tab = tabButton(currView_->tag())) tab->Hilighted();
    // A panel just added lies on top of its siblings and covers the pay button: it starts at y 133
    // and is at least 672 high, while the button sits at 590 to 636.
    view()->bringSubviewToFront(payBtn_);
    loadDirectionView();
}

// Sets the controls for one of four choices: 110 and 111 are the pay and card tabs, 112 the own
// number and 113 another number. The tab cases finish by calling 112, so changing tabs goes back
// to the own number.
void PayViewController::choseTouch(int tag) {
    auto greyOwnNumber = [this] {
        phoneNumTextField_value_->setText(CommonClass::getMainMobileNumber());
        phoneNumTextField_value_->setTextColor(kLightGrey);
        phoneNumTextField_value_->setEnabled(false);
    };
    // Taken from currView_, not from what is visible: with another number on the pay tab the
    // number panel is shown, yet this stays false.
    const bool cardTab = currView_ == payChannelView_;
    switch (tag) {
        case 110:
            normalPayBtn_->setSelected(true);
            cardPayBtn_->setSelected(false);
            cardPwdTextField_value_->setTag(kOtherAmountTag);
            cardPwdTextField_value_->setPlaceholder(kAmountPlaceholder);
            view()->bringSubviewToFront(payDirectView_);
            tipTextView_value_->setHidden(true);
            choseTouch(112);
            break;
        case 111:
            cardPwdTextField_value_->setTag(kCardPasswordTag);
            backgroundView_->setHidden(true);
            cardPayBtn_->setSelected(true);
            normalPayBtn_->setSelected(false);
            payFeesBtn_value_->setSelected(false);
            tipTextView_value_->setHidden(false);
            if (!payChannelView_->superview()) view()->addSubview(payChannelView_);
            view()->bringSubviewToFront(payBtn_);
            view()->bringSubviewToFront(payDirectView_);
            if (firstRadioBtn_value_->isSelected()) greyOwnNumber();
            choseTouch(112);
            break;
        case 112:
            firstRadioBtn_value_->setSelected(true);
            secondRadioBtn_value_->setSelected(false);
            if (cardTab) {
                payFeesBtn_value_->setSelected(false);
                cardPwdTextField_value_->setText("");
                cardPwdTextField_value_->setTag(kCardPasswordTag);
                cardPwdTextField_value_->setPlaceholder(kCardPlaceholder);
                addressBookBtn_value_->setHidden(true);
                greyOwnNumber();
            } else {
                // Undoes case 113 on the pay tab: the summary comes back and the borrowed number
                // panel leaves the page.
                payFeesBtn_value_->setSelected(true);
                backgroundView_->setHidden(false);
                payChannelView_->removeFromSuperview();
                cardPwdTextField_value_->setTag(kOtherAmountTag);
                cardPwdTextField_value_->setPlaceholder(kAmountPlaceholder);
            }
            view()->bringSubviewToFront(payDirectView_);
            payBtn_->setTitle("充值");
            break;
        case 113:
            secondRadioBtn_value_->setSelected(true);
            firstRadioBtn_value_->setSelected(false);
            addressBookBtn_value_->setHidden(false);
            // Both fields are emptied, since the number was the user's own and the second field
            // may hold a value typed under another meaning.
            phoneNumTextField_value_->setText("");
            cardPwdTextField_value_->setText("");
            phoneNumTextField_value_->setTextColor(ui::Color::black());
            phoneNumTextField_value_->setEnabled(true);
            if (cardTab) {
                cardPwdTextField_value_->setTag(kCardPasswordTag);
                cardPwdTextField_value_->setPlaceholder(kCardPlaceholder);
            } else {
                // The pay tab borrows the number panel to take a number and an amount. currView_
                // stays on the summary, so payBtnPressed still treats this as an amount payment
                // and not as a card recharge.
                backgroundView_->setHidden(true);
                if (!payChannelView_->superview()) view()->addSubview(payChannelView_);
                view()->bringSubviewToFront(payBtn_);
                cardPwdTextField_value_->setTag(kOtherAmountTag);
                cardPwdTextField_value_->setPlaceholder(kAmountPlaceholder);
            }
            payBtn_->setTitle("充值");
            view()->bringSubviewToFront(payDirectView_);
            break;
        default:
            break;
    }
}

// Changes the picture only; which button is chosen is kept in oldBtn_ and isAlwaysThisBtn_.
void PayViewController::selectAmountButton(const std::shared_ptr<ui::Button>& button,
                                           bool selected) {
    button->setBackgroundImage(
        ui::Image::named(selected ? "Pay_Amout_Pressed.png" : "Pay_Amount.png"));
}

// Works as a switch. oldBtn_ is the last button used and isAlwaysThisBtn_ tells whether it is
// still lit. Pressing 50元 lights it and fills in "50"; a second press clears both, a third brings
// them back. Pressing 100元 instead unlights 50元 and fills in "100".
void PayViewController::pricePressed(const std::shared_ptr<ui::Button>& button) {
    if (!button) return;
    const std::string value = amountOf(*button);
    if (button != oldBtn_) {
        if (oldBtn_) selectAmountButton(oldBtn_, false);
        selectAmountButton(button, true);
        if (textField_value_->text() != value) textField_value_->setText(value);
        isAlwaysThisBtn_ = true;
        oldBtn_ = button;
    } else if (isAlwaysThisBtn_) {
        isAlwaysThisBtn_ = false;
        // Text that no longer matches the button was typed by the user and is kept.
        if (textField_value_->text() == value) textField_value_->setText("");
        selectAmountButton(button, false);
    } else {
        selectAmountButton(button, true);
        isAlwaysThisBtn_ = true;
        if (textField_value_->text() != value) textField_value_->setText(value);
    }
}

// Keeps the quick buttons in step with typing. After "3" none is lit, "30" lights 30元, and "300"
// puts it out again. The mark is cleared at each text without a match, so reaching the same amount
// again lights the button instead of switching it off.
void PayViewController::textFieldDidChange() {
    const std::string text = textField_value_->text();
    for (const auto& b : amountBtns_) {
        if (amountOf(*b) == text) {
            pricePressed(b);
            return;
        }
    }
    isAlwaysThisBtn_ = false;
    if (oldBtn_) selectAmountButton(oldBtn_, false);
}

// Decides by the field's tag which typing is let through. Since choseTouch changes the tag of the
// shared field, the same field accepts 18 digits as a password but a decimal number as an amount.
bool PayViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                      const std::string& text) {
    // An empty replacement is a deletion and is always allowed.
    if (text.empty()) return true;
    const int p = range.location;
    const char c = text[0];
    const bool digit = c >= '0' && c <= '9';
    switch (field.tag()) {
        case kNumberFieldTag:
            // Positions count from 0, so 10 is the eleventh and last digit of a number; 17 below
            // is likewise the eighteenth digit of a card password.
            return p <= 10 && digit;
        case kCardPasswordTag:
            return p <= 17 && digit;
        default: {
            if (p > 19 || !(digit || c == '.')) return false;
            const std::string& current = field.text();
            const auto dot = current.find('.');
            // Allows one dot and two decimals. In "12.3" the size less the dot's position is 4 - 2
            // = 2, so another digit fits; in "12.34" it is 3 and further input is refused.
            if (dot != std::string::npos && (c == '.' || current.size() - dot >= 3)) return false;
            return true;
        }
    }
}

// Typing takes over from the quick buttons, so the lit one goes out first. Only the amount field
// on the summary panel moves the page, and only in landscape.
void PayViewController::textFieldDidBeginEditing(ui::TextField& field) {
    if (field.tag() != kAmountFieldTag) return;
    if (oldBtn_) selectAmountButton(oldBtn_, false);
    isAlwaysThisBtn_ = false;
    editingAmount_ = true;
    if (ui::isLandscape(interfaceOrientation()) && !raised()) raise(true);
}

// The offset of the bounds is itself the record of the shift, so no separate flag can fall out of
// step with it.
bool PayViewController::raised() {
    return view()->bounds().y() > 0;
}

void PayViewController::raise(bool up) {
    // The page's contents move, not its frame: the frame stays where the section container put
    // it, so the page's rows never leave the section for the top bar above it.
    const ui::Rect b = view()->bounds();
    view()->setBounds({b.x(), up ? kKeyboardShift : 0, b.width(), b.height()});
}

// Clears the mark before closing the keyboard, so that a later turn to landscape does not raise
// the page again.
void PayViewController::textFieldDidEndEditing(ui::TextField& field) {
    if (field.tag() != kAmountFieldTag) return;
    editingAmount_ = false;
    hiddenKeyboard();
}

// Can be called at any time: only a field that has the focus gives it up, and the page is lowered
// only if it was raised.
void PayViewController::hiddenKeyboard() {
    for (const auto& f : {textField_value_, phoneNumTextField_value_, cardPwdTextField_value_})
        if (f && f->isFirstResponder()) f->resignFirstResponder();
    if (raised()) raise(false);
}

bool PayViewController::otherNumber() const {
    return secondRadioBtn_value_->isSelected();
}

// Tag 0 shows a plain notice with no delegate; any other tag sends the button press to this page's
// alert handling.
void PayViewController::showAlert(const std::string& message, const std::string& button, int tag) {
    auto alert = ui::AlertView::create(
        "", message, tag ? alertDelegate() : std::weak_ptr<ui::AlertViewDelegate>{}, button);
    alert->setTag(tag);
    alert->show();
}

// Checks the number, then the card or the amount, and stops at the first problem. It is also
// called by receivePaySum for a waiting payment, so the input is checked again at that moment.
void PayViewController::payBtnPressed() {
    view();
    const bool cardTab = currView_ == payChannelView_;
    // The number field is checked whenever it is in use. The own number on the pay tab is not
    // typed and skips this step.
    if (otherNumber() || cardTab) {
        const std::string number = phoneNumTextField_value_->text();
        const char* problem = number.size() != 11 ? "对不起,请您输入11位澜川手机号码,谢谢"
                              : !CommonClass::isMobileNumber(number)
                                  ? "对不起，您输入的号码不是澜川手机号码"
                                  : nullptr;
        if (problem) {
            showAlert(problem, "知道了");
            phoneNumTextField_value_->becomeFirstResponder();
            return;
        }
    }
    if (cardTab) {
        payProcessByCard();
        return;
    }
    // With another number on the pay tab the amount was typed in the shared password field, not in
    // the summary's field.
    const std::string text = (otherNumber() ? cardPwdTextField_value_ : textField_value_)->text();
    const double amount = core::numbers::toDouble(text);
    payActionView_value_->setPayMoney_(core::numbers::fixed(amount, 2));
    // Both limits are allowed: 10 and 500 pass, 9.99 and 500.01 do not.
    if (text.empty() || amount < 10 || amount > 500) {
        showAlert("对不起，请输入10到500之间的充值金额。", "确定");
        return;
    }
    if (isOKForRequest_value_) {
        startPayment();
        return;
    }
    // Marks the payment as waiting for the summary. If a request is already under way, its answer
    // will serve this payment too, so no second one is sent.
    isRequestPay_value_ = true;
    CommonClass::showLoading();
    if (!isLoading_) requestPaySum();
}

// Needs an accepted summary, because the operation number passed to the payment page comes from
// it. The page receives its number, amount and operation number before its request is started.
void PayViewController::startPayment() {
    hiddenKeyboard();
    view()->addSubview(payActionView_value_->view());
    payActionView_value_->setMobailNumber_(otherNumber() ? phoneNumTextField_value_->text()
                                                         : CommonClass::getMainMobileNumber());
    payActionView_value_->setSn_(receiveDic_value_["OprNumb"].asString());
    CommonClass::showLoading();
    // The hand-over only starts the payment page's request, which it carries to the main
    // thread itself.
    auto hand = [page = payActionView_value_] { page->requestPaySwiftNumber(); };
    try {
        core::background::run(hand);
    } catch (const std::system_error&) {
        // No thread for the hand-over: it starts from the main loop's next turn instead.
        core::RunLoop::main().post(hand);
    }
    loadDirectionView();
}

// Checks for exactly 18 characters, the most that the typing rule lets in digit by digit. The
// summary is not needed on this path.
void PayViewController::payProcessByCard() {
    if (cardPwdTextField_value_->text().size() != 18) {
        showAlert("请输入18位充值卡密码", "知道了");
        return;
    }
    hiddenKeyboard();
    CommonClass::showLoading();
    request(62, &PayViewController::receiveChargeByCard);
}

void PayViewController::receiveChargeByCard(std::shared_ptr<dataflow::DataStruct> data) {
    // Comes before the test for data, so the loading sign also goes away when no answer was
    // received.
    CommonClass::disappearLoading();
    if (!data) return;
    if (data->intReturn() == 0)
        showAlert("尊敬的用户，您好，您的充值卡充值业务已经受理成功", "知道了");
    else
        showAlert(data->strReturnMess().value_or(""), "确定", data->intReturn());
}

// Opens the contact picker. The bar picture and status bar style are changed for it from system
// version 7 on, and closePicker has to put both back.
void PayViewController::selectFromAddressPressed() {
    hiddenKeyboard();
    auto picker = std::make_shared<ui::PeoplePickerController>();
    picker->setDisplayedProperties(
        {ui::PersonProperty::Phone, ui::PersonProperty::Email, ui::PersonProperty::Birthday});
    picker->setDelegate(std::dynamic_pointer_cast<ui::PeoplePickerDelegate>(self()));
    auto& app = ui::Application::shared();
    if (shell::systemMajorVersion() >= 7) {
        if (auto bar = rootNavigationBar()) bar->setBackgroundImage(nullptr);
        app.setStatusBarStyle(ui::StatusBarStyle::Default);
    }
    // Remembered before the picker appears, so closePicker can return to this orientation if the
    // device was turned meanwhile.
    interDirection_ = app.statusBarOrientation();
    presentModal(picker, true);
}

// Null when there is no key window or it holds no navigation bar; both callers test for that.
std::shared_ptr<ui::NavigationBar> PayViewController::rootNavigationBar() {
    auto window = ui::Application::shared().keyWindow();
    return window ? ui::findSubview<ui::NavigationBar>(window) : nullptr;
}

// The common way out for a chosen number and for a cancel, so that the look changed by
// selectFromAddressPressed is restored in both cases.
void PayViewController::closePicker() {
    dismissModal(true);
    auto& app = ui::Application::shared();
    if (shell::systemMajorVersion() >= 7) {
        if (auto bar = rootNavigationBar())
            bar->setBackgroundImage(ui::Image::named("nav_bar_ios7.png"));
        app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    }
    if (app.deviceOrientation() != interDirection_) app.rotateTo(interDirection_);
}

// Takes a phone number and closes the picker. Choosing another property, or an index beyond the
// phone list, changes nothing and leaves the picker open. The result is false in each case, so the
// picker does not go on with its own action.
bool PayViewController::shouldContinueAfterSelectingProperty(ui::PeoplePickerController&,
                                                             const ui::Person& person,
                                                             ui::PersonProperty property,
                                                             size_t index) {
    if (property != ui::PersonProperty::Phone || index >= person.phones.size()) return false;
    std::string number = person.phones[index].value;
    // Hyphens would count towards the 11 characters that payBtnPressed expects: "123-4567-8901"
    // becomes "12345678901".
    number.erase(std::remove(number.begin(), number.end(), '-'), number.end());
    phoneNumTextField_value_->setText(number);
    closePicker();
    return false;
}

void PayViewController::didCancel(ui::PeoplePickerController&) {
    closePicker();
}

void PayViewController::payHistoryPressed() {
    auto panel = paySidePanel();
    if (!panel) return;
    // Section 2 is opened through the side panel first; then its tab 11 is chosen, provided that
    // the section is a SectionScreen.
    panel->guestPressed(2);
    if (auto menu = std::dynamic_pointer_cast<shell::SectionScreen>(
            shell::ShellServices::shared().section(2)))
        menu->tabPressed(11);
}

void PayViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    shell::OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
}

// Tests the orientation being turned to, not the current one. Turning to landscape while the
// amount is being typed raises the page, and turning to portrait lowers it. Before the page is
// built there is nothing to move.
void PayViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                  double) {
    if (!totalView_) return;
    const bool portrait = ui::isPortrait(o);
    if (!portrait && editingAmount_ && !raised())
        raise(true);
    else if (portrait && raised())
        raise(false);
}

}  // namespace queries
