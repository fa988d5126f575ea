/*
 * Checks a typed mobile number, sends request 85 and writes the returned province and city, or an
 * apology, into a text view below the button. The field's own text is the single copy of the
 * number: dobutton checks it, valueForKey hands it out and receiveDetailData reads it to word the
 * result. The field's delegate methods filter that text to digits and hide an old result when the
 * user deletes or clears. Result and hint are placed by hand because the hint has to slide down by
 * the measured height of the result.
 */
#include "places/numbers/PhoneBelongingViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace places::numbers {

using dataflow::CommonClass;
using shell::textOf;

namespace {

// Also the wrap width when the answer is measured, so the measured height fits the frame it is
// shown in.
constexpr double kWidth = 477;
// The hint's place while there is no result; the result later takes the same top, 180, and pushes
// the hint down.
const ui::Rect kHintFrame{0, 180, kWidth, 80};

// The result and the hint move below the answer's text, so only the page, the field and the
// button are in the table.
const ui::Layout kPhoneBelongingLayout{
    {"view", {19, 6, 495, 913}, {19, 6, 495, 660}},
    {"queryText", {0, 50, kWidth, 40}, {0, 50, kWidth, 40}},
    {"queryButton", {0, 110, kWidth, 40}, {0, 110, kWidth, 40}},
};

const char* const kHint =
    "温馨提示：\n1、目前仅支持澜川通信业务手机号码归属地查询。\n"
    "2、查询结果仅供参考，详细的内容以当地营业厅查询内容为准！";

// A plain range test instead of a library call: the bytes of a UTF-8 character fall outside it
// whether char is signed or not.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Keeps the digits in their order and drops the other bytes: "12-3 4" gives "1234".
std::string digitsOf(const std::string& text) {
    std::string d;
    for (char c : text)
        if (isDigit(c)) d += c;
    return d;
}

}  // namespace

PhoneBelongingViewController::PhoneBelongingViewController()
    : shell::OverTimeViewController("PhoneBelongingViewController") {
    addLayout(kPhoneBelongingLayout);
}

const ui::Layout& PhoneBelongingViewController::layoutTable() {
    return kPhoneBelongingLayout;
}

void PhoneBelongingViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    // shared_from_this needs a controller already held by a shared_ptr, so this cannot move into
    // the constructor.
    auto self = std::static_pointer_cast<PhoneBelongingViewController>(shared_from_this());
    part("view", view());

    queryText_ = part("queryText", ui::makeTextField(shell::looks::inputField()
                                                         .font(ui::Font::withName("Arial", 14))
                                                         .alignment(ui::TextAlignment::Left)
                                                         .placeholder(kPrompt)));
    queryText_->setBorderStyle(ui::TextBorderStyle::None);
    queryText_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    queryText_->setKeyboardType(ui::KeyboardType::NumberPad);
    // Weak, because the controller owns the field and a strong delegate would close an ownership
    // cycle.
    queryText_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
    view()->addSubview(queryText_);

    queryButton_ = part("queryButton", ui::makeButton(shell::looks::blueButton().title("查询").font(
                                           ui::Font::boldSystemFont(18))));
    queryButton_->addTarget(ui::TouchUpInside, bindWeak(&PhoneBelongingViewController::dobutton));
    view()->addSubview(queryButton_);

    // The empty frame keeps the result out of sight until receiveDetailData gives it a size.
    textdata_ = std::make_shared<ui::TextView>(ui::Rect{0, 0, 0, 0});
    textdata_->setBackgroundColor(ui::Color::clear());
    textdata_->setUserInteractionEnabled(false);
    textdata_->setEditable(false);
    textdata_->setFont(ui::Font::withName("Arial", 16));
    textdata_->setTextColor(ui::Color::black());
    view()->addSubview(textdata_);

    textview_ = std::make_shared<ui::TextView>(kHintFrame);
    textview_->setText(kHint);
    textview_->setUserInteractionEnabled(false);
    textview_->setEditable(false);
    textview_->setFont(ui::Font::withName("Arial", 14));
    textview_->setBackgroundColor(ui::Color::clear());
    textview_->setTextColor(ui::Color::white(180.0 / 255, 1));
    view()->addSubview(textview_);
}

void PhoneBelongingViewController::dobutton() {
    const std::string number = queryText_->text();
    // The length is tested first, so isMobileNumber is asked only about strings of 11 bytes.
    if (number.size() == 11 && CommonClass::isMobileNumber(number)) {
        queryText_->resignFirstResponder();
        CommonClass::showLoading();
        request(85, &PhoneBelongingViewController::receiveDetailData);
        return;
    }
    // A refused number is dropped from the field, and the reset below also takes away the result
    // of an earlier query.
    queryText_->setText("");
    ui::AlertView::create("", kPrompt, {}, "知道了")->show();
    Initialize_position();
}

void PhoneBelongingViewController::receiveDetailData(std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* answer = acceptAnswer(result);
    // Without an accepted answer the earlier result and the frames stay as they were.
    if (!answer) return;
    const core::Value& data = *answer;
    const std::string number = queryText_->text();
    const std::string city = textOf(data, "CityCode");
    std::string text;
    // An empty dictionary, a missing city and the literal text "null" all count as not found. The
    // province is not tested, so the city alone decides.
    if (!data.isDictionary() || data.size() == 0 || city.empty() || city == "null") {
        text = "对不起，您输入的手机号码（" + number +
               "）暂时还没有保存到我们的数据库中！请您自行选择你的手机开户省公司澜川网站进行业务办"
               "理！";
    } else {
        text = "手机号码：" + number + "\n所属省份：" + textOf(data, "ProvCode") + "\n所属城市：" +
               city;
    }
    textdata_->setText(text);
    // Font and width must match those of textdata_, or the height would not fit the text.
    const double h =
        ui::TextMetrics::current()
            .measure(text, ui::Font::withName("Arial", 16), kWidth, ui::LineBreakMode::WordWrap)
            .height;
    // With h = 60 the result covers 180 to 260 and the hint starts at 260, directly below it.
    textdata_->setFrame(ui::Rect{0, 180, kWidth, h + 20});
    textview_->setFrame(ui::Rect{0, h + 200, kWidth, 80});
}

// The old text stays in textdata_; only its empty frame hides it.
void PhoneBelongingViewController::Initialize_position() {
    queryText_->setPlaceholder(kPrompt);
    textdata_->setFrame(ui::Rect{0, 0, 0, 0});
    textview_->setFrame(kHintFrame);
}

bool PhoneBelongingViewController::shouldChangeCharactersInRange(ui::TextField& field,
                                                                 ui::TextRange range,
                                                                 const std::string& replacement) {
    // An empty replacement is a deletion. The shown result no longer belongs to the changed
    // number, so it goes.
    if (replacement.empty()) {
        Initialize_position();
        return true;
    }
    // Locations count from 0, so 10 is the eleventh place and an insertion at 11 is refused.
    if (range.location > 10) return false;
    const std::string digits = digitsOf(replacement);
    // Equal lengths mean that nothing was filtered out, so the edit can go in as it is.
    if (digits.size() == replacement.size()) return true;
    if (digits.empty()) return false;
    // Digits mixed with other characters (a pasted number with separators): the field keeps
    // the digits alone. The edit itself is refused, so the separators never reach the text.
    field.setText(digits.substr(0, 11));
    return false;
}

bool PhoneBelongingViewController::textFieldShouldClear(ui::TextField&) {
    Initialize_position();
    return true;
}

// Pasting five digits after the eighth leaves 13 in the field; this final pass cuts them to the
// first 11.
void PhoneBelongingViewController::textFieldDidEndEditing(ui::TextField& field) {
    field.setText(digitsOf(field.text()).substr(0, 11));
}

// Before viewDidLoad there is no field yet, and the key then yields an empty string.
core::Value PhoneBelongingViewController::valueForKey(std::string_view key) const {
    if (key == "queryText") return core::Value(queryText_ ? queryText_->text() : std::string());
    return shell::OverTimeViewController::valueForKey(key);
}

}  // namespace places::numbers
