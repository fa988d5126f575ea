/*
 * Asks for the account data with code 1401 and spreads the answer, a list of Index and Value
 * pairs, over a card at the top and rows of labels under it. Entry 35 is looked up first, since
 * its value decides which of two cards is used and where and in what colour the rows stand. The
 * rows are then built, the other entries are written into their labels, and the card is filled
 * last, because the VIP card copies texts those entries have set. The name, number and brand
 * labels are shared by both cards and move to the one being filled. The page stays hidden until an
 * answer is accepted.
 */
#include "queries/bills/MyInfoViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "queries/bills/BillMonths.h"
#include "shell/widgets/SheetFrame.h"
#include "shell/FeatureScreens.h"
#include "shell/Placeholders.h"
#include "shell/ShellScreens.h"
#include "shell/SystemVersion.h"

#include <algorithm>
#include <cmath>

namespace queries {

using dataflow::CommonClass;
namespace looks = shell::looks;

namespace {

// Both cards take this same place and only one is shown. It ends at y 610 (40 + 570), five points
// above the password button at 615.
const ui::Rect kCardFrame{5, 40, 474, 570};
const ui::Rect kPasswordButtonFrame{10, 615, 470, 44};
const ui::Color kBrown = ui::Color::rgb255(114, 76, 42);
const ui::Color kDark = ui::Color::rgb255(51, 51, 51);

// A value that is no string counts as empty, so an entry whose Index came as a number would be
// skipped rather than matched.
std::string myInfoTextOf(const core::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

std::string myInfoSession(const char* key) {
    return CommonClass::getLocCommonDict().string(key);
}

// Takes the label off its old parent first, because the same label objects serve both cards and a
// card may have been emptied since the last fill.
void place(const ui::ViewPtr& on, const std::shared_ptr<ui::Label>& label, const ui::Rect& frame) {
    label->removeFromSuperview();
    label->setFrame(frame);
    label->setBackgroundColor(ui::Color::clear());
    on->addSubview(label);
}

// The picture names of a card level ("金卡", "银卡", "钻卡"); empty for another text.
std::string cardKind(const std::string& level) {
    // The word goes into the middle of two picture names: "gold" leads to vip_goldCard_bg.png and
    // vip_goldCard_logo.png. The comparison is exact, so a level with other text gets neither
    // picture.
    if (level == "金卡") return "gold";
    if (level == "银卡") return "silver";
    if (level == "钻卡") return "diamond";
    return "";
}

}  // namespace

namespace {

// Only the height differs between the two orientations, so the rows and cards keep their x
// positions and widths when the screen turns.
const ui::Layout kMyInfoLayout{{"view", {19, 0, 480, 930}, {19, 0, 480, 680}}};
// The password sheet's place, given once when it is presented (it is no view of this screen).

}  // namespace

MyInfoViewController::MyInfoViewController() : OverTimeViewController("MyInfoViewController") {
    addLayout(kMyInfoLayout);
}

const ui::Layout& MyInfoViewController::layoutTable() {
    return kMyInfoLayout;
}

// Ten digits 1234567890 become "1234   5678   90": the last group has two characters and gets no
// blanks. A number of exactly eight digits does end in three blanks.
std::string MyInfoViewController::groupedCardNumber(const std::string& number) {
    std::string out;
    for (size_t i = 0; i < number.size(); i += 4) {
        const std::string group = number.substr(i, 4);
        out += group.size() == 4 ? group + "   " : group;
    }
    return out;
}

// A value of 19 characters is cut to its first 10, while one of exactly 10 comes back whole.
std::string MyInfoViewController::joiningDate(const std::string& value) {
    return value.size() >= 11 ? value.substr(0, 10) : value;
}

// Looks through the direct children of the rows' holder. Captions lie there too, so a match must
// also be a label with the wanted tag. Callers check for null, as the holder exists only after
// pageLayout.
std::shared_ptr<ui::Label> MyInfoViewController::rowValue(int tag) const {
    if (!rowsHolder_) return nullptr;
    for (const auto& v : rowsHolder_->subviews())
        if (v->tag() == tag)
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return label;
    return nullptr;
}

void MyInfoViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    auto root = part("view", view());
    root->setBackgroundColor(ui::Color::clear());
    regularCard_ = std::make_shared<ui::View>(kCardFrame);
    vipCard_ = std::make_shared<ui::View>(kCardFrame);
    for (const auto& card : {regularCard_, vipCard_}) {
        card->setBackgroundColor(ui::Color::clear());
        root->addSubview(card);
    }
    // The second call puts the regular card behind the VIP card, and both end up behind whatever
    // else the page holds, so a card cannot cover the rows.
    root->sendSubviewToBack(vipCard_);
    root->sendSubviewToBack(regularCard_);
    userName_value_ = ui::makeLabel(looks::textLabel(20).textColor(kDark));
    number_ = ui::makeLabel(looks::textLabel(20).textColor(kDark));
    brand_ = ui::makeLabel(looks::textLabel(20).textColor(kDark));
    // This label and vipCardNumber_ are not put on the page. They only hold the level and number
    // texts until vipBackgroundViewLayout copies them into labels of its own.
    vipType_ = ui::makeLabel(looks::textLabel(17).textColor(kDark));
    vipCardNumber_ = ui::makeLabel(looks::textLabel(22).textColor(kDark));
    vipFreeTimes_ = ui::makeLabel(looks::textLabel(20).textColor(ui::Color::rgb255(172, 124, 45)),
                                  ui::Rect{37, 260, 400, 23});
    vipFreeTimes_->setTextAlignment(ui::TextAlignment::Center);
}

void MyInfoViewController::viewDidUnload() {
    // A rebuilt view starts empty, so it fetches the data again rather than staying blank.
    isFirstLoading_ = 0;
    // A null vipCard_ is also what receiveAccountData tests to recognise an answer that arrives
    // after the view has gone.
    vipCard_.reset();
    regularCard_.reset();
    rowsHolder_.reset();
    passwordButton_.reset();
    OverTimeViewController::viewDidUnload();
}

void MyInfoViewController::viewWillAppear(bool animated) {
    OverTimeViewController::viewWillAppear(animated);
    // The value 0 means that no answer has been accepted yet. A failed request leaves it at 0, so
    // the next appearance asks again; after a success the page is shown without a request.
    if (isFirstLoading_ == 0) {
        view()->setHidden(true);
        requestAccountData();
    }
}

void MyInfoViewController::requestAccountData() {
    CommonClass::showLoading();
    request(1401, &MyInfoViewController::receiveAccountData);
}

void MyInfoViewController::receiveAccountData(std::shared_ptr<dataflow::DataStruct> data) {
    // The cards and the rows' parent belong to the view, so an answer that comes after unloading
    // must stop here before it touches them.
    if (!isViewLoaded() || !vipCard_) {
        answerForGoneScreen();
        return;
    }
    const core::Value* answer = acceptAnswer(data);
    // Without an accepted answer the page stays hidden and isFirstLoading_ stays 0.
    if (!answer) return;
    isFirstLoading_ = 1;
    view()->setHidden(false);
    const core::Value& list = (*answer)["List"];
    if (list.isArray()) {
        // The VIP flag decides the card and the rows; the entries are applied once it is
        // known, those before it included.
        for (const core::Value& entry : list.asArray()) {
            // Only the first entry with index 35 counts, because the loop ends after it. An answer
            // without one builds no rows, and refreshView then goes by the flag as it stands.
            if (myInfoTextOf(entry["Index"]) != "35") continue;
            isVIP_value_ = myInfoTextOf(entry["Value"]) == "01";
            CommonClass::getLocCommonDict().set("clientVIPAttribute", isVIP_value_ ? "1" : "0");
            // Must come after the flag is set, which fixes the rows' top and colours, and before
            // applyEntry, which finds the value labels by tag in the new holder.
            pageLayout();
            for (const core::Value& item : list.asArray()) {
                const std::string index = myInfoTextOf(item["Index"]);
                // Entry 35 has been dealt with already. A text that is no number becomes 0 in atoi
                // and falls into applyEntry's default case.
                if (index == "35" || index.empty()) continue;
                applyEntry(std::atoi(index.c_str()), myInfoTextOf(item["Value"]));
            }
            break;
        }
    }
    // Runs after the entries, since the VIP card picks its pictures and copies its texts from
    // labels they have filled.
    refreshView();
}

// For indexes 16 to 20 the row's tag is 26 minus the index, so 16 fills row 10 (postcode) and 20
// fills row 6 (joining date). Row 5, the home location, has no entry here because pageLayout takes
// it from the session. Other indexes are ignored.
void MyInfoViewController::applyEntry(int index, const std::string& value) {
    switch (index) {
        case 3:
            userName_value_->setText(value);
            break;
        case 16:
            if (auto l = rowValue(10)) l->setText(value);
            break;
        case 17:
            if (auto l = rowValue(9)) {
                l->setText(value);
                // The fit measures the label's text, so it has to follow setText.
                fitAddress();
            }
            break;
        case 18:
            if (auto l = rowValue(8)) l->setText(value);
            break;
        case 19:
            if (auto l = rowValue(7)) l->setText(value);
            break;
        case 20:
            if (auto l = rowValue(6)) l->setText(joiningDate(value));
            break;
        case 36:
            // The code is turned into a text first, and cardKind later compares that text with the
            // three level names.
            vipType_->setText(CommonClass::getBossString(15, value));
            break;
        case 37:
            vipCardNumber_->setText(groupedCardNumber(value));
            break;
        case 38:
            vipFreeTimes_->setText("机场贵宾区服务免费次数：" + value + "次");
            break;
        default:
            break;
    }
}

// Makes room for an address that needs a second line. It reckons from the one-line frames
// pageLayout has just made, and measures with size 18 because the row labels use it.
void MyInfoViewController::fitAddress() {
    auto address = rowValue(9);
    if (!address) return;
    address->setNumberOfLines(0);
    address->setLineBreakMode(ui::LineBreakMode::WordWrap);
    const ui::Rect af = address->frame();
    const double width = std::floor(
        ui::TextMetrics::current().measure(address->text(), ui::Font::systemFont(18)).width);
    // With the label's 330 points, a text 200 wide gives 1.6, cut to 1 line, and one 400 wide
    // gives 2.2, cut to 2. A text of exactly 330 already counts as two.
    const int lines = static_cast<int>(width / af.size.width + 1);
    if (lines < 2) return;
    // Only the postcode row lies below the address. Its caption and value both move down by 17
    // points (20 - 3), which is why that caption alone has a tag.
    for (const auto& v : rowsHolder_->subviews()) {
        if (v->tag() != 10 && v->tag() != kPostcodeCaptionTag) continue;
        ui::Rect f = v->frame();
        f.origin.y += af.size.height - 3;
        v->setFrame(f);
    }
    // Starts at 40 points high, or 50 from system version 7 on, and grows if the font needs more:
    // a line height of 21.5 is rounded up to 22, so two lines take 44.
    ui::Rect f{af.origin.x, af.origin.y - 3, af.size.width, af.size.height * 2};
    if (shell::systemMajorVersion() >= 7) {
        f.origin.y -= 7;
        f.size.height = 50;
    }
    // Two whole lines in the fonts at hand, never more.
    const double twoLines =
        2 * std::ceil(ui::TextMetrics::current().lineHeight(ui::Font::systemFont(18)));
    f.size.height = std::max(f.size.height, twoLines);
    address->setFrame(f);
}

void MyInfoViewController::pageLayout() {
    // Dropping the old holder removes all rows at once, so a repeated call leaves a single set
    // with fresh one-line frames.
    if (rowsHolder_) rowsHolder_->removeFromSuperview();
    auto root = view();
    rowsHolder_ = std::make_shared<ui::View>(ui::Rect(0, 0, 480, 680));
    rowsHolder_->setBackgroundColor(ui::Color::clear());
    rowsHolder_->setAutoresizingMask(ui::FlexibleHeight);
    root->addSubview(rowsHolder_);
    const std::string province = myInfoSession("ProvinceName");
    const std::string city = myInfoSession("CityName");
    // Where the province and the city carry the same name, it is shown once instead of twice.
    const std::string home = city == province ? province : province + city;
    static const char* const captions[] = {
        "", "归 属  地:", "入网时间:", "联系电话:", "电子邮箱:", "联系地址:", "邮政编码:"};
    const double top = isVIP_value_ ? 351 : 209;
    const ui::Color captionColour = isVIP_value_ ? kBrown : ui::Color::rgb255(102, 102, 102);
    const ui::Color valueColour = isVIP_value_ ? kBrown : kDark;
    // Row 4 has an empty caption and value, so the first visible row is 5, at y 384 for a VIP and
    // 242 otherwise. The caption array starts at row 4, hence the index i - 4.
    for (int i = 4; i <= 10; ++i) {
        const double y = top + 33 * (i - 4);
        auto caption =
            ui::makeLabel(looks::textLabel(18).textColor(captionColour).text(captions[i - 4]),
                          ui::Rect{49, y, 100, 20});
        if (i == 10) caption->setTag(kPostcodeCaptionTag);
        auto value =
            ui::makeLabel(looks::textLabel(18).textColor(valueColour).text(i == 5 ? home : ""),
                          ui::Rect{143, y, 330, 20});
        value->setTag(i);
        rowsHolder_->addSubview(caption);
        rowsHolder_->addSubview(value);
    }
    number_->setText(CommonClass::getMainMobileNumber());
    brand_->setText(myInfoSession("B003-2"));
    // The button sits on the page and not in the holder, so removing the holder does not take it
    // away.
    if (passwordButton_) passwordButton_->removeFromSuperview();
    passwordButton_ = ui::makeButton(looks::blueButton().title("修改密码"), kPasswordButtonFrame);
    passwordButton_->addTarget(ui::TouchUpInside, bindWeak(&MyInfoViewController::changePswd));
    root->addSubview(passwordButton_);
}

void MyInfoViewController::vipBackgroundViewLayout() {
    const auto& card = vipCard_;
    // Walks over a copy of the list, because each removal changes the card's own list. The shared
    // labels survive the removal, as the members hold them too.
    for (auto v : std::vector<ui::ViewPtr>(card->subviews())) v->removeFromSuperview();
    card->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::stretched("VIP_bg_view.png", 0, 10)), {0, 0, 474, 555}));
    const std::string kind = cardKind(vipType_->text());
    if (!kind.empty()) {
        card->addSubview(
            ui::makeImageView(ui::Look().image(ui::Picture::plain("vip_" + kind + "Card_bg.png")),
                              {43, 19, 384, 225}));
        card->addSubview(
            ui::makeImageView(ui::Look().image(ui::Picture::plain("vip_" + kind + "Card_logo.png")),
                              {56, 67, 121, 36}));
    }
    auto level = ui::makeLabel(looks::textLabel(17).textColor(kDark).text(vipType_->text()),
                               ui::Rect{325, 74, 50, 25});
    card->addSubview(level);
    auto cardNumber =
        ui::makeLabel(looks::textLabel(22).textColor(kDark).text(vipCardNumber_->text()),
                      ui::Rect{105, 116, 400, 18});
    card->addSubview(cardNumber);
    // The name from the answer wins here and the session's name only fills a gap, whereas the
    // regular card always takes the session's.
    if (userName_value_->text().empty()) userName_value_->setText(myInfoSession("B003-1"));
    place(card, userName_value_, {60, 150, 220, 17});
    place(card, number_, {60, 175, 130, 20});
    number_->setTextColor(kDark);
    place(card, brand_, {325, 175, 100, 20});
    brand_->setTextColor(kDark);
    place(card, vipFreeTimes_, {37, 260, 400, 23});
    card->addSubview(ui::makeImageView(ui::Look().image(ui::Picture::plain("vip_divider_bg.png")),
                                       {92, 295, 290, 25}));
}

void MyInfoViewController::regularBackgroundViewLayout() {
    const auto& card = regularCard_;
    for (auto v : std::vector<ui::ViewPtr>(card->subviews())) v->removeFromSuperview();
    card->addSubview(
        ui::makeImageView(ui::Look().image(ui::Picture::stretched("regular_bgImgView.png", 0, 10)),
                          {0, 0, 474, 555}));
    card->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::plain("regular_head_bgImgView.png")), {29, 29, 122, 109}));
    const std::string meal = myInfoSession("mealCode");
    // A code other than these three, an empty one included, gets the general logo.
    const char* logo = meal == "03"   ? "acc_pulsa.png"
                       : meal == "02" ? "acc_quadroadpass.png"
                       : meal == "01" ? "acc_hexton.png"
                                      : "acc_other_logo_large.png";
    card->addSubview(
        ui::makeImageView(ui::Look().image(ui::Picture::plain(logo)), {44, 36, 90, 90}));
    userName_value_->setText(myInfoSession("B003-1"));
    number_->setText(CommonClass::getMainMobileNumber());
    brand_->setText(myInfoSession("B003-2"));
    for (const auto& label : {userName_value_, number_, brand_})
        label->setFont(ui::Font::systemFont(20));
    place(card, userName_value_, {152, 30, 280, 22});
    place(card, number_, {152, 69, 280, 22});
    place(card, brand_, {152, 112, 280, 22});
    card->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::plain("regular_divider_bg.png")), {72, 144, 330, 29}));
}

void MyInfoViewController::refreshView() {
    if (isVIP_value_) {
        vipBackgroundViewLayout();
    } else {
        regularBackgroundViewLayout();
    }
    // Both flags come from the same value, so exactly one card is visible.
    vipCard_->setHidden(!isVIP_value_);
    regularCard_->setHidden(isVIP_value_);
}

void MyInfoViewController::changePswd() {
    // The sheet covers the window whoever presents it; the query section does.
    auto container = shell::ShellServices::shared().section(2);
    // Falls back to the section now shown, and does nothing when there is none.
    if (!container) container = shell::ShellServices::shared().currentSection();
    if (!container) return;
    auto page = shell::FeatureScreens::make("ChangePasswordViewController");
    // A page the factory cannot make is replaced by a placeholder with the button's title, so the
    // button still opens something.
    if (!page) page = std::make_shared<shell::PlaceholderScreen>("修改密码");
    page->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    container->presentModal(page, true);
    page->placeModalSheet(shell::kFormSheet, interfaceOrientation());
}

}  // namespace queries
