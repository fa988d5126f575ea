// The service catalogue: its three levels against the stand-in, the button flow, the guided
// opening and ordering, for a signed-in subscriber and for a guest who must log in first.
#include "tests/shell/KitChecks.h"
#include "queries/business/BussinessViewController.h"

#include "platform/render/Renderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WebViewRecordingEngine.h"
#include "shell/widgets/BusinessViewCell.h"
#include "tests/places/FailureAnswers.h"
#include "tests/shell/LoginStandInFixture.h"

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using queries::BussinessViewController;

TEST(BussinessViewControllerFlow, ButtonsWrapBeforeTheEdgeAndKeepTheirMinimumWidth) {
    struct Case {
        const char* name;
        std::vector<double> titles;
        std::vector<ui::Rect> frames;
        int rows;
    };
    const Case cases[] = {
        {"short titles are 75 wide, 10 apart", {10, 0}, {{0, 0, 75, 45}, {85, 0, 75, 45}}, 1},
        {"title width plus 8, cut to an integer", {100.6}, {{0, 0, 108, 45}}, 1},
        {"a button reaching 478 starts a new row",
         {300, 160},
         {{0, 0, 308, 45}, {0, 59, 168, 45}},
         2},
        {"a first button of 478 or more leaves the first row empty",
         {470},
         {{0, 59, 478, 45}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rows = 0;
        EXPECT_EQ(BussinessViewController::flowLayout(c.titles, &rows), c.frames);
        EXPECT_EQ(rows, c.rows);
    }
}

class BussinessViewControllerTest : public shelltest::LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        launchToHome();
        screen = std::make_shared<BussinessViewController>();
        screen->view()->setFrame({0, 0, 774, 748});
    }
    void TearDown() override {
        screen.reset();
        LoginStandInFixture::TearDown();
    }
    void province(const char* code) { CommonClass::getLocCommonDict().set("LocProvince", code); }
    bool idle() {
        return pump([] { return dataflow::RequestData::inFlight() == 0; }, 60s);
    }
    int count(const std::string& code) const {
        int n = 0;
        for (const auto& c : receivedCodes()) n += c == code;
        return n;
    }
    // Shows the screen and waits for the first level, the second and the detail.
    void openCatalogue() {
        province("100");
        screen->viewWillAppear(false);
        ASSERT_TRUE(pump([&] { return !screen->manageDetailView()->isHidden(); }, 60s));
        idle();
    }
    std::string detailShown() {
        auto* engine = ui::WebViewRecordingEngine::of(*screen->detailView());
        return engine && !engine->loads().empty() ? engine->loads().back().content : "";
    }
    std::shared_ptr<BussinessViewController> screen;
};

TEST_F(BussinessViewControllerTest, RotationGivesTheCataloguesFixedPartsTheirTableFrames) {
    shelltest::expectLayoutFollowsRotation(*screen);
}

TEST_F(BussinessViewControllerTest, WithoutProvinceSendsNothingAndShowsTheDefaultPicture) {
    province("9999");
    screen->viewWillAppear(false);
    idle();
    EXPECT_EQ(count("30"), 0);
    ASSERT_NE(screen->defaultImg(), nullptr);
    EXPECT_NE(screen->defaultImg()->superview(), nullptr);
    EXPECT_EQ(screen->defaultImg()->frame(), (ui::Rect{15, 15, 742, 672}));
    // In portrait the picture is 925 high, its inner views too, with its upright picture.
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
    screen->dispatchWillAnimateRotation(ui::InterfaceOrientation::Portrait, 0);
    EXPECT_EQ(screen->defaultImg()->frame(), (ui::Rect{15, 15, 742, 925}));
    for (const auto& inner : screen->defaultImg()->subviews())
        EXPECT_EQ(inner->frame().height(), 925);
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(screen->defaultImg()->viewWithTag(1));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame(), (ui::Rect{10, 0, 722, 925}));
    ASSERT_TRUE(picture->image());
    EXPECT_EQ(picture->image()->name(), "bussniess_default_vertical.jpg");
}

// Every kind of failed first-level answer is the failure alert, never a blank catalogue.
TEST_F(BussinessViewControllerTest, FailedFirstLevelShowsTheFailureAlertNotABlankCatalogue) {
    province("100");
    for (const auto& c : failuretest::failedAnswers()) {
        SCOPED_TRACE(c.name);
        server->setOverride("30", c.answer);
        screen->viewWillAppear(false);
        ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
        EXPECT_TRUE(failuretest::failureAlertShown());
        EXPECT_TRUE(screen->manageDetailView()->isHidden());
        idle();
    }
}

TEST_F(BussinessViewControllerTest, OpensTheFirstDirectoryItsButtonsAndTheFirstProduct) {
    openCatalogue();
    ASSERT_EQ(screen->FirstLevelListArray().size(), 3u);
    EXPECT_EQ(screen->tableView_()->numberOfRows(0), 3);
    EXPECT_EQ(screen->bussinessDirCode_(), "D100");
    // The first page of the directory: six of its eight products, the first one chosen.
    ASSERT_EQ(screen->btnContainerArray().size(), 6u);
    EXPECT_EQ(screen->btnContainerArray()[0]->currentTitle(), "10元100M流量包");
    EXPECT_EQ(screen->buttonTag(), 1001);
    EXPECT_EQ(screen->businessDetailCode(), "1001");
    EXPECT_EQ(CommonClass::getLocCommonDict().string("bussinessDirCode"), "1001");
    EXPECT_EQ(screen->introLable()->text(), "10元100M流量包");
    EXPECT_FALSE(detailShown().empty());
    EXPECT_FALSE(screen->segmentLine2()->isHidden());
    EXPECT_EQ(screen->manageDetailView()->frame(), (ui::Rect{262, 302, 485, 380}));
    // The detail page stops at its ends instead of springing back.
    EXPECT_FALSE(screen->detailView()->bounces());

    // Another button shows its product, with its own detail text; the chosen one again
    // sends nothing.
    const std::string firstDetail = detailShown();
    server->clearReceived();
    screen->detailButtonPressed(screen->btnContainerArray()[2]);
    idle();
    EXPECT_EQ(screen->businessDetailCode(), "1003");
    EXPECT_NE(detailShown(), firstDetail);
    EXPECT_NE(detailShown().find("500MB"), std::string::npos) << detailShown();
    EXPECT_EQ(count("70"), 1);
    screen->detailButtonPressed(screen->btnContainerArray()[2]);
    idle();
    EXPECT_EQ(count("70"), 1);

    // Scrolling the flow asks for the next page, which rebuilds all buttons from the first.
    screen->btnContainerView()->setContentOffset({0, 10});
    ASSERT_TRUE(pump([&] { return screen->btnContainerArray().size() == 8; }, 60s));
    idle();
    EXPECT_EQ(screen->buttonTag(), 1001);
    EXPECT_EQ(screen->SecondLevelListArray().size(), 8u);
}

// The relative luminance of an sRGB colour (components 0..1).
double luminance(double r, double g, double b) {
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// A product button's background picture as the button draws it, on the catalogue's white.
class DrawnBackground {
  public:
    explicit DrawnBackground(const ui::Button& button) {
        ui::ImageView picture(button.bounds());
        picture.setImage(button.currentBackgroundImage());
        surface_ = render::Renderer().renderToSurface(picture, int(button.bounds().width()),
                                                      int(button.bounds().height()),
                                                      ui::Color::white());
    }
    // Red, green and blue (0..255) at a pixel.
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_.get());
        const auto v = *reinterpret_cast<const uint32_t*>(
            data + y * cairo_image_surface_get_stride(surface_.get()) + x * 4);
        return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
    }

  private:
    render::SurfacePtr surface_;
};

// Every product button, the chosen one and the others: the title reads at 4.5:1 at least
// against every pixel of the picture under it, and the picture's edge stays out of the two
// points beside the title (a picture scaled as a whole widens its edge up to the title).
TEST_F(BussinessViewControllerTest, ProductButtonTitlesReadOnTheirPictureClearOfItsEdge) {
    openCatalogue();
    const auto checkButtons = [&](std::size_t chosen) {
        const auto& buttons = screen->btnContainerArray();
        ASSERT_GT(buttons.size(), chosen);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& button = buttons[i];
            SCOPED_TRACE(button->currentTitle() + (i == chosen ? " (chosen)" : ""));
            ASSERT_TRUE(button->currentBackgroundImage());
            EXPECT_EQ(button->currentBackgroundImage()->name(),
                      i == chosen ? "packageBtnPressed.png" : "packageBtn.png");
            button->layoutIfNeeded();
            const ui::Rect title = button->titleLabel()->frame();
            const DrawnBackground drawn(*button);
            const ui::Color ink = button->currentTitleColor();
            const double inkLight = luminance(ink.r(), ink.g(), ink.b());
            double lowest = 21;
            int edgePixels = 0;
            const int middle = int(button->bounds().width() / 2);
            for (int y = int(title.minY()); y < int(std::ceil(title.maxY())); ++y) {
                for (int x = int(title.minX()); x < int(std::ceil(title.maxX())); ++x) {
                    const auto p = drawn.at(x, y);
                    const double light = luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
                    lowest = std::min(lowest, (std::max(light, inkLight) + 0.05) /
                                                  (std::min(light, inkLight) + 0.05));
                }
                // Beside the title the picture shows its field, as in its middle.
                const auto field = drawn.at(middle, y);
                for (int x : {int(title.minX()) - 2, int(title.minX()) - 1,
                              int(std::ceil(title.maxX())), int(std::ceil(title.maxX())) + 1}) {
                    const auto p = drawn.at(x, y);
                    for (int c = 0; c < 3; ++c)
                        if (std::abs(p[c] - field[c]) > 24) {
                            ++edgePixels;
                            break;
                        }
                }
            }
            EXPECT_GE(lowest, 4.5);
            EXPECT_EQ(edgePixels, 0);
        }
    };
    checkButtons(0);
    screen->detailButtonPressed(screen->btnContainerArray()[2]);
    idle();
    checkButtons(2);
}

TEST_F(BussinessViewControllerTest, FirstLevelRowsAreBusinessViewCellsWithTopAlignedSecondLine) {
    openCatalogue();
    auto cell = std::dynamic_pointer_cast<shell::BusinessViewCell>(
        screen->cellForRow(*screen->tableView_(), {0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->productNameLabel()->text(),
              screen->FirstLevelListArray()[0]["ProductName"].asString());
    // Title and second line at their places, inside the row of the 234-point list.
    const ui::Rect title = cell->productNameLabel()->frame();
    EXPECT_EQ(title.x(), 60);
    EXPECT_EQ(title.y(), 7);
    EXPECT_LE(title.maxX(), screen->tableView_()->bounds().width());
    const auto& intro = cell->productIntroLabel();
    EXPECT_EQ(intro->text(), screen->FirstLevelListArray()[0]["Productsecnm"].asString());
    ASSERT_FALSE(intro->text().empty());
    // Its lines start at the label's top, below the title, never centred lower down.
    EXPECT_EQ(intro->frame().y(), 32);
    EXPECT_LE(intro->frame().height(), 30);
    EXPECT_LE(intro->frame().maxX(), screen->tableView_()->bounds().width());
    EXPECT_NEAR(intro->textRectForBounds(intro->bounds()).y(), 0, 1);
    EXPECT_EQ(cell->contentView()->viewWithTag(100)->frame(), (ui::Rect{10, 9, 45, 45}));
}

TEST_F(BussinessViewControllerTest, StandAloneProductShowsItsDetailAtOnce) {
    openCatalogue();
    server->clearReceived();
    // The chosen row again sends nothing.
    screen->didSelectRow(*screen->tableView_(), {0, 0});
    idle();
    EXPECT_TRUE(receivedCodes().empty());

    screen->didSelectRow(*screen->tableView_(), {0, 2});
    ASSERT_TRUE(pump([&] { return !screen->manageDetailView()->isHidden(); }, 60s));
    EXPECT_TRUE(screen->isChirpa());
    EXPECT_TRUE(screen->segmentLine2()->isHidden());
    EXPECT_EQ(count("30"), 0);
    EXPECT_EQ(screen->businessDetailCode(), "P1001");
    EXPECT_EQ(screen->manageDetailView()->frame(), (ui::Rect{262, 30, 485, 500}));
    EXPECT_EQ(screen->transactBtn()->frame(), (ui::Rect{23, 412, 440, 45}));
}

// The detail panel, its page and the order button follow the rotation at the places of the
// chosen entry's kind: a directory (its products as buttons above) or a product alone.
TEST_F(BussinessViewControllerTest, RotationPlacesTheDetailForTheKindOfEntryChosen) {
    using O = ui::InterfaceOrientation;
    struct Case {
        bool product;
        O orientation;
        ui::Rect panel, detail, order;
    };
    const Case cases[] = {
        {false, O::Portrait, {262, 302, 485, 600}, {10, 53, 470, 450}, {23, 513, 440, 45}},
        {false, O::LandscapeLeft, {262, 302, 485, 380}, {10, 53, 470, 260}, {23, 322, 440, 45}},
        {true, O::PortraitUpsideDown, {262, 30, 485, 700}, {10, 53, 470, 550}, {23, 613, 440, 45}},
        {true, O::LandscapeRight, {262, 30, 485, 500}, {10, 53, 470, 365}, {23, 412, 440, 45}},
    };
    openCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product ? "product " : "directory ") +
                     std::to_string(ui::toInt(c.orientation)));
        if (c.product && !screen->isChirpa()) {
            screen->didSelectRow(*screen->tableView_(), {0, 2});
            ASSERT_TRUE(pump([&] { return !screen->manageDetailView()->isHidden(); }, 60s));
            ASSERT_TRUE(screen->isChirpa());
        }
        ui::Application::shared().setStatusBarOrientation(c.orientation);
        screen->dispatchWillAnimateRotation(c.orientation, 0);
        EXPECT_EQ(screen->manageDetailView()->frame(), c.panel);
        EXPECT_EQ(screen->detailView()->frame(), c.detail);
        EXPECT_EQ(screen->transactBtn()->frame(), c.order);
        // In portrait the order button stands ten points below the page.
        if (ui::isPortrait(c.orientation)) {
            EXPECT_EQ(c.order.y(), c.detail.maxY() + 10);
        }
    }
    shelltest::expectLayoutFollowsRotation(*screen);
}

TEST_F(BussinessViewControllerTest, GuidedOpeningBeforeTheFirstLevelOpensThatEntry) {
    screen->requestGprsData("D200");
    openCatalogue();
    EXPECT_EQ(screen->bussinessDirCode_(), "D200");
    ASSERT_EQ(screen->btnContainerArray().size(), 3u);
    EXPECT_EQ(screen->buttonTag(), 2001);
    // An id the catalogue does not hold changes nothing on a loaded catalogue.
    server->clearReceived();
    screen->requestGprsData("NOPE");
    idle();
    EXPECT_TRUE(receivedCodes().empty());
    EXPECT_EQ(screen->bussinessDirCode_(), "D200");
}

TEST_F(BussinessViewControllerTest, SignedInSubscriberOrdersAfterConfirmation) {
    serviceLogin("13800138000", "123456");
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    idle();
    openCatalogue();

    struct Case {
        int button;  // -1: the stand-alone product the subscriber already holds
        const char* message;
    };
    const Case cases[] = {
        {1, "尊敬的用户，您的20元300M流量包办理已成功受理，部分业务会再给您下发二次确认的短信，"
            "请注意查收并进行回复确认，您也可以通过已订业务查询办理状态"},
        {-1, "已存在订购关系"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.button >= 0) {
            screen->detailButtonPressed(screen->btnContainerArray()[std::size_t(c.button)]);
        } else {
            screen->didSelectRow(*screen->tableView_(), {0, 2});
        }
        idle();
        server->clearReceived();
        screen->dealBusiness();
        auto confirm = ui::testing::topAlert();
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->tag(), BussinessViewController::kConfirmTag);
        EXPECT_EQ(confirm->message(),
                  "尊敬的用户，您将办理" + screen->introLable()->text() + "，确定吗？");
        ASSERT_TRUE(ui::testing::answerAlert(1));
        ASSERT_TRUE(pump([&] {
            auto a = ui::testing::topAlert();
            return a && a->message().find(c.message) != std::string::npos;
        }, 60s)) << (ui::testing::topAlert() ? ui::testing::topAlert()->message() : "");
        EXPECT_EQ(count("2001"), 1);
        ui::testing::answerAlert(0);
    }
}

TEST_F(BussinessViewControllerTest, UnusableOrderAnswerPromisesAnSms) {
    serviceLogin("13800138000", "123456");
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    idle();
    openCatalogue();
    standin::Override broken;
    broken.httpStatus = 500;
    server->setOverride("2001", broken);
    screen->dealBusiness();
    ASSERT_TRUE(ui::testing::answerAlert(1));
    ASSERT_TRUE(pump([] {
        auto a = ui::testing::topAlert();
        return a && a->message().rfind("尊敬的用户您好，受理结果会以短信形式下发", 0) == 0;
    }, 60s));
}

TEST_F(BussinessViewControllerTest, GuestOrderGoesToLoginAndResumesAfterIt) {
    openCatalogue();
    screen->dealBusiness();
    EXPECT_TRUE(screen->isReadyManage());
    EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "2");
    EXPECT_EQ(panel()->loginGridCount_(), 3);
    ASSERT_TRUE(pageShown());
    EXPECT_EQ(count("2001"), 0);

    serviceLogin("13800138000", "123456");
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    idle();
    // The login answer keeps the catalogue's province; the panel is asked to reopen section 3.
    province("100");
    panel()->setLoginGridCount_(3);
    screen->viewWillAppear(false);
    ASSERT_TRUE(pump([] {
        auto a = ui::testing::topAlert();
        return a && a->tag() == BussinessViewController::kConfirmTag;
    }, 60s));
    EXPECT_FALSE(screen->isReadyManage());
}

}  // namespace
