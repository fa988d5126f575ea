// The web pages end to end: the special zone and its bridge page, the service guide with its
// in-place link and hall button, and the FAQ sheet, in the running client against the
// stand-in. The pages are in the shots once loaded (`expect-pages`); what they did is read
// from the stand-in's request log (the bridge page reports every answer it received).
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The answers the bridge page reported, unescaped.
std::vector<std::string> reportedAnswers(standin::Server& server) {
    std::vector<std::string> out;
    for (const auto& r : server.received()) {
        if (r.path != "/zone/report") continue;
        const auto at = r.target.find("answer=");
        if (at == std::string::npos) continue;
        std::string raw = r.target.substr(at + 7), text;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 2 < raw.size()) {
                text += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                text += raw[i];
            }
        }
        out.push_back(text);
    }
    return out;
}

bool requestedPath(standin::Server& server, const std::string& path) {
    for (const auto& r : server.received())
        if (r.path == path) return true;
    return false;
}

TEST(WebEndToEnd, SpecialZoneBridgeGuideAndFaq) {
    e2e::Client client("web-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The microblog authorisation page on the stand-in (ui::MicroblogKit::kAuthorizeURLKey;
    // this suite does not link the toolkit).
    core::AppPaths::setHomeForTesting(client.home());
    auto& config = core::Config::shared();
    config.reload();
    config.set("MicroblogOneAuthorizeURL", client.server().httpsRoot() + "/2/oauth2/authorize");
    core::AppPaths::setHomeForTesting({});

    EXPECT_EQ(client.play("web.script"), 0);
    client.expectShots({"zone-landscape.png", "zone-page-landscape.png", "zone-page-portrait.png",
                        "zone-portrait.png", "guide-hours-landscape.png", "guide-landscape.png",
                        "guide-portrait.png", "guide-hall.png", "faq-landscape.png",
                        "faq-portrait.png", "faq-closed.png", "sina-landscape.png",
                        "sina-closed.png"});

    // The special zone's first page, the tap's statistics, the entry's page.
    bool firstPage = false, tap = false;
    for (const auto& r : client.server().received()) {
        firstPage = firstPage || (r.header("Code") == "91" &&
                                  r.body.find("<PAGE>1</PAGE>") != std::string::npos);
        tap = tap ||
              (r.header("Code") == "102" && r.body.find("<CODE>Z01</CODE>") != std::string::npos &&
               r.body.find("<TYPE>2</TYPE>") != std::string::npos);
    }
    EXPECT_TRUE(firstPage);
    EXPECT_TRUE(tap);
    EXPECT_TRUE(requestedPath(client.server(), "/pages/zone.html"));
    // The guide and its in-place page, the FAQ, at the operator's paths on the stand-in.
    EXPECT_TRUE(requestedPath(client.server(), "/comsMobile/pages/busSvcInfo.jsp"));
    EXPECT_TRUE(requestedPath(client.server(), "/pages/guide-hours.html"));
    EXPECT_TRUE(requestedPath(client.server(), "/comsMobile/pages/busFaqInfo/busFaqInfo_list.jsp"));
    // The authorisation page asked the stand-in's authorisation path with the kit's
    // parameters.
    bool authorize = false;
    for (const auto& r : client.server().received())
        authorize =
            authorize || (r.path == "/2/oauth2/authorize" &&
                          r.target.find("forcelogin=true&client_id=") != std::string::npos &&
                          r.target.find("response_type=code") != std::string::npos);
    EXPECT_TRUE(authorize);
    // Back in the guide's history, the view stands loaded and pictured at the guide's page,
    // though the page's message to the client (an address the engine cannot show) failed.
    const std::string back = testsupport::readFile(client.output() / "guide-landscape.txt");
    EXPECT_NE(back.find("/comsMobile/pages/busSvcInfo.jsp loaded page="), std::string::npos)
        << back;
    // The hall button opened the query section's hall search.
    const std::string hall = testsupport::readFile(client.output() / "guide-hall.txt");
    EXPECT_NE(hall.find("附近营业厅"), std::string::npos);
    // The bridge page received the start message and the answers of functions 1 to 4.
    const auto answers = reportedAnswers(client.server());
    const std::vector<std::string> expected = {
        R"({"CODE":0,"BUSINESSNAME":"initJS","OSTYPE":"ios"})",
        R"({"RESULT":"ok","CODE":1,"APPVERSIONCODE":")",
        R"({"RESULT":"ok","CODE":2,"RESLOUTION":"768*1024","SYSVERSION":")",
        R"({"RESULT":"ok","CODE":3,"USERPHONENUM":"13800138000","USERLOGINSTATE":"0"})",
        R"({"RESULT":"ok","CODE":4,"TOKEN":"JSESSIONID=)",
    };
    std::string received;
    for (const auto& a : answers) received += "\n  " + a;
    for (const auto& prefix : expected) {
        bool found = false;
        for (const auto& a : answers) found = found || a.rfind(prefix, 0) == 0;
        EXPECT_TRUE(found) << "no answer starts " << prefix << "; received:" << received;
    }
}

}  // namespace
