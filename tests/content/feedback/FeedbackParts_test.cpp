// The parts of the feedback screens that are not screens: the upload's body and its answer's
// reference, the history's rows and row heights, and the pull-to-refresh header and footer.
#include "content/feedback/FeedbackNoteRows.h"
#include "content/feedback/FeedbackPictureUpload.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Font.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using content::FeedbackNoteRows;
using content::FeedbackPictureUpload;

// Checks the feedback helpers without a server or a screen. The upload tests compare a complete
// request and take the picture's reference out of an answer. The row tests turn messages into
// display rows and compare their heights with text measured on the spot. The pull-to-refresh test
// moves a scroll view by hand and passes each movement on to a header and a footer, which report
// to one shared delegate.
TEST(FeedbackPictureUpload, BodyIsTheOneFilePartByteForByte) {
    // The sample holds a zero byte, a line break and 0xFF, so code that treats the picture as a C
    // string or as text would change or cut it.
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x00, '\r', '\n', 0xFF};
    const std::string expected =
        "--" + std::string(FeedbackPictureUpload::kBoundary) +
        "\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"uploadimage.png\"\r\n"
        "Content-Type: image/png\r\n"
        "\r\n" +
        std::string(png.begin(), png.end()) + "\r\n--" + FeedbackPictureUpload::kBoundary +
        "--\r\n";
    EXPECT_EQ(FeedbackPictureUpload::body(png), expected);
    const net::HttpRequest r = FeedbackPictureUpload::request("http://127.0.0.1:8080", png);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, "http://127.0.0.1:8080/file.php");
    EXPECT_EQ(r.body, expected);
    const net::HeaderList expectedHeaders = {
        {"Content-Type", FeedbackPictureUpload::contentType()}};
    // The whole list is compared, so an additional header would fail as well as a missing one.
    EXPECT_EQ(r.headers, expectedHeaders);
}

TEST(FeedbackPictureUpload, ReferenceIsTheSecondFieldOrTheWholeText) {
    const struct {
        const char* answer;
        const char* reference;
    } cases[] = {
        {"ok|feedback/3.png|20480", "feedback/3.png"},  // three fields
        {"ok|feedback/3.png", "feedback/3.png"},        // two
        {"feedback/3.png", "feedback/3.png"},           // one: taken whole
        {"", ""},                                       // empty answer
        {"ok||5", ""},                                  // empty second field
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The fields are split at "|". "ok||5" has a second field that is empty, so the result is
        // empty; the whole text is taken only when there is no "|" at all.
        EXPECT_EQ(FeedbackPictureUpload::reference(c.answer), c.reference);
    }
}

// An empty reply stands for a message not answered yet, and an empty picture for one sent without
// a picture.
core::Value message(const char* content, const char* reply, const char* picture = "") {
    return core::Value::dictionary({{"CLContent", content},
                                    {"CLTime", "2026-11-02 10:00"},
                                    {"SVContent", reply},
                                    {"SVTime", "2026-11-03 09:00"},
                                    {"SVFlagContent", "澜川客服"},
                                    {"URLad", picture}});
}

TEST(FeedbackNoteRows, AMessageGivesItsRowAndItsReplyOnlyWhenThereIsOne) {
    const core::Value list =
        core::Value::array({message("账单查询很方便", "感谢您的支持"),
                            message("希望增加流量提醒", "", "http://p/1.png")});
    const auto rows = FeedbackNoteRows::rowsFromMessages(list);
    // Two messages and one reply make three rows. A reply follows its message directly, so the
    // second message is at index 2.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["from"].toString(), "user");
    EXPECT_EQ(rows[0]["content"].toString(), "账单查询很方便");
    EXPECT_EQ(rows[0]["time"].toString(), "2026-11-02 10:00");
    EXPECT_EQ(rows[1]["from"].toString(), "lanchuan");
    EXPECT_EQ(rows[1]["content"].toString(), "感谢您的支持");
    EXPECT_EQ(rows[1]["time"].toString(), "2026-11-03 09:00");
    EXPECT_EQ(rows[1]["SVFlagContent"].toString(), "澜川客服");
    EXPECT_EQ(rows[2]["picURL"].toString(), "http://p/1.png");
    EXPECT_TRUE(FeedbackNoteRows::hasPicture(rows[2]));
    EXPECT_FALSE(FeedbackNoteRows::hasPicture(rows[1]));
    // A null value in place of the list gives no rows.
    EXPECT_TRUE(FeedbackNoteRows::rowsFromMessages(core::Value()).empty());
}

TEST(FeedbackNoteRows, HeightIsTheTextWrappedInItsWidthPlus160) {
    const std::string text(60, 'a');  // one word: wraps by characters within the width
    const std::string words = "反馈 内容 很长 需要 换行 显示 反馈 内容 很长 需要 换行 显示 反馈";
    // Expected heights are measured with the metrics in use instead of written as numbers, so they
    // hold for whatever font data is present.
    const auto& metrics = ui::TextMetrics::current();
    const ui::Font font = ui::Font::systemFont(16);
    const auto plain =
        core::Value::dictionary({{"from", "user"}, {"content", words}, {"picURL", ""}});
    const auto withPicture = core::Value::dictionary(
        {{"from", "user"}, {"content", words}, {"picURL", "http://p/1.png"}});
    // A reply has no picURL key at all, and it must be treated like an empty one and get the wide
    // text.
    const auto reply = core::Value::dictionary({{"from", "lanchuan"}, {"content", words}});
    const auto empty = core::Value::dictionary({{"from", "user"}, {"content", ""}});
    const double wide = metrics.measure(words, font, 280).height;
    const double narrow = metrics.measure(words, font, 176).height;
    // Makes sure the words wrap differently at the two widths. With equal heights, the check of
    // the picture row could not tell which width was used.
    EXPECT_GT(narrow, wide);
    EXPECT_DOUBLE_EQ(FeedbackNoteRows::rowHeight(plain), wide + 160);
    EXPECT_DOUBLE_EQ(FeedbackNoteRows::rowHeight(withPicture), narrow + 160);
    EXPECT_DOUBLE_EQ(FeedbackNoteRows::rowHeight(reply), wide + 160);
    // Empty text adds no height, which leaves the fixed 160.
    EXPECT_DOUBLE_EQ(FeedbackNoteRows::rowHeight(empty), 160);
}

// Plays the screen's part for both views: it counts the triggers, notes which view came last and
// reports loading until the test clears the flag. The pointer in last does not own the view.
class Loader : public ui::PullRefreshDelegate {
  public:
    void pullRefreshDidTrigger(ui::PullRefreshView& v) override {
        ++triggers;
        loading = true;
        last = &v;
    }
    bool pullRefreshIsLoading(ui::PullRefreshView&) override { return loading; }
    int triggers = 0;
    bool loading = false;
    ui::PullRefreshView* last = nullptr;
};

TEST(PullRefreshView, PulledPastTheDistanceAndLetGoItAsksOnceUntilLoadingEnds) {
    core::RunLoop::main();  // the test thread is the main thread
    // 400 points of a 900 point content are visible, so the end of the list is at offset 500.
    auto list = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 400));
    list->setContentSize(ui::Size(300, 900));
    list->setAlwaysBounceVertical(true);
    auto loader = std::make_shared<Loader>();
    // The header lies directly above the content, from -400 to 0, and the footer directly below
    // it, from 900.
    auto header = std::make_shared<ui::PullRefreshView>(ui::PullRefreshView::Edge::Top,
                                                        ui::Rect(0, -400, 300, 400));
    auto footer = std::make_shared<ui::PullRefreshView>(ui::PullRefreshView::Edge::Bottom,
                                                        ui::Rect(0, 900, 300, 400));
    for (const auto& v : {header, footer}) {
        v->setDelegate(loader);
        list->addSubview(v);
    }
    EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新");
    EXPECT_EQ(footer->statusLabel()->text(), "上拉可以加载更多");
    // Plays one drag in four steps, telling both views of each move and of the release, as the
    // owner of a scroll view has to.
    auto pull = [&](double dy) {
        list->panBegan();
        for (int i = 1; i <= 4; ++i) {
            list->panMoved(ui::Point(0, dy * i / 4));
            header->refreshScrollViewDidScroll(*list);
            footer->refreshScrollViewDidScroll(*list);
        }
        // Read before the finger lifts, because the release can turn Pulling into Loading.
        const auto headerState = header->state(), footerState = footer->state();
        list->panEnded();
        header->refreshScrollViewDidEndDragging(*list);
        footer->refreshScrollViewDidEndDragging(*list);
        return std::make_pair(headerState, footerState);
    };
    using State = ui::PullRefreshView::State;
    // 100 points of finger give 50 of overscroll: short of the distance.
    EXPECT_EQ(pull(100).first, State::Normal);
    EXPECT_EQ(loader->triggers, 0);
    // 200 points of finger give 100 of overscroll. With the 50 above being too short, the distance
    // lies between the two.
    EXPECT_EQ(pull(200).first, State::Pulling);
    EXPECT_EQ(loader->triggers, 1);
    EXPECT_EQ(loader->last, header.get());
    EXPECT_EQ(header->state(), State::Loading);
    EXPECT_EQ(header->statusLabel()->text(), "加载中...");
    // The inset holds the list down so that the header stays visible while loading.
    EXPECT_EQ(list->contentInset().top, ui::PullRefreshView::kLoadingInset);
    pull(200);  // while loading: nothing more is asked
    EXPECT_EQ(loader->triggers, 1);
    // The delegate's flag is cleared first, so that it already reports the end when the header is
    // told to finish.
    loader->loading = false;
    header->refreshScrollViewDataSourceDidFinishedLoading(*list);
    EXPECT_EQ(header->state(), State::Normal);
    EXPECT_EQ(list->contentInset().top, 0);
    // The footer: scrolled to the end, then pulled up past it.
    list->setContentOffset(ui::Point(0, 500));
    // Starts from offset 500, the end of the list, so the upward pull is all overscroll. One more
    // trigger means that the header did not react to it.
    EXPECT_EQ(pull(-200).second, State::Pulling);
    EXPECT_EQ(loader->triggers, 2);
    EXPECT_EQ(loader->last, footer.get());
    EXPECT_EQ(list->contentInset().bottom, ui::PullRefreshView::kLoadingInset);
    EXPECT_NE(footer->lastUpdatedLabel()->text().find("最后更新："), std::string::npos);
}

}  // namespace
