// The province panel: its buttons from the province file, the placement per orientation and
// status, and choosing (the nationwide entry refused in status 1, the same province twice).
#include "ShellFixture.h"

#include "shell/home/ProvinceSelectViewController.h"

namespace shelltest {
namespace {

using shell::ProvinceSelectViewController;

class ProvincePanel : public ShellFixture {
  protected:
    // LocProvince is set before the first call of panel->view(), so the view comes up with the
    // nationwide entry in force. The observer keeps the text of each ProvinceChange notice in
    // `posted`, which lets a test tell a real change from a choice that changed nothing.
    void SetUp() override {
        ShellFixture::SetUp();
        CommonClass::getLocCommonDict().set("LocProvince", "9999");
        host->addSubview(panel->view());
        token = core::NotificationCenter::defaultCenter().addObserver(
            "ProvinceChange", nullptr,
            [this](const core::Notification& n) { posted.push_back(n.userInfo.toString()); });
    }
    // The observer's lambda holds `this`, so its token is given up first, then the panel, and the
    // base fixture is taken down last.
    void TearDown() override {
        token = {};
        panel.reset();
        ShellFixture::TearDown();
    }
    // Looks through the buttons by their normal title and gives null when none has it.
    std::shared_ptr<ui::Button> button(const std::string& title) const {
        for (const auto& b : panel->buttons())
            if (b->titleFor(ui::StateNormal) == title) return b;
        return nullptr;
    }
    // Sends both halves of a tap, the press and the release inside. The ASSERT leaves just this
    // helper when the title is unknown; the calling test goes on with the failure recorded.
    void choose(const std::string& title) {
        auto b = button(title);
        ASSERT_NE(b, nullptr) << title;
        b->sendActions(ui::TouchDown);
        b->sendActions(ui::TouchUpInside);
    }
    // Open means that the panel's view still has a superview; choosing a province takes it out of
    // `host`.
    bool open() const { return panel->view()->superview() != nullptr; }
    // Relies on the background being a button and the first subview of the panel's view. The cast
    // is not checked, so a view put below it would break this helper.
    void tapBackground() {
        std::static_pointer_cast<ui::Button>(panel->view()->subviews().front())
            ->sendActions(ui::TouchUpInside);
    }

    ui::ViewPtr host = std::make_shared<ui::View>(ui::Rect(0, 0, 1024, 768));
    std::shared_ptr<ProvinceSelectViewController> panel =
        std::make_shared<ProvinceSelectViewController>();
    std::vector<std::string> posted;
    core::ObserverToken token;
};

TEST_F(ProvincePanel, ThirtyTwoButtonsFromTheProvinceFile) {
    // An ASSERT, as the lines below index up to 31.
    ASSERT_EQ(panel->buttons().size(), 32u);
    EXPECT_EQ(panel->provinceArray().size(), 35u);  // every line is read; 32 are shown
    EXPECT_EQ(panel->globalCoutryBtn(), button("全国"));
    // The three frames fix a grid of four columns, 83 points apart, with rows 30 points apart.
    // Button 5 is in row 1, column 1: x 30 + 83 = 113, y 81 + 30 = 111. Button 31 is in row 7,
    // column 3: x 30 + 249 = 279, y 81 + 210 = 291.
    EXPECT_EQ(panel->buttons()[0]->frame(), ui::Rect(30, 81, 60, 19));
    EXPECT_EQ(panel->buttons()[5]->frame(), ui::Rect(113, 111, 60, 19));
    EXPECT_EQ(panel->buttons()[31]->frame(), ui::Rect(279, 291, 60, 19));
    EXPECT_EQ(panel->buttons()[31]->titleFor(ui::StateNormal), "新疆");
    // The province in force is drawn selected.
    EXPECT_EQ(panel->currSelectBtn(), button("全国"));
    EXPECT_EQ(button("全国")->titleColorForState(ui::StateNormal), ui::Color(0, 0.4, 0.8));
    EXPECT_EQ(button("北京")->titleColorForState(ui::StateNormal), ui::Color(0.4, 0.4, 0.4));
}

TEST_F(ProvincePanel, PlacementByOrientationAndStatus) {
    struct Case {
        bool status;
        int orientation;
        // Orientations 1 and 2 put the panel at x 40, 3 and 4 at x 90. Status 1 makes it 30 points
        // higher, 387 against 357, the status in which the hint is shown.
        double x, height;
    } cases[] = {{false, 1, 40, 357}, {false, 4, 90, 357}, {true, 2, 40, 387}, {true, 3, 90, 387}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        panel->setPageStatus(c.status);
        panel->refreshFrame(c.orientation);
        EXPECT_EQ(panel->selectBackGround()->frame(), ui::Rect(c.x, 44, 364, c.height));
        // The inner ground starts 20 points lower and is 20 points shorter, so both end at the
        // same bottom edge: 44 + 357 = 64 + 337 = 401.
        EXPECT_EQ(panel->provineceGround()->frame(), ui::Rect(c.x, 64, 364, c.height - 20));
        EXPECT_EQ(ui::testing::findByTag(ProvinceSelectViewController::kHintTag, panel->view())
                      ->isHidden(),
                  !c.status);
    }
    // The rotation notice re-places the panel; an unknown key is ignored.
    core::NotificationCenter::defaultCenter().post(
        "RotationHappen", nullptr, core::Value::dictionary({{"key", "UP OR DOWN"}}));
    // The last case left the panel at x 90, so 40 can only come from the notice.
    EXPECT_EQ(panel->selectBackGround()->frame().origin.x, 40);
    core::NotificationCenter::defaultCenter().post("RotationHappen", nullptr,
                                                   core::Value::dictionary({{"key", "SIDEWAYS"}}));
    EXPECT_EQ(panel->selectBackGround()->frame().origin.x, 40);
}

TEST_F(ProvincePanel, StatusOneInsistsOnARealProvince) {
    panel->setPageStatus(true);
    EXPECT_FALSE(panel->globalCoutryBtn()->isUserInteractionEnabled());
    // In status 1 a tap beside the list must not close the panel, or the user would get away
    // without a province.
    tapBackground();
    EXPECT_TRUE(open());
    EXPECT_TRUE(posted.empty());

    choose("广东");
    EXPECT_FALSE(open());
    EXPECT_EQ(posted, std::vector<std::string>{"广东"});
    EXPECT_EQ(CommonClass::getLocCommonDict().string("LocProvince"), "44");
    // Once a real province is chosen the nationwide entry can be touched again, so the refusal
    // lasts just for the forced choice.
    EXPECT_TRUE(panel->globalCoutryBtn()->isUserInteractionEnabled());
    EXPECT_EQ(panel->currSelectBtn(), button("广东"));
}

TEST_F(ProvincePanel, ChoosingTheProvinceInForcePostsNothing) {
    // The entry already in force closes the panel like any other, but the stored code stays and no
    // notice goes out.
    choose("全国");
    EXPECT_FALSE(open());
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(CommonClass::getLocCommonDict().string("LocProvince"), "9999");

    // A change made elsewhere moves the selection too.
    core::NotificationCenter::defaultCenter().post("ProvinceChange", nullptr, core::Value("四川"));
    EXPECT_EQ(panel->currSelectBtn(), button("四川"));
    EXPECT_EQ(panel->selectedProStr(), "四川");
    // The button that loses the selection has to go back to grey, or two provinces would look
    // chosen.
    EXPECT_EQ(button("全国")->titleColorForState(ui::StateNormal), ui::Color(0.4, 0.4, 0.4));
}

}  // namespace
}  // namespace shelltest
