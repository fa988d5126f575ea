// The common SMS instructions in portrait in the running client against the stand-in, signed
// in: reached from the home page's "短信营业厅" tile, the list dragged to its end page by page.
// The demo answers drop one instruction (its text left empty), so the list holds one row less
// than the server counts: dragging on past the end asks for no page beyond the last (which
// the server refuses), no failure alert appears, and the last row's "发送" hands its text to
// the SMS composer.
#include "tests/app/EndToEnd.h"
#include "platform/core/Plist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A copy of the stand-in's demo data in `folder` whose last SMS instruction has no text.
void demoDataWithoutTheLastText(const std::filesystem::path& folder) {
    const std::filesystem::path source =
        std::filesystem::path(SELFSERVICE_E2E_DIR) / ".." / ".." / "standin" / "data";
    std::filesystem::copy(source, folder, std::filesystem::copy_options::recursive);
    const auto file = folder / "interface" / "table" / "content.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string json = text.str();
    const std::string last = "\"SMS_CMD\": \"JFDH\"";
    const auto at = json.find(last);
    ASSERT_NE(at, std::string::npos);
    json.replace(at, last.size(), "\"SMS_CMD\": \"\"");
    std::ofstream(file, std::ios::trunc) << json;
}

TEST(SmsEndToEnd, DraggedToTheEndInPortraitEveryRowSendsAndNoPagePastTheLast) {
    testsupport::TempDir data("sms-e2e-data");
    ASSERT_NO_FATAL_FAILURE(demoDataWithoutTheLastText(data.path() / "demo"));
    testsupport::StandIn::Options options;
    options.demoDir = (data.path() / "demo").string();
    e2e::Client client("sms-e2e", options);
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("sms.script"), 0);
    client.expectShots({"sms-first-page-portrait.png", "sms-end-portrait.png",
                        "sms-last-composer-portrait.png", "sms-last-sent-portrait.png",
                        "sms-end-landscape.png"});
    // Three pages, each asked once; none past the last.
    const auto pages = e2e::requested(client.server(), "49");
    ASSERT_EQ(pages.size(), 3u);
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(pages[size_t(page - 1)].find("<CUR_PAGE>" + std::to_string(page) + "</CUR_PAGE>"),
                  std::string::npos);
    // At the end no alert, and no row's send control is covered.
    const std::string end = testsupport::readFile(client.output() / "sms-end-portrait.txt");
    EXPECT_NE(end.find("取消呼叫转移"), std::string::npos);
    EXPECT_EQ(end.find("AlertView"), std::string::npos) << end;
    std::istringstream lines(end);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"发送\"") != std::string::npos) {
            EXPECT_EQ(line.find("[covered by"), std::string::npos) << line;
        }
    }
    // The last row's instruction went to the outbox.
    std::vector<core::Value> sent;
    for (const auto& f : std::filesystem::directory_iterator(client.home() / "Outbox"))
        if (auto m = core::Plist::readFile(f.path())) sent.push_back(*m);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"], core::Value("QXZY"));
    EXPECT_EQ(sent[0]["recipients"], core::Value::array({"40517"}));
}

}  // namespace
