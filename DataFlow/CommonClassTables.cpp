// Code tables, grid and share codes, number checks, month arithmetic, digests and the
// punctuation filter of CommonClass.
#include "DataFlow/CommonClass.h"

#include "DataFlow/SavedDictionary.h"
#include "platform/core/Codec.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

namespace dataflow {

namespace {

// Turns codes into display texts, colours and fonts, and holds small helpers for numbers, months,
// digests and text. Most of it is fixed tables, built once and then only read, with a lookup that
// falls back to a set answer when a code is unknown. The grid methods share one set of integer
// codes, so a change to a code has to be made in each of them. Shared state comes in only with the
// guest check and with the default grid, which is stored in SavedDictionary.
struct Row {
    const char* code;
    const char* text;
};

// One code table: rows are tried in order and the fallback answers for the rest. The pointers
// refer to string literals, which live as long as the program, so rows can be copied freely.
struct Table {
    std::vector<Row> rows;
    const char* fallback;
};

// The position in this array is the table number callers pass, so tables must not be reordered or
// removed. Adding one means changing the array size and the upper bound in getBossString. A table
// with no rows answers with its fallback for every code.
const std::array<Table, 17>& bossTables() {
    static const std::array<Table, 17> tables{{
        {{{"01", "恒星通"}, {"02", "四方行"}, {"03", "律动空间"}}, "其它品牌"},
        {{{"3", "用户姓名"},
          {"8", "品牌编码"},
          {"12", "用户状态"},
          {"14", "用户级别"},
          {"16", "邮政编码"},
          {"17", "邮寄地址"},
          {"18", "电子邮箱"},
          {"19", "联系电话"}},
         "入网时间"},
        {{{"01", "固定费用"},
          {"02", "语音通信费"},
          {"03", "上网费"},
          {"04", "短彩信"},
          {"05", "增值业务费"},
          {"06", "代收费"}},
         "其他费用"},
        {{{"01", "营业厅"},
          {"02", "网上营业厅"},
          {"03", "掌上营业厅"},
          {"04", "短信营业厅"},
          {"05", "随身服务站"},
          {"06", "自助终端"},
          {"07", "银行"},
          {"08", "空中充值"}},
         "其他"},
        {{{"01", "预付费用户"}}, "后付费用户"},
        {{{"01", "账户余额:"}}, "应交总金额:"},
        {{}, "交费类型:"},
        {{{"0", "自有营业厅"}, {"1", "代办点"}}, "第三方商户"},
        {{}, "其它"},  // read by number, see kWlanPlaceKinds
        {{{"01", "分钟"}, {"02", "条"}, {"99", "MB"}}, "KB"},
        {{{"01", "语音"}, {"02", "短信"}, {"03", "彩信"}, {"04", "数据流量"}}, "WLAN"},
        {{{"01", "立即生效收取半月月租"},
          {"02", "立即生效收取全月月租"},
          {"03", "立即生效套餐包外资费"}},
         "下账单生效"},
        {{{"000", "保留"},
          {"200", "重要用户"},
          {"201", "党政机关用户"},
          {"202", "军、警、安全机关客户"},
          {"203", "联通合作伙伴客户"},
          {"204", "英雄、模范、名星类客户"},
          {"300", "普通大客户"},
          {"301", "钻石卡大客户"},
          {"302", "银卡大客户"},
          {"303", "钻石卡大客户"},
          {"304", "贵宾卡大客户"}},
         "普通用户"},
        {{{"00", "正常"},
          {"01", "单向停机"},
          {"02", "停机"},
          {"03", "预销户"},
          {"04", "销户"},
          {"05", "过户"},
          {"06", "改号"}},
         "此号码不存在"},
        {{{"02", "增值业务"}, {"03", "基本功能"}, {"04", "其他功能"}}, "套餐"},
        {{{"02", "银卡"}, {"01", "金卡"}}, "钻卡"},
        {{{"01", "发送"}}, "接收"},
    }};
    return tables;
}

// The entry for number n is at position n - 1, so 1 gives the first text. Number 30 has the same
// text that getBossString returns for numbers outside the list.
constexpr std::array<const char*, 30> kWlanPlaceKinds{"学校",
                                                      "医院",
                                                      "餐饮",
                                                      "机场",
                                                      "飞机（飞行中）",
                                                      "火车站",
                                                      "火车（行进中）",
                                                      "交通枢纽",
                                                      "长途汽车（行进中）",
                                                      "码头",
                                                      "轮船（航行中）",
                                                      "地铁站",
                                                      "地铁（行进中）",
                                                      "公交车站",
                                                      "公交车（行进中)",
                                                      "澜川通信营业厅",
                                                      "会展中心",
                                                      "写字搂/商务办公场所",
                                                      "商业街区",
                                                      "酒店",
                                                      "休闲娱乐场所",
                                                      "银行",
                                                      "工厂",
                                                      "产业园区",
                                                      "政府机关",
                                                      "住宅小区",
                                                      "乡镇农村居民点",
                                                      "大卖场/电脑城/小商品批发中心",
                                                      "旅游景点",
                                                      "其它"};

// The leading decimal digits of `text` as a number (0 when there are none), as the platform's
// integer reading of a text did.
long long leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long n = 0;
    // Reading stops at the first character that is not a digit: "05" gives 5, " 12ab" gives 12,
    // and "ab" gives 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The test comes before the multiplication. At most 1,000,000,000,000 is multiplied by
        // ten, so the result stays far inside the range of long long.
        if (n > 1'000'000'000'000LL) break;  // far beyond any table; stop before overflow
        n = n * 10 + (text[i] - '0');
    }
    return negative ? -n : n;
}

// Punctuation removed from sort and search keys, in the order it is removed.
constexpr std::string_view kPunctuation[] = {
    " ",  "`",  "~",  "!",  "@",  "#",  "$",  "%",  "^",  "&",  "*",  "(", ")",
    "-",  "_",  "+",  "=",  "|",  "\"", ",",  ".",  "<",  ">",  "?",  "/", "·",
    "！", "￥", "……", "（", "）", "——", "、", "，", "。", "《", "》", "？"};

}  // namespace

std::string CommonClass::getBossString(int table, std::string_view code) {
    // The number indexes the array below, so anything outside 0 to 16 has to leave here.
    if (table < 0 || table > 16) return "";
    if (table == BossTableWlanPlaceKind) {
        // This table compares by value, so "1" and "01" name the same entry.
        const long long n = leadingInteger(code);
        if (n >= 1 && n <= 30) return kWlanPlaceKinds[static_cast<std::size_t>(n - 1)];
        return "其它";
    }
    const Table& t = bossTables()[static_cast<std::size_t>(table)];
    for (const Row& row : t.rows) {
        // Codes are compared as text, with no conversion: in table 0, "02" gives "四方行", while "2"
        // matches no row and gives the fallback "其它品牌".
        if (code == row.code) return row.text;
    }
    return t.fallback;
}

std::string CommonClass::getGridString(int gridCode) {
    static const std::array<std::pair<int, const char*>, 22> kGrid{{
        {1, "我的账单"},          {2, "套餐余量"},   {3, "已订业务"},  {4, "交费历史"},
        {5, "常用短信"},          {6, "附近营业厅"}, {7, "WLAN热点"},  {8, "优惠信息"},
        {9, "澜川公告"},          {10, "充值"},      {11, "修改密码"}, {20, "账户管理"},
        {24, "国际及港澳台漫游"}, {25, "流量查询"},  {26, "详单查询"}, {27, "常用号码"},
        {28, "号码归属地"},       {29, "国漫热点"},  {30, "消息中心"}, {34, "服务渠道指南"},
        {35, "终端售后点"},       {-1, "办理"},
    }};
    // The codes have gaps and include -1, so they can't serve as positions and the list is
    // searched. A code that is not in it gives an empty text.
    for (const auto& [code, name] : kGrid) {
        if (code == gridCode) return name;
    }
    return "";
}

std::optional<std::string> CommonClass::getShareInfoCode(int businessCode) {
    switch (businessCode) {
        case 5:
        case 50:
            return "DF007";
        case 49:
            return "DF006";
        case 51:
        case 90:
            return "DF008";
        case 68:
            return "BF010";
        case 72:
        case 75:
            return "DF009";
        case 88:
        case 89:
            return "DF011";
        case 1101:
            return "BF001";
        case 2801:
            return "BF002";
        case 2701:
            return "BF003";
        case 1301:
            return "BF004";
        case 1401:
            return "BF005";
        case -1:
            return "DF000";
        default:
            break;
    }
    // The range is tested after the switch, whose cases all return, so it sees only codes not
    // listed there. 105 gives "DF012", while 108 gives no value.
    if (businessCode >= 103 && businessCode <= 107) return "DF012";
    return std::nullopt;
}

bool CommonClass::isMobileNumber(std::string_view text) {
    if (text.size() != 11) return false;
    for (char c : text) {
        // Only ASCII digits pass, so a "+", a space or a dash makes the text fail. The arithmetic
        // on the second and third characters below relies on this check.
        if (c < '0' || c > '9') return false;
    }
    if (text[0] != '1') return false;
    // Joins the second and third digits into one number: a text that starts with "138" gives 3 *
    // 10 + 8 = 38, which falls in the range 34 to 39.
    const int prefix = (text[1] - '0') * 10 + (text[2] - '0');
    return (prefix >= 34 && prefix <= 39) || (prefix >= 50 && prefix <= 52) ||
           (prefix >= 57 && prefix <= 59) || (prefix >= 82 && prefix <= 84) || prefix == 87 ||
           prefix == 88 || prefix == 47 || prefix == 78;
}

int CommonClass::getLastMonth(int month, int n) {
    // Month 2 less 5 is -3, and adding 12 gives 9. A negative n counts forward: month 11 with n =
    // -3 is 14, then 2. The year is corrected once only, so month - n must lie between -11 and 24
    // for a result from 1 to 12.
    int result = month - n;
    if (result <= 0) {
        result += 12;
    } else if (result >= 13) {
        result -= 12;
    }
    return result;
}

int CommonClass::theDaysInYear(int year, int month) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            break;
    }
    // Reached for month 2 and for any number that is not a month. Century years need the division
    // by 400: 2000 has 29 days and 1900 has 28.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
}

std::string CommonClass::md5(std::string_view text) { return core::Codec::md5Hex(text); }

std::optional<std::string> CommonClass::stringFromMD5(std::optional<std::string_view> text) {
    // An absent or empty text gives no digest here, whereas md5 passes an empty text on to be
    // hashed.
    if (!text || text->empty()) return std::nullopt;
    return md5(*text);
}

std::string CommonClass::theStringConversion(std::string_view text) {
    std::string out(text);
    // Marks are matched as whole byte sequences, so the two-character marks "……" and "——" go only
    // as pairs. After an erase the search goes on from the same position, where the next character
    // now stands: "a--b" becomes "ab".
    for (std::string_view mark : kPunctuation) {
        std::size_t pos = 0;
        while ((pos = out.find(mark, pos)) != std::string::npos) out.erase(pos, mark.size());
    }
    return out;
}

ui::Color CommonClass::changeTextColor(int number) {
    static const std::array<std::array<int, 3>, 8> kColors{{{156, 169, 183},
                                                            {131, 131, 131},
                                                            {179, 179, 179},
                                                            {51, 51, 51},
                                                            {69, 69, 69},
                                                            {0, 127, 224},
                                                            {109, 119, 130},
                                                            {118, 137, 158}}};
    // Numbers start at 1, hence the shift by one for the array. Any other number gives full red.
    if (number >= 1 && number <= 8) {
        const auto& c = kColors[static_cast<std::size_t>(number - 1)];
        return ui::Color::rgb255(c[0], c[1], c[2]);
    }
    return ui::Color(1, 0, 0, 1);
}

ui::Font CommonClass::changeTextSize(int number) {
    static const std::array<double, 4> kSizes{12, 14, 17, 20};
    if (number >= 1 && number <= 4) {
        return ui::Font::systemFont(kSizes[static_cast<std::size_t>(number - 1)]);
    }
    // Numbers 5 to 8 reuse the sizes of 1 to 4 in bold: 6 reads position 1 and gives bold 14.
    // Other numbers give the regular font at 15.
    if (number >= 5 && number <= 8) {
        return ui::Font::boldSystemFont(kSizes[static_cast<std::size_t>(number - 5)]);
    }
    return ui::Font::systemFont(15);
}

void CommonClass::copyString(char* place, std::optional<std::string_view> text, std::size_t size) {
    // In these cases the buffer is left untouched and gets no end mark, so the caller must have
    // set it up beforehand. Otherwise it must have room for size bytes.
    if (place == nullptr || !text || size == 0) return;
    // One byte is held back for the closing zero, so at most size - 1 bytes of text are copied.
    std::size_t n = std::min(text->size(), size - 1);
    // Never end inside a multi-byte character: step back over continuation bytes.
    if (n < text->size()) {
        while (n > 0 && (static_cast<unsigned char>((*text)[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(place, text->data(), n);
    place[n] = '\0';
}

bool CommonClass::gridEnable(int gridCode) {
    // Codes of 0 and below are open to guests, -1 among them. The guest state is asked for only
    // when the code is positive.
    return gridCode <= 0 || !isGuest();
}

bool CommonClass::getIsNeedLogin(int gridCode) {
    // Looks at the code alone, not at whether someone is logged in. Codes 23 and 31 to 33 count
    // here although getGridString has no text for them.
    return (gridCode >= 1 && gridCode <= 5) || (gridCode >= 10 && gridCode <= 12) ||
           gridCode == 20 || gridCode == 23 || gridCode == 25 || gridCode == 26 ||
           (gridCode >= 30 && gridCode <= 33);
}

bool CommonClass::getCodeIsSpecial(int gridCode) {
    // These codes are all within the set of getIsNeedLogin as well, so the two lists should be
    // changed together.
    return gridCode == 26 || (gridCode >= 31 && gridCode <= 33);
}

bool CommonClass::isInMore(int gridCode) {
    // Of these codes, 11 and 12 also need a login according to getIsNeedLogin, and 14 does not.
    return gridCode == 11 || gridCode == 12 || gridCode == 14;
}

void CommonClass::setGridDefault() {
    static const std::array<const char*, 8> kNames{"余额查询",   "套餐余量", "充值交费",
                                                   "账户管理",   "业务办理", "已订业务",
                                                   "附近营业厅", "WIFI查询"};
    core::Value setting = core::Value::array();
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // Each entry is made of text values only. The last one is the position counted from 1, so
        // the eight entries carry "1" to "8" in the order of the names.
        setting.push(core::Value::dictionary({{"B003-B2", kNames[i]},
                                              {"B003-B4", "0"},
                                              {"B003-B5", "0"},
                                              {"B003-5", std::to_string(i + 1)}}));
    }
    // Both keys are set in one update, so the marker "default" and the list it belongs to are
    // stored together.
    SavedDictionary::shared().update([&](core::Dictionary& d) {
        d.set("gridCode", "default");
        // The list is moved out of the enclosing function's variable, so this callback is good for
        // a single run; a second one would store whatever the move left behind.
        d.set("gridSetting", std::move(setting));
    });
}

}  // namespace dataflow
