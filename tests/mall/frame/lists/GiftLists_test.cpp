// The gift list and the ranking: requests per mode and sort, the page rule and the placement
// flags as tables, failures and the retry, the login handling of the login-bound modes, the
// row's price strip, delivery hint and picture modes, the ranking's tabs and offsets, every
// control tapped once, and both lists paged against the stand-in from the mall home.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/FrameScreens.h"
#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/lists/ROZavuHDGiftListSortVC.h"
#include "mall/frame/lists/ROZavuHDGiftListVC.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace mallframetest {
namespace {

using namespace mall::frame;
using nlohmann::json;

// The gift detail as the lists see it: it records what it was given.
class FakeGiftDetail : public ROZavuHDBaseViewController, public MallGiftDetailInput {
  public:
    FakeGiftDetail() : ROZavuHDBaseViewController("FakeGiftDetail") {}
    const char* className() const override { return "FakeGiftDetail"; }
    void setGiftInfoDict(const core::Value& record) override { record_ = record; }
    void setInterfaceName(const std::string& name) override { interfaceName_ = name; }
    core::Value record_;
    std::string interfaceName_ = "(none)";
};

json giftRecord(int i, const std::string& value = "100") {
    return {{"wareId", "G" + std::to_string(i)}, {"wareName", "礼品" + std::to_string(i)},
            {"funcDesc", "说明"},                 {"mainPicFile", "ware01.jpg"},
            {"wareIntegralValue", value},         {"hCurValue", value},
            {"qCurValue", value},                 {"rCurValue", value}};
}
std::string page(int n, bool wrapped = false, int from = 0) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back(giftRecord(from + i));
    json body = {{"isSuccess", "1"}, {"isLogin", "ok"}};
    body["retInfo"] = wrapped ? json{{"wareInfoDTOList", list}} : list;
    return body.dump();
}

core::Value query(const std::string& mode) {
    core::Value q = core::Value::dictionary({{"interfaceName", mode},
                                             {"sortColumn", "SALE_AMOUNT"},
                                             {"sortWay", "DESC"},
                                             {"smallKindName", "标题"}});
    if (mode == "lpssjk") {
        q["wareName"] = core::Value("");
        q["valueLevel"] = core::Value("0-500");
        q["wareBrand"] = core::Value("H");
    } else if (mode == "lpxlcxlpjk") {
        q["smallKindId"] = core::Value("10010101");
    } else if (mode == "lppplb") {
        q["wareBrandId"] = core::Value("B01");
        q["wareBrandName"] = core::Value("星光数码");
    } else if (mode == "wndhlp") {
        q["userScore"] = core::Value("1200");
        q["wareBrand"] = core::Value("0");
    }
    return q;
}

class GiftLists : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        registerHomeScreens();
        registerListsScreens();
        shell::FeatureScreens::registerFactory("ROZavuHDGiftDetialVC", [this] {
            detail = std::make_shared<FakeGiftDetail>();
            return detail;
        });
    }
    void TearDown() override {
        core::UserDefaults::standard().removeObjectForKey("mallImageMode");
        MallFrameFixture::TearDown();
    }
    // The screen pushed over the mall home, its first request answered.
    template <class S>
    std::shared_ptr<S> push(std::shared_ptr<S> screen) {
        if (!mall) showMall();
        navigation()->pushViewController(screen, false);
        ui::testing::finishAnimations();
        idle(*screen);
        return screen;
    }
    template <class S>
    void idle(S& screen) {
        EXPECT_TRUE(pump([&] { return screen.userAuthentication()->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
    }
    std::shared_ptr<ROZavuHDGiftListVC> giftList(const std::string& mode) {
        auto list = std::make_shared<ROZavuHDGiftListVC>();
        list->setSmallWareListInDict(query(mode));
        return push(list);
    }
    std::shared_ptr<ROZavuHDGiftListSortVC> ranking() {
        auto r = std::make_shared<ROZavuHDGiftListSortVC>();
        r->setGiftRankingDict(
            core::Value::dictionary({{"interfaceName", "lpph"}, {"titleName", "兑换排行榜"}}));
        return push(r);
    }
    static json lastBean(const ROZavuHDUserAuthentication& session) {
        return json::parse(session.request()->paramdata);
    }
    // An answer delivered as the HTTP client would.
    template <class S>
    static void answer(S& screen, const std::string& body) {
        MallFinishedRequest r;
        const auto& sent = screen.userAuthentication()->request();
        r.request.busicode = sent ? sent->busicode : "";
        r.result.response.status = 200;
        r.result.response.body = body;
        screen.requestFinished(r);
    }
    template <class S>
    static void fail(S& screen) {
        MallFinishedRequest r;
        r.result.error = net::HttpErrorKind::Network;
        screen.requestFailed(r);
    }
    static std::shared_ptr<ui::TableViewCell> row(ui::ViewController& s, ui::TableView& t,
                                                  int r) {
        return dynamic_cast<ui::TableViewDataSource&>(s).cellForRow(t, ui::IndexPath{0, r});
    }
    static std::string textOf(const ui::ViewPtr& root, int tag) {
        auto l = std::dynamic_pointer_cast<ui::Label>(root ? root->viewWithTag(tag) : nullptr);
        return l ? l->text() : "(none)";
    }

    // The login-bound lists answered as for a confirmed user.
    void confirmLoginModes() {
        standin::MallOverride ok;
        ok.body = page(3);
        server_->mall().setOverride("wndhlp", ok);
        server_->mall().setOverride("bdlp", ok);
    }
    // A first page replacing the rows shown.
    template <class S>
    static void replaceWith(S& screen, const std::string& body) {
        screen.setIsFistLoading(true);
        screen.setIsLoadingMore(false);
        screen.setIsFistLoadingChange(false);
        answer(screen, body);
        screen.tableView()->visibleCells();  // lays the rows out
    }
    static void dismissAlerts() {
        while (ui::testing::topAlert()) ASSERT_TRUE(ui::testing::answerAlert(0));
        ui::testing::finishAnimations();
    }

    std::shared_ptr<FakeGiftDetail> detail;
};

TEST_F(GiftLists, RequestsPerModeAndSort) {
    struct Case {
        const char* mode;
        std::vector<std::pair<const char*, const char*>> keys;
    } cases[] = {
        {"lpssjk", {{"valueLevel", "0-500"}, {"wareBrand", "H"}, {"wareName", ""}}},
        {"lpxlcxlpjk", {{"smallKindId", "10010101"}}},
        {"lppplb", {{"wareBrandId", "B01"}}},
        {"wndhlp", {{"userScore", "1200"}, {"wareBrand", "0"}}},
        {"bdlp", {}},
    };
    // The login-bound modes are sent only for a confirmed session.
    confirmLoginModes();
    showMall();
    ROZavuHDUserAuthentication session;
    session.setIsAuthenticate(true);
    session.setUserProvince("11");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // (the home forgets a session it was not handed when it shows again)
        session.setIsAuthenticate(true);
        session.setUserProvince("11");
        auto list = giftList(c.mode);
        json bean = lastBean(*list->userAuthentication());
        EXPECT_EQ(bean["busicode"], c.mode);
        for (const auto& [k, v] : c.keys) EXPECT_EQ(bean[k], v) << k;
        EXPECT_EQ(bean["sortColumn"], "SALE_AMOUNT");
        EXPECT_EQ(bean["sortWay"], "DESC");
        EXPECT_EQ(bean["pageNum"], 20);  // numbers, not texts
        EXPECT_EQ(bean["pageNo"], 1);
        EXPECT_EQ(bean["mobileProvince"], "11");
        EXPECT_EQ(list->headerButton2()->isEnabled(), false);

        const struct {
            int sort;
            const char *column, *way;
        } sorts[] = {{1, "H_CUR_VALUE", "DESC"},
                     {2, "H_CUR_VALUE", "ASC"},
                     {3, "SALE_AMOUNT", "DESC"},
                     {4, "OPEN_DATE", "DESC"}};
        for (const auto& s : sorts) {
            list->getGiftListByParam(s.sort);
            idle(*list);
            bean = lastBean(*list->userAuthentication());
            EXPECT_EQ(bean["sortColumn"], s.column) << s.sort;
            EXPECT_EQ(bean["sortWay"], s.way) << s.sort;
            EXPECT_EQ(bean["pageNo"], 1);
            for (const auto& [k, v] : c.keys) EXPECT_EQ(bean[k], v) << k;
        }
        // Sorts outside 1 to 4 only note the number.
        const std::string before = list->userAuthentication()->request()->paramdata;
        list->getGiftListByParam(5);
        EXPECT_EQ(list->pramId(), 5);
        EXPECT_EQ(list->userAuthentication()->request()->paramdata, before);
        navigation()->popViewController(false);
    }
    // A session the server has not confirmed sends an empty province.
    session.setIsAuthenticate(false);
    auto list = giftList("lpxlcxlpjk");
    EXPECT_EQ(lastBean(*list->userAuthentication())["mobileProvince"], "");
    EXPECT_EQ(list->titleLabel()->text(), "标题");
}

TEST_F(GiftLists, PageRuleAndPlacementFlags) {
    auto list = giftList("lpxlcxlpjk");
    struct PageCase {
        int rows;
        bool wrapped, canLoadMore, footerText;
    } pages[] = {{20, false, true, false}, {19, true, false, false}, {0, false, false, true}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.rows);
        list->setIsFistLoading(true);
        list->setIsLoadingMore(false);
        list->setIsFistLoadingChange(false);
        answer(*list, page(p.rows, p.wrapped));
        EXPECT_EQ(int(list->giftListArray().size()), p.rows);
        EXPECT_EQ(list->canLoadMore(), p.canLoadMore);
        EXPECT_EQ(!list->footer()->infoLabel()->isHidden(), p.footerText);
        if (p.footerText) {
            EXPECT_EQ(list->footer()->infoLabel()->text(), "系统暂无此类礼品");
        }
        EXPECT_TRUE(list->reloadButton()->isHidden());
    }

    struct FlagCase {
        bool first, more, change;
        int rowsAfter;
        bool firstAfter, moreAfter, changeAfter;
    } flags[] = {
        {false, false, false, 5, false, false, false},  // appended
        {false, true, true, 5, false, false, true},     // appended; the cycle ends
        {true, true, false, 3, true, false, false},     // a further page after a tab: dropped
        {true, false, true, 3, true, false, false},     // an overtaken tab's page: dropped
        {true, false, false, 2, false, false, false},   // replaces
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(testing::Message() << f.first << f.more << f.change);
        list->setIsFistLoading(true);
        list->setIsLoadingMore(false);
        list->setIsFistLoadingChange(false);
        answer(*list, page(3));
        list->setIsFistLoading(f.first);
        list->setIsLoadingMore(f.more);
        list->setIsFistLoadingChange(f.change);
        answer(*list, page(2, false, 10));
        EXPECT_EQ(int(list->giftListArray().size()), f.rowsAfter);
        EXPECT_EQ(list->isFistLoading(), f.firstAfter);
        EXPECT_EQ(list->isLoadingMore(), f.moreAfter);
        EXPECT_EQ(list->isFistLoadingChange(), f.changeAfter);
        EXPECT_EQ(list->tableView()->numberOfRows(0), int(list->giftListArray().size()));
    }
}

TEST_F(GiftLists, EmptyTextPerMode) {
    confirmLoginModes();
    showMall();
    ROZavuHDUserAuthentication session;
    session.setIsAuthenticate(true);
    for (const char* mode : {"lpssjk", "lpxlcxlpjk", "lppplb", "wndhlp", "bdlp"}) {
        SCOPED_TRACE(mode);
        auto list = giftList(mode);
        replaceWith(*list, page(0, std::string(mode) == "lppplb"));
        auto label = list->footer()->infoLabel();
        EXPECT_FALSE(label->isHidden());
        EXPECT_EQ(label->text(), ROZavuHDGiftListVC::emptyText(mode));
        if (std::string(mode) == "wndhlp") {
            EXPECT_EQ(label->frame().x(), 10);
            EXPECT_EQ(label->frame().width(), 300);
            EXPECT_GT(label->frame().height(), 20);
        }
        navigation()->popViewController(false);
    }
}

TEST_F(GiftLists, FailuresKeepRowsOrOfferTheRetry) {
    auto list = giftList("lpxlcxlpjk");
    ASSERT_EQ(list->giftListArray().size(), 20u);  // the stand-in's first page of 26
    // A further page that fails keeps the rows and asks the same page again.
    list->setIsFistLoading(false);
    ASSERT_TRUE(list->loadMore());
    EXPECT_EQ(lastBean(*list->userAuthentication())["pageNo"], 2);
    list->userAuthentication()->setRequestDelegatNil();
    fail(*list);
    EXPECT_EQ(list->lastAlert()->tag(), 2021);
    EXPECT_EQ(list->giftListArray().size(), 20u);
    EXPECT_EQ(list->pageNo(), 1);
    EXPECT_FALSE(list->isLoadingMore());
    EXPECT_TRUE(list->canLoadMore());
    EXPECT_TRUE(list->reloadButton()->isHidden());
    ASSERT_TRUE(list->loadMore());
    EXPECT_EQ(lastBean(*list->userAuthentication())["pageNo"], 2);
    idle(*list);
    EXPECT_EQ(list->giftListArray().size(), 26u);
    EXPECT_FALSE(list->canLoadMore());
    EXPECT_EQ(list->pageNo(), 2);

    // Error answers: 1619 gives the time-out alert, others 1001.
    answer(*list, R"({"isSuccess":"0","retCode":"1619","msg":"x"})");
    EXPECT_EQ(list->lastAlert()->tag(), 1500);
    answer(*list, "not json");
    EXPECT_EQ(list->lastAlert()->tag(), 1001);

    // A page with more rows than it asked for, or with a broken row, is refused: the failure
    // alert, no rows taken.
    const struct {
        const char* what;
        std::string body;
    } refused[] = {
        {"21 rows on a page of 20", page(21)},
        {"100,000 small rows",
         [] {
             // The text the JSON library writes for such an answer, made directly: building
             // its tree of 100,000 records first took most of the case's time.
             std::string body = R"({"isSuccess":"1","retInfo":{"wareInfoDTOList":[)";
             for (int i = 0; i < 100000; ++i) {
                 if (i > 0) body += ',';
                 body += R"({"wareId":")" + std::to_string(i) + R"(","wareName":"n"})";
             }
             return body + "]}}";
         }()},
        {"a number as a name",
         [] {
             json body = json::parse(page(2));
             body["retInfo"][1]["wareName"] = 123456789;
             return body.dump();
         }()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        standin::MallOverride o;
        o.body = c.body;
        server_->mall().setOverride("lpxlcxlpjk", o);
        auto broken = giftList("lpxlcxlpjk");
        ASSERT_TRUE(broken->lastAlert());
        EXPECT_EQ(broken->lastAlert()->tag(), 1001);
        EXPECT_TRUE(broken->giftListArray().empty());
        dismissAlerts();
    }
    server_->mall().clearOverrides();

    // A failed first page: the retry in the pane's middle repeats the opener's query.
    standin::MallOverride hangUp;
    hangUp.closeConnection = true;
    server_->mall().setOverride("lpxlcxlpjk", hangUp);
    auto failed = giftList("lpxlcxlpjk");
    EXPECT_EQ(failed->lastAlert()->tag(), 2021);
    ASSERT_FALSE(failed->reloadButton()->isHidden());
    EXPECT_EQ(failed->reloadButton()->frame(), ui::Rect(321, 260, 100, 40));
    server_->mall().clearOverrides();
    dismissAlerts();
    ASSERT_TRUE(ui::testing::tap(failed->reloadButton()));
    EXPECT_EQ(lastBean(*failed->userAuthentication())["sortColumn"], "SALE_AMOUNT");
    idle(*failed);
    EXPECT_TRUE(failed->reloadButton()->isHidden());
}

TEST_F(GiftLists, LoginBoundModesForAGuest) {
    for (const char* mode : {"wndhlp", "bdlp"}) {
        SCOPED_TRACE(mode);
        // Without a confirmed session the request is not sent: the login prompt.
        auto list = giftList(mode);
        ASSERT_TRUE(list->lastAlert());
        EXPECT_EQ(list->lastAlert()->tag(), 51);
        EXPECT_EQ(list->lastAlert()->message(), "您还未登录，请先登录后再查看！");
        // An answer whose "isLogin" is not "ok" keeps the rows and forgets the session.
        ROZavuHDUserAuthentication session;
        session.setIsAuthenticate(true);
        answer(*list, page(3));
        ASSERT_EQ(list->giftListArray().size(), 3u);
        answer(*list, R"({"isSuccess":"1","isLogin":"no","retInfo":[]})");
        EXPECT_EQ(list->giftListArray().size(), 3u);
        EXPECT_FALSE(session.getIsAuthenticate());
        EXPECT_EQ(list->lastAlert()->tag(), 51);
        // Picking a gift as a guest: the prompt, the row stays selected, no detail.
        detail.reset();
        list->tableView()->selectRow(ui::IndexPath{0, 1});
        list->didSelectRow(*list->tableView(), ui::IndexPath{0, 1});
        EXPECT_EQ(list->lastAlert()->tag(), 51);
        EXPECT_TRUE(list->tableView()->indexPathForSelectedRow().has_value());
        EXPECT_FALSE(detail);
        // Confirmed: the detail gets the record and the interface name.
        session.setIsAuthenticate(true);
        list->didSelectRow(*list->tableView(), ui::IndexPath{0, 1});
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->record_["wareId"].asString(), "G1");
        EXPECT_EQ(detail->interfaceName_, mode);
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
    }
    // "lppplb" ignores "isLogin" and opens a gift without any check.
    auto brand = giftList("lppplb");
    replaceWith(*brand, R"({"isSuccess":"1","isLogin":"no","retInfo":{"wareInfoDTOList":[]}})");
    EXPECT_EQ(brand->footer()->infoLabel()->text(), "系统暂无此类礼品");
    replaceWith(*brand, page(2, true));
    brand->didSelectRow(*brand->tableView(), ui::IndexPath{0, 0});
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->interfaceName_, "lppplb");
    // A selection beyond the rows held is ignored.
    detail.reset();
    brand->didSelectRow(*brand->tableView(), ui::IndexPath{0, 7});
    EXPECT_FALSE(detail);
}

TEST_F(GiftLists, LoginFromTheListReloadsBySortOne) {
    auto list = giftList("wndhlp");
    answer(*list, page(3));
    list->enterCertain(core::Value::dictionary(
        {{"isAuthenticate", "Authenticate"}, {"userPhoneNumber", "13900000001"}, {"token", "T"}}));
    EXPECT_TRUE(list->giftListArray().empty());
    EXPECT_FALSE(list->isFistLoadingChange());
    EXPECT_EQ(lastBean(*list->userAuthentication())["sortColumn"], "H_CUR_VALUE");
    EXPECT_EQ(lastBean(*list->userAuthentication())["sortWay"], "DESC");
    // The table may still count the old rows: rows past the end are built empty.
    auto cell = row(*list, *list->tableView(), 2);
    EXPECT_EQ(textOf(cell->contentView(), 2), "");
    EXPECT_EQ(cell->tag(), 4002);
}

// A session time-out on a screen above a list sets the gift-list refresh flag: back on the
// list, its first page is asked again with its present sort, once.
TEST_F(GiftLists, TimeOutAboveAListAsksItsFirstPageAgain) {
    auto list = giftList("lpssjk");
    answer(*list, page(20));
    auto above = std::make_shared<ROZavuHDGiftListSortVC>();
    above->setGiftRankingDict(
        core::Value::dictionary({{"interfaceName", "lpph"}, {"titleName", "兑换排行榜"}}));
    push(above);
    above->moYunLoginTimeout(nullptr);
    EXPECT_TRUE(ROZavuHDUserAuthentication().getIsRefreshGiftList());
    const auto before = list->userAuthentication()->request()->id;
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    EXPECT_FALSE(ROZavuHDUserAuthentication().getIsRefreshGiftList());
    ASSERT_NE(list->userAuthentication()->request()->id, before);
    const json bean = lastBean(*list->userAuthentication());
    EXPECT_EQ(bean["pageNo"], 1);
    EXPECT_EQ(bean["sortColumn"], "SALE_AMOUNT");
    EXPECT_EQ(bean["userMobile"], "");  // the session as it now is
    EXPECT_TRUE(list->isFistLoading());
    idle(*list);
    // The next appearance asks nothing more.
    const auto after = list->userAuthentication()->request()->id;
    navigation()->pushViewController(
        std::make_shared<mall::frame::ROZavuHDPlaceholderVC>("礼品", "ROZavuHDGiftDetialVC"),
        false);
    ui::testing::finishAnimations();
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    EXPECT_EQ(list->userAuthentication()->request()->id, after);
}

TEST_F(GiftLists, PriceStripPerBrand) {
    auto list = giftList("lpxlcxlpjk");
    struct Case {
        const char* what;
        const char *value, *h, *r, *q;
        // (tag, text, x, y) of the price views; y 85 means the second line in the row
        std::vector<std::tuple<int, std::string, double>> labels;
        bool single;
    } cases[] = {
        {"all equal", "300", "300", "300", "300", {{5, "300", 230}}, true},
        {"premium equal, youth 0, prepaid lower",
         "500", "500", "0", "450",
         {{3, "500", 100}, {8, "500", 300}, {7, "450", 350}}, false},
        {"all differ", "500", "400", "300", "200",
         {{3, "400", 150}, {4, "500", 100}, {5, "300", 350}, {6, "500", 300}, {7, "200", 300},
          {8, "500", 250}},
         false},
        {"texts compared as texts", "0100", "100", "0100", "0100",
         {{3, "100", 150}, {4, "100", 100}, {5, "100", 300}, {7, "100", 250}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json gift = giftRecord(0, c.value);
        gift["hCurValue"] = c.h;
        gift["rCurValue"] = c.r;
        gift["qCurValue"] = c.q;
        json body = {{"isSuccess", "1"}, {"retInfo", json::array({gift})}};
        list->setIsFistLoading(true);
        answer(*list, body.dump());
        auto cell = row(*list, *list->tableView(), 0);
        for (const auto& [tag, text, x] : c.labels) {
            auto l = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(tag));
            ASSERT_TRUE(l) << tag;
            EXPECT_EQ(l->text(), text) << tag;
            EXPECT_EQ(l->frame().x(), x) << tag;
        }
        EXPECT_EQ(textOf(cell->contentView(), 5) == c.value, c.single);
    }
    // A differing price in red after the struck points value.
    auto cell = row(*list, *list->tableView(), 0);
    auto premium = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(3));
    EXPECT_EQ(premium->textColor(), ui::Color::red());
}

// The demo gifts of every brand's list: a brand's price shown after the struck points value
// is never above it.
TEST_F(GiftLists, DemoBrandPricesAreNotAboveTheStruckValue) {
    const int priceTags[] = {3, 5, 7};
    int struck = 0;
    for (const char* brand : {"B01", "B02", "B03", "B04", "B05", "B06"}) {
        SCOPED_TRACE(brand);
        auto list = std::make_shared<ROZavuHDGiftListVC>();
        core::Value q = query("lppplb");
        q["wareBrandId"] = core::Value(brand);
        list->setSmallWareListInDict(q);
        push(list);
        const int rows = list->tableView()->numberOfRows(0);
        ASSERT_GT(rows, 0);
        for (int r = 0; r < rows; ++r) {
            auto cell = row(*list, *list->tableView(), r);
            for (int tag : priceTags) {
                const std::string price = textOf(cell->contentView(), tag);
                const std::string value = textOf(cell->contentView(), tag + 1);
                if (price == "(none)" || value == "(none)") continue;
                ++struck;
                EXPECT_LE(std::stoll(price), std::stoll(value))
                    << "row " << r << " tag " << tag << ": " << value << " then " << price;
            }
        }
        navigation()->popViewController(false);
        ui::testing::finishAnimations();
    }
    EXPECT_GT(struck, 0);
}

TEST_F(GiftLists, DeliveryHintAndBackgrounds) {
    auto list = giftList("lpxlcxlpjk");
    auto ranking_ = ranking();
    json a = giftRecord(0), b = giftRecord(1), c = giftRecord(2);
    a["integralValue"] = "15";
    a["provinceName"] = "北京";
    b["integralValue"] = "0";
    json body = {{"isSuccess", "1"}, {"retInfo", json::array({a, b, c})}};
    for (ui::ViewController* s : {static_cast<ui::ViewController*>(list.get()),
                                  static_cast<ui::ViewController*>(ranking_.get())}) {
        auto* l = dynamic_cast<ROZavuHDGiftListVC*>(s);
        auto* r = dynamic_cast<ROZavuHDGiftListSortVC*>(s);
        if (l) l->setIsFistLoading(true), answer(*l, body.dump());
        if (r) r->setIsFistLoading(true), answer(*r, body.dump());
        auto& table = l ? *l->tableView() : *r->tableView();
        auto hinted = [&](int i) {
            auto cell = row(*s, table, i);
            for (const auto& v : cell->contentView()->subviews())
                if (auto lab = std::dynamic_pointer_cast<ui::Label>(v))
                    if (lab->text() == "配送至北京:") return true;
            return false;
        };
        EXPECT_EQ(hinted(0), l != nullptr);  // the ranking never shows it
        EXPECT_FALSE(hinted(1));
        EXPECT_FALSE(hinted(2));
        EXPECT_EQ(row(*s, table, 0)->backgroundView()->backgroundColor(), ui::Color::clear());
        EXPECT_EQ(row(*s, table, 1)->backgroundView()->backgroundColor(), ui::Color::white());
    }
    // The ranking's single line: caption 100 wide, value at 250.
    auto cell = row(*ranking_, *ranking_->tableView(), 2);
    EXPECT_EQ(cell->contentView()->viewWithTag(5)->frame(), ui::Rect(250, 65, 180, 25));
}

TEST_F(GiftLists, PictureModesWithTheSettingOff) {
    core::UserDefaults::standard().setInteger("mallImageMode", 0);
    auto list = giftList("lpxlcxlpjk");
    auto& table = *list->tableView();
    table.visibleCells();  // lays the rows out
    // Not fetched: the button over the picture.
    auto cell = row(*list, table, 1);
    auto button = cell->contentView()->viewWithTag(30001);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), ui::Rect(30, 10, 100, 100));
    // Fetched, picture not yet cached: the placeholder, no button.
    list->todownloadPicture(30001);
    EXPECT_EQ(list->loadingImage().at("4001"), "1");
    cell = row(*list, table, 1);
    EXPECT_FALSE(cell->contentView()->viewWithTag(30001));
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(1));
    ASSERT_TRUE(picture->image());
    EXPECT_EQ(picture->image()->name(), "rozavuHD_no_image.png");
    // Once cached (the visible row's fetch downloads it), every row with it shows the picture.
    auto visible = list->view()->viewWithTag(30000);
    ASSERT_TRUE(visible);
    EXPECT_TRUE(ui::testing::tap(visible));
    EXPECT_TRUE(visible->isHidden());
    const std::string url = mallGiftPictureURL(list->giftListArray()[0]);
    ASSERT_TRUE(pump([&] { return net::ImageCache::shared().cachedPath(url).has_value(); }));
    // A new sort forgets the fetched rows: an uncached picture shows the button again.
    list->getGiftListByParam(3);
    idle(*list);
    EXPECT_TRUE(list->loadingImage().empty());
    // The cached picture is read off the main thread and takes the button away once there.
    const auto onMain = ui::Image::downloadedDecodesOnMainThread();
    for (int i = 0; i < int(list->giftListArray().size()); ++i) {
        auto c = row(*list, table, i);
        const bool cached = net::ImageCache::shared()
                                .cachedPath(mallGiftPictureURL(list->giftListArray()[size_t(i)]))
                                .has_value();
        EXPECT_TRUE(pump([&] { return (c->contentView()->viewWithTag(30000 + i) == nullptr) == cached; }))
            << i;
    }
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), onMain);
}

TEST_F(GiftLists, RankingTabsOffsetsAndPages) {
    auto r = ranking();
    EXPECT_EQ(r->titleLabel()->text(), "兑换排行榜");
    EXPECT_FALSE(r->headerView()->isHidden());
    json bean = lastBean(*r->userAuthentication());
    EXPECT_EQ(bean["topType"], 0);
    EXPECT_EQ(bean["ioffset"], 1);
    EXPECT_EQ(r->giftListArray().size(), 20u);
    // Tabs to "topType", each from "ioffset" 1.
    const std::pair<std::shared_ptr<ui::Button>, int> tabs[] = {
        {r->headerButton1(), 3}, {r->headerButton3(), 5}, {r->headerButton2(), 0}};
    for (const auto& [tab, topType] : tabs) {
        ASSERT_TRUE(ui::testing::tap(tab));
        bean = lastBean(*r->userAuthentication());
        EXPECT_EQ(bean["topType"], topType);
        EXPECT_EQ(bean["ioffset"], 1);
        idle(*r);
        EXPECT_EQ(r->giftListArray().size(), 20u);
    }
    // Further pages step "ioffset" by 20 and keep the tab's "topType"; 65 gifts in all.
    ASSERT_TRUE(ui::testing::tap(r->headerButton1()));
    idle(*r);
    for (int expected : {21, 41, 61}) {
        r->setIsFistLoading(false);
        ASSERT_TRUE(r->loadMore());
        EXPECT_EQ(lastBean(*r->userAuthentication())["ioffset"], expected);
        EXPECT_EQ(lastBean(*r->userAuthentication())["topType"], 3);
        idle(*r);
    }
    EXPECT_EQ(r->giftListArray().size(), 65u);
    EXPECT_FALSE(r->canLoadMore());
    // A failed further page keeps the rows and asks the same offset again.
    r->setCanLoadMore(true);
    ASSERT_TRUE(r->loadMore());
    r->userAuthentication()->setRequestDelegatNil();
    fail(*r);
    EXPECT_EQ(r->lastAlert()->tag(), 2020);
    EXPECT_EQ(r->giftListArray().size(), 65u);
    ASSERT_TRUE(r->loadMore());
    EXPECT_EQ(lastBean(*r->userAuthentication())["ioffset"], 81);
    idle(*r);

    // A tab pressed during a load-more cycle: the first answer is dropped, the next fills.
    dismissAlerts();
    r->setIsFistLoading(false);
    r->setCanLoadMore(true);
    ASSERT_TRUE(r->loadMore());
    ASSERT_TRUE(ui::testing::tap(r->headerButton3()));
    answer(*r, page(4, false, 100));  // the further page's answer arrives first
    EXPECT_FALSE(r->isLoadingMore());
    EXPECT_EQ(r->giftListArray().size(), 65u);
    answer(*r, page(20, false, 200));
    EXPECT_EQ(r->giftListArray().size(), 20u);
    EXPECT_EQ(r->giftListArray()[0]["wareId"], "G200");
    r->userAuthentication()->setRequestDelegatNil();

    // An empty first page: the footer text, no retry.
    r->setIsFistLoading(true);
    answer(*r, page(0));
    EXPECT_TRUE(r->giftListArray().empty());
    EXPECT_EQ(r->footer()->infoLabel()->text(), "系统暂无此类礼品！");
    EXPECT_FALSE(r->footer()->infoLabel()->isHidden());
    EXPECT_TRUE(r->reloadButton()->isHidden());
    EXPECT_FALSE(r->canLoadMore());
    // The ranking leaves the session alone, also on a time-out code.
    ROZavuHDUserAuthentication session;
    session.setIsAuthenticate(true);
    answer(*r, R"({"isSuccess":"0","retCode":"1619"})");
    EXPECT_EQ(r->lastAlert()->tag(), 1001);
    EXPECT_TRUE(session.getIsAuthenticate());
    EXPECT_FALSE(r->reloadButton()->isHidden());
    dismissAlerts();
    ASSERT_TRUE(ui::testing::tap(r->reloadButton()));
    EXPECT_EQ(lastBean(*r->userAuthentication())["topType"], 0);
    idle(*r);
    EXPECT_EQ(r->giftListArray().size(), 20u);
}

// Every control of both screens, tapped: (control → effect).
TEST_F(GiftLists, EveryControlTapped) {
    core::UserDefaults::standard().setInteger("mallImageMode", 0);
    ROZavuHDUserAuthentication session;
    auto list = giftList("lpxlcxlpjk");
    auto r = ranking();
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    ASSERT_EQ(navigation()->topViewController(), list);
    auto sent = [&](ROZavuHDGiftListVC& s, const char* key) {
        return lastBean(*s.userAuthentication())[key].get<std::string>();
    };
    struct Case {
        const char* control;
        std::function<ui::ViewPtr()> find;
        std::function<void()> check;
    } cases[] = {
        {"gift list tab 1 (points value)", [&] { return list->headerButton1(); },
         [&] { EXPECT_EQ(sent(*list, "sortColumn"), "H_CUR_VALUE"); }},
        {"gift list tab 2 (sales)", [&] { return list->headerButton2(); },
         [&] { EXPECT_EQ(sent(*list, "sortColumn"), "SALE_AMOUNT"); }},
        {"gift list tab 3 (date)", [&] { return list->headerButton3(); },
         [&] { EXPECT_EQ(sent(*list, "sortColumn"), "OPEN_DATE"); }},
        {"fetch-picture button", [&] { return list->view()->viewWithTag(30000); },
         [&] { EXPECT_EQ(list->loadingImage().count("4000"), 1u); }},
        {"row", [&] { return list->view()->viewWithTag(4001); },
         [&] {
             ASSERT_TRUE(detail);
             EXPECT_EQ(navigation()->topViewController(), detail);
             navigation()->popViewController(false);
         }},
        {"back button", [&] { return list->backButton(); },
         [&] { EXPECT_NE(navigation()->topViewController(), list); }},
    };
    dismissAlerts();
    for (auto& c : cases) {
        SCOPED_TRACE(c.control);
        list->tableView()->visibleCells();
        auto v = c.find();
        ASSERT_TRUE(v);
        EXPECT_TRUE(ui::testing::tap(v)) << ui::testing::describe(*v);
        idle(*list);
        c.check();
    }
    // The retry button, shown after a failed first page.
    list->setIsFistLoading(true);
    answer(*list, page(0));
    fail(*list);
    navigation()->pushViewController(list, false);
    dismissAlerts();
    ASSERT_TRUE(ui::testing::tap(list->reloadButton()));
    EXPECT_TRUE(list->reloadButton()->isHidden());
    idle(*list);
    EXPECT_EQ(list->giftListArray().size(), 20u);

    // The ranking's row, fetch button and back button (its tabs are tapped above).
    navigation()->pushViewController(r, false);
    ui::testing::finishAnimations();
    idle(*r);
    r->tableView()->visibleCells();
    auto fetch = r->view()->viewWithTag(30000);
    ASSERT_TRUE(fetch);
    EXPECT_TRUE(ui::testing::tap(fetch));
    EXPECT_EQ(r->loadingImage().count("4000"), 1u);
    detail.reset();
    EXPECT_TRUE(ui::testing::tap(r->view()->viewWithTag(4001)));
    ui::testing::finishAnimations();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->interfaceName_, "(none)");
    EXPECT_EQ(detail->record_["wareId"].asString(), r->giftListArray()[1]["wareId"]);
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    EXPECT_TRUE(ui::testing::tap(r->backButton()));
    ui::testing::finishAnimations();
    EXPECT_NE(navigation()->topViewController(), r);
}

// From the mall home: the ranking row and the local gifts open the real screens.
TEST_F(GiftLists, TheHomeOpensTheLists) {
    showMall();
    auto home = std::dynamic_pointer_cast<ROZavuHDDetailViewController>(
        mall->tmpDetailViewController());
    ASSERT_TRUE(home);
    home->selectMenuRow(3);
    ui::testing::finishAnimations();
    auto r = std::dynamic_pointer_cast<ROZavuHDGiftListSortVC>(navigation()->topViewController());
    ASSERT_TRUE(r);
    idle(*r);
    EXPECT_EQ(r->titleLabel()->text(), "兑换排行榜");
    EXPECT_EQ(r->giftListArray().size(), 20u);
    navigation()->popViewController(false);
    ui::testing::finishAnimations();
    ROZavuHDUserAuthentication session;
    session.setIsAuthenticate(true);
    home->selectMenuRow(5);
    ui::testing::finishAnimations();
    auto local = std::dynamic_pointer_cast<ROZavuHDGiftListVC>(navigation()->topViewController());
    ASSERT_TRUE(local);
    EXPECT_EQ(local->busicode(), "bdlp");
    EXPECT_EQ(local->titleLabel()->text(), "本地礼品");
}

}  // namespace
}  // namespace mallframetest
