// Pages scrolled to their end and turned keep their content in view in the running client:
// the gift page and the order detail, each dragged to its end in landscape and turned to
// portrait, end where their view ends (no blank area below the content).
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct DumpFrame {
    double y = 0, height = 0;
    double bottom() const { return y + height; }
};

// The window frame of the last view of class `name` in a dump that holds views of class
// `child`, and the lowest bottom edge of those.
struct Holder {
    DumpFrame frame;
    std::optional<double> lowestChild;
};

std::optional<Holder> lastHolder(const std::string& dump, const std::string& name,
                                 const std::string& child) {
    const std::regex frameOf(R"(^( *)(\w+) \([-\d.]+, ([-\d.]+), [-\d.]+, ([-\d.]+)\))");
    std::vector<std::pair<size_t, Holder>> holders;  // indent, holder; in the dump's order
    std::vector<size_t> open;                         // indices of holders whose subtree runs
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, frameOf)) continue;
        const size_t indent = size_t(m[1].length());
        const DumpFrame f{std::stod(m[3]), std::stod(m[4])};
        while (!open.empty() && holders[open.back()].first >= indent) open.pop_back();
        if (m[2] == child)
            for (size_t i : open) {
                auto& lowest = holders[i].second.lowestChild;
                lowest = std::max(lowest.value_or(f.bottom()), f.bottom());
            }
        if (m[2] == name) {
            holders.push_back({indent, Holder{f, std::nullopt}});
            open.push_back(holders.size() - 1);
        }
    }
    for (auto it = holders.rbegin(); it != holders.rend(); ++it)
        if (it->second.lowestChild) return it->second;
    return std::nullopt;
}

TEST(ScrollRotateEndToEnd, GiftPageAndOrderDetailAtTheirEndTurned) {
    e2e::Client client("scrollrotate-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("scrollrotate.script"), 0);
    client.expectShots({"scrollrotate-gift-end-landscape.png",
                        "scrollrotate-gift-turned-portrait.png",
                        "scrollrotate-order-end-landscape.png",
                        "scrollrotate-order-turned-portrait.png"});
    const auto dump = [&](const char* name) {
        return testsupport::readFile(client.output() / name);
    };
    // The room left below the content: the same at the end in landscape and once turned
    // (before, the turned page kept its landscape offset and showed blank below).
    const auto roomBelow = [](const std::optional<Holder>& h) {
        return h && h->lowestChild ? h->frame.bottom() - *h->lowestChild : -1.0;
    };
    struct Case {
        const char* landscape;
        const char* portrait;
        const char* holder;
        const char* content;
    } cases[] = {
        {"scrollrotate-gift-end-landscape.txt", "scrollrotate-gift-turned-portrait.txt",
         "ScrollView", "WebView"},
        {"scrollrotate-order-end-landscape.txt", "scrollrotate-order-turned-portrait.txt",
         "TableView", "TableViewCell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        const std::string before = dump(c.landscape), after = dump(c.portrait);
        const double roomBefore = roomBelow(lastHolder(before, c.holder, c.content));
        const double roomAfter = roomBelow(lastHolder(after, c.holder, c.content));
        EXPECT_GE(roomBefore, 0) << before;
        EXPECT_LT(roomBefore, 40) << before;
        EXPECT_EQ(roomAfter, roomBefore) << after;
    }
}

}  // namespace
