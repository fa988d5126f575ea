// The gift page's delivery region: the three-column chooser (province, city, county) from the
// short region file with its toolbar, and the delivery-fee request "yfcx" whose answer sets
// the fee, the region button's title and the stock state of the chosen province, and keeps the
// fee in the gift record that the order confirmation receives.
// Every row index is checked against its list before a name or code is read.
// Thread rule: main thread only.
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "mall/frame/protocol/MallServerProtocol.h"

#include "platform/ui/Look.h"

#include <cmath>

namespace mall::gift {

namespace {

// Gives a member as text whatever its JSON type, so a code sent as the number 11 compares equal to
// "11". The key is checked first because a const json object must not be indexed by a key it
// lacks; a missing key or a null gives an empty string.
std::string regionText(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const auto& v = j[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

int rowCount(const core::Array& list) {
    return static_cast<int>(list.size());
}

}  // namespace

// Puts a row that does not fit its list back to 0: row 5 among three cities becomes 0, not 2. The
// order matters, since the cities depend on row1 and the counties on row1 and row2. An empty list
// gives 0 too, so 0 does not promise an entry.
void ROZavuHDGiftDetialVC::clampRows() {
    if (rows_.row1 < 0 || rows_.row1 >= rowCount(areaTree_.provinces())) rows_.row1 = 0;
    if (rows_.row2 < 0 || rows_.row2 >= rowCount(areaTree_.cities(rows_.row1))) rows_.row2 = 0;
    if (rows_.row3 < 0 || rows_.row3 >= rowCount(areaTree_.counties(rows_.row1, rows_.row2)))
        rows_.row3 = 0;
}

// Gift code "11" passes the second test, so the province is fixed; with gift "00" and a user of
// "11" both tests fail and the choice is open. numberOfRows, titleForRow and didSelectRow all ask
// this and have to agree.
bool ROZavuHDGiftDetialVC::provinceFixed() const {
    const std::string gift = regionText((*giftDetail_), "provinceCode");
    // Only a gift open to every province lets the user choose one.
    return userAuthentication_->getUserProvince() == gift || gift != "00";
}

// Takes the earlier toolbar and picker off the page first, so that a second call does not stack
// two sets. The wheels get their content from numberOfRows and titleForRow, hence the data source
// and delegate are set before the reload.
void ROZavuHDGiftDetialVC::makeStockPicker() {
    if (stockToolBar_) stockToolBar_->removeFromSuperview();
    if (stockPicker_) stockPicker_->removeFromSuperview();
    stockToolBar_ = part("stockToolBar",
                         ui::makeView(ui::Look().backgroundColor(ui::Color::black())));
    auto toolButton = [](const char* title, int tag) {
        return ui::makeButton(ui::Look()
                                  .title(title)
                                  .font(ui::Font::boldSystemFont(15))
                                  .textColor(ui::Color::white())
                                  .pressedTextColor(ui::Color::lightGray())
                                  .backgroundColor(ui::Color::rgb255(60, 60, 60))
                                  .tag(tag));
    };
    auto cancel = part("pickerCancel", toolButton("取消", kPickerCancelTag));
    cancel->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftDetialVC::locationPickerCancel));
    auto done = part("pickerDone", toolButton("确定", kPickerDoneTag));
    done->addTarget(ui::TouchUpInside,
                    bindWeak(&ROZavuHDGiftDetialVC::locationPickerCancelAndQueryFee));
    stockToolBar_->addSubview(cancel);
    stockToolBar_->addSubview(done);

    stockPicker_ = part("stockPicker", std::make_shared<ui::PickerView>());
    stockPicker_->setBackgroundColor(ui::Color::white());
    stockPicker_->setDataSource(weakSelf<ui::PickerViewDataSource>());
    stockPicker_->setDelegate(weakSelf<ui::PickerViewDelegate>());
    stockPicker_->setShowsSelectionIndicator(true);
    detailView()->addSubview(stockPicker_);
    detailView()->addSubview(stockToolBar_);
    stockPicker_->reloadAllComponents();
}

void ROZavuHDGiftDetialVC::showCityTableSelect() {
    if (!stockPicker_ || !stockToolBar_) return;
    stockToolBar_->setHidden(false);
    stockPicker_->setHidden(false);
    // In front of the page.
    detailView()->bringSubviewToFront(stockPicker_);
    detailView()->bringSubviewToFront(stockToolBar_);
}

void ROZavuHDGiftDetialVC::locationPickerCancel() {
    if (stockToolBar_) stockToolBar_->setHidden(true);
    if (stockPicker_) stockPicker_->setHidden(true);
}

int ROZavuHDGiftDetialVC::numberOfRows(ui::PickerView&, int component) {
    switch (component) {
        case 0:
            // Tested before provinceFixed(), which could otherwise announce one row with no
            // province behind it.
            if (areaTree_.empty()) return 0;
            return provinceFixed() ? 1 : rowCount(areaTree_.provinces());
        case 1:
            return rowCount(areaTree_.cities(rows_.row1));
        case 2:
            return rowCount(areaTree_.counties(rows_.row1, rows_.row2));
        default:
            return 0;
    }
}

std::string ROZavuHDGiftDetialVC::titleForRow(ui::PickerView&, int row, int component) {
    switch (component) {
        case 0:
            // A fixed province is row 0 of a one-row wheel, but its place in the tree is row1:
            // with row1 at 4, wheel row 0 shows the name of province 4.
            return areaTree_.provinceName(provinceFixed() ? rows_.row1 : row);
        case 1:
            return areaTree_.cityName(rows_.row1, row);
        case 2:
            return areaTree_.countyName(rows_.row1, rows_.row2, row);
        default:
            return {};
    }
}

void ROZavuHDGiftDetialVC::didSelectRow(ui::PickerView& picker, int row, int component) {
    switch (component) {
        case 0:
            // A fixed province keeps its row; otherwise the picked one takes its cities along.
            if (!provinceFixed() && row >= 0 && row < rowCount(areaTree_.provinces()))
                rows_.row1 = row;
            // Both rows are set before the reloads, because numberOfRows and titleForRow read
            // rows_ to find their lists. The reloads come before selectRow, so that row 0 is a row
            // of the new list.
            rows_.row2 = 0;
            rows_.row3 = 0;
            picker.reloadComponent(1);
            picker.reloadComponent(2);
            picker.selectRow(0, 1, true);
            picker.selectRow(0, 2, true);
            break;
        case 1:
            rows_.row2 = row >= 0 && row < rowCount(areaTree_.cities(rows_.row1)) ? row : 0;
            rows_.row3 = 0;
            picker.reloadComponent(2);
            picker.selectRow(0, 2, true);
            break;
        case 2:
            rows_.row3 = row >= 0 && row < rowCount(areaTree_.counties(rows_.row1, rows_.row2))
                             ? row
                             : 0;
            break;
        default:
            break;
    }
}

void ROZavuHDGiftDetialVC::locationPickerCancelAndQueryFee() {
    locationPickerCancel();
    // Run before the lookups, so that all six read one valid set of rows. The names stay on the
    // page, where receiveDeliveryFee matches provinceString_; the codes go into the request, the
    // county's as "districtCode".
    clampRows();
    provinceString_ = areaTree_.provinceName(rows_.row1);
    provinceCode_ = areaTree_.provinceCode(rows_.row1);
    cityCode_ = areaTree_.cityCode(rows_.row1, rows_.row2);
    cityString_ = areaTree_.cityName(rows_.row1, rows_.row2);
    countryString_ = areaTree_.countyName(rows_.row1, rows_.row2, rows_.row3);
    countryCode_ = areaTree_.countyCode(rows_.row1, rows_.row2, rows_.row3);
    nlohmann::json keys{{"wareId", frame::mallIdMember(*giftDetail_, "wareId")},
                        {"provinceCode", provinceCode_},
                        {"cityCode", cityCode_},
                        {"districtCode", countryCode_}};
    send("yfcx", keys, true);
}

void ROZavuHDGiftDetialVC::receiveDeliveryFee(const nlohmann::json& retInfo) {
    std::string fee;
    if (retInfo.is_object() && retInfo.contains("integralValue")) {
        // The bound keeps llround inside a 64-bit integer, whose limit is about 9.22e18, and a NaN
        // fails it too. 120.5 is shown as "121", since halves round away from zero. Without a
        // usable number the fee stays empty and the label is cleared.
        const auto v = frame::mallNumber(retInfo["integralValue"]);
        if (v && std::fabs(*v) < 9.0e18) fee = std::to_string(std::llround(*v));
    }
    if (auto label = std::dynamic_pointer_cast<ui::Label>(detailView()->viewWithTag(kFeeTag)))
        label->setText(fee);
    if (stockCityButton_) stockCityButton_->setTitle(regionTitle());
    if (auto state =
            std::dynamic_pointer_cast<ui::Label>(detailView()->viewWithTag(kStockStateTag))) {
        // When no entry names the province the label keeps its text; when several do, the last one
        // wins.
        for (const auto& entry : stockCity_)
            if (regionText(entry, "stockCity") == provinceString_)
                state->setText(regionText(entry, "stockStatus"));
    }
    // The order confirmation receives the fee of the chosen region.
    auto& dto = (*giftDetail_)["deliverFeeIntegralDTO"];
    // The value is stored as it came, not rounded like the label's text. An answer without one
    // stores null, so the fee of an earlier region does not stay in the record.
    if (!dto.is_object()) dto = nlohmann::json::object();
    dto.erase("integralValue");
    dto["integralValue"] =
        retInfo.is_object() && retInfo.contains("integralValue") ? retInfo["integralValue"]
                                                                 : nlohmann::json();
}

}  // namespace mall::gift
