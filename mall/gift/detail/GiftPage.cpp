// The gift page below the pictures: the information column (name, gift number, the price of
// each brand, the user's points, rating, stock block, exchange block), the bar's share and
// favourite buttons, the dotted rule, the notes block and the description, and the page's
// size once the description has loaded. Frames are fixed by the page's design; the blocks of
// the column stand at fixed places and the blocks below it stack on the column's height.
// Thread rule: main thread only.
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "mall/frame/protocol/MallServerProtocol.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Look.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace mall::gift {

namespace {

using Json = nlohmann::json;

const ui::Color kGrey102 = ui::Color::rgb255(102, 102, 102);
const ui::Color kGrey153 = ui::Color::rgb255(153, 153, 153);

// A value read as a number: a finite JSON number or a numeric text; nothing otherwise.
std::optional<double> pageNumber(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return std::nullopt;
    const Json& v = record[key];
    // The whole text must be the number.
    if (v.is_string() && !core::numbers::wholeDouble(v.get_ref<const std::string&>()))
        return std::nullopt;
    return frame::mallNumber(v);
}

long long pageInteger(const Json& record, const char* key) {
    if (!pageNumber(record, key)) return 0;
    return frame::mallInteger(record[key]).value_or(0);
}

// A number as the page shows it: plain digits, rounded; "" when there is no number, or none
// that whole digits can hold.
std::string plainDigits(const Json& record, const char* key) {
    const auto n = pageNumber(record, key);
    if (!n || std::fabs(*n) >= 9.0e18) return std::string();
    return std::to_string(std::llround(*n));
}

std::string pageText(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return {};
    const Json& v = record[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

// A text member as the page's labels show it: cut, as their layout cuts it, to the characters
// a label lays out. The member itself stays whole in the record; only the bounded prefix is
// read and copied, so a name of megabytes costs the page no more than one within the bound.
std::string shownText(const Json& record, const char* key) {
    if (!record.is_object()) return {};
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return pageText(record, key);
    std::string storage;
    const std::string& whole = it->get_ref<const std::string&>();
    const std::string& shown = ui::TextMetrics::current().bounded(whole, storage);
    return &shown == &storage ? std::move(storage) : whole;
}

std::shared_ptr<ui::Label> pageLabel(const std::string& text, const ui::Font& font,
                                     const ui::Color& colour, const ui::Rect& frame, int tag = 0) {
    auto look = ui::Look().text(text).font(font).textColor(colour).backgroundColor(
        ui::Color::clear());
    if (tag) look = look.tag(tag);
    return ui::makeLabel(look, frame);
}

// A label of wrapping text at (x, y), sized to the text measured within `width` by 2000.
std::shared_ptr<ui::Label> wrappedLabel(const std::string& text, const ui::Font& font,
                                        double x, double y, double width) {
    const ui::Size size = ui::TextMetrics::current().measure(text, font, width);
    auto label = pageLabel(text, font, kGrey153,
                           ui::Rect(x, y, std::min(size.width, width), std::min(size.height, 2000.0)));
    label->setNumberOfLines(0);
    return label;
}

struct PriceRow {
    const char* key;
    const char* caption;
    ui::Color colour;
    double y;
    int priceTag, struckTag;
    double strikeY;
};

const PriceRow kPriceRows[] = {
    {"hCurValue", "恒星通积分    :", ui::Color::rgb255(37, 96, 156), 5, 3, 4, 17},
    {"rCurValue", "律动空间R值 :", ui::Color::rgb255(234, 117, 3), 30, 5, 6, 42},
    {"qCurValue", "四方行积分    :", ui::Color::rgb255(8, 145, 63), 55, 7, 8, 67},
};

}  // namespace

// The star of place k (0 to 4) for an average rating.
static const char* starFor(double score, int k) {
    score = std::clamp(score, 0.0, 5.0);  // the server's number, whatever its size
    const int n = static_cast<int>(score);
    const double f = score - n;
    if (k < n) return "rozavu_HD_grade_full.png";
    if (k == n && f >= 0.5 && f < 1) return "rozavu_HD_grade_half.png";
    return "rozavu_HD_grade_empty.png";
}

void ROZavuHDGiftDetialVC::buildInfoColumn() {
    const Json& gift = (*giftDetail_);
    const auto& column = giftInfoView_;

    column->addSubview(pageLabel(shownText(gift, "wareName"), ui::Font::boldSystemFont(16),
                                 ui::Color::black(), ui::Rect(0, 0, 377, 30), kNameTag));
    column->addSubview(pageLabel("礼 品 编 号   :", ui::Font::systemFont(14), kGrey102,
                                 ui::Rect(0, 30, 120, 25)));
    column->addSubview(pageLabel(shownText(gift, "wareCode"), ui::Font::systemFont(14), kGrey102,
                                 ui::Rect(100, 30, 160, 25), kCodeTag));

    // Prices: a row per brand offered, at its fixed place; the general price struck through
    // beside a brand price that differs from it.
    auto prices = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()),
                               ui::Rect(0, 55, 310, 75));
    const auto general = pageNumber(gift, "wareIntegralValue").value_or(0);
    for (const auto& row : kPriceRows) {
        if (pageInteger(gift, row.key) == 0) continue;
        const double price = pageNumber(gift, row.key).value_or(0);
        prices->addSubview(pageLabel(row.caption, ui::Font::systemFont(13), row.colour,
                                     ui::Rect(0, row.y, 120, 25)));
        const bool same = price == general;
        prices->addSubview(pageLabel(plainDigits(gift, row.key), ui::Font::boldSystemFont(15),
                                     row.colour, ui::Rect(same ? 100 : 180, row.y, 80, 25),
                                     row.priceTag));
        if (same) continue;
        const std::string struck = plainDigits(gift, "wareIntegralValue");
        prices->addSubview(pageLabel(struck, ui::Font::systemFont(13), row.colour,
                                     ui::Rect(100, row.y, 80, 25), row.struckTag));
        const double w = std::min(
            300.0, ui::TextMetrics::current().measure(struck, ui::Font::systemFont(14), 300).width);
        prices->addSubview(ui::makeView(ui::Look().backgroundColor(row.colour),
                                        ui::Rect(100, row.strikeY, w, 1)));
    }
    column->addSubview(prices);

    // The user's points, for a user the mall server has confirmed.
    const bool confirmed = userAuthentication_->getIsAuthenticate();
    double pointsHeight = 0;
    if (confirmed) {
        pointsHeight = 25;
        column->addSubview(pageLabel("可兑换积分/R值  :", ui::Font::systemFont(13),
                                     ui::Color::darkGray(), ui::Rect(0, 135, 120, 25)));
        column->addSubview(pageLabel(userAuthentication_->getUserValue(), ui::Font::systemFont(15),
                                     ui::Color::darkGray(), ui::Rect(135, 135, 100, 25),
                                     kPointsTag));
    }

    // The bar's buttons of this build replace those of an earlier one.
    if (shareButton_) shareButton_->removeFromSuperview();
    if (collectButton_) collectButton_->removeFromSuperview();
    shareButton_ = part("shareButton",
                        ui::makeButton(ui::Look()
                                           .image(ui::Picture::plain("rozavuHD_giftDetail_share.png"))
                                           .backgroundColor(ui::Color::clear())
                                           .tag(kShareButtonTag)));
    shareButton_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftDetialVC::share));
    bar()->addSubview(shareButton_);
    collectButton_ = part(
        "collectButton", ui::makeButton(ui::Look()
                                            .image(ui::Picture::plain("rozavuHD_giftDetail_collect.png"))
                                            .backgroundColor(ui::Color::clear())
                                            .tag(kCollectButtonTag)
                                            .hidden(true)));
    collectButton_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftDetialVC::toCollect));
    bar()->addSubview(collectButton_);

    // Rating: five stars for the average and the number of raters.
    const double ratingY = 55 + 75 + 5 + pointsHeight;
    auto rating =
        ui::makeView(ui::Look().backgroundColor(ui::Color::clear()), ui::Rect(0, ratingY, 310, 30));
    rating->addSubview(pageLabel("评分:", ui::Font::systemFont(13), ui::Color::black(),
                                 ui::Rect(0, 6, 30, 20)));
    const double score = pageNumber(gift, "avgScore").value_or(0);
    for (int k = 0; k < 5; ++k)
        rating->addSubview(ui::makeImageView(ui::Look().image(ui::Picture::plain(starFor(score, k))),
                                             ui::Rect(40 + 20 * k, 5, 20, 19)));
    rating->addSubview(pageLabel("(" + plainDigits(gift, "persons") + "位用户参与评分）",
                                 ui::Font::systemFont(12), kGrey153, ui::Rect(150, 6, 150, 20)));
    column->addSubview(rating);

    // Stock block: the delivery region, the gift's stock there and the delivery fee.
    stockStateLabel_ = pageLabel("", ui::Font::systemFont(13), ui::Color::black(),
                                 ui::Rect(232, 8, 80, 20), kStockStateTag);
    stockCityButton_ = ui::makeButton(ui::Look()
                                          .title(regionTitle())
                                          .font(ui::Font::systemFont(14))
                                          .textColor(ui::Color::black())
                                          .titleInsets(ui::EdgeInsets{5, 0, 5, 30})
                                          .backgroundColor(ui::Color::clear())
                                          .tag(kStockCityButtonTag),
                                      ui::Rect(60, 3, 162, 30));
    stockCityButton_->addTarget(ui::TouchUpInside,
                                bindWeak(&ROZavuHDGiftDetialVC::showCityTableSelect));
    if (pageInteger(gift, "wareStorageType") != 3) {
        auto stock = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()),
                                  ui::Rect(0, ratingY + 30, 310, 65));
        stock->addSubview(pageLabel("库存:送至", ui::Font::systemFont(13), ui::Color::black(),
                                    ui::Rect(0, 8, 60, 20)));
        stock->addSubview(ui::makeImageView(
            ui::Look().image(ui::Picture::plain("rozavuHD_spinner_yj3.png")), ui::Rect(60, 3, 162, 30)));
        stock->addSubview(stockCityButton_);
        for (const auto& entry : stockCity_)
            if (pageText(entry, "stockCity") == provinceString_)
                stockStateLabel_->setText(pageText(entry, "stockStatus"));
        stock->addSubview(stockStateLabel_);
        stock->addSubview(pageLabel("参考配送积分:", ui::Font::systemFont(13), ui::Color::black(),
                                    ui::Rect(0, 40, 90, 20)));
        stock->addSubview(pageLabel(
            plainDigits(gift.value("deliverFeeIntegralDTO", Json::object()), "integralValue"),
            ui::Font::systemFont(13), ui::Color::black(), ui::Rect(95, 40, 50, 20), kFeeTag));
        column->addSubview(stock);
    }
}

void ROZavuHDGiftDetialVC::buildExchangeBlock() {
    const Json& gift = (*giftDetail_);
    // The block starts under the column's first height, whatever stands above it.
    exchangeButtonView_ = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()),
                                       ui::Rect(0, giftInfoView_->frame().size.height + 5, 0, 0));
    std::string text;
    const long long status = pageInteger(gift, "wareStatus");
    const Json direct = gift.value("isDirectExchangeWare", Json::object());
    if (status == 0 || status == 2) {
        text = status == 0 ? "此礼品未上线，暂时无法兑换" : "此礼品已下线，暂时无法兑换";
    } else if (pageText(gift, "isClientChannel") != "1") {
        text = "此礼品暂不支持客户端兑换";
        collectButton_->setHidden(false);
        shareButton_->setHidden(true);
    } else if (pageText(direct, "isSuccess") == "1") {
        auto exchange = ui::makeButton(
            ui::Look()
                .title("立即兑换")
                .background(ui::Picture::stretched("rozavuHD_button_p9.png", 5, 5))
                .pressedBackground(ui::Picture::stretched("rozavuHD_button_pressed_p9.png", 5, 5)),
            ui::Rect(0, 0, 310, 44));
        exchange->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftDetialVC::toOrderConfirm));
        exchangeButtonView_->addSubview(exchange);
        exchangeButtonView_->setFrame(ui::Rect(0, exchangeButtonView_->frame().origin.y, 310, 44));
        collectButton_->setHidden(false);
    } else {
        text = direct.is_object() && direct.contains("retInfo") ? shownText(direct, "retInfo")
                                                                 : "此礼品暂不支持客户端兑换";
        collectButton_->setHidden(false);
    }
    if (exchangeButtonView_->subviews().empty()) {
        auto label = wrappedLabel(text, ui::Font::boldSystemFont(15), 5, 5, 300);
        exchangeButtonView_->addSubview(label);
        exchangeButtonView_->setFrame(ui::Rect(0, exchangeButtonView_->frame().origin.y,
                                               label->frame().size.width,
                                               label->frame().size.height + 10));
    }
    giftInfoView_->addSubview(exchangeButtonView_);
    const auto& f = giftInfoView_->frame();
    giftInfoView_->setFrame(
        ui::Rect(f.origin.x, f.origin.y, 362, 250 + exchangeButtonView_->frame().size.height + 5));
}

void ROZavuHDGiftDetialVC::buildNotesAndDescription() {
    const Json& gift = (*giftDetail_);
    const double width = pageSize_.width;
    const double column = giftInfoView_->frame().size.height;

    auto rule = ui::makeView(ui::Look(), ui::Rect(0, column + 30, width, 2));
    rule->setBackgroundColor(ui::Color::pattern(ui::Image::named("rozavu_HD_dotLine.png")));
    scrollView_->addSubview(rule);

    // Notes: the important notice and the SMS-exchange hint, each when the gift has one.
    additionInfoView_ = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()),
                                     ui::Rect(0, column + 2 + 40, 0, 0));
    const std::string important = shownText(gift, "importantDesc");
    if (!important.empty()) {
        auto label = wrappedLabel("重要提示:" + important, ui::Font::boldSystemFont(13), 10, 0,
                                  width - 20);
        additionInfoView_->addSubview(label);
        additionInfoView_->setFrame(ui::Rect(0, column + 42, width, label->frame().size.height));
    }
    if (pageInteger(gift, "viewSMSExchange") != 0) {
        const std::string code = pageText(gift, "wareCode");
        std::string hint = "短信兑换:编辑短信内容 发送短信兑换码DH" + code;
        if (gift.contains("mobileExchangeCode") && !gift["mobileExchangeCode"].is_null()) {
            const std::string second = pageText(gift, "mobileExchangeCode");
            if (second != code) hint += "或" + second;
        }
        hint += "到 19906655，可短信兑换此礼品(发送及接收短信免费)";
        const double top = additionInfoView_->frame().size.height;
        auto label = wrappedLabel(hint, ui::Font::boldSystemFont(13), 10, top + 5, width - 20);
        additionInfoView_->addSubview(label);
        additionInfoView_->setFrame(
            ui::Rect(0, column + 42, width, top + label->frame().size.height + 5));
    }
    if (!additionInfoView_->subviews().empty()) scrollView_->addSubview(additionInfoView_);
    const double notes = additionInfoView_->frame().size.height;

    // The description runs none of its own scripts; the page measures it once it has loaded.
    giftDetailWebView_ = std::make_shared<ui::WebView>(
        ui::Rect(0, column + 2 + notes + 60, width, pageSize_.height - (column + 59 + 15)));
    giftDetailWebView_->setBackgroundColor(ui::Color::clear());
    giftDetailWebView_->setOpaque(false);
    giftDetailWebView_->setPageScriptsEnabled(false);
    giftDetailWebView_->setDelegate(weakSelf<ui::WebViewDelegate>().lock());
    const std::string base = "file://" + core::AppPaths::resources().string() + "/";
    giftDetailWebView_->loadHTMLString(pageText(gift, "htmlDesc"), base);
    scrollView_->addSubview(giftDetailWebView_);
    // Until the description reports its height the page scrolls over what stands above it.
    scrollView_->setContentSize(ui::Size(width, giftDetailWebView_->frame().maxY()));
}

void ROZavuHDGiftDetialVC::webViewDidFinishLoad(ui::WebView& web) {
    if (&web != giftDetailWebView_.get() || !scrollView_) return;
    // The description's own height, as the engine laid it out at the page's width.
    const ui::Rect f = web.frame();
    const double h = web.sizeThatFits(f.size).height;
    web.setFrame(ui::Rect(f.origin.x, f.origin.y, f.size.width, h + 10));
    web.setScrollEnabled(false);
    const double p = myImageView_ ? myImageView_->frame().size.height : 300;
    const double c = giftInfoView_ ? giftInfoView_->frame().size.height : 0;
    scrollView_->setContentSize(ui::Size(pageSize_.width, std::max(p, c) + h + 100));
}

void ROZavuHDGiftDetialVC::webViewPageSizeDidChange(ui::WebView& web) {
    webViewDidFinishLoad(web);
}

bool ROZavuHDGiftDetialVC::webViewShouldStartLoad(ui::WebView& web, const std::string& url,
                                                  ui::WebNavigationType type) {
    (void)web;
    auto startsWith = [&](const char* head) { return url.rfind(head, 0) == 0; };
    if (startsWith("http://") || startsWith("https://")) return true;
    // The description itself (loaded as text) and nothing else of the device's files.
    if (url.find("/../") != std::string::npos) return false;
    return type == ui::WebNavigationType::Other &&
           (url.empty() || startsWith("about:") ||
            startsWith(("file://" + core::AppPaths::resources().string() + "/").c_str()));
}

}  // namespace mall::gift
