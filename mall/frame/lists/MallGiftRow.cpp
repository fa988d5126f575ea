/*
 * Builds a gift's table row from its JSON record and carries out the fetch of a picture the user
 * asks for. Views are found again by tag: the cell carries row + 4000 and the fetch button row +
 * 30000, so a button's tag is enough to get back to the record and its cell. The caller owns the
 * map of fetched rows; fetchMallGiftPicture writes it and buildMallGiftRow reads it, so a rebuilt
 * row does not offer the button again.
 */
#include "mall/frame/lists/MallGiftRow.h"

#include "mall/frame/protocol/MallServerProtocol.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextMetrics.h"

#include <cstdlib>

namespace mall::frame {

namespace {

// Ties a price member of the record to its caption and colour, with one tag for the price label
// and one for the struck-through points value.
struct Brand {
    const char* key;
    const char* caption;
    ui::Color colour;
    int priceTag, struckTag;
};

// The order is the order on screen, and the colour of entry 0 is also used for the single price
// line. Tag 5 appears both here and as kGiftRowSinglePriceTag; the two cannot meet in one row,
// because addPrices returns before it builds the strip.
const Brand kBrandPrices[] = {
    {"hCurValue", "恒星通积分:", ui::Color::rgb255(37, 96, 156), 3, 4},
    {"rCurValue", "律动空间R值:", ui::Color::rgb255(234, 117, 3), 5, 6},
    {"qCurValue", "四方行积分:", ui::Color::rgb255(8, 145, 63), 7, 8},
};

// The integer value of a price text, as the row shows it (leading digits; anything else 0).
long long integerValue(const std::string& text) {
    // Parsing stops at the first character that is not part of the number: "120.5" gives 120, and
    // an empty text gives 0, which addPrices takes as no price for that brand.
    return std::strtoll(text.c_str(), nullptr, 10);
}

std::shared_ptr<ui::Label> label(const std::string& text, double size, ui::Color colour,
                                 const ui::Rect& frame, int tag = 0) {
    auto l = ui::makeLabel(ui::Look()
                               .text(text)
                               .font(ui::Font::systemFont(size))
                               .textColor(colour)
                               .backgroundColor(ui::Color::clear()),
                           frame);
    // Tag 0 means the label is not looked up later and stays untagged.
    if (tag) l->setTag(tag);
    return l;
}

// The price lines: one blue line when every price equals the points value, else the strip.
void addPrices(ui::View& content, const nlohmann::json& record, const MallGiftRowStyle& style) {
    const std::string value = mallGiftText(record, "wareIntegralValue");
    const ui::Color blue = kBrandPrices[0].colour;
    if (value == mallGiftText(record, "rCurValue") && value == mallGiftText(record, "qCurValue") &&
        value == mallGiftText(record, "hCurValue")) {
        // The value starts where the caption ends: 150 + 100 = 250 on the ranking, 150 + 80 = 230
        // on the gift list.
        content.addSubview(
            label("积分/R值:", 16, blue,
                  style.ranking ? ui::Rect(150, 65, 100, 25) : ui::Rect(150, 65, 80, 25)));
        content.addSubview(
            label(std::to_string(integerValue(value)), 16, blue,
                  style.ranking ? ui::Rect(250, 65, 180, 25) : ui::Rect(230, 65, 180, 25),
                  kGiftRowSinglePriceTag));
        return;
    }
    auto strip =
        ui::makeView(ui::Look().backgroundColor(ui::Color::clear()), ui::Rect(150, 65, 600, 25));
    content.addSubview(strip);
    double x = 0;
    for (const Brand& brand : kBrandPrices) {
        const std::string price = mallGiftText(record, brand.key);
        // A skipped brand does not move x, so the next one takes its place and no gap is left.
        if (integerValue(price) == 0) continue;
        // The prepaid brand goes to a second line once both others are shown.
        const bool secondLine = x >= 400;
        // With all three brands shown, x runs 0, 200, 400, and the third goes to the second line.
        // That line lies below the 25-point strip, so it is placed in the content view, with the
        // strip's own left edge of 150 added and its top at 65 + 20 = 85.
        ui::View& into = secondLine ? content : *strip;
        const double left = secondLine ? 150 : x, top = secondLine ? 85 : 0;
        into.addSubview(label(brand.caption, 16, brand.colour, ui::Rect(left, top, 100, 20)));
        auto priceLabel = label(std::to_string(integerValue(price)), 16, brand.colour,
                                ui::Rect(left + 150, top, 80, 20), brand.priceTag);
        // A differing price is drawn in red at left + 150, leaving left + 100 for the struck
        // points value. When they are equal there is nothing to strike, and the price moves up to
        // left + 100.
        if (price != value) {
            priceLabel->setTextColor(ui::Color::red());
            const std::string struck = std::to_string(integerValue(value));
            into.addSubview(label(struck, 16, brand.colour, ui::Rect(left + 100, top, 80, 20),
                                  brand.struckTag));
            // The line is as wide as the digits, not the 80-point label, and lies at half of the
            // label's height of 20.
            const double width =
                ui::TextMetrics::current().measure(struck, ui::Font::systemFont(16), 300).width;
            into.addSubview(ui::makeView(ui::Look().backgroundColor(brand.colour),
                                         ui::Rect(left + 100, top + 10, width, 1)));
        } else {
            priceLabel->setFrame(ui::Rect(left + 100, top, 80, 20));
        }
        into.addSubview(priceLabel);
        x += 200;
    }
}

}  // namespace

std::string mallGiftText(const nlohmann::json& record, const char* key) {
    return mallMemberText(record, key);
}

std::string mallGiftPictureURL(const nlohmann::json& record) {
    return mallPictureURL("ware", mallGiftText(record, "mainPicFile"), "_110");
}

// A record that is not an object gives an empty dictionary, and members that are null, arrays or
// objects are left out. A "wareId" that mallIsId does not accept is handled like the other
// members, as text.
core::Value mallGiftRecordValue(const nlohmann::json& record) {
    core::Value out = core::Value::dictionary();
    if (!record.is_object()) return out;
    for (auto it = record.begin(); it != record.end(); ++it) {
        // The id goes back to the server as it came; the other members are read as texts.
        if (it.key() == "wareId" && mallIsId(*it))
            out[it.key()] = mallIdValue(*it);
        else if (it->is_string() || it->is_number() || it->is_boolean())
            out[it.key()] = core::Value(mallText(*it));
    }
    return out;
}

// Picks one of three picture states: a normal load when pictures are on, the cached picture or
// placeholder when the user already fetched this row, else the fetch button. A row outside the
// gifts keeps its empty labels and still gets its tag.
std::shared_ptr<ui::TableViewCell> buildMallGiftRow(
    int row, const std::vector<nlohmann::json>& gifts, const MallFetchedPictures& fetched,
    bool displayPicture, const MallGiftRowStyle& style, std::function<void()> fetch) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
    auto& content = *cell->contentView();
    auto picture = ui::makeImageView(ui::Look(), ui::Rect(30, 10, 100, 100));
    picture->setTag(kGiftRowPictureTag);
    content.addSubview(picture);
    auto name =
        label("", 16, ui::Color(0.2, 0.2, 0.2), ui::Rect(150, 10, 600, 30), kGiftRowNameTag);
    content.addSubview(name);
    auto description =
        label("", 14, ui::Color(0.4, 0.4, 0.4), ui::Rect(150, 40, 600, 20), kGiftRowDescriptionTag);
    content.addSubview(description);
    if (row >= 0 && row < int(gifts.size())) {
        const nlohmann::json& record = gifts[size_t(row)];
        const std::string url = mallGiftPictureURL(record);
        if (displayPicture) {
            ui::RemoteImage::setImage(picture, url, ui::Image::named(kGiftNoImage));
        } else if (fetched.count(std::to_string(row + kGiftRowTagBase))) {
            ui::RemoteImage::setCachedImage(picture, url, ui::Image::named(kGiftNoImage));
        } else {
            // The button that downloads the picture, until the cache is found to hold it: the
            // cached picture is read off the main thread and takes the button away when it is
            // there.
            auto button =
                ui::makeButton(ui::Look().background(ui::Picture::plain(kGiftNoImageButton)),
                               ui::Rect(30, 10, 100, 100));
            // Row 7 gets button tag 30007 and cell tag 4007; fetchMallGiftPicture subtracts 30000
            // to find the row again.
            button->setTag(row + kGiftRowFetchTagBase);
            if (fetch) button->addTarget(ui::TouchUpInside, std::move(fetch));
            content.addSubview(button);
            // No placeholder is passed, since the button covers the same rectangle with a picture
            // of its own.
            ui::RemoteImage::setCachedImage(picture, url, nullptr,
                                            ui::RemoteImage::removingOnPicture(button));
        }
        name->setText(mallGiftText(record, "wareName"));
        addPrices(content, record, style);
        const std::string charge = mallGiftText(record, "integralValue");
        // The delivery hint needs a charge to show: an absent member reads as empty, and "0" means
        // nothing is charged.
        if (!style.ranking && !charge.empty() && charge != "0") {
            content.addSubview(label("配送至" + mallGiftText(record, "provinceName") + ":", 14,
                                     ui::Color(0.4, 0.4, 0.4), ui::Rect(600, 10, 80, 20)));
            content.addSubview(label(charge, 14, ui::Color::red(), ui::Rect(680, 10, 100, 20)));
        }
        description->setText(mallGiftText(record, "funcDesc"));
        // Odd rows are white and even rows clear, which stripes the list.
        cell->setBackgroundView(ui::makeView(
            ui::Look().backgroundColor(row % 2 ? ui::Color::white() : ui::Color::clear()),
            ui::Rect(0, 0, 742, kGiftRowHeight)));
    }
    cell->setTag(row + kGiftRowTagBase);
    return cell;
}

void fetchMallGiftPicture(ui::View& screen, int buttonTag, const std::vector<nlohmann::json>& gifts,
                          MallFetchedPictures& fetched, const char* placeholder) {
    const int row = buttonTag - kGiftRowFetchTagBase;
    // The list may have become shorter since the button was made, so the row is checked before the
    // record is read.
    if (row < 0 || row >= int(gifts.size())) return;
    if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(
            screen.viewWithTag(row + kGiftRowTagBase))) {
        // The picture is looked up inside the cell, because its tag 1 is the same in every row.
        if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(
                cell->contentView()->viewWithTag(kGiftRowPictureTag))) {
            ui::RemoteImage::setImage(picture, mallGiftPictureURL(gifts[size_t(row)]),
                                      ui::Image::named(placeholder));
        }
    }
    // Recorded even when the cell was not found on screen, under the key that buildMallGiftRow
    // looks up: row 7 is stored as "4007".
    fetched[std::to_string(row + kGiftRowTagBase)] = "1";
    if (auto button = screen.viewWithTag(buttonTag)) button->setHidden(true);
}

}  // namespace mall::frame
