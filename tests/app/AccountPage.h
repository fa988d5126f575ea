// The account page ("账户管理") of each demo subscriber as the end-to-end scripts leave it in
// their dumps: the card's texts, the six rows under it, each value beside its caption, and
// the "修改密码" button, every one seen by the user, and the query section's share button in
// the top bar.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct AccountPage {
    // What the card shows: name, number, brand and, on a VIP card, the level, the grouped
    // card number and the free uses.
    std::vector<std::string> card;
    // Each row's caption and value.
    std::vector<std::pair<std::string, std::string>> rows;
};

// 张明: the regular card.
inline const AccountPage kZhangMingAccount{{"张明", "13800138000", "恒星通"},
                                           {{"归 属  地:", "北京"},
                                            {"入网时间:", "2011-03-15"},
                                            {"联系电话:", "010-65281234"},
                                            {"电子邮箱:", "zhangming@example.net"},
                                            {"联系地址:", "北京市朝阳区示例路1号院5号楼602室"},
                                            {"邮政编码:", "100020"}}};

// 李华: a silver VIP card.
inline const AccountPage kLiHuaAccount{
    {"李华", "13912345678", "律动空间", "银卡", "6210   8800   8765   4321   ",
     "机场贵宾区服务免费次数：2次"},
    {{"归 属  地:", "广东广州"},
     {"入网时间:", "2016-08-02"},
     {"联系电话:", "020-38861234"},
     {"电子邮箱:", "lihua@example.net"},
     {"联系地址:", "广州市天河区示例大道88号1201室"},
     {"邮政编码:", "510620"}}};

// 王芳: a gold VIP card; her address takes two lines.
inline const AccountPage kWangFangAccount{
    {"王芳", "13600136000", "四方行", "金卡", "6210   8800   1234   5678   ",
     "机场贵宾区服务免费次数：6次"},
    {{"归 属  地:", "北京"},
     {"入网时间:", "2009-06-18"},
     {"联系电话:", "010-66668888"},
     {"电子邮箱:", "wangfang@example.net"},
     {"联系地址:", "北京市东城区示例大街甲18号院3号楼2单元1101室（示例社区服务中心对面）"},
     {"邮政编码:", "100010"}}};

namespace detail {

struct Span {
    double top = 0, bottom = 0;
};

// The vertical span of the first view of the dump showing exactly `text` that the user sees
// (neither hidden, off-screen nor painted over; a view a touch does not reach is still seen).
inline std::optional<Span> seen(const std::string& dump, const std::string& text) {
    const std::string quoted = "\"" + text + "\"";
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(quoted);
        if (at == std::string::npos) continue;
        const std::string after = line.substr(at + quoted.size());
        if (!after.empty() && after.rfind(" [covered by ", 0) != 0) continue;
        double x = 0, y = 0, w = 0, h = 0;
        const auto open = line.find('(');
        if (open == std::string::npos ||
            std::sscanf(line.c_str() + open, "(%lf, %lf, %lf, %lf)", &x, &y, &w, &h) != 4)
            continue;
        return Span{y, y + h};
    }
    return std::nullopt;
}

// The lines of the view holding the "修改密码" button (the account page: its cards, rows and
// button), so that a text elsewhere (the side panel's name and number) counts for nothing;
// empty when the dump shows no such button.
inline std::string accountView(const std::string& dump) {
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto indent = [](const std::string& line) { return line.find_first_not_of(' '); };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("Button (") == std::string::npos ||
            lines[i].find("\"修改密码\"") == std::string::npos)
            continue;
        size_t parent = i;
        while (parent > 0 && indent(lines[parent]) >= indent(lines[i])) --parent;
        std::string out = lines[parent] + "\n";
        for (size_t j = parent + 1; j < lines.size() && indent(lines[j]) > indent(lines[parent]);
             ++j)
            out += lines[j] + "\n";
        return out;
    }
    return {};
}

}  // namespace detail

// The dump's line of the query section's share button, shown in the top bar at its place for
// the dump's orientation.
inline std::string shareButtonInTheBar(const std::string& dump) {
    const bool portrait = dump.find("Window (0, 0, 768, 1024)") != std::string::npos;
    return std::string(portrait ? "Button (475, 20, 44, 44)" : "Button (728, 20, 44, 44)") +
           " tag=4321\n";
}

// The dump shows `page`: every card text, every row's value level with its caption (the
// value's lines span the caption's middle), and "修改密码".
inline void expectAccountPage(const std::string& dump, const AccountPage& page) {
    const std::string view = detail::accountView(dump);
    ASSERT_FALSE(view.empty()) << "no 修改密码 button\n" << dump;
    EXPECT_TRUE(detail::seen(view, "修改密码")) << view;
    // The button is 470 points wide, and nothing covers it: the query section's share button
    // stands in the top bar, 16 points left of the search field.
    EXPECT_NE(view.find(", 470, 44) \"修改密码\"\n"), std::string::npos) << view;
    EXPECT_NE(dump.find(shareButtonInTheBar(dump)), std::string::npos) << dump;
    for (const std::string& text : page.card)
        EXPECT_TRUE(detail::seen(view, text)) << text << "\n" << view;
    for (const auto& [caption, value] : page.rows) {
        SCOPED_TRACE(caption);
        const auto c = detail::seen(view, caption);
        const auto v = detail::seen(view, value);
        ASSERT_TRUE(c && v) << value << "\n" << view;
        const double middle = (c->top + c->bottom) / 2;
        EXPECT_LE(v->top, middle) << value;
        EXPECT_GE(v->bottom, middle) << value;
    }
}

}  // namespace e2e
