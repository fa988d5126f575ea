// The catalogue and recharge sections end to end: the client against the stand-in orders a
// demo product, recharges by card and opens the signed web payment page in the real web view;
// paid there, the payment site's page says the payment was received.
#include "tests/app/EndToEnd.h"

#include "standin/DispatchService.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(BusinessEndToEnd, OrderRechargeByCardAndOpenThePaymentPage) {
    e2e::Client client("business-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("business.script"), 0);
    client.expectShots({"business-catalogue-landscape.png", "business-catalogue-portrait.png",
                        "business-ordered-landscape.png", "pay-summary-landscape.png",
                        "pay-card-landscape.png", "pay-web-landscape.png", "pay-web-portrait.png"});
    std::vector<std::string> codes;
    for (const auto& r : client.server().received()) codes.push_back(r.header("Code"));
    for (const char* code : {"30", "70", "2001", "62", "4701"}) {
        SCOPED_TRACE(code);
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end());
    }
}

// The mean colour (red, green, blue of 255) of a window rectangle of a shot.
std::vector<double> shotColour(const std::filesystem::path& png, double x, double y, double w,
                               double h) {
    cairo_surface_t* shot = cairo_image_surface_create_from_png(png.string().c_str());
    std::vector<double> mean(3, 0);
    if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS) {
        const int width = cairo_image_surface_get_width(shot);
        const int height = cairo_image_surface_get_height(shot);
        const double scale = width / 1024.0;  // the shot of the landscape window
        const int stride = cairo_image_surface_get_stride(shot);
        const unsigned char* data = cairo_image_surface_get_data(shot);
        int n = 0;
        for (int py = int(y * scale); py < int((y + h) * scale) && py < height; ++py)
            for (int px = int(x * scale); px < int((x + w) * scale) && px < width; ++px) {
                const auto pixel = *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4);
                mean[0] += (pixel >> 16) & 0xff;
                mean[1] += (pixel >> 8) & 0xff;
                mean[2] += pixel & 0xff;
                ++n;
            }
        for (double& c : mean) c = n ? c / n : 0;
    }
    cairo_surface_destroy(shot);
    return mean;
}

// The catalogue's directory rows show the pictures the stand-in serves for them (a blue data
// icon, a green voice icon), not the no-picture icon.
TEST(BusinessEndToEnd, CatalogueRowsShowTheirPictures) {
    e2e::Client client("catalogue-pictures-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("cataloguepictures.script"), 0);
    client.expectShots({"catalogue-pictures-landscape.png"});
    std::vector<std::string> asked;
    for (const auto& r : client.server().received()) asked.push_back(r.path);
    for (const char* picture : {"/pictures/product-d100.png", "/pictures/product-d200.png"}) {
        SCOPED_TRACE(picture);
        EXPECT_NE(std::find(asked.begin(), asked.end(), picture), asked.end());
    }
    // The rows' icons in the order of the rows: 流量套餐 (blue), 语音套餐 (green).
    std::istringstream dump(
        testsupport::readFile(client.output() / "catalogue-pictures-landscape.txt"));
    const std::regex icon(R"(AsyncImageView \(([-0-9.]+), ([-0-9.]+), ([0-9.]+), ([0-9.]+)\))");
    std::vector<std::pair<double, std::vector<double>>> icons;  // by the icon's y
    for (std::string line; std::getline(dump, line);) {
        std::smatch m;
        // A row's icon (tag 100) that shows on the screen.
        if (line.find(" tag=100") == std::string::npos || line.find('[') != std::string::npos ||
            !std::regex_search(line, m, icon))
            continue;
        icons.emplace_back(std::stod(m[2]),
                           shotColour(client.output() / "catalogue-pictures-landscape.png",
                                      std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                                      std::stod(m[4])));
    }
    ASSERT_GE(icons.size(), 2u);
    std::sort(icons.begin(), icons.end());
    const std::vector<std::vector<double>> colours{icons[0].second, icons[1].second};
    EXPECT_GT(colours[0][2], colours[0][0] + 60) << "data icon not blue";
    EXPECT_GT(colours[1][1], colours[1][0] + 40) << "voice icon not green";
    EXPECT_GT(colours[1][1], colours[1][2] + 10) << "voice icon not green";
}

// "确认支付" on the payment site's page sends the payment the client signed; the site's
// answer, shown in the same web view, says it was received.
TEST(BusinessEndToEnd, WebPaymentEndsOnThePaidPage) {
    e2e::Client client("webpay-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("webpay.script"), 0);
    client.expectShots(
        {"webpay-page-landscape.png", "webpay-paid-landscape.png", "webpay-paid-portrait.png"});
    // The form was posted once, with its body: the payment site's certificate (of the
    // configured CA) was allowed before the post, which went through at its first attempt.
    std::vector<standin::HttpRequest> paid;
    for (const auto& r : client.server().received())
        if (r.path == standin::DispatchService::kPaidPath) paid.push_back(r);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].method, "POST");
    for (const char* field :
         {"mobile=13800138000", "money=50.00", "merc=427163058416370", "sn=P800001", "ha="}) {
        EXPECT_NE(paid[0].body.find(field), std::string::npos) << field << " in " << paid[0].body;
    }
    for (const char* name : {"webpay-paid-landscape.txt", "webpay-paid-portrait.txt"}) {
        const std::string line = e2e::webViewLine(testsupport::readFile(client.output() / name));
        EXPECT_NE(line.find(standin::DispatchService::kPaidPath), std::string::npos)
            << name << ": " << line;
    }
}

}  // namespace
