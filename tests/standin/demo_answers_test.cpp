// The stand-in's demo answers as a new user meets them: every home advert opens, the search
// answers by the text asked, each payment gets its own serial, and the account figures agree
// with each other and with today's month, no notice or offer is online after today, every
// picture the demo data name is one the stand-in serves, and every address an answer hands out
// answers.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "standin/Server.h"
#include "tests/standin/PlainRequest.h"
#include "tests/support/TestFiles.h"

namespace {

using DemoReply = standintest::PlainReply;

// A plain libcurl request: a POST with `body` when it is given, else a GET.
DemoReply demoFetch(const std::string& url, const std::vector<std::string>& headers = {},
                    const std::string* body = nullptr) {
    return standintest::plainRequest(url, headers, body);
}

// The texts of every element `name` in `xml`, in order.
std::vector<std::string> demoElements(const std::string& xml, const std::string& name) {
    std::vector<std::string> out;
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    for (auto at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const auto end = xml.find(close, at);
        if (end == std::string::npos) break;
        out.push_back(xml.substr(at + open.size(), end - at - open.size()));
    }
    return out;
}

std::string demoElement(const std::string& xml, const std::string& name) {
    const auto all = demoElements(xml, name);
    return all.empty() ? std::string() : all.front();
}

bool demoRefused(const DemoReply& reply) {
    return reply.headers.find("RspCode:") != std::string::npos;
}

std::string demoThisMonth(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

class DemoAnswers : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::Server::Options o;
        o.dataDir = dir_.path().string();
        o.httpsPort = 0;
        o.httpPort = 0;
        server_ = std::make_unique<standin::Server>(o);
        ASSERT_TRUE(server_->start()) << server_->lastError();
    }
    void TearDown() override { server_->stop(); }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_->httpPort()); }
    // One interface request of business code `code` with the given elements.
    DemoReply ask(const std::string& code, const std::string& elements) const {
        const std::string body = "<ROOT>\n" + elements + "</ROOT>\n";
        return demoFetch(base() + "/Behavior/work", {"Code: " + code}, &body);
    }

    testsupport::TempDir dir_{"standin-demo-test"};
    std::unique_ptr<standin::Server> server_;
};

const std::string kDemoNumber = "<TEL_NO>13800138000</TEL_NO>\n";

// Every advert of every province list opens: a web advert at a page this stand-in serves,
// every other one with its detail (36 for type "1", 35 for type "2").
TEST_F(DemoAnswers, EveryHomeAdvertOpens) {
    int details = 0, pages = 0;
    for (const char* province : {"9999", "11", "31"}) {
        SCOPED_TRACE(province);
        const DemoReply list =
            ask("97", std::string("<LOC_PROVINCE>") + province + "</LOC_PROVINCE>\n");
        ASSERT_FALSE(demoRefused(list));
        const auto codes = demoElements(list.body, "ADD_CODE");
        const auto types = demoElements(list.body, "ADD_TYPE");
        const auto visits = demoElements(list.body, "VISIT_TYPE");
        const auto urls = demoElements(list.body, "VISIT_URL");
        ASSERT_FALSE(codes.empty());
        ASSERT_EQ(types.size(), codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            SCOPED_TRACE(codes[i]);
            if (visits[i] == "1") {
                const std::string served =
                    "http://localhost:" + std::to_string(server_->httpPort()) + "/pages/";
                ASSERT_EQ(urls[i].rfind(served, 0), 0u) << urls[i];
                const DemoReply page = demoFetch(urls[i]);
                EXPECT_EQ(page.status, 200);
                EXPECT_NE(page.body.find("<html"), std::string::npos);
                ++pages;
                continue;
            }
            ASSERT_TRUE(types[i] == "1" || types[i] == "2") << types[i];
            const DemoReply detail =
                ask(types[i] == "1" ? "36" : "35", "<PRODUCT_ID>" + codes[i] + "</PRODUCT_ID>\n");
            EXPECT_FALSE(demoRefused(detail)) << detail.headers;
            EXPECT_FALSE(demoElement(detail.body, "PRODUCT_CONTENT").empty());
            ++details;
        }
    }
    EXPECT_GT(details, 0);
    EXPECT_EQ(pages, 1);
}

// The search answers by the text asked: a text no title holds finds nothing, a word of a
// title finds that title, ASCII letters in any case; the type narrows the kinds; each find
// opens (businesses with code 70, activities and notices with code 33).
TEST_F(DemoAnswers, SearchAnswersByTheTextAsked) {
    const struct {
        const char* text;
        const char* type;
        const char* title;  // a title among the finds; none: nothing is found
    } cases[] = {
        {"zzzz", "2", nullptr},          {"夜间", "2", "夜间流量包正式上线"},
        {"夜间", "0", "夜间流量包"},     {"夜间", "1", "夜间流量特惠"},
        {"漫游", "0", nullptr},          {"漫游资费", "2", "国际漫游资费下调通知"},
        {"500m", "0", "30元500M流量包"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " type " + c.type);
        const DemoReply found =
            ask("80", std::string("<KEY_NAME>") + c.text + "</KEY_NAME>\n<SECH_TYPE>" + c.type +
                          "</SECH_TYPE>\n<CUR_PAGE>1</CUR_PAGE>\n");
        ASSERT_FALSE(demoRefused(found));
        const auto titles = demoElements(found.body, "PRODUCT_NAME");
        const auto ids = demoElements(found.body, "PRODUCT_ID");
        const auto types = demoElements(found.body, "SECH_TYPE");
        if (!c.title) {
            EXPECT_EQ(demoElement(found.body, "TOTAL_COUNT"), "0");
            EXPECT_TRUE(titles.empty());
            continue;
        }
        EXPECT_EQ(demoElement(found.body, "TOTAL_COUNT"), std::to_string(titles.size()));
        bool named = false;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            SCOPED_TRACE(titles[i]);
            named = named || titles[i] == c.title;
            if (std::string(c.type) != "2") {
                EXPECT_EQ(types[i], c.type);
            }
            const DemoReply detail =
                types[i] == "0" ? ask("70", "<PCTID>" + ids[i] + "</PCTID>\n")
                                : ask("33", "<PRODUCT_ID>" + ids[i] + "</PRODUCT_ID>\n<SECH_TYPE>" +
                                                types[i] + "</SECH_TYPE>\n");
            EXPECT_FALSE(demoRefused(detail)) << detail.headers;
        }
        EXPECT_TRUE(named);
    }
    // Past ten finds the answer comes in pages.
    const DemoReply first = ask("80", "<KEY_NAME>流量</KEY_NAME>\n<CUR_PAGE>1</CUR_PAGE>\n");
    const DemoReply second = ask("80", "<KEY_NAME>流量</KEY_NAME>\n<CUR_PAGE>2</CUR_PAGE>\n");
    const int total = std::atoi(demoElement(first.body, "TOTAL_COUNT").c_str());
    ASSERT_GT(total, 10);
    EXPECT_EQ(demoElements(first.body, "ITEM").size(), 10u);
    EXPECT_EQ(demoElements(second.body, "ITEM").size(),
              static_cast<std::size_t>(std::min(total - 10, 10)));
    EXPECT_NE(demoElement(first.body, "PRODUCT_ID"), demoElement(second.body, "PRODUCT_ID"));
}

// Each payment (code 4701) gets a serial of its own; the time of the answer is today's.
TEST_F(DemoAnswers, EachPaymentGetsItsOwnSerial) {
    std::set<std::string> serials;
    for (int i = 0; i < 3; ++i) {
        const DemoReply payment = ask("4701", kDemoNumber);
        ASSERT_FALSE(demoRefused(payment));
        const std::string serial = demoElement(payment.body, "OprNumb");
        EXPECT_FALSE(serial.empty());
        serials.insert(serial);
        EXPECT_EQ(demoElement(payment.body, "OprTime").rfind(demoThisMonth("%Y-%m-%d"), 0), 0u);
    }
    EXPECT_EQ(serials.size(), 3u);
}

// The month's cost so far is the month's bill; the bill, the package usage and the services
// are dated today; the data page's use is the one its message announces, and nothing is
// beyond the package while the use is within it.
TEST_F(DemoAnswers, AccountFiguresAgree) {
    const std::string month = demoThisMonth("%m");
    for (const char* number : {"13800138000", "13912345678", "13600136000"}) {
        SCOPED_TRACE(number);
        const std::string asked = std::string("<TEL_NO>") + number + "</TEL_NO>\n<QUERY_DATE>" +
                                  month + "</QUERY_DATE>\n";
        const DemoReply bill = ask("1101", asked);
        const DemoReply cost = ask("66", asked);
        ASSERT_FALSE(demoRefused(bill));
        ASSERT_FALSE(demoRefused(cost));
        EXPECT_EQ(demoElement(cost.body, "TOTALBILL"), demoElement(bill.body, "ToatlBill"));
        EXPECT_EQ(demoElement(bill.body, "OprTime").rfind(demoThisMonth("%Y-%m-%d"), 0), 0u);
    }
    for (const auto& [code, time] : {std::pair{"2801", "OprTime"}, {"2701", "OPRTIME"}}) {
        SCOPED_TRACE(code);
        const DemoReply answer = ask(code, kDemoNumber);
        ASSERT_FALSE(demoRefused(answer));
        EXPECT_EQ(demoElement(answer.body, time).rfind(demoThisMonth("%Y-%m-%d"), 0), 0u);
    }

    const DemoReply usage = ask("68", kDemoNumber);
    const double total = std::atof(demoElement(usage.body, "MealFreeResources").c_str());
    const double used = std::atof(demoElement(usage.body, "UsageAmount").c_str());
    ASSERT_GT(total, 0);
    ASSERT_LE(used, total);
    EXPECT_EQ(std::atof(demoElement(usage.body, "Extd").c_str()), 0.0);
    const std::string percent = std::to_string(std::lround(used / total * 100)) + "%";
    for (const char* code : {"53", "99"}) {
        SCOPED_TRACE(code);
        const DemoReply messages = ask(code, kDemoNumber);
        int announced = 0;
        for (const std::string& text : demoElements(messages.body, "PUSH_INFO")) {
            if (text.find("流量已使用") == std::string::npos) continue;
            EXPECT_NE(text.find("流量已使用" + percent), std::string::npos) << text;
            ++announced;
        }
        EXPECT_EQ(announced, 1);
    }
}

// No notice or offer on any page is put online after today.
TEST_F(DemoAnswers, NoticesAndOffersAreOnlineByToday) {
    const std::string today = demoThisMonth("%Y-%m-%d");
    for (const char* code : {"31", "32"}) {
        int dated = 0;
        for (const char* page : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(code) + " page " + page);
            const DemoReply list = ask(code, std::string("<PAGE>") + page + "</PAGE>\n");
            ASSERT_FALSE(demoRefused(list));
            for (const std::string& date : demoElements(list.body, "ONLINE_DATE")) {
                EXPECT_LE(date, today);
                ++dated;
            }
        }
        EXPECT_EQ(dated, 30) << code;
    }
}

// The help and guide pages name only the client's own hotline.
TEST_F(DemoAnswers, HelpPagesNameTheClientsHotline) {
    const std::regex number("[0-9]{5,}");
    for (const char* page : {"faq.html", "guide.html", "guide-hours.html"}) {
        SCOPED_TRACE(page);
        const DemoReply reply = demoFetch(base() + "/pages/" + page);
        ASSERT_EQ(reply.status, 200);
        int named = 0;
        for (auto it = std::sregex_iterator(reply.body.begin(), reply.body.end(), number);
             it != std::sregex_iterator(); ++it, ++named)
            EXPECT_EQ(it->str(), "40517");
        EXPECT_GT(named, 0);
    }
}

// Whether `body` is a picture a client can decode: PNG, JPEG or GIF by its signature.
bool demoIsPicture(const std::string& body) {
    return body.rfind("\x89PNG\r\n\x1a\n", 0) == 0 || body.rfind("\xff\xd8\xff", 0) == 0 ||
           body.rfind("GIF8", 0) == 0;
}

std::string demoReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every value of `key` anywhere in `value`.
void demoValuesOf(const nlohmann::json& value, const std::string& key,
                  std::vector<std::string>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() == key && it->is_string()) out.push_back(it->get<std::string>());
            demoValuesOf(*it, key, out);
        }
    } else if (value.is_array()) {
        for (const auto& v : value) demoValuesOf(v, key, out);
    }
}

// Every picture address the interface server's demo files write ("${PICTURES}name" or a whole
// address), every special-zone and home-advert picture (files of the dispatch server), and
// every mall picture (gifts in their served sizes, brand logos, adverts) is served by the
// stand-in as a picture.
TEST_F(DemoAnswers, EveryPictureOfTheDemoDataIsServed) {
    const std::filesystem::path data = STANDIN_DEMO_DATA;
    const std::string pictures = base() + "/pictures/";
    const std::regex address(R"((\$\{PICTURES\}|https?://)[^"<>\s]+?\.(png|jpe?g|gif)\b)");
    std::set<std::string> urls;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "interface")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".json" && ext != ".xml")) continue;
        const std::string text = demoReadFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), address);
             it != std::sregex_iterator(); ++it) {
            std::string url = it->str();
            if ((*it)[1] == "${PICTURES}") url = pictures + url.substr(std::strlen("${PICTURES}"));
            urls.insert(url);
        }
    }
    const auto json = [&](const char* file) {
        return nlohmann::json::parse(demoReadFile(data / file), nullptr, false);
    };
    std::vector<std::string> names;
    demoValuesOf(json("interface/home/home.json"), "picture", names);
    for (const auto& n : names) urls.insert(pictures + n);
    names.clear();
    demoValuesOf(json("mall/gifts.json"), "mainPicFile", names);
    for (const auto& n : names)
        for (const char* size : {"", "_110", "_240", "_480"}) {
            std::string file = n;
            file.insert(file.rfind(".jpg"), size);
            urls.insert(base() + "/pic/ware/" + file);
        }
    names.clear();
    demoValuesOf(json("mall/lppptj.json"), "wareBrandLogFile", names);
    for (const auto& n : names) urls.insert(base() + "/pic/brand/" + n);
    names.clear();
    demoValuesOf(json("mall/sygg.json"), "adFileNames", names);
    for (const auto& n : names) urls.insert(base() + "/pic/market/" + n);
    ASSERT_GT(urls.size(), 40u);
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        const DemoReply reply = standintest::plainRequest(url, {}, nullptr, server_->caCertPath());
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(demoIsPicture(reply.body)) << reply.body.substr(0, 40);
    }
}

// The answers name their pictures at the stand-in's own address: the service catalogue's
// levels, the recommendations and the special zone leave no marker and no address of a
// server that does not exist.
TEST_F(DemoAnswers, AnswersNameTheirPicturesAtTheStandIn) {
    const std::regex picture(R"(<(PRODUCT_IMG_URL|PDCT_IMG_URL|IPATH)>([^<]*)<)");
    int fetched = 0;
    for (const auto& [code, elements] :
         {std::pair{"30", std::string()}, {"203", std::string("<GUID_FLAG>1</GUID_FLAG>\n")},
          {"91", std::string("<PAGE>1</PAGE>\n<UNIT>30</UNIT>\n")}}) {
        SCOPED_TRACE(code);
        const DemoReply answer = ask(code, kDemoNumber + elements);
        ASSERT_FALSE(demoRefused(answer)) << answer.headers;
        EXPECT_EQ(answer.body.find("${"), std::string::npos) << answer.body;
        for (auto it = std::sregex_iterator(answer.body.begin(), answer.body.end(), picture);
             it != std::sregex_iterator(); ++it) {
            const std::string url = (*it)[2];
            if (url.empty()) continue;
            SCOPED_TRACE(url);
            const DemoReply reply = demoFetch(url);
            EXPECT_EQ(reply.status, 200);
            EXPECT_TRUE(demoIsPicture(reply.body));
            ++fetched;
        }
    }
    EXPECT_GT(fetched, 20);
}

// Every address the interface answers hand out is one the stand-in answers: every business code
// of the demo files (each variant of an answer chosen by a request field, each demo number's
// account answers) and of the stand-in's own responders is asked, and each web address in the
// answers is fetched, over HTTPS trusting the stand-in's CA. The client page that shares of the
// client link to is asked beside them.
TEST_F(DemoAnswers, EveryAddressInTheAnswersIsServed) {
    const std::filesystem::path data = STANDIN_DEMO_DATA;
    const auto json = [&](const char* file) {
        return nlohmann::json::parse(demoReadFile(data / file), nullptr, false);
    };
    // (code, request elements beside the demo number and the province).
    std::vector<std::pair<std::string, std::string>> requests;
    for (const char* file : {"interface/codes.json", "interface/codes-direct.json",
                             "interface/codes-table.json", "interface/table/content.json"}) {
        const nlohmann::json answers = json(file)["answers"];
        ASSERT_TRUE(answers.is_object()) << file;
        for (const auto& [code, answer] : answers.items()) {
            if (!answer.is_object() || !answer.contains("$by")) {
                requests.emplace_back(code, "");
                continue;
            }
            const std::string by = answer["$by"];
            for (const auto& [key, variant] : answer["$answers"].items())
                requests.emplace_back(code, "<" + by + ">" + key + "</" + by + ">\n");
        }
    }
    const nlohmann::json accounts = json("interface/table/accounts.json")["accounts"];
    ASSERT_TRUE(accounts.contains("13800138000"));
    for (const auto& [code, answer] : accounts["13800138000"].items())
        requests.emplace_back(code, "<QUERY_DATE>" + demoThisMonth("%m") + "</QUERY_DATE>\n");
    // Answered by the stand-in's own responders: the client start, the special zone, the
    // adverts of every province list, the share texts.
    for (const char* code : {"1", "91", "96"}) requests.emplace_back(code, "");
    for (const char* province : {"11", "31"})
        requests.emplace_back("97", std::string("<LOC_PROVINCE>") + province + "</LOC_PROVINCE>\n");
    for (const char* function : {"DF000", "DF006", "BF001"})
        requests.emplace_back("101", std::string("<FUN_CODE>") + function + "</FUN_CODE>\n");

    const std::regex address(R"(https?://[^<>"'\s]+)");
    std::set<std::string> urls;
    std::set<std::string> answeredCodes;
    for (const auto& [code, elements] : requests) {
        SCOPED_TRACE(code + " " + elements);
        const DemoReply answer =
            ask(code, kDemoNumber + "<LOC_PROVINCE>9999</LOC_PROVINCE>\n" + elements);
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body.find("${"), std::string::npos) << answer.body;
        for (auto it = std::sregex_iterator(answer.body.begin(), answer.body.end(), address);
             it != std::sregex_iterator(); ++it) {
            std::string url = it->str();
            for (auto at = url.find("&amp;"); at != std::string::npos; at = url.find("&amp;"))
                url.replace(at, 5, "&");
            urls.insert(url);
            answeredCodes.insert(code);
        }
    }
    // The roaming countries' flag base (code 72) is a folder the answer's file names are added
    // to, not a page.
    urls.erase("http://localhost:" + std::to_string(server_->httpPort()) + "/pictures/");
    urls.insert(base() + "/vetcclient/");
    // The answers that name pages and pictures are among those walked.
    for (const char* code : {"1", "17", "30", "31", "33", "91", "97", "101"})
        EXPECT_TRUE(answeredCodes.count(code)) << code;
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        const DemoReply reply = standintest::plainRequest(url, {}, nullptr, server_->caCertPath());
        EXPECT_GE(reply.status, 200);
        EXPECT_LT(reply.status, 300);
        EXPECT_FALSE(reply.body.empty());
    }
}

// The common SMS instructions' texts to send are the commands themselves (the number they go to
// is the composer's), on every page.
TEST_F(DemoAnswers, SmsInstructionsAreTheCommandsToSend) {
    const std::regex command("[A-Z0-9]+");
    int commands = 0;
    for (const char* page : {"1", "2", "3"}) {
        SCOPED_TRACE(page);
        const DemoReply answer = ask("49", std::string("<CUR_PAGE>") + page + "</CUR_PAGE>\n");
        ASSERT_FALSE(demoRefused(answer)) << answer.headers;
        for (const std::string& text : demoElements(answer.body, "SMS_CMD")) {
            EXPECT_TRUE(std::regex_match(text, command)) << text;
            ++commands;
        }
    }
    EXPECT_EQ(commands, 30);
}

}  // namespace
