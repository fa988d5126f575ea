// The favourites list against the stand-in mall server: the list beans and load more, failures
// and the retry button, the empty list, the current-points rule, tap-to-load pictures, edit
// mode and deletion, and every control of the screen.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/frame/protocol/ROZavuHDUtil.h"
#include "mall/gift/GiftScreens.h"
#include "mall/frame/lists/MallGiftRow.h"
#include "mall/gift/pictures/ROZavuHDCollectGift.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

namespace mallframetest {
namespace {

using namespace mall::frame;
using mall::gift::ROZavuHDCollectGift;
using Json = nlohmann::json;

// A "sclb" answer of `n` rows numbered from `first`.
std::string favouritesPage(int n, int first = 1) {
    // Starting from an explicit array matters for n = 0: the answer then carries "retInfo":[] and
    // not null, which is the empty page that EmptyListAndFailedFirstPage serves.
    Json rows = Json::array();
    for (int i = 0; i < n; ++i) {
        // The row number decides the id's type, so a page can mix both: favouritesPage(5, 20)
        // numbers its rows 20 to 24 and yields "W0020" as text, then 21, 22, 23 and 24 as numbers.
        // The picture name cycles through eight files, for example row 2 gets ware03.jpg and row 8
        // gets ware01.jpg.
        const int k = first + i;
        char id[16];
        std::snprintf(id, sizeof id, "W%04d", k);
        // As the stand-in's demo gifts: text ids for the first twenty, numbers after them.
        rows.push_back({{"wareId", k <= 20 ? Json(id) : Json(k)},
                        {"wareName", "礼品" + std::to_string(k)},
                        {"mainPicFile", "ware0" + std::to_string(k % 8 + 1) + ".jpg"},
                        {"wareIntegralValue", "500"},
                        {"hCurValue", "400"},
                        {"qCurValue", "450"},
                        {"rCurValue", "300"},
                        {"wareSupportBrand", Json::array({"H", "Q", "R"})},
                        {"collectDate", "2026-12-01"}});
    }
    return Json{{"isSuccess", "1"}, {"isLogin", "ok"}, {"retInfo", rows}}.dump();
}

// Fixture for the favourites screen with a confirmed session. A case first sets the server's
// answer with listAnswers or an override, then calls open, which pushes the screen and waits until
// no request is outstanding. After that it drives the screen through taps or direct calls, reads
// the outgoing bean with lastBean and waits again with settle.
class Favourites : public MallFrameFixture {
  protected:
    // The screens have to be registered before open can make one by its class name. The session is
    // written through a temporary ROZavuHDUserAuthentication, because the confirmed flag is shared
    // between instances and not kept in the one object; cases below change it in the same way.
    void SetUp() override {
        MallFrameFixture::SetUp();
        mall::gift::registerScreens();
        showMall();
        ROZavuHDUserAuthentication session;
        session.setIsAuthenticate(true);
        session.setUserPhoneNumber("13800138000");
        // Brand "0" selects the H value, so a default row of favouritesPage shows 400 points.
        session.setUserBrand("0");
    }
    // Open alerts are answered and the screen is let go before the base fixture takes its own
    // state down.
    void TearDown() override {
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        screen.reset();
        // The picture mode lives in the standard user defaults and outlasts a case, so a case that
        // sets it to 0 would otherwise change how the next one builds its rows.
        core::UserDefaults::standard().removeObjectForKey("mallImageMode");
        MallFrameFixture::TearDown();
    }
    // The override stays in place until it is replaced, so one call can serve several pages. It
    // must be set before the step that sends the request, since open, loadMore and reload send
    // theirs at once.
    void listAnswers(const std::string& body) {
        standin::MallOverride o;
        o.body = body;
        server_->mall().setOverride("sclb", o);
    }
    // The failed assertions here and in settle return from that helper only; the calling case goes
    // on after them.
    void open() {
        screen = std::dynamic_pointer_cast<ROZavuHDCollectGift>(
            shell::FeatureScreens::make("ROZavuHDCollectGift"));
        ASSERT_TRUE(screen);
        // The query names both the request and the title: interfaceName becomes the bean's
        // busicode and titleName the text of the title label. It is set before the push, which
        // leads to the first request.
        screen->setListTitleQuery(
            core::Value::dictionary({{"interfaceName", "sclb"}, {"titleName", "我的收藏"}}));
        navigation()->pushViewController(screen, true);
        ui::testing::finishAnimations();
        settle();
    }
    // Waits for the screen's own requests, answered or failed, and then ends the animations that
    // the answer may have started, so that alerts and hidden views can be checked at rest.
    void settle() {
        ASSERT_TRUE(pump([&] { return screen->userAuthentication()->outstandingCount() == 0; }));
        ui::testing::finishAnimations();
    }
    // Reads the request most recently built, not one the server has received. It can therefore be
    // checked straight after a tap or loadMore, before the answer, and it must be read before a
    // later step sends another request.
    Json lastBean() const { return Json::parse(screen->userAuthentication()->request()->paramdata); }
    // Answers with button 0 until no alert is left. Answering can have effects of its own: the
    // alert after a deletion starts a new list request.
    void dismiss() {
        while (ui::testing::topAlert()) ASSERT_TRUE(ui::testing::answerAlert(0));
        ui::testing::finishAnimations();
    }
    // Looks at the direct subviews of the delete bar and matches the button by its current title.
    // The result is null when no button bears that title.
    std::shared_ptr<ui::Button> button(const char* title) const {
        for (const auto& v : screen->deleteView()->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && b->currentTitle() == title) return b;
        return nullptr;
    }
    std::shared_ptr<ROZavuHDCollectGift> screen;
};

// A page is full at twenty rows, the pageNum sent. Twenty rows therefore leave load more open,
// while the five of the second page end the list at 25 and bring up the footer text.
TEST_F(Favourites, PagesOfTwentyLoadMoreUntilAShortPage) {
    listAnswers(favouritesPage(20));
    open();
    Json bean = lastBean();
    EXPECT_EQ(bean["busicode"], "sclb");
    EXPECT_TRUE(bean["pageNum"].is_number());
    EXPECT_TRUE(bean["pageNo"].is_number());
    EXPECT_EQ(bean["pageNum"], 20);
    EXPECT_EQ(bean["pageNo"], 1);
    EXPECT_EQ(screen->titleLabel()->text(), "我的收藏");
    EXPECT_EQ(screen->giftListArray().size(), 20u);
    EXPECT_TRUE(screen->canLoadMore());
    EXPECT_EQ(loadingShown, 1);
    EXPECT_EQ(loadingClosed, 1);

    listAnswers(favouritesPage(5, 21));
    ASSERT_TRUE(screen->loadMore());
    // The page number is checked before settle, as loadMore has already built its request when it
    // returns.
    EXPECT_EQ(lastBean()["pageNo"], 2);
    settle();
    EXPECT_EQ(screen->giftListArray().size(), 25u);
    EXPECT_FALSE(screen->canLoadMore());
    EXPECT_FALSE(screen->footer()->infoLabel()->isHidden());
    EXPECT_EQ(loadingShown, 1);  // no busy indicator for further pages
}

// The page number moves on only with a successful answer. After pages 1 and 2 the list asks for
// page 3, the connection fails, pageNo stays 2 and the next attempt asks for page 3 again, so no
// page is skipped.
TEST_F(Favourites, AFailedLoadMoreAsksTheSamePageAgain) {
    listAnswers(favouritesPage(20));
    open();
    ASSERT_TRUE(screen->loadMore());
    settle();
    ASSERT_EQ(screen->pageNo(), 2);
    standin::MallOverride down;
    // The server closes the connection without an answer, so the alert comes from the client side,
    // with tag 2011, and not from a code the server sent.
    down.closeConnection = true;
    server_->mall().setOverride("sclb", down);
    ASSERT_TRUE(screen->loadMore());
    EXPECT_EQ(lastBean()["pageNo"], 3);
    settle();
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 2011);
    dismiss();
    EXPECT_EQ(screen->giftListArray().size(), 40u);
    // The retry button belongs to a failed first page. Here forty rows are already on show, and
    // pulling further is the way to try again.
    EXPECT_TRUE(screen->reloadButton()->isHidden());
    listAnswers(favouritesPage(3, 41));
    ASSERT_TRUE(screen->loadMore());
    EXPECT_EQ(lastBean()["pageNo"], 3);
    settle();
    EXPECT_EQ(screen->giftListArray().size(), 43u);
}

// Two outcomes that both leave no rows must look different: a successful empty page shows the
// empty text and no retry button, a failed first page shows the retry button and an empty footer
// text.
TEST_F(Favourites, EmptyListAndFailedFirstPage) {
    listAnswers(favouritesPage(0));
    open();
    EXPECT_EQ(screen->footer()->infoLabel()->text(), ROZavuHDCollectGift::kEmptyText);
    EXPECT_FALSE(screen->footer()->infoLabel()->isHidden());
    EXPECT_TRUE(screen->deleteButton()->isHidden());
    EXPECT_TRUE(screen->reloadButton()->isHidden());
    // The first screen leaves the stack before open makes a new one and replaces the fixture's
    // pointer.
    navigation()->popViewController(false);

    standin::MallOverride o;
    o.retCode = "1001";
    o.msg = "查询失败";
    server_->mall().setOverride("sclb", o);
    open();
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), kMallErrorAlertTag);
    dismiss();
    EXPECT_FALSE(screen->reloadButton()->isHidden());
    EXPECT_EQ(screen->reloadButton()->frame(), ui::Rect(321, 255, 100, 40));
    EXPECT_EQ(screen->footer()->infoLabel()->text(), "");
    listAnswers(favouritesPage(2));
    ASSERT_TRUE(ui::testing::tap(screen->reloadButton()));
    // The button goes away with the tap itself, before the answer has come, and the request starts
    // again at page 1.
    EXPECT_TRUE(screen->reloadButton()->isHidden());
    EXPECT_EQ(lastBean()["pageNo"], 1);
    settle();
    EXPECT_EQ(screen->giftListArray().size(), 2u);
}

// The brand picks one letter and its value: "0" gives H, "1" gives Q, "2" gives R, and an unknown
// brand such as "7" falls back to H. The letter must be listed in wareSupportBrand and its value
// must not be empty; otherwise the result is an empty string.
TEST_F(Favourites, CurrentPointsFollowTheUsersBrand) {
    const Json all = {{"hCurValue", "400"}, {"qCurValue", "450"}, {"rCurValue", "300"},
                      {"wareSupportBrand", Json::array({"H", "Q", "R"})}};
    Json noH = all;
    noH["wareSupportBrand"] = Json::array({"Q", "R"});
    Json emptyH = all;
    emptyH["hCurValue"] = "";
    // The supported brands may also come as one text in place of an array: "QR" still counts as
    // supporting R and gives 300.
    Json letters = all;
    letters["wareSupportBrand"] = "QR";
    struct Case {
        const char* name;
        Json record;
        const char* brand;
        std::string expected;
    } cases[] = {{"premium", all, "0", "400"},     {"Q brand", all, "1", "450"},
                 {"R brand", all, "2", "300"},     {"unknown brand", all, "7", "400"},
                 {"H missing", noH, "0", ""},      {"H empty", emptyH, "0", ""},
                 {"letters as text", letters, "2", "300"}};
    for (const auto& c : cases)
        EXPECT_EQ(ROZavuHDCollectGift::currentPoints(c.record, c.brand), c.expected) << c.name;

    // A row without the user's brand says so in 12-point type.
    Json page = Json::parse(favouritesPage(1));
    // The session's brand is "0" and needs H, so a row that supports R alone has no points to
    // show.
    page["retInfo"][0]["wareSupportBrand"] = Json::array({"R"});
    listAnswers(page.dump());
    open();
    // The cell is asked of the screen directly, as the table would do. Its parts are found by tag:
    // 1 is the picture, 2 the name, 5 the points, and the cell itself is 4000 plus the row.
    auto cell = screen->cellForRow(*screen->tableView(), ui::IndexPath{0, 0});
    auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(5));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), ROZavuHDCollectGift::kNoBrandText);
    EXPECT_EQ(label->font().pointSize(), 12);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(2))->text(), "礼品1");
    EXPECT_EQ(cell->tag(), 4000);
}

// With pictures off, a row without a cached picture carries a load button tagged 30000 plus its
// row. A tap is remembered under the cell's tag as text, "4001" for row 1, so a cell built later
// for that row has no button and already holds an image, while row 0 keeps its button.
TEST_F(Favourites, TapToLoadThenARebuiltRowShowsThePlaceholder) {
    core::UserDefaults::standard().setInteger("mallImageMode", 0);
    listAnswers(favouritesPage(3));
    open();
    // Called for its effect: the rows have to be built before a view inside one of them can be
    // found by tag.
    screen->tableView()->visibleCells();
    auto fetch = screen->view()->viewWithTag(30001);
    ASSERT_TRUE(fetch);
    ASSERT_TRUE(ui::testing::tap(fetch));
    EXPECT_TRUE(fetch->isHidden());
    EXPECT_EQ(screen->loadingImage().count("4001"), 1u);
    auto rebuilt = screen->cellForRow(*screen->tableView(), ui::IndexPath{0, 1});
    EXPECT_FALSE(rebuilt->contentView()->viewWithTag(30001));
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(rebuilt->contentView()->viewWithTag(1));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->image());
    EXPECT_TRUE(screen->cellForRow(*screen->tableView(), ui::IndexPath{0, 0})->contentView()->viewWithTag(30000));
}

TEST_F(Favourites, WithPicturesOffACachedPictureIsReadOffTheMainThreadAndTakesItsButtonAway) {
    core::UserDefaults::standard().setInteger("mallImageMode", 0);
    listAnswers(favouritesPage(3));
    // Row 1's picture (600 x 400) cached from an earlier visit.
    const auto png = ui::Image::filled({600, 400}, ui::Color(0.3, 0.5, 0.7, 1))->encodePng();
    ASSERT_TRUE(png);
    // The cache is keyed by address, so the record is made just as the server will send it. Index
    // 1 is gift 2, whose picture is ware03.jpg.
    const Json row1 = Json::parse(favouritesPage(3))["retInfo"][1];
    ASSERT_TRUE(net::ImageCache::shared().store(mall::frame::mallGiftPictureURL(row1),
                                                std::string(png->begin(), png->end())));
    // The counter is shared by all images and may already be above zero, so the case compares it
    // with this earlier value and not with 0.
    const auto decodesOnMain = ui::Image::downloadedDecodesOnMainThread();
    open();
    auto cell = screen->cellForRow(*screen->tableView(), ui::IndexPath{0, 1});
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(1));
    ASSERT_TRUE(picture);
    // The picture is read on another thread and arrives after the cell has been returned. The size
    // and the missing button below hold only once it is there.
    ASSERT_TRUE(pump([&] { return picture->image() != nullptr; }));
    // Covering 100 x 100 from 600 x 400 takes the larger of the two scales, 100/600 and 100/400. A
    // quarter of the size gives 150 x 100.
    EXPECT_EQ(picture->image()->pixelHeight(), 100);  // the size that covers its 100 x 100 view
    EXPECT_EQ(picture->image()->pixelWidth(), 150);
    EXPECT_FALSE(cell->contentView()->viewWithTag(30001));
    // A row whose picture is not cached shows its button.
    EXPECT_TRUE(screen->cellForRow(*screen->tableView(), ui::IndexPath{0, 0})
                    ->contentView()
                    ->viewWithTag(30000));
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), decodesOnMain);
}

TEST_F(Favourites, DeleteWithNothingSelectedThenTwoRows) {
    listAnswers(favouritesPage(20));
    open();
    ASSERT_TRUE(pump([&] { return true; }));
    // Counts the requests to the mall endpoint alone, so picture downloads that arrive meanwhile
    // do not disturb the comparison.
    auto mallRequests = [&] {
        size_t n = 0;
        for (const auto& r : server_->received()) n += r.path == kMallEndpointPath;
        return n;
    };
    const size_t before = mallRequests();
    ASSERT_TRUE(ui::testing::tap(screen->deleteButton()));
    EXPECT_TRUE(screen->isdeleteStatus());
    EXPECT_TRUE(screen->tableView()->isEditing());
    EXPECT_TRUE(screen->backButton()->isHidden());
    EXPECT_FALSE(screen->deleteView()->isHidden());
    // With no row selected the screen answers by itself with an alert; the unchanged count below
    // shows that no deletion was sent.
    ASSERT_TRUE(ui::testing::tap(button("删除")));
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), ROZavuHDCollectGift::kNothingSelectedAlertTag);
    EXPECT_EQ(alert->message(), "请选择要删除的礼品");
    dismiss();
    EXPECT_EQ(mallRequests(), before);

    // The selection keeps the order of the taps: row 2 and then row 0 are sent as W0003, W0001,
    // not in list order. Row 5 is tapped twice and drops out.
    screen->tableView()->userSelectRow(ui::IndexPath{0, 2});
    screen->tableView()->userSelectRow(ui::IndexPath{0, 0});
    screen->tableView()->userSelectRow(ui::IndexPath{0, 5});
    screen->tableView()->userSelectRow(ui::IndexPath{0, 5});  // a second tap deselects
    ASSERT_EQ(screen->deleteGiftArray().size(), 2u);
    standin::MallOverride ok;
    ok.body = R"({"isSuccess":"1","isLogin":"ok","retInfo":""})";
    server_->mall().setOverride("scsclp", ok);
    ASSERT_TRUE(ui::testing::tap(button("删除")));
    // Taken as a copy before settle and before the alert is answered, because that answer sends a
    // list request which then becomes the last bean.
    const Json del = lastBean();
    EXPECT_EQ(del["busicode"], "scsclp");
    EXPECT_EQ(del["wareIds"], Json::array({"W0003", "W0001"}));
    settle();
    alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), ROZavuHDCollectGift::kDeleteDoneAlertTag);
    EXPECT_EQ(alert->message(), "删除成功");
    // Answering the alert sends the list request at once, so the shortened list must be in place
    // first. The final count is 18 and not 38, since the refreshed page replaces the old rows.
    listAnswers(favouritesPage(18, 3));
    ASSERT_TRUE(ui::testing::answerAlert(0));
    EXPECT_FALSE(screen->isdeleteStatus());
    EXPECT_FALSE(screen->tableView()->isEditing());
    EXPECT_TRUE(screen->deleteView()->isHidden());
    EXPECT_FALSE(screen->backButton()->isHidden());
    EXPECT_EQ(lastBean()["busicode"], "sclb");
    EXPECT_EQ(lastBean()["pageNo"], 1);
    settle();
    EXPECT_EQ(screen->giftListArray().size(), 18u);
}

// The ids of the chosen rows go back as the server gave them, a number as a number, in the
// text it came in ("-0" is no "0", "1e3" no "1000.0").
TEST_F(Favourites, DeleteSendsTheIdsAsReceived) {
    // The page is edited as text because a JSON number would lose its spelling on the way through
    // a parser and writer: 1.50, for example, would come out as 1.5.
    std::string page = favouritesPage(5, 20);
    // The rows of 22, 23 and 24 take ids in forms the JSON writer would not give back.
    for (const auto& [plain, received] : {std::pair{"22", "-0"}, {"23", "1e3"}, {"24", "1.50"}}) {
        // The comma is part of the search because the writer orders keys alphabetically, which
        // puts wareIntegralValue after wareId. It also makes the number match as a whole.
        const std::string member = std::string(R"("wareId":)") + plain + ",";
        const auto at = page.find(member);
        // Without a match, replace would be called with npos and throw, so the case stops here and
        // names the missing member.
        ASSERT_NE(at, std::string::npos) << member;
        page.replace(at, member.size(), std::string(R"("wareId":)") + received + ",");
    }
    listAnswers(page);
    open();
    ASSERT_EQ(screen->giftListArray().size(), 5u);
    ASSERT_TRUE(ui::testing::tap(screen->deleteButton()));
    // Row 1 is chosen before row 0, so the expected list starts with the number 21 and only then
    // has the text "W0020".
    for (int row : {1, 0, 2, 3, 4}) screen->tableView()->userSelectRow(ui::IndexPath{0, row});
    standin::MallOverride ok;
    ok.body = R"({"isSuccess":"1","isLogin":"ok","retInfo":""})";
    server_->mall().setOverride("scsclp", ok);
    ASSERT_TRUE(ui::testing::tap(button("删除")));
    const std::string& text = screen->userAuthentication()->request()->paramdata;
    // Compared in the raw request text, since parsing it would hide the difference between -0 and
    // 0 or between 1e3 and 1000.0.
    EXPECT_NE(text.find(R"("wareIds":[21,"W0020",-0,1e3,1.50])"), std::string::npos) << text;
    const Json del = lastBean();
    EXPECT_EQ(del["busicode"], "scsclp");
    EXPECT_TRUE(del["wareIds"][0].is_number_integer());
    settle();
    dismiss();
}

// The order of the rows matters. The delete button enters edit mode, 取消 leaves it so that a row
// tap opens the gift page, that page is popped again, and back comes last because it leaves the
// screen.
TEST_F(Favourites, EveryControl) {
    listAnswers(favouritesPage(3));
    open();
    struct Row {
        const char* control;
        std::function<ui::ViewPtr()> find;
        std::function<void()> check;
    } rows[] = {
        {"delete button", [&] { return screen->deleteButton(); },
         [&] { EXPECT_TRUE(screen->isdeleteStatus()); }},
        {"取消", [&] { return button("取消"); }, [&] { EXPECT_FALSE(screen->isdeleteStatus()); }},
        {"row", [&] { screen->tableView()->visibleCells(); return screen->view()->viewWithTag(4001); },
         [&] {
             ui::testing::finishAnimations();
             EXPECT_STREQ(navigation()->topViewController()->className(), "ROZavuHDGiftDetialVC");
             navigation()->popViewController(false);
             ui::testing::finishAnimations();
         }},
        {"back", [&] { return screen->backButton(); },
         [&] { EXPECT_NE(navigation()->topViewController(), screen); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.control);
        // The control is looked up when its turn comes and not when the table is made, since
        // earlier steps rebuild or reveal views.
        auto v = r.find();
        ASSERT_TRUE(v);
        ASSERT_TRUE(ui::testing::tap(v)) << ui::testing::describe(*v);
        ui::testing::finishAnimations();
        r.check();
    }
}

TEST_F(Favourites, WithoutALoginTheDeleteButtonPromptsAndLoginRefreshes) {
    listAnswers(favouritesPage(3));
    open();
    // A fresh instance changes the flag that the open screen reads at the next tap.
    ROZavuHDUserAuthentication().setIsAuthenticate(false);
    ASSERT_TRUE(ui::testing::tap(screen->deleteButton()));
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), kMallLoginAlertTag);
    EXPECT_EQ(alert->message(), kMallLoginPromptText);
    dismiss();
    EXPECT_FALSE(screen->isdeleteStatus());
    ROZavuHDUserAuthentication().setIsAuthenticate(true);
    // Called directly in place of a finished login. The old rows are dropped at once, before the
    // new page 1 has come, which is why the list is checked before settle.
    screen->enterCertain(core::Value::dictionary({{"userPhoneNumber", "13800138000"}}));
    EXPECT_TRUE(screen->giftListArray().empty());
    EXPECT_EQ(lastBean()["pageNo"], 1);
    settle();
}

TEST_F(Favourites, AnAnswerToAListAskedAgainIsDropped) {
    listAnswers(favouritesPage(20));
    open();
    standin::MallOverride slow;
    slow.body = favouritesPage(20, 21);
    // The delay keeps the first request unanswered while the second is sent, so both are
    // outstanding together.
    slow.delay = 200ms;
    server_->mall().setOverride("sclb", slow);
    screen->reload();
    screen->reload();
    EXPECT_EQ(screen->userAuthentication()->outstandingCount(), 2u);
    settle();
    // Twenty rows from open and twenty from one of the two answers. Had both answers been taken,
    // the list would hold sixty.
    EXPECT_EQ(screen->giftListArray().size(), 40u);
}

// The answers that are not a page: a time-out, an unknown user, a refused deletion; and a row
// tapped without a login.
TEST_F(Favourites, TimeOutUnknownUserRefusedDeleteAndRowTapWithoutLogin) {
    // A list answered "1619": the time-out alert, whose button ends the mall session.
    standin::MallOverride timeOut;
    timeOut.retCode = "1619";
    server_->mall().setOverride("sclb", timeOut);
    open();
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), kMallTimeOutAlertTag);
    EXPECT_EQ(alert->message(), ROZavuHDUtil::ReturnMessage("1619", ""));
    EXPECT_FALSE(screen->reloadButton()->isHidden());
    // The busy indicator must be closed as often as it was shown, on failures too; the counts are
    // compared with each other because several screens add to them in this case.
    EXPECT_EQ(loadingShown, loadingClosed);
    ASSERT_TRUE(ui::testing::answerAlert(0));
    // On this screen the time-out alert's button clears the confirmed session. It is set again
    // below before the next part.
    EXPECT_FALSE(ROZavuHDUserAuthentication().getIsAuthenticate());
    navigation()->popViewController(false);

    // A list answered with "isLogin" not "ok": the login prompt, the session forgotten.
    ROZavuHDUserAuthentication().setIsAuthenticate(true);
    // The answer reports success, yet "isLogin" decides: the session is cleared as the answer is
    // handled, before the prompt is dismissed.
    listAnswers(R"({"isSuccess":"1","isLogin":"no","retInfo":[]})");
    open();
    alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), kMallLoginAlertTag);
    EXPECT_EQ(alert->message(), kMallLoginPromptText);
    EXPECT_FALSE(ROZavuHDUserAuthentication().getIsAuthenticate());
    EXPECT_EQ(loadingShown, loadingClosed);
    dismiss();
    navigation()->popViewController(false);

    // A refused deletion: the error alert; the selection and the edit mode stay.
    ROZavuHDUserAuthentication().setIsAuthenticate(true);
    listAnswers(favouritesPage(3));
    open();
    ASSERT_TRUE(ui::testing::tap(screen->deleteButton()));
    screen->tableView()->userSelectRow(ui::IndexPath{0, 1});
    standin::MallOverride refused;
    refused.retCode = "1001";
    refused.msg = "删除失败";
    server_->mall().setOverride("scsclp", refused);
    ASSERT_TRUE(ui::testing::tap(button("删除")));
    settle();
    alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), kMallErrorAlertTag);
    EXPECT_EQ(alert->message(), "删除失败");
    dismiss();
    EXPECT_TRUE(screen->isdeleteStatus());
    EXPECT_EQ(screen->deleteGiftArray().size(), 1u);
    EXPECT_EQ(screen->giftListArray().size(), 3u);
    EXPECT_EQ(loadingShown, loadingClosed);
    // Leaves edit mode, so that the selection below counts as opening a gift and not as marking a
    // row for deletion.
    ASSERT_TRUE(ui::testing::tap(button("取消")));

    // A row tapped without a confirmed session: the prompt, no gift page.
    ROZavuHDUserAuthentication().setIsAuthenticate(false);
    screen->tableView()->userSelectRow(ui::IndexPath{0, 0});
    ui::testing::finishAnimations();
    alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), kMallLoginAlertTag);
    EXPECT_EQ(navigation()->topViewController(), screen);
}

// Rows come back from the table's pool: scrolling and reloading do not grow it.
TEST_F(Favourites, CellsAreReusedSoThePoolStaysBounded) {
    listAnswers(favouritesPage(20));
    open();
    auto& table = *screen->tableView();
    table.layoutIfNeeded();
    // The farthest offset the table can scroll to. It must be above zero, or the rounds below
    // would move no row off the screen.
    const double bottom = table.contentSize().height - table.bounds().size.height;
    ASSERT_GT(bottom, 0);
    size_t most = 0;
    for (int round = 0; round < 5; ++round) {
        // Each jump needs a layout pass before the next, as it is the layout that returns rows to
        // the pool and takes them out again. The largest pool size over five rounds is kept, so
        // growth in any round shows.
        table.setContentOffset(ui::Point(0, bottom));
        table.layoutIfNeeded();
        table.setContentOffset(ui::Point(0, 0));
        table.layoutIfNeeded();
        table.reloadData();
        table.layoutIfNeeded();
        most = std::max(most, table.reusePoolSize("Cell"));
    }
    EXPECT_LE(most, table.visibleCells().size() + 2);
    EXPECT_FALSE(table.visibleCells().empty());
    // A reused row shows its own record, nothing of the one before.
    auto cell = table.cellForRow(ui::IndexPath{0, 0});
    ASSERT_TRUE(cell);
    auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(2));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "礼品1");
    int names = 0;
    // A reused cell that had its views added a second time would hold two name labels, and a
    // lookup by tag alone would not reveal that.
    for (const auto& v : cell->contentView()->subviews()) names += v->tag() == 2;
    EXPECT_EQ(names, 1);
}

}  // namespace
}  // namespace mallframetest
