// The order-success page in the mall's navigation, measured with the fixed-advance text
// metrics: the message with the order number, the reminder web view only with a reminder
// (and the page it loads, its scripts off), the reminder box unless "ishasremindSecond" is
// "1", the frames in both orientations, and its controls: the bar's back button returns to
// the first gift detail in the stack (the confirmation goes with it) or does nothing without
// one, the reminder box does nothing.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/base/MallOrderSuccessInput.h"
#include "mall/gift/GiftScreens.h"
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "mall/orders/OrdersScreens.h"
#include "mall/orders/success/ROZavuHDOrdersSuccessTipsVC.h"
#include "platform/ui/FixedAdvanceTextMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/WebViewRecordingEngine.h"

#include <string>
#include <vector>

namespace mallframetest {
namespace {

using mall::orders::ROZavuHDOrdersSuccessTipsVC;
using SJson = nlohmann::json;

SJson successRecord() {
    return SJson::parse(R"({"ordSeq": "DD2026121300017", "userScore": "4180",
        "hasSuccessRemind": "1", "successRemind": "<p>积分已扣除，请留意短信。</p>",
        "ishasremindSecond": "0"})");
}

// The demo record with `key` set to `value`, or without `key` when `value` is null.
SJson successRecordWith(const char* key, const SJson& value) {
    SJson record = successRecord();
    if (value.is_null())
        record.erase(key);
    else
        record[key] = value;
    return record;
}

ui::Size successMeasured(const std::string& text, double bold) {
    return ui::TextMetrics::current().measure(text, ui::Font::boldSystemFont(bold), 480);
}

class OrderSuccess : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        ui::TextMetrics::setCurrent(std::make_shared<ui::FixedAdvanceTextMetrics>());
        mall::gift::registerScreens();
        mall::orders::registerScreens();
        showMall();
    }
    void TearDown() override {
        page.reset();
        ui::TextMetrics::setCurrent(nullptr);
        MallFrameFixture::TearDown();
    }

    // Pushes a screen made by class name, as its opener does.
    ui::ViewController::Ptr pushScreen(const std::string& name) {
        auto screen = shell::FeatureScreens::make(name);
        EXPECT_TRUE(screen) << name;
        if (!screen) return nullptr;
        if (auto in = std::dynamic_pointer_cast<mall::frame::MallGiftDetailInput>(screen))
            in->setGiftInfoDict(
                core::Value::dictionary({{"wareId", "W0001"}, {"wareName", "充电宝 1号"}}));
        navigation()->pushViewController(screen, false);
        ui::testing::finishAnimations();
        // A gift detail asks for its page; its answer is let in before going on.
        if (auto gift = std::dynamic_pointer_cast<mall::gift::ROZavuHDGiftDetialVC>(screen)) {
            EXPECT_TRUE(pump([&] { return gift->userAuthentication()->outstandingCount() == 0; }));
        }
        ui::testing::finishAnimations();
        return screen;
    }

    // The success page with `record`, pushed by class name and cast to its input, as the
    // order confirmation opens it.
    void openPage(const SJson& record) {
        auto screen = shell::FeatureScreens::make("ROZavuHDOrdersSuccessTipsVC");
        auto in = std::dynamic_pointer_cast<mall::frame::MallOrderSuccessInput>(screen);
        ASSERT_TRUE(in);
        in->setOrderSuccessDict(record);
        page = std::dynamic_pointer_cast<ROZavuHDOrdersSuccessTipsVC>(screen);
        ASSERT_TRUE(page);
        navigation()->pushViewController(page, true);
        ui::testing::finishAnimations();
    }

    std::vector<std::string> stack() const {
        std::vector<std::string> out;
        for (const auto& vc : mall->navigation()->viewControllers()) out.push_back(vc->className());
        return out;
    }

    void reset() {
        navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        page.reset();
    }

    std::shared_ptr<ROZavuHDOrdersSuccessTipsVC> page;
};

TEST_F(OrderSuccess, MessageCarriesTheOrderNumber) {
    const std::string head = "兑换成功。您的订单号：";
    const std::string tail = "   此订单已提交至处理中心，很快您会收到一条确认短信，请注意查收！";
    struct Case {
        SJson ordSeq;  // null: no such key
        std::string shown;
    } cases[] = {
        {"DD2026121300017", "DD2026121300017"},
        {20261213017, "20261213017"},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ordSeq.dump());
        openPage(successRecordWith("ordSeq", c.ordSeq));
        auto message = page->messageLabel();
        ASSERT_TRUE(message);
        const std::string text = head + c.shown + tail;
        EXPECT_EQ(message->text(), text);
        EXPECT_EQ(message->numberOfLines(), 0);
        EXPECT_EQ(message->font(), ui::Font::boldSystemFont(17));
        const ui::Size size = successMeasured(text, 17);
        EXPECT_EQ(message->frame(), ui::Rect(10, 10, size.width, size.height));
        EXPECT_EQ(message->superview(), page->panel());
        EXPECT_EQ(page->titleLabel()->text(), "订单提交成功");
        EXPECT_EQ(page->title(), "订单提交成功");
        reset();
    }
}

TEST_F(OrderSuccess, ReminderWebViewOnlyWithAReminder) {
    const std::string remind = "<p>积分已扣除，请留意短信。</p>";
    struct Case {
        SJson flag;  // null: no such key
        bool shown;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag.dump());
        openPage(successRecordWith("hasSuccessRemind", c.flag));
        // The grey panel keeps its size whatever it holds.
        EXPECT_EQ(page->panel()->frame(), ui::Rect(30, 0, 500, 300));
        auto web = page->remindWebView();
        EXPECT_EQ(ui::testing::findFirst<ui::WebView>(page->view()) != nullptr, c.shown);
        if (!c.shown) {
            EXPECT_FALSE(web);
            reset();
            continue;
        }
        ASSERT_TRUE(web);
        EXPECT_EQ(web->superview(), page->panel());
        const double h = page->messageLabel()->frame().height();
        EXPECT_EQ(web->frame(), ui::Rect(10, h + 20, 480, successMeasured(remind, 16).height + 50));
        EXPECT_FALSE(web->isOpaque());
        EXPECT_EQ(web->backgroundColor(), ui::Color::clear());
        auto* engine = ui::WebViewRecordingEngine::of(*web);
        ASSERT_TRUE(engine);
        ASSERT_EQ(engine->loads().size(), 1u);
        const auto& load = engine->loads()[0];
        EXPECT_TRUE(load.html);
        EXPECT_EQ(load.url, "");
        EXPECT_FALSE(load.pageScripts);
        EXPECT_EQ(load.content,
                  "<html> \n<head> \n<style type=\"text/css\"> \nbody {font-size: 16.000000; }\n"
                  "</style> \n</head> \n<body><p>积分已扣除，请留意短信。</p></body> \n</html>");
        reset();
    }
}

TEST_F(OrderSuccess, ReminderBoxUnlessIshasremindSecondIsOne) {
    const std::string boxText =
        "礼品将于15日内送达，请注意查收。收到礼品请当面验货无误后再签收，并妥善保存签收单，"
        "作为礼品三包凭证。";
    struct Case {
        SJson flag;  // null: no such key
        bool shown;
    } cases[] = {{"1", false}, {"0", true}, {"", true}, {"2", true}, {nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag.dump());
        openPage(successRecordWith("ishasremindSecond", c.flag));
        EXPECT_EQ(ui::testing::findByText("兑换提醒", page->view()) != nullptr, c.shown);
        auto box = page->reminderBox();
        if (!c.shown) {
            EXPECT_FALSE(box);
            reset();
            continue;
        }
        ASSERT_TRUE(box);
        EXPECT_EQ(box->superview(), page->scrollView());
        EXPECT_EQ(box->frame(), ui::Rect(30, 320, 500, 120));
        EXPECT_EQ(box->backgroundColor(), ui::Color::rgb255(234, 234, 234));
        auto title = std::dynamic_pointer_cast<ui::Label>(ui::testing::findByText("兑换提醒", box));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->frame(), ui::Rect(10, 10, 500, 20));
        EXPECT_EQ(title->font(), ui::Font::boldSystemFont(17));
        auto text = std::dynamic_pointer_cast<ui::Label>(ui::testing::findByText(boxText, box));
        ASSERT_TRUE(text);
        const ui::Size size = successMeasured(boxText, 17);
        EXPECT_EQ(text->frame(), ui::Rect(10, 30, size.width, size.height));
        EXPECT_EQ(text->numberOfLines(), 0);
        reset();
    }
}

TEST_F(OrderSuccess, FramesInBothOrientations) {
    // Built in landscape, turned to portrait and back; then built in portrait.
    openPage(successRecord());
    EXPECT_EQ(page->contentSize(), ui::Size(742, 606));
    EXPECT_EQ(page->backgroundView()->superview(), page->detailView());
    EXPECT_EQ(page->backgroundView()->frame(), ui::Rect(96, 23, 550, 560));
    EXPECT_TRUE(page->backgroundView()->isUserInteractionEnabled());
    EXPECT_EQ(page->scrollView()->superview(), page->backgroundView());
    EXPECT_EQ(page->scrollView()->frame(), ui::Rect(0, 80, 550, 560));
    EXPECT_EQ(page->scrollView()->contentSize(), ui::Size(500, 560));
    EXPECT_FALSE(page->scrollView()->showsVerticalScrollIndicator());
    EXPECT_FALSE(page->scrollView()->showsHorizontalScrollIndicator());
    turn(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(page->contentSize(), ui::Size(742, 881));
    EXPECT_EQ(page->backgroundView()->frame(), ui::Rect(96, 160, 550, 560));
    EXPECT_EQ(page->reminderBox()->frame(), ui::Rect(30, 320, 500, 120));
    turn(ui::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(page->contentSize(), ui::Size(742, 606));
    EXPECT_EQ(page->backgroundView()->frame(), ui::Rect(96, 23, 550, 560));
    reset();

    turn(ui::InterfaceOrientation::Portrait);
    openPage(successRecord());
    EXPECT_EQ(page->contentSize(), ui::Size(742, 881));
    EXPECT_EQ(page->backgroundView()->frame(), ui::Rect(96, 160, 550, 560));
    EXPECT_EQ(ui::testing::layoutMismatches(*page, ui::InterfaceOrientation::Portrait),
              std::vector<std::string>{});
}

// Every control of the page and what a tap on it does, over the stacks the page may find.
TEST_F(OrderSuccess, EveryControlAndItsEffect) {
    const std::string home = "ROZavuHDFrameViewController", gift = "ROZavuHDGiftDetialVC",
                      confirm = "ROZavuHDOrderConfirmVC", success = "ROZavuHDOrdersSuccessTipsVC";
    struct Case {
        const char* control;
        std::vector<std::string> below;  // the screens pushed under the page, above the home
        std::vector<std::string> after;  // the stack after the tap
    } cases[] = {
        {"back", {gift, confirm}, {home, gift}},
        // The first gift detail from the root, not the nearest one.
        {"back", {gift, gift, confirm}, {home, gift}},
        {"back", {confirm}, {home, confirm, success}},
        {"back", {}, {home, success}},
        {"box", {gift, confirm}, {home, gift, confirm, success}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " over " + std::to_string(c.below.size()));
        std::vector<ui::ViewController::Ptr> pushed;
        for (const auto& name : c.below) pushed.push_back(pushScreen(name));
        openPage(successRecord());
        const ui::ViewPtr control = std::string(c.control) == "back"
                                        ? ui::ViewPtr(page->backButton())
                                        : ui::ViewPtr(page->reminderBox());
        ASSERT_TRUE(control);
        ASSERT_TRUE(ui::testing::tap(control));
        ui::testing::finishAnimations();
        EXPECT_EQ(stack(), c.after);
        if (c.after.size() == 2 && c.after[1] == gift) {
            // Back on the very gift detail that was pushed first.
            EXPECT_EQ(navigation()->topViewController(), pushed.front());
        }
        reset();
    }
}

}  // namespace
}  // namespace mallframetest
