// Numbers end to end under the user's locale: the client in a window takes the C library's
// locale from its environment, and under a decimal-comma locale (de_DE.UTF-8, made for the
// test with localedef) it shows the allowance and data-usage figures, puts the halls' pins on
// the map, sends its coordinates and measures a web page exactly as under C.UTF-8.
#include "tests/app/EndToEnd.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/ui/Location.h"
#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The dump's lines that hold `mark`.
std::vector<std::string> linesWith(const std::string& dump, const std::string& mark) {
    std::vector<std::string> found;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.find(mark) != std::string::npos) found.push_back(line);
    return found;
}

// Plays locale.script with `settings` in the client's environment and checks every number it
// meets in the C form.
void expectNumbersInTheCForm(const std::string& name, std::vector<std::string> settings) {
    e2e::Client client(name);
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The user allows the location, so the halls page searches around the configured position.
    core::AppPaths::setHomeForTesting(client.home());
    core::Config::shared().set(ui::DevicePosition::kAuthorizationKey, 3);
    core::AppPaths::setHomeForTesting({});

    EXPECT_EQ(client.play("locale.script", std::move(settings)), 0);
    client.expectShots({"locale-allowance-data.png", "locale-allowance-wlan.png",
                        "locale-data-usage.png", "locale-halls-map.png", "locale-gift.png"});
    const auto dump = [&](const char* file) {
        return testsupport::readFile(client.output() / file);
    };

    // 套餐余量 and 流量查询: the stand-in's 72.50 of 120.75 MB, and WLAN's 100.50 of 2048.
    const std::string data = dump("locale-allowance-data.txt");
    for (const char* figure : {"\"72.50MB/120.75MB\"", "\"60%\""})
        EXPECT_NE(data.find(figure), std::string::npos) << figure << "\n" << data;
    const std::string wlan = dump("locale-allowance-wlan.txt");
    EXPECT_NE(wlan.find("\"100.50MB/2048.00MB\""), std::string::npos) << wlan;
    const std::string usage = dump("locale-data-usage.txt");
    for (const char* figure : {"\"72.50\"", "\"120.75\"", "\"60%\""})
        EXPECT_NE(usage.find(figure), std::string::npos) << figure << "\n" << usage;

    // The halls' pins lie on the map, and the tapped one shows its callout there.
    const std::string map = dump("locale-halls-map.txt");
    const auto pins = linesWith(map, "PinAnnotationView");
    EXPECT_FALSE(pins.empty()) << map;
    for (const std::string& pin : pins)
        EXPECT_EQ(pin.find("[off-screen]"), std::string::npos) << pin;
    const auto callouts = linesWith(map, "CalloutView");
    EXPECT_EQ(callouts.size(), 1u) << map;
    for (const std::string& callout : callouts)
        EXPECT_EQ(callout.find("[off-screen]"), std::string::npos) << callout;
    EXPECT_NE(map.find("\"朝阳门营业厅\""), std::string::npos) << map;

    // The list's first search and the map's search send the configured position as "%f" in
    // the C locale writes it.
    for (const char* code : {"5", "4"}) {
        SCOPED_TRACE(code);
        const auto bodies = e2e::requested(client.server(), code);
        ASSERT_FALSE(bodies.empty());
        EXPECT_NE(bodies[0].find(">39.921900<"), std::string::npos) << bodies[0];
        EXPECT_NE(bodies[0].find(">116.434500<"), std::string::npos) << bodies[0];
    }

    // The gift's description page, loaded and measured at the view's width.
    const std::string gift = e2e::webViewLine(dump("locale-gift.txt"));
    std::smatch size;
    ASSERT_TRUE(std::regex_search(gift, size, std::regex(R"( loaded page=742x(\d+))"))) << gift;
    EXPECT_GT(std::stoi(size[1]), 0);
}

TEST(LocaleEndToEnd, DecimalCommaLocaleShowsAndSendsNumbersInTheCForm) {
    const std::filesystem::path& locales = testsupport::decimalCommaLocales();
    ASSERT_FALSE(locales.empty());
    expectNumbersInTheCForm(
        "locale-comma-e2e",
        {std::string("LC_ALL=") + testsupport::kDecimalCommaLocale, "LOCPATH=" + locales.string()});
}

// The same road under C.UTF-8, where the C library itself writes the point.
TEST(LocaleEndToEnd, CLocaleShowsAndSendsTheSameNumbers) {
    expectNumbersInTheCForm("locale-c-e2e", {"LC_ALL=C.UTF-8"});
}

}  // namespace
