#include "queries/pay/PayViewController.h"

#include "DataFlow/CommonClass.h"
#include "shell/ShellScreens.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/SystemVersion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace queries {

using dataflow::CommonClass;

namespace {

constexpr const char* kAmountPlaceholder = "请输入10到500的充值金额";
constexpr const char* kCardPlaceholder = "请输入充值卡密码";
constexpr const char* kTip =
    "  温馨提示:\n  1、充值卡充值业务会有10分钟左右的延时， 请您耐心等待。\n"
    "  2、充值成功后，会给被充值手机号下发充值成功短信。\n"
    "  3、如果充值不成功，建议您拨打19900003333进行语音充值。";

std::shared_ptr<shell::SidePanel> sidePanel() {
    return shell::ShellServices::shared().sidePanel();
}

ui::ImagePtr stretched(const char* name, int caps) {
    auto img = ui::Image::named(name);
    return img ? img->stretchableImage(caps, caps) : img;
}

ui::ImagePtr centreStretched(const char* name) {
    auto img = ui::Image::named(name);
    return img ? img->stretchableImage(int(img->size().width / 2), int(img->size().height / 2))
               : img;
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, double size, bool bold = false) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size));
    l->setTextColor({0.2, 0.2, 0.2, 1});
    l->setBackgroundColor(ui::Color::clear());
    return l;
}

// A field with "inputPic.png" behind it.
std::shared_ptr<ui::TextField> field(const ui::ViewPtr& parent, const ui::Rect& frame, int tag) {
    auto back = std::make_shared<ui::ImageView>(frame);
    back->setImage(stretched("inputPic.png", 10));
    parent->addSubview(back);
    parent->sendSubviewToBack(back);
    auto f = std::make_shared<ui::TextField>(frame);
    f->setTag(tag);
    f->setFont(ui::Font::systemFont(18));
    parent->addSubview(f);
    return f;
}

std::string amountOf(const ui::Button& button) {
    std::string title = button.currentTitle();
    if (auto at = title.find("元"); at != std::string::npos) title.erase(at);
    return title;
}

const ui::Color kLightGrey{0.6, 0.6, 0.6, 1};

// The page's own view: it hears the touches that no control takes (the page's
// `touchesBegan:withEvent:`).
class PayPageView : public ui::View {
  public:
    using View::View;
    bool handlesTouches() const override { return true; }
    void touchesBegan(const ui::Touch& touch) override {
        if (onTouch) onTouch(touch);
    }
    std::function<void(const ui::Touch&)> onTouch;
};

}  // namespace

namespace {

// The payment page's own views and the keyboard's shift of the page stay with the rotation
// hook.
const ui::Layout kLayout{
    {"payChannel", {15, 133, 742, 925}, {15, 133, 742, 672}},
    {"summary", {15, 133, 745, 925}, {15, 133, 745, 675}},
    {"total", {43, 33, 688, 925}, {43, 33, 688, 573}},
    {"pay", {43, 590, 688, 46}, {43, 590, 688, 46}},
};

}  // namespace

PayViewController::PayViewController() : shell::OverTimeViewController("PayViewController") {
    addLayout(kLayout);
}

const ui::Layout& PayViewController::layoutTable() {
    return kLayout;
}

PayViewController::~PayViewController() {
    cancelObserver_.reset();
}

void PayViewController::loadView() {
    auto page = std::make_shared<PayPageView>(
        ui::Rect(ui::Point{}, ui::screenSizeFor(interfaceOrientation())));
    page->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    page->onTouch = [weak](const ui::Touch& touch) {
        if (auto s = std::dynamic_pointer_cast<PayViewController>(weak.lock())) s->touchesBegan(touch);
    };
    setView(page);
}

void PayViewController::touchesBegan(const ui::Touch& touch) {
    if (!textField_value_ || !textField_value_->isFirstResponder()) return;
    // A touch that a control takes (a quick amount, a tab, the field itself) is the control's.
    auto window = view()->window();
    for (auto v = window ? window->hitTest(touch.windowLocation) : nullptr; v; v = v->superview())
        if (std::dynamic_pointer_cast<ui::Control>(v)) return;
    hiddenKeyboard();
}

std::shared_ptr<PayViewController> PayViewController::self() {
    return std::static_pointer_cast<PayViewController>(shared_from_this());
}

void PayViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto on = [weak](auto action) {
        return [weak, action] {
            if (auto s = std::dynamic_pointer_cast<PayViewController>(weak.lock())) action(*s);
        };
    };
    cancelObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        "cancel_notification", nullptr, [weak](const core::Notification&) {
            core::RunLoop::main().post([weak] {
                if (auto s = std::dynamic_pointer_cast<PayViewController>(weak.lock()))
                    s->receivedCancelNotification();
            });
        });

    auto backGroundView = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 742, 672});
    backGroundView->setImage(centreStretched("hallBkgrd-p9.png"));
    view()->addSubview(backGroundView);

    // The frame with the two tabs.
    totalView_ = part("total", ui::View::make());
    totalView_->setBackgroundColor(ui::Color::clear());
    auto tabPicture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 688, 50});
    tabPicture->setTag(111);
    tabPicture->setImage(centreStretched("hallTab-p9.png"));
    totalView_->addSubview(tabPicture);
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
        tab->setBackgroundImage(centreStretched(t.selected), ui::StateHighlighted);
        tab->setBtFrom(1);
        tab->initPicName(std::nullopt, std::nullopt, t.title);
        if (t.tag == kPayTab) tab->titleLabel()->setFont(ui::Font::boldSystemFont(16));
        std::weak_ptr<ui::Button> weakTab = tab;
        tab->addTarget(ui::TouchUpInside, [weak, weakTab] {
            auto s = std::dynamic_pointer_cast<PayViewController>(weak.lock());
            if (auto b = weakTab.lock(); s && b) s->switchView(b);
        });
        totalView_->addSubview(tab);
    }
    if (auto first = tabButton(kPayTab)) first->Hilighted();
    // The markers under the two tabs: the chosen tab's is selected.
    normalPayBtn_ = ui::Button::create(ui::ButtonType::Custom, {0, 47, 344, 3});
    cardPayBtn_ = ui::Button::create(ui::ButtonType::Custom, {344, 47, 344, 3});
    for (const auto& marker : {normalPayBtn_, cardPayBtn_}) {
        marker->setUserInteractionEnabled(false);
        marker->setBackgroundImage(stretched("title_bg_btn_pressed.png", 5), ui::StateSelected);
        totalView_->addSubview(marker);
    }
    normalPayBtn_->setSelected(true);
    view()->addSubview(totalView_);

    // The buttons that stand for the tabs (passed to `switchView`).
    payFeesBtn_value_ = ui::Button::create(ui::ButtonType::Custom, {0, 0, 0, 0});
    payFeesBtn_value_->setTag(kPayTab);
    payCardPayBtn_value_ = ui::Button::create(ui::ButtonType::Custom, {0, 0, 0, 0});
    payCardPayBtn_value_->setTag(kCardTab);
    for (const auto& b : {payFeesBtn_value_, payCardPayBtn_value_}) {
        b->setBackgroundImage(stretched("title_bg_btn_pressed.png", 5), ui::StateSelected);
        b->setBackgroundImage(stretched("title_bg_btn_pressed.png", 5), ui::StateHighlighted);
    }

    // The summary panel.
    backgroundView_ = part("summary", ui::View::make());
    backgroundView_->setTag(kPayTab);
    backgroundView_->setBackgroundColor(ui::Color::clear());
    phoneNumLabel_ = label({80, 60, 400, 30}, 20, true);
    payTypeTextLabel_ = label({80, 100, 120, 30}, 18);
    payTypeLabel_ = label({200, 100, 300, 30}, 18);
    amountTextLabel_ = label({80, 140, 120, 30}, 18);
    payAmountLabel_ = label({200, 140, 300, 30}, 18, true);
    for (const auto& l :
         {phoneNumLabel_, payTypeTextLabel_, payTypeLabel_, amountTextLabel_, payAmountLabel_})
        backgroundView_->addSubview(l);
    for (int i = 0; i < 3; ++i) {
        auto line = std::make_shared<ui::ImageView>(ui::Rect{60, 50.0 + 130 * i, 620, 2});
        line->setImage(ui::Image::named("Pay_segmentLine.png"));
        backgroundView_->addSubview(line);
    }
    const char* amounts[] = {"30元", "50元", "100元", "200元"};
    for (int i = 0; i < 4; ++i) {
        auto b = ui::Button::create(ui::ButtonType::Custom, {80.0 + 140 * i, 200, 120, 44});
        b->setTag(20 + i);
        b->setTitle(amounts[i]);
        b->setTitleColor({0.3, 0.3, 0.3, 1});
        b->setBackgroundImage(ui::Image::named("Pay_Amount.png"));
        std::weak_ptr<ui::Button> weakButton = b;
        b->addTarget(ui::TouchUpInside, [weak, weakButton] {
            auto s = std::dynamic_pointer_cast<PayViewController>(weak.lock());
            if (auto button = weakButton.lock(); s && button) s->pricePressed(button);
        });
        amountBtns_.push_back(b);
        backgroundView_->addSubview(b);
    }
    textField_value_ = field(backgroundView_, {80, 270, 400, 40}, kAmountFieldTag);
    textField_value_->setKeyboardType(ui::KeyboardType::NumberPad);
    textField_value_->setPlaceholder(kAmountPlaceholder);
    textField_value_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(self()));
    textField_value_->addTarget(ui::EditingChanged,
                                on([](PayViewController& s) { s.textFieldDidChange(); }));

    // The number panel.
    payChannelView_ = part("payChannel", ui::View::make());
    payChannelView_->setTag(kCardTab);
    payChannelView_->setBackgroundColor(ui::Color::clear());
    phoneNumTextField_value_ = field(payChannelView_, {80, 60, 400, 40}, kNumberFieldTag);
    cardPwdTextField_value_ = field(payChannelView_, {80, 120, 400, 40}, kCardPasswordTag);
    for (const auto& f : {phoneNumTextField_value_, cardPwdTextField_value_}) {
        f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        f->setKeyboardType(ui::KeyboardType::NumberPad);
        f->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(self()));
    }
    addressBookBtn_value_ = ui::Button::create(ui::ButtonType::Custom, {490, 60, 120, 40});
    addressBookBtn_value_->setTitle("通讯录");
    addressBookBtn_value_->setTitleColor({0.2, 0.4, 0.7, 1});
    addressBookBtn_value_->addTarget(
        ui::TouchUpInside, on([](PayViewController& s) { s.selectFromAddressPressed(); }));
    payChannelView_->addSubview(addressBookBtn_value_);
    const double cardY = cardPwdTextField_value_->frame().y();
    channelViewPayBtn_ = ui::Button::create(ui::ButtonType::Custom, {10, cardY + 45, 300, 44});
    // The page's own pay button serves both panels; this one stays out of sight.
    channelViewPayBtn_->setHidden(true);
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
        auto radio = ui::Button::create(ui::ButtonType::Custom, {c.x, 5, 160, 30});
        radio->setTag(c.tag);
        radio->setTitle(c.title);
        radio->setTitleColor({0.3, 0.3, 0.3, 1});
        radio->setImage(ui::Image::named("radio.png"));
        radio->setImage(ui::Image::named("radio_selected.png"), ui::StateSelected);
        const int tag = c.tag;
        radio->addTarget(ui::TouchUpInside, on([tag](PayViewController& s) { s.choseTouch(tag); }));
        payDirectView_->addSubview(radio);
        (c.tag == 112 ? firstRadioBtn_value_ : secondRadioBtn_value_) = radio;
    }
    payHistoryBt_ = ui::Button::create(ui::ButtonType::Custom, {540, 5, 140, 30});
    payHistoryBt_->setTitle("交费历史");
    payHistoryBt_->setTitleColor({0.2, 0.4, 0.7, 1});
    payHistoryBt_->addTarget(ui::TouchUpInside,
                             on([](PayViewController& s) { s.payHistoryPressed(); }));
    payDirectView_->addSubview(payHistoryBt_);
    view()->addSubview(payDirectView_);

    payBtn_ = part("pay", ui::Button::create(ui::ButtonType::Custom, {}));
    payBtn_->setBackgroundImage(stretched("LoginView_LoginBtn.png", 5));
    payBtn_->setBackgroundImage(stretched("LoginView_LoginBtnPressed.png", 5),
                                ui::StateHighlighted);
    payBtn_->setTag(kPayBtnTag);
    payBtn_->setTitle("充值");
    payBtn_->setTitleColor(ui::Color::white());
    payBtn_->titleLabel()->setFont(ui::Font::boldSystemFont(18));
    payBtn_->addTarget(ui::TouchUpInside, on([](PayViewController& s) { s.payBtnPressed(); }));
    view()->addSubview(payBtn_);

    // Own number chosen, contact buttons hidden, the signed-in number shown greyed.
    firstRadioBtn_value_->setSelected(true);
    addressBookBtn_value_->setHidden(true);
    phoneNumTextField_value_->setText(CommonClass::getMainMobileNumber());
    phoneNumTextField_value_->setTextColor(kLightGrey);
    phoneNumTextField_value_->setEnabled(false);

    payActionView_value_ = std::make_shared<PayActionViewController>();
    payActionView_value_->view()->setFrame({0, 0, 1000, 1000});
    payActionView_value_->setMerc_(kMerchantNumber);
}

core::Value PayViewController::valueForKey(std::string_view key) const {
    if (key == "phoneNumTextField_")
        return core::Value(phoneNumTextField_value_ ? phoneNumTextField_value_->text() : "");
    if (key == "cardPwdTextField_")
        return core::Value(cardPwdTextField_value_ ? cardPwdTextField_value_->text() : "");
    return shell::OverTimeViewController::valueForKey(key);
}

std::shared_ptr<shell::UICustomTabButton> PayViewController::tabButton(int tag) const {
    if (!totalView_) return nullptr;
    for (const auto& v : totalView_->subviews())
        if (v->tag() == tag)
            if (auto b = std::dynamic_pointer_cast<shell::UICustomTabButton>(v)) return b;
    return nullptr;
}

void PayViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    if (isNeedForRequest_value_ == 0) requestPaySum();
}

void PayViewController::viewWillDisappear(bool animated) {
    shell::OverTimeViewController::viewWillDisappear(animated);
    if (textField_value_ && textField_value_->isFirstResponder()) hiddenKeyboard();
}

void PayViewController::requestPaySum() {
    if (CommonClass::isGuest()) return;
    view();
    if (isNeedForRequest_value_ == 0) {
        textField_value_->setText("");
        phoneNumLabel_->setText(CommonClass::getMainMobileNumber());
        payAmountLabel_->setText("--");
        payTypeLabel_->setText("--");
        amountTextLabel_->setText("--");
        auto panel = sidePanel();
        if (panel && panel->loginSecondGridCount_() != 0) {
            panel->setSecondGridCount(0);
            switchView(payCardPayBtn_value_);
        } else {
            switchView(payFeesBtn_value_);
        }
        choseTouch(112);
        if (isAlwaysThisBtn_ && oldBtn_) pricePressed(oldBtn_);
    }
    isOKForRequest_value_ = false;
    isLoading_ = true;
    request(4701, &PayViewController::receivePaySum);
}

void PayViewController::receivePaySum(std::shared_ptr<dataflow::DataStruct> data) {
    CommonClass::disappearLoading();
    isLoading_ = false;
    if (!data) return;
    if (data->intReturn() != 0) {
        if (isRequestPay_value_) {
            showAlert(data->strReturnMess().value_or(""), "确定", data->intReturn());
            isRequestPay_value_ = false;
        }
        return;
    }
    receiveDic_value_ = data->arrayReturnData();
    const std::string type = receiveDic_value_["Type"].asString();
    payTypeTextLabel_->setText(CommonClass::getBossString(6, type));
    payTypeLabel_->setText(CommonClass::getBossString(4, type));
    amountTextLabel_->setText(CommonClass::getBossString(5, type));
    const bool prepaid = type == "01";
    const core::Value& amount = receiveDic_value_[prepaid ? "Balance" : "PayAmount"];
    payAmountLabel_->setText(amount.isString() ? amount.asString() + "元" : "0.00元");
    if (prepaid && amount.asInteger() < 0) CommonClass::settingValued(core::Value("OWE"), 9);
    if (!prepaid && amount.isString() && std::atof(amount.asString().c_str()) >= 10 &&
        textField_value_->text().empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", std::atof(amount.asString().c_str()));
        textField_value_->setText(text);
    }
    payBtn_->setTitle("充值");
    loadDirectionView();
    view()->setHidden(false);
    isOKForRequest_value_ = true;
    if (isRequestPay_value_) {
        payBtnPressed();
        isRequestPay_value_ = false;
    }
    isNeedForRequest_value_ = 1;
}

void PayViewController::receivedCancelNotification() {
    isRequestPay_value_ = false;
    isLoading_ = false;
}

void PayViewController::switchView(const std::shared_ptr<ui::Button>& button) {
    if (!button) return;
    view();
    const int tag = button->tag();
    if (currView_ && currView_->tag() == tag) return;
    if (currView_) {
        if (auto tab = tabButton(currView_->tag())) tab->unHilighted();
        currView_->removeFromSuperview();
    }
    if (tag == kCardTab) {
        view()->addSubview(payChannelView_);
        currView_ = payChannelView_;
        choseTouch(111);
    } else {
        view()->addSubview(backgroundView_);
        currView_ = backgroundView_;
        choseTouch(110);
    }
    payCardPayBtn_value_->setSelected(tag == kCardTab);
    if (auto tab = tabButton(currView_->tag())) tab->Hilighted();
    view()->bringSubviewToFront(payBtn_);
    loadDirectionView();
}

void PayViewController::choseTouch(int tag) {
    auto greyOwnNumber = [this] {
        phoneNumTextField_value_->setText(CommonClass::getMainMobileNumber());
        phoneNumTextField_value_->setTextColor(kLightGrey);
        phoneNumTextField_value_->setEnabled(false);
    };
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
            phoneNumTextField_value_->setText("");
            cardPwdTextField_value_->setText("");
            phoneNumTextField_value_->setTextColor(ui::Color::black());
            phoneNumTextField_value_->setEnabled(true);
            if (cardTab) {
                cardPwdTextField_value_->setTag(kCardPasswordTag);
                cardPwdTextField_value_->setPlaceholder(kCardPlaceholder);
            } else {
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

void PayViewController::selectAmountButton(const std::shared_ptr<ui::Button>& button,
                                           bool selected) {
    button->setBackgroundImage(
        ui::Image::named(selected ? "Pay_Amout_Pressed.png" : "Pay_Amount.png"));
}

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
        if (textField_value_->text() == value) textField_value_->setText("");
        selectAmountButton(button, false);
    } else {
        selectAmountButton(button, true);
        isAlwaysThisBtn_ = true;
        if (textField_value_->text() != value) textField_value_->setText(value);
    }
}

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

bool PayViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                      const std::string& text) {
    if (text.empty()) return true;
    const int p = range.location;
    const char c = text[0];
    const bool digit = c >= '0' && c <= '9';
    switch (field.tag()) {
        case kNumberFieldTag:
            return p <= 10 && digit;
        case kCardPasswordTag:
            return p <= 17 && digit;
        default: {
            if (p > 19 || !(digit || c == '.')) return false;
            const std::string& current = field.text();
            const auto dot = current.find('.');
            if (dot != std::string::npos && (c == '.' || current.size() - dot >= 3)) return false;
            return true;
        }
    }
}

void PayViewController::textFieldDidBeginEditing(ui::TextField& field) {
    if (field.tag() != kAmountFieldTag) return;
    if (oldBtn_) selectAmountButton(oldBtn_, false);
    isAlwaysThisBtn_ = false;
    editingAmount_ = true;
    if (ui::isLandscape(interfaceOrientation()) && view()->frame().y() >= 0) {
        ui::Rect f = view()->frame();
        view()->setFrame({f.x(), f.y() - kKeyboardShift, f.width(), f.height()});
    }
}

void PayViewController::textFieldDidEndEditing(ui::TextField& field) {
    if (field.tag() != kAmountFieldTag) return;
    editingAmount_ = false;
    hiddenKeyboard();
}

void PayViewController::hiddenKeyboard() {
    for (const auto& f : {textField_value_, phoneNumTextField_value_, cardPwdTextField_value_})
        if (f && f->isFirstResponder()) f->resignFirstResponder();
    ui::Rect frame = view()->frame();
    if (frame.y() < 0)
        view()->setFrame({frame.x(), frame.y() + kKeyboardShift, frame.width(), frame.height()});
}

bool PayViewController::otherNumber() const {
    return secondRadioBtn_value_->isSelected();
}

void PayViewController::showAlert(const std::string& message, const std::string& button, int tag) {
    auto alert = ui::AlertView::create(
        "", message, tag ? alertDelegate() : std::weak_ptr<ui::AlertViewDelegate>{}, button);
    alert->setTag(tag);
    alert->show();
}

void PayViewController::payBtnPressed() {
    view();
    const bool cardTab = currView_ == payChannelView_;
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
    const std::string text = (otherNumber() ? cardPwdTextField_value_ : textField_value_)->text();
    const double amount = std::atof(text.c_str());
    char money[32];
    std::snprintf(money, sizeof money, "%.2f", amount);
    payActionView_value_->setPayMoney_(money);
    if (text.empty() || amount < 10 || amount > 500) {
        showAlert("对不起，请输入10到500之间的充值金额。", "确定");
        return;
    }
    if (isOKForRequest_value_) {
        startPayment();
        return;
    }
    isRequestPay_value_ = true;
    CommonClass::showLoading();
    if (!isLoading_) requestPaySum();
}

void PayViewController::startPayment() {
    hiddenKeyboard();
    view()->addSubview(payActionView_value_->view());
    payActionView_value_->setMobailNumber_(otherNumber() ? phoneNumTextField_value_->text()
                                                         : CommonClass::getMainMobileNumber());
    payActionView_value_->setSn_(receiveDic_value_["OprNumb"].asString());
    CommonClass::showLoading();
    // The hand-over only starts the payment page's request, which it carries to the main
    // thread itself.
    std::thread([page = payActionView_value_] { page->requestPaySwiftNumber(); }).detach();
    loadDirectionView();
}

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
    CommonClass::disappearLoading();
    if (!data) return;
    if (data->intReturn() == 0)
        showAlert("尊敬的用户，您好，您的充值卡充值业务已经受理成功", "知道了");
    else
        showAlert(data->strReturnMess().value_or(""), "确定", data->intReturn());
}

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
    interDirection_ = app.statusBarOrientation();
    presentModal(picker, true);
}

std::shared_ptr<ui::NavigationBar> PayViewController::rootNavigationBar() {
    auto window = ui::Application::shared().keyWindow();
    return window ? ui::findSubview<ui::NavigationBar>(window) : nullptr;
}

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

bool PayViewController::shouldContinueAfterSelectingProperty(ui::PeoplePickerController&,
                                                             const ui::Person& person,
                                                             ui::PersonProperty property,
                                                             size_t index) {
    if (property != ui::PersonProperty::Phone || index >= person.phones.size()) return false;
    std::string number = person.phones[index].value;
    number.erase(std::remove(number.begin(), number.end(), '-'), number.end());
    phoneNumTextField_value_->setText(number);
    closePicker();
    return false;
}

void PayViewController::didCancel(ui::PeoplePickerController&) {
    closePicker();
}

void PayViewController::payHistoryPressed() {
    auto panel = sidePanel();
    if (!panel) return;
    panel->guestPressed(2);
    if (auto menu = std::dynamic_pointer_cast<shell::SectionScreen>(
            shell::ShellServices::shared().section(2)))
        menu->tabPressed(11);
}

void PayViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    shell::OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
}

void PayViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                  double) {
    if (!totalView_) return;
    const bool portrait = ui::isPortrait(o);
    payActionView_value_->view()->setFrame(portrait ? ui::Rect{0, 0, 768, 965}
                                                    : ui::Rect{0, 0, 800, 700});
    if (auto bg = payActionView_value_->backgroundImgView())
        bg->setFrame({15, 15, 742, portrait ? 928.0 : 672.0});
    if (auto web = payActionView_value_->payWebView_())
        web->setFrame({30, 94, 710, portrait ? 846.0 : 590.0});
    const ui::Rect f = view()->frame();
    if (!portrait && editingAmount_ && f.y() >= 0)
        view()->setFrame({f.x(), f.y() - kKeyboardShift, f.width(), f.height()});
    else if (portrait && f.y() < 0)
        view()->setFrame({f.x(), f.y() + kKeyboardShift, f.width(), f.height()});
}

}  // namespace queries
