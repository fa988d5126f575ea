/*
 * Builds and runs the detail page of one place and edits the favourites list that place belongs
 * to. requstData comes first: it fixes the kind, fills myDic_value_ from the entry passed in or
 * from the favourites, and may ask the server, whose answer receiveDetail merges in. viewDidLoad
 * builds the rows for that kind, and refreshScr copies further texts into them, so data may arrive
 * before or after the view. The favourite button writes the common dictionary and has the opening
 * page reload; the address row and the back button return to that page.
 */
#include "places/halls/HallWlanDetailViewController.h"

#include "DataFlow/CommonClass.h"
#include "places/halls/HallWlanViewController.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"
#include "shell/SystemVersion.h"

#include <algorithm>
#include <cmath>

namespace places {

using dataflow::CommonClass;

namespace {

constexpr double kPageHeight = 672;

std::string hallDetailTextOf(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

std::string field(const core::Dictionary& d, std::string_view key) {
    const core::Value* v = d.find(key);
    return v ? hallDetailTextOf(*v) : std::string();
}

// Anything but an array under the key reads as an empty list. The result is a copy, so a changed
// list must be written back with setKeyWords.
core::Array storedList(const std::string& key) {
    const core::Value v = CommonClass::getCommonDict().get(key);
    return v.isArray() ? v.asArray() : core::Array{};
}

}  // namespace

HallWlanDetailViewController::HallWlanDetailViewController()
    : OverTimeViewController("HallWlanDetailViewController") {}

// Which list is searched follows bussCode_ through favouritesKey(), so the kind has to be set
// before this is called. Entries that are not dictionaries are passed over.
std::optional<core::Dictionary> HallWlanDetailViewController::isHaveTheFavarate(
    const std::string& name) const {
    for (const auto& entry : storedList(favouritesKey()))
        if (entry.isDictionary() && hallDetailTextOf(entry["Name"]) == name)
            return entry.asDictionary();
    return std::nullopt;
}

void HallWlanDetailViewController::requstData(int code, const core::Dictionary& place) {
    // Every code but 51 counts as a hall. This comes first because isHaveTheFavarate below picks
    // its list by bussCode_.
    bussCode_ = code == 51 ? 51 : 50;
    prouctName_ = field(place, "Name");
    if (bussCode_ == 51 && !place.empty()) {
        // A hotspot's list entry is all there is to show.
        myDic_value_ = place;
        bSuccess_ = 1;
        isStored_ = isHaveTheFavarate(prouctName_).has_value();
        refreshScr();
        return;
    }
    productId_ = field(place, "ID");
    if (!place.empty()) {
        // A saved hall replaces the passed entry by the copy in the favourites, which was complete
        // when it was saved, so bSuccess_ may be 1 without a request.
        if (auto stored = isHaveTheFavarate(prouctName_)) {
            myDic_value_ = *stored;
            bSuccess_ = 1;
            isStored_ = true;
            refreshScr();
            return;
        }
    }
    // The passed entry is shown at once while the request runs. On a new page bSuccess_ is still 0
    // here, which keeps FavaratePressed from storing the incomplete entry.
    myDic_value_ = place;
    isStored_ = false;
    refreshScr();
    CommonClass::showLoading();
    request(bussCode_, &HallWlanDetailViewController::receiveDetail);
}

void HallWlanDetailViewController::receiveDetail(std::shared_ptr<dataflow::DataStruct> data) {
    const core::Value* accepted = acceptAnswer(data);
    if (!accepted) {
        // A refused answer marks the data incomplete; with no answer object at all the mark stays
        // as it was.
        if (data) bSuccess_ = 0;
        return;
    }
    bSuccess_ = 1;
    const core::Value& answer = *accepted;
    // The answer is laid over the entry: keys it holds replace the old values, the others stay.
    // The opening page's codes are set last and so win over the answer's; openMap passes them on
    // to addPoint, which reads ProvinceCode and CityCode.
    if (answer.isDictionary())
        for (const auto& [key, value] : answer.asDictionary()) myDic_value_.set(key, value);
    if (!provinceCode_.empty()) myDic_value_.set("ProvinceCode", provinceCode_);
    if (!cityCode_.empty()) myDic_value_.set("CityCode", cityCode_);
    refreshScr();
}

// Captions, lines and buttons share rows_ with the value labels, so both the tag and the label
// type are checked.
std::shared_ptr<ui::Label> HallWlanDetailViewController::rowValue(int tag) const {
    if (!rows_) return nullptr;
    for (const auto& v : rows_->subviews())
        if (v->tag() == tag)
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return label;
    return nullptr;
}

// Fills the rows that viewDidLoad leaves blank; Name and Address are written there. Before the
// view is loaded this does nothing, and viewDidLoad calls it at its end to catch up.
void HallWlanDetailViewController::refreshScr() {
    if (!rows_ || myDic_value_.empty()) return;
    const bool hall = bussCode_ == 50;
    auto put = [this](int tag, const std::string& text) {
        if (auto label = rowValue(tag)) label->setText(text);
    };
    if (hall) {
        put(1, field(myDic_value_, "PosId"));
        put(2, field(myDic_value_, "HallTime"));
    } else {
        put(2, CommonClass::getBossString(8, field(myDic_value_, "AddType")));
        put(3, field(myDic_value_, "AreaName"));
    }
}

void HallWlanDetailViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    // The page lies over the halls page's tabs, as high as the query section's panel (672) and
    // with that height in both orientations: its own rotation changes nothing, and the halls
    // page growing or shrinking by a turn does not stretch it.
    auto root = view();
    root->setFrame({0, 0, 492, kPageHeight});
    root->setAutoresizingMask(ui::AutoresizingNone);
    root->setBackgroundColor(ui::Color::white());
    const bool hall = bussCode_ == 50;

    titleText_ = std::make_shared<ui::Label>(ui::Rect{60, 20, 372, 30});
    titleText_->setTextAlignment(ui::TextAlignment::Center);
    titleText_->setFont(ui::Font::boldSystemFont(20));
    titleText_->setText(CommonClass::getGridString(hall ? 6 : 7));
    root->addSubview(titleText_);
    // The button closures hold the page weakly: the page owns the buttons, and a shared pointer
    // back to it would keep both alive for good.
    auto weak = std::weak_ptr<HallWlanDetailViewController>(
        std::static_pointer_cast<HallWlanDetailViewController>(shared_from_this()));
    backBt_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{11, 18, 50, 34});
    backBt_->setImage(ui::Image::named("back_bt.png"));
    backBt_->addTarget(ui::TouchUpInside, [weak] {
        if (auto page = weak.lock()) page->backView();
    });
    root->addSubview(backBt_);
    rightBt_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{430, 18, 50, 34});
    rightBt_->addTarget(ui::TouchUpInside, [weak] {
        if (auto page = weak.lock()) page->FavaratePressed();
    });
    root->addSubview(rightBt_);

    rows_ = std::make_shared<ui::View>(ui::Rect{0, 0, 492, kPageHeight});
    rows_->setBackgroundColor(ui::Color::clear());
    root->addSubview(rows_);
    // The rows' view spans the page; the two buttons stay above it so they can be tapped.
    root->bringSubviewToFront(backBt_);
    root->bringSubviewToFront(rightBt_);
    const char* hallCaptions[4] = {"营业厅编号:", "营业时间:", "营业厅名称:", "营业厅地址:"};
    const char* spotCaptions[4] = {"WLAN热点名称:", "场所分类:", "覆盖区域:", "热点地址:"};
    const ui::Font font = ui::Font::systemFont(18);
    for (int k = 0; k < 4; ++k) {
        // The rows lie at 85, 140, 195 and 250.
        const double y = 85 + 55 * k;
        auto caption = std::make_shared<ui::Label>(ui::Rect{11, y, 150, 20});
        caption->setTextColor({0.4, 0.4, 0.4, 1});
        caption->setFont(font);
        caption->setBackgroundColor(ui::Color::clear());
        caption->setText(hall ? hallCaptions[k] : spotCaptions[k]);
        rows_->addSubview(caption);
        auto value = std::make_shared<ui::Label>(ui::Rect{120, y, 360, 20});
        value->setTextColor({0.2, 0.2, 0.2, 1});
        value->setTextAlignment(ui::TextAlignment::Right);
        value->setFont(font);
        value->setBackgroundColor(ui::Color::clear());
        // Tags 1 to 4 are what rowValue and refreshScr look for.
        value->setTag(k + 1);
        rows_->addSubview(value);
        auto line = std::make_shared<ui::ImageView>(ui::Image::named("Pay_segmentLine.png"));
        line->setFrame({11, y + 35, 480, 1});
        rows_->addSubview(line);
        if (k == 0 && !hall) value->setText(field(myDic_value_, "Name"));
        if (k == 2 && hall) value->setText(field(myDic_value_, "Name"));
        if (k != 3) continue;

        // The address: blue, as many lines as its length needs.
        value->setTextColor({0, 0.4, 0.8, 1});
        value->setNumberOfLines(0);
        value->setText(field(myDic_value_, "Address"));
        const double width = 340;
        // Whole widths of 340 plus one: a text 700 wide gives 2 + 1 = 3 lines, one of exactly 340
        // already gives 2. Three lines make the frame 60 high and lift it from y 250 to 242; a
        // hall on system 7 or later gets y 232 and a fixed height of 50.
        const int lines =
            static_cast<int>(ui::TextMetrics::current().widthOf(value->text(), font) / width) + 1;
        ui::Rect f{120, y, width, 20.0 * lines};
        if (lines > 1) {
            f.origin.y -= 8;
            if (hall && shell::systemMajorVersion() >= 7) {
                f.origin.y -= 10;
                f.size.height = 50;
            }
        }
        value->setFrame(f);
        caption->setUserInteractionEnabled(false);
        value->setUserInteractionEnabled(false);
        auto over = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{11, y, 450, 20});
        auto arrow =
            std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{466, y + 3, 15, 15});
        arrow->setImage(ui::Image::named("rightArrow.png"));
        arrow->setImage(ui::Image::named("rightArrow.png"), ui::StateHighlighted);
        for (const auto& b : {over, arrow}) {
            b->addTarget(ui::TouchUpInside, [weak] {
                if (auto page = weak.lock()) page->openMap();
            });
            rows_->addSubview(b);
        }
        // The band fills the space between the third row's line at 195 + 35 = 230 and the fourth's
        // at 250 + 35 = 285. It is sent to the back so that texts and buttons stay above it.
        auto background =
            std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{1, 230, 480, 55});
        background->setBackgroundImage(ui::Image::named("alt_line_bg.png"));
        background->setBackgroundImage(ui::Image::named("alt_line_bg.png"), ui::StateHighlighted);
        rows_->addSubview(background);
        rows_->sendSubviewToBack(background);
    }
    showFavouritePicture();
    refreshScr();
}

std::string HallWlanDetailViewController::favouritePicture() const {
    return isStored_ ? "cancelfavarite.png" : "addfavarite.png";
}

void HallWlanDetailViewController::showFavouritePicture() {
    if (!rightBt_) return;
    // The same picture is set for the pressed state, so a touch does not change it.
    const auto picture = ui::Image::namedOrPlaceholder(favouritePicture(), {50, 34});
    rightBt_->setImage(picture);
    rightBt_->setImage(picture, ui::StateHighlighted);
}

void HallWlanDetailViewController::FavaratePressed() {
    // Without complete data nothing can be stored, so the button keeps its state.
    if (bSuccess_ != 1) return;
    // The flag is flipped first, so the branches below act on the new state.
    isStored_ = !isStored_;
    core::Array list = storedList(favouritesKey());
    if (isStored_) {
        // The whole dictionary is appended, which keeps the list oldest first and lets requstData
        // show a saved hall later without a request.
        list.push_back(core::Value(myDic_value_));
        CommonClass::presentAlert("收藏成功");
    } else {
        auto first = std::find_if(list.begin(), list.end(), [&](const core::Value& e) {
            return hallDetailTextOf(e["Name"]) == prouctName_;
        });
        if (first != list.end()) {
            // std::remove takes its value by reference and moves elements as it goes, so it needs
            // a copy to compare with. It drops every entry equal to the first one with this name.
            const core::Value removed = *first;
            list.erase(std::remove(list.begin(), list.end(), removed), list.end());
        }
        CommonClass::presentAlert("已取消收藏");
    }
    // The list must be stored before loadMyFavarate runs, which reads it back from the common
    // dictionary.
    CommonClass::setKeyWords(core::Value(list), favouritesKey());
    showFavouritePicture();
    if (auto page = opener_.lock()) page->loadMyFavarate();
}

// addPoint prepares the opening page's map tab while this page still covers it; backView then
// uncovers it. The page also closes when addPoint finds no latitude and shows its alert.
void HallWlanDetailViewController::openMap() {
    if (auto page = opener_.lock()) page->addPoint(myDic_value_);
    backView();
}

// keep holds the page to the end of the method, even if leaving the parent drops references to it.
// The last step, back(), shows the content that openDetail had hidden.
void HallWlanDetailViewController::backView() {
    // The page's disappearing steps run whichever way it is left (the back button, the
    // address row).
    auto keep = shared_from_this();
    // A page already off the screen skips the transition and the disappearing steps, so a second
    // call does not repeat them.
    if (isViewLoaded() && view()->superview()) {
        ui::Transition fade;
        fade.type = ui::Transition::kFade;
        fade.subtype = ui::Transition::kFromLeft;
        fade.duration = 0.4;
        fade.key = "animation";
        view()->superview()->addTransition(std::move(fade));
        beginAppearance(false, false);
        view()->removeFromSuperview();
        endAppearance(false);
    }
    removeFromParentViewController();
    if (auto page = opener_.lock()) page->back();
}

// The names need not equal the field names: productId has no underscore, the two codes have one.
// Other names are left to the base class.
core::Value HallWlanDetailViewController::valueForKey(std::string_view key) const {
    if (key == "provinceCode_") return provinceCode_;
    if (key == "cityCode_") return cityCode_;
    if (key == "productId") return productId_;
    return OverTimeViewController::valueForKey(key);
}

}  // namespace places
