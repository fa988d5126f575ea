/*
 * Lays out a bill row once, in the constructor, and refills it for each record. The reuse
 * identifier decides which members exist; those of the other style stay null, and a fill does
 * nothing without its left lines. The layout height is fixed at construction, so a row suits only
 * records of that height. A fill resets all eight lines, then chooses the fields by record type
 * and writes them in one place. A new type needs its two lists of texts here and a height in
 * NoticeDetailViewController::cellHeightForType.
 */
#include "queries/itemised/NoticeCell.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"

#include <vector>

namespace queries {

namespace {

ui::Color noticeGrey(double w) {
    return ui::Color::white(w, 1);
}
// The amount line of every record type.
const ui::Color kAmountGreen{0.45, 0.65, 0.11, 1};
// The row's pictures lie on a clear background.
const ui::Look kClearPicture = ui::Look().backgroundColor(ui::Color::clear());

// Replaces each "%@" of `format` with the next of `values`.
std::string format(std::string_view format, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    // Inserted values are not scanned for further marks. A lone % is kept, and a mark with no
    // value left vanishes: "%@-%@" gives "A-B" for A and B, but "A-" for A alone.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            if (next != values.end()) out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Right-hand line k has the same top as left line k (k = 2 gives y 50) and ends at x 450.
ui::Rect nightFrame(int k) {
    return {250, 10 + 20.0 * k, 200, 20};
}

}  // namespace

NoticeCell::NoticeCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                       int cellHeight)
    : ui::TableViewCell(style, reuseIdentifier) {
    const double h = cellHeight;
    const auto& content = contentView();
    if (reuseIdentifier == kTypeListIdentifier) {
        // The background is added first so that it lies behind the rest, and stops one point short
        // of the row's foot, where the line picture goes.
        backgimage = ui::makeImageView(kClearPicture, {0, 0, 480, h - 1});
        label = std::make_shared<ui::Label>(ui::Rect{10, 10, 400, 35});
        label->setBackgroundColor(ui::Color::clear());
        label->setTextColor(noticeGrey(0.2));
        label->setFont(ui::Font::withName("arial", 18));
        nightimage = ui::makeImageView(kClearPicture, {442, 20, 15, 15});
        downimage = ui::makeImageView(kClearPicture, {0, h - 1, 480, 1});
        content->addSubview(backgimage);
        content->addSubview(label);
        content->addSubview(nightimage);
        content->addSubview(downimage);
    } else if (reuseIdentifier == kRecordIdentifier) {
        backgdetailimage = ui::makeImageView(kClearPicture, {0, 0, 480, h - 1});
        content->addSubview(backgdetailimage);
        // Lines are 20 points high from y 10, so two end at 50, three at 70 and four at 90.
        for (int k = 0; k < 4; ++k) {
            auto l = std::make_shared<shell::HBCoreLabel>(ui::Rect{10, 10 + 20.0 * k, 220, 20});
            l->setBackgroundColor(ui::Color::clear());
            l->setNumberOfLines(0);
            l->set_titlecolor(noticeGrey(k == 0 ? 0.2 : 0.6));
            left[k] = l;
            content->addSubview(l);
        }
        for (int k = 0; k < 4; ++k) {
            auto l = std::make_shared<ui::Label>(nightFrame(k));
            l->setTextAlignment(ui::TextAlignment::Right);
            l->setTextColor(noticeGrey(0.6));
            l->setFont(ui::Font::withName("arial", 14));
            l->setNumberOfLines(0);
            l->setBackgroundColor(ui::Color::clear());
            night[k] = l;
            content->addSubview(l);
        }
        imagedown = ui::makeImageView(kClearPicture, {0, h - 1, 480, 1});
        content->addSubview(imagedown);
    }
}

// Keeps the markup beside the label for leftMarkup to return. The label must exist, so this is
// only for record-style cells.
void NoticeCell::setLeft(int k, const std::string& markup) {
    leftMarkup_[k] = markup;
    left[k]->setAttributedText(markup);
}

void NoticeCell::showRecord(const std::string& type, const core::Value& record) {
    if (!left[0]) return;
    auto f = [&record](const char* key) { return record[key].toString(); };
    // A reused row starts from the built state: no texts, grey right lines in their places.
    for (int k = 0; k < 4; ++k) {
        setLeft(k, "");
        night[k]->setText("");
        night[k]->setTextColor(noticeGrey(0.6));
        night[k]->setFrame(nightFrame(k));
    }
    // Up to four texts a side, one per label from the top. The amount must come last in n, since
    // the last entry gets the amount colour.
    std::vector<std::string> l, n;
    if (type == "01") {
        l = {f("Period"), f("Name")};
        n = {format("扣费时间%@", {f("Time")}), format("￥%@", {f("Fee")})};
    } else if (type == "02") {
        l = {format("[电话图标] %@  %@", {f("COMMode"), f("Phone")}),
             format("[地图指针] %@  %@", {f("Place"), f("TypeName")}),
             format("[钟表图标] %@", {f("COMTime")})};
        n = {f("StartTime"), f("Favour"), format("￥%@", {f("Consume")})};
        // This line is widened from 200 to 300 points, still ending at x 450. The reset loop
        // restores the normal frame on the next fill.
        night[1]->setFrame({150, 30, 300, 20});
    } else if (type == "03") {
        const std::string direction = dataflow::CommonClass::getBossString(16, f("COMMode"));
        l = {format("[信息图标] %@  %@", {direction, f("Phone")}),
             format("[地图指针] %@  %@", {f("Place"), f("Name")}), format("     %@", {f("Meal")})};
        n = {f("StartTime"), f("TypeName"), format("￥%@", {f("Consume")})};
    } else if (type == "04") {
        l = {format("[wifi图标] %@  [地图指针]%@", {f("NetMode"), f("Place")}),
             format("[钟表图标] %@", {f("TotalTime")}), format("          %@", {f("TotalFlow")})};
        n = {f("StartTime"), f("Meal"), format("￥%@", {f("Consume")})};
    } else if (type == "05") {
        l = {f("UseMode"), f("BusinessName")};
        n = {f("StartTime"), f("ServerPort"), format("￥%@", {f("FEE")})};
    } else if (type == "06") {
        l = {f("UseMode"), f("BusinessName"), f("ServerSP"), f("FeeType")};
        n = {f("StartTime"), f("ServerPort"), f("SID"), format("￥%@", {f("FEE")})};
    } else if (type == "07") {
        l = {f("StartTime"), f("FeeType")};
        n = {f("BusinessName"), format("￥%@", {f("FEE")})};
    } else {
        // An unknown type leaves the row blank, as cleared above. Returning here also means n is
        // never empty where n.size() - 1 is used.
        return;
    }
    for (std::size_t k = 0; k < l.size(); ++k) setLeft(static_cast<int>(k), l[k]);
    for (std::size_t k = 0; k < n.size(); ++k) night[k]->setText(n[k]);
    // The last right-hand line is the amount.
    night[n.size() - 1]->setTextColor(kAmountGreen);
}

}  // namespace queries
