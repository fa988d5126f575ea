#include "standin/MallGiftDetailResponders.h"

#include "standin/MallService.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

Json readGifts(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json value = Json::parse(text.str(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return Json::array();
    return value.value("gifts", Json::array());
}

long long numberOf(const Json& j, const char* key) {
    const std::string t = mallText(j, key);
    try {
        return t.empty() ? 0 : std::stoll(t);
    } catch (...) {
        return 0;
    }
}

// The wareId the bean names, as text whatever its JSON kind.
std::string wareIdOf(const Json& bean) {
    return mallText(bean, "wareId");
}

}  // namespace

Json mallGiftDetailRecord(const Json& gift, std::size_t index) {
    Json record;
    // The id as the gift list gives it: a text for some demo gifts, a number for others.
    record["wareId"] = gift.value("wareId", Json(""));
    record["wareName"] = mallText(gift, "wareName");
    record["wareCode"] = "LP" + std::to_string(100001 + index);

    // Pictures: one, three, four, none, by turns; the gift's own picture first.
    static const int kPictureCounts[] = {1, 3, 4, 0};
    const int pictures = kPictureCounts[index % 4];
    int first = 1;
    std::sscanf(mallText(gift, "mainPicFile").c_str(), "ware%d.jpg", &first);
    Json images = Json::array();
    for (int i = 0; i < pictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ware%02d.jpg", (first - 1 + i) % 8 + 1);
        images.push_back(Json{{"fileName", name}});
    }
    record["wareImages"] = images;

    // Prices: all three brands, one brand only, a lower "R" price than the general one, and
    // the general price alone.
    const long long general = numberOf(gift, "wareIntegralValue");
    long long h = numberOf(gift, "hCurValue"), q = numberOf(gift, "qCurValue"),
              r = numberOf(gift, "rCurValue");
    Json brands = Json::array({"H", "Q", "R"});
    switch (index % 4) {
        case 1:
            q = r = 0;
            brands = Json::array({"H"});
            break;
        case 2:
            h = q = 0;
            r = general * 4 / 5;
            brands = Json::array({"R"});
            break;
        case 3:
            h = q = r = 0;
            brands = Json::array();
            break;
        default:
            break;
    }
    record["hCurValue"] = h;
    record["qCurValue"] = q;
    record["rCurValue"] = r;
    record["wareIntegralValue"] = general;
    record["wareSupportBrand"] = brands;

    // Stock: every fifth gift has no stock check; the others show the three stock states.
    record["wareStorageType"] = index % 5 == 4 ? 3 : 1;
    const std::string province = mallText(gift, "provinceCode");
    record["provinceCode"] = province.empty() ? "00" : province;
    // Each list of stock states names both default provinces (北京, 广东), so that the stock
    // line of every gift's default region reads one of the three states.
    static const char* kStates[][4] = {{"四川", "江苏", "广东", "北京"},
                                       {"北京", "上海", "湖北", "广东"},
                                       {"广东", "北京", "湖北", "上海"}};
    const auto& states = kStates[index % 3];
    record["provinces"] =
        Json::array({Json::array({"00", states[0]}), Json::array({states[1], states[2]}),
                     Json::array({states[3], "四川"})});
    const bool south = province == "44";
    record["deliverFeeIntegralDTO"] = {{"provinceCode", south ? "44" : "11"},
                                       {"cityCode", south ? "4401" : "1101"},
                                       {"countyCode", south ? "440106" : "110105"},
                                       {"integralValue", 10 + static_cast<int>(index % 3) * 5}};

    record["persons"] = static_cast<int>(index * 13 % 97);
    record["avgScore"] = 3.0 + static_cast<double>(index % 5) * 0.5;
    // Sale states: mostly on sale; a few not yet on sale, withdrawn, or not for this client.
    record["wareStatus"] = index % 11 == 9 ? 0 : index % 11 == 10 ? 2 : 1;
    record["isClientChannel"] = index % 13 == 12 ? "0" : "1";
    record["isDirectExchangeWare"] = {{"isSuccess", "1"}, {"retInfo", ""}};
    record["importantDesc"] = "礼品图片仅供参考，请以实物为准。";
    record["viewSMSExchange"] = index % 2 == 0 ? 1 : 0;
    record["mobileExchangeCode"] = "DH" + std::to_string(2000 + index);
    record["htmlDesc"] = "<p>" + mallText(gift, "funcDesc") + "</p>";
    // One demo gift carries a long description (longer than a screen) with a heading, a list,
    // a table and a link to its share page near its end, taller than its text alone would
    // make it.
    if (mallText(gift, "wareId") == "W0006")
        record["htmlDesc"] = std::string("<h2>产品介绍</h2><p>") + mallText(gift, "funcDesc") +
                             "</p><ul><li>高温烧制，釉面光洁</li><li>可用于微波炉与洗碗机</li>"
                             "<li>一套十二件，家用待客皆宜</li></ul><h3>规格参数</h3>"
                             "<table border=\"1\" cellpadding=\"8\"><tr><th>名称</th><th>规格</th>"
                             "</tr><tr><td>饭碗</td><td>4.5英寸 × 4</td></tr><tr><td>汤碗</td>"
                             "<td>7英寸 × 2</td></tr><tr><td>平盘</td><td>8英寸 × 4</td></tr><tr>"
                             "<td>汤勺</td><td>长14厘米 × 2</td></tr></table><h3>温馨提示</h3>"
                             "<p>礼品图片仅供参考，请以实物为准。</p><p>签收时请当面验货。</p>"
                             "<h3>售后服务</h3><p>自签收之日起七日内，礼品如有破损或质量问题，"
                             "可凭订单号申请换货；换货运费由商城承担。</p><p>人为损坏、超过七日或"
                             "影响二次销售的礼品不在换货范围之内。</p><p>换货申请提交后，商城将在"
                             "三个工作日内与您联系，请保持手机畅通。</p><h3>清洁保养</h3><p>首次使用"
                             "前请用温水清洗；避免骤冷骤热，勿用钢丝球擦洗釉面。</p><p>长期不用时请"
                             "擦干后存放于干燥通风处。</p>"
                             "<p><a href=\"http://localhost:8080/ware/W0006.html\" "
                             "style=\"display:block;padding:12px 0\">查看礼品分享页</a></p>"
                             "<p style=\"margin-top:120px\">—— 描述到此结束 ——</p>";
    record["isExistDesc"] = index % 3 == 0 ? "1" : "0";
    record["reconfirmContent"] = "兑换后积分立即扣除，礼品一经兑换不予退换。";
    record["isShowDeContent"] = index % 3 == 1 ? "1" : "0";
    record["deliverContent"] = "礼品将在兑换后七个工作日内送达。";
    record["deliverType"] = 1;
    record["isShowOrderQuantity"] = 1;
    return record;
}

void addMallGiftDetailResponders(MallService& mall, const std::string& demoDir) {
    const std::string giftsPath = demoDir + "/mall/gifts.json";
    mall.addResponder("lpxqym", [giftsPath, &mall](const MallCall& call) {
        const std::string wareId = wareIdOf(call.bean);
        const Json gifts = readGifts(giftsPath);
        for (std::size_t i = 0; i < gifts.size(); ++i) {
            if (mallText(gifts[i], "wareId") != wareId) continue;
            Json record = mallGiftDetailRecord(gifts[i], i);
            if (const auto [kind, count] = mall.giftPictureTrial(); count > 0) {
                Json images = Json::array();
                for (int n = 0; n < count; ++n) {
                    char name[64];
                    std::snprintf(name, sizeof name, "%s-%04d.jpg", kind.c_str(), n);
                    images.push_back(Json{{"fileName", name}});
                }
                record["wareImages"] = std::move(images);
            }
            if (numberOf(call.bean, "switchPara") == 2)
                return MallReply{Json{{"htmlDesc", record["htmlDesc"]}}, std::nullopt, {}};
            return MallReply{std::move(record), std::nullopt, {}};
        }
        return MallReply{Json(), std::string("1001"), "该礼品不存在或已下架"};
    });
}

}  // namespace standin
