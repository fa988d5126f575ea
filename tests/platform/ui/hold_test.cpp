// The hold recogniser as the touch router drives it: it fires at its minimum time while the
// finger is down, not before; a move beyond the tap slop or a lift before that time cancels
// it, and a finger that held lifts without a tap.
#include "UiFixture.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <chrono>
#include <memory>
#include <vector>

namespace ui::test {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class HoldTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        target = std::make_shared<View>(Rect(100, 100, 200, 200));
        window->addSubview(target);
        target->addHoldRecognizer(
            [this](View&) {
                ++holds;
                heldAfter = Clock::now() - down;
            },
            0.3);
        target->addTapRecognizer([this](View&) { ++taps; });
    }
    void press(Point p) {
        down = Clock::now();
        Application::shared().touchDown(p);
    }
    bool pumpFor(std::chrono::milliseconds d) {
        return core::RunLoop::main().runUntil([] { return false; }, d);
    }

    std::shared_ptr<View> target;
    int holds = 0;
    int taps = 0;
    Clock::time_point down;
    Clock::duration heldAfter{};
};

}  // namespace

TEST_F(HoldTest, FiresAtItsMinimumTimeNotBeforeAndNotAfterAMove) {
    struct Case {
        const char* name;
        std::vector<Point> moves;        // made right after the finger went down
        std::chrono::milliseconds down;  // how long the finger stays
        int holds;
        int taps;
    };
    const Case cases[] = {
        {"kept down past the minimum", {}, 600ms, 1, 0},
        {"lifted before the minimum", {}, 100ms, 0, 1},
        {"moved within the tap slop", {{205, 205}, {208, 196}}, 600ms, 1, 0},
        {"moved beyond the tap slop", {{230, 200}}, 600ms, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holds = taps = 0;
        press({200, 200});
        for (auto p : c.moves) Application::shared().touchMoved(p);
        pumpFor(c.down);
        Application::shared().touchUp(c.moves.empty() ? Point{200, 200} : c.moves.back());
        pumpFor(50ms);
        EXPECT_EQ(holds, c.holds);
        EXPECT_EQ(taps, c.taps);
        if (c.holds) {
            EXPECT_GE(heldAfter, 300ms);
            EXPECT_LT(heldAfter, 550ms);
        }
    }
}

TEST_F(HoldTest, FiresWhileTheFingerIsDownAndTakesTheTouchFromAControl) {
    auto button = Button::create(ButtonType::Custom);
    button->setFrame(Rect(20, 20, 100, 40));
    int pressed = 0, cancelled = 0;
    button->addTarget(TouchUpInside, [&] { ++pressed; });
    button->addTarget(TouchCancel, [&] { ++cancelled; });
    target->addSubview(button);
    press({170, 140});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_FALSE(core::RunLoop::main().runUntil([&] { return holds > 0; }, 200ms));
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return holds > 0; }, 30s));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(cancelled, 1);
    Application::shared().touchUp({170, 140});
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(taps, 0);
}

}  // namespace ui::test
