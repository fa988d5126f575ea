// The layout audit. The client is launched against the stand-in, a demo subscriber logs in,
// and then every screen is built in both orientations with the stand-in's demo answers:
// the client's own window in every section (side panel, section container, the section
// pages), the login page in both its modes, and every screen registered by class name in
// shell::FeatureScreens after every subsystem's registration has run — so screens that
// later changes register are audited without an edit here. Each is laid out before it is read,
// as it is before it is drawn, so that its lists' visible rows are built and read with their
// parts. On each, every visible control
// (button, field, switch, labelled text, picture, list) must have a size, lie inside its
// parent (or its scroll content), and receive a tap at its centre rather than a later view
// lying over it, while no other control takes the taps at its corners or the middles of its
// edges (unless a scroll view holding it can still move it clear); and no control drawn over
// a label's text or a button's title hides part of it (also one put into the button itself,
// such as a badge, which takes no touches), and an empty field's placeholder fits whole
// between the field's insets; texts are measured as the running client measures them, so two
// texts may meet but no glyph of one may lie over the other's. The query section's pages are
// audited again inside the section, with its share button in the top bar, at the top and
// scrolled to their ends.
// A page that draws its own ground (a sheet's page: a clear view with its frame picture) holds
// every control on that ground, so that none lies over the dimmed page around the sheet; the sheets
// are audited so again as their openers present them (the "more" section's and the side panel's).
// The few allowed findings are in the exceptions table with their reasons, each on the screen and
// at the place where it occurs; they are printed with each case.
#include "platform/core/Config.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "shell/more/MoreViewController.h"
#include "shell/start/LandScapeViewController.h"
#include "tests/audit/ScreenTour.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <iostream>
#include <utility>
#include <set>
#include <sstream>

namespace audittest {
namespace {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using ui::InterfaceOrientation;

// A finding the audit allows: on `screen` (a class name or "section N"; "*" only for a part
// several screens show, such as the top bar), of `check` ("size", "outside", "covered",
// "over text", "cut text"), for the view whose description contains `view`: its frame, and
// the path of its holder where the same part could lie elsewhere in a row.
struct Allowed {
    const char* screen;
    const char* check;
    const char* view;
    const char* reason;
};

// The allowed findings: frames that the screens' designs give as they are.
const Allowed kExceptions[] = {
    {"section 1", "outside", "ScrollView #1 {15, 300, 742, 600}",
     "home page: the tile grid is 600 points high in both orientations and runs past the "
     "page's foot in landscape; the page does not clip it"},
    {"MainPageViewController", "outside", "ScrollView #1 {15, 300, 742, 600}",
     "as above, the home page built by class name"},
    {"section 1", "outside", "ImageView #1000",
     "home page: the grid's footer has its designed place below the grid's 600 points"},
    {"section 1", "covered",
     "0, 710, 287} in View/View/View/View/View/View/ScrollView/ by Button '",
     "home page: the unread badge (962, 64, 30, 22), shown once a message is unread, lies by "
     "design over the banner's top right corner; the advert under it takes every tap beside it"},
    {"*", "outside", "TableView #696 {0, -4, 230, 690}",
     "mall home: the menu table starts 4 points above the pane to hide its top line"},
    {"MainPageViewController", "outside", "ImageView #1000", "as above"},
    {"*", "outside", "Button #2 {0, 0, 742, 925}",
     "mall home: the background button that ends the search field's editing is 742 x 925 in "
     "both orientations and runs past the landscape pane, which does not clip it"},
    {"*", "covered", "Button #2 {0, 0, 742, 925}",
     "mall home: the background button lies under all the home's panels by design; the gaps "
     "between them take its taps"},
    {"*", "outside", "ScrollView {260, 285, 460,",
     "mall home: the recommended-gift grid is 450 points high in landscape and 700 in portrait "
     "and runs past the pane's foot; the pane does not clip it"},
    {"MainPageViewController", "outside", "Button '意见反馈' {650, 890,",
     "the home page built by class name keeps its 704-point landscape view over the shown "
     "section; as section 1 (audited there) the container gives it its portrait frame, inside "
     "which the button lies"},
    {"MessageCenterViewController", "outside", "TableView {40, 85, 680, 850}",
     "message centre: the designed portrait list runs 10 points past the 925-point content "
     "view, which does not clip"},
    {"SettingViewController", "outside", "ImageView {-14, -14,",
     "settings sheet: its frame picture reaches 14 points past the sheet on every side"},
    {"SettingViewController", "outside", "TableView {30, 57, 472, 606}",
     "settings sheet: the designed list is 606 high and starts under its title, 33 points "
     "past the 630-point sheet, which clips it; its rows end at 580, on the sheet's ground"},
    {"ChangePasswordViewController", "outside", "ImageView {-14, -14,",
     "password change sheet: its frame picture reaches 14 points past the sheet on every side, "
     "as the settings sheet's does"},
    {"ChangePasswordViewController", "outside", "TextView '温馨提示",
     "password change sheet: the designed rules text runs 25 points past the 532-point sheet, "
     "which does not clip; its text ends inside it"},
    {"ShareAppViewController", "outside", "TableView {3, 3, 484, 375}",
     "share panel: the designed target list is 8 points higher than its 370-point content "
     "view, which does not clip; its six 61-point rows end inside it"},
    {"FeedbackViewController", "outside", "ImageView {-14, -14,",
     "feedback form: its frame picture reaches 14 points past the sheet on every side, as the "
     "settings sheet's does"},
    {"AboutUsViewController", "outside", "ImageView {-14, -14,",
     "About sheet: its frame picture reaches 14 points past the sheet on every side, as the "
     "settings sheet's does"},
    {"FAQ_iPadViewController", "outside", "ImageView {-14, -14,",
     "FAQ sheet: its frame picture reaches 14 points past the sheet on every side, as the "
     "settings sheet's does"},
    {"ROZavuHDSearchGiftVC", "outside", "{103, 215, 85, 30}",
     "gift search: a recommended gift's special price is designed at x 103, 85 points wide, "
     "reaching 18 points past its 170-point tile, which does not clip"},
    {"ROZavuHDSearchGiftVC", "covered", "Button #2 {0, 0, 742",
     "gift search: the tap-catcher that ends the name's editing lies behind the whole form "
     "and the recommended gifts, which cover its middle"},
    {"LoginSinaViewController", "outside", "ImageView {-14, -14,",
     "microblog authorisation sheet: its frame picture reaches 14 points past the sheet on "
     "every side, as the settings sheet's does"},
    {"GPRSDemandViewController", "outside", "ImageView #1 {4, -5, 12, 110}",
     "data usage: the needle moves 15 points up within the turning pointer at small angles "
     "(the default height less 15), above its holder, which does not clip"},
    {"M3UserBussinessViewController", "outside", "ImageView #10 {0, 0, 482, 810}",
     "services in portrait: the strip's background is designed 810 points high in the "
     "805-point strip, which does not clip"},
    {"RegularTelephoneViewController", "outside", "TableView {0, 0, 492, 625}",
     "common numbers: the designed landscape list is 12 points wider than its 480-point page, "
     "which does not clip"},
    {"PhoneBelongingViewController", "size", "TextView {0, 0, 0, 0}",
     "home location: the result text view has no size until a result is shown in it"},
    {"AfterpointViewController", "outside", "ImageView #100 {0, 20, 482",
     "after-sales points: the designed background picture is 2 points wider than its "
     "480-point page, which does not clip"},
    {"HallWlanViewController", "outside", "ImageView {0, 0, 482, 900}",
     "halls and hotspots: the designed portrait background picture is 5 points taller than "
     "its 895-point holder, which does not clip"},
    {"HallWlanViewController", "outside", "ImageView {0, 0, 482, 640}",
     "as above in landscape (640 in a 635-point holder)"},
    {"M3PayHistoryViewController", "outside", "Button '充值交费' {10, 400, 470, 44}",
     "payment history without payments: the designed button ends 3 points past the right edge "
     "of its 477-point notice view, which does not clip"},
    {"M3billHistoryViewController", "outside", "ScrollView {0, 96, 492,",
     "bill history: the month pager below the 96-point month strip takes the page's full "
     "height by design; its rows, note and button end inside the page"},
    {"*", "covered", "Button {3, 20, 74, 44} in View/ by Button '",
     "top bar in portrait: the designed province button (60, 20, 74, 44) lies over the right "
     "17 points of the menu button (3, 20, 74, 44), whose picture lies left of it"},
    {"LoginViewController", "covered", "Button '随机短信密码登录' {248, 0, 247, 53}",
     "login page: the designed cancel button (737, 63 while editing in landscape; 609, 243 in "
     "portrait) lies over the outer corner of the card's second tab, whose title stays clear"},
    {"*", "covered", "Button #1000 {0, 0, 460, 190}",
     "mall home: the banner's designed page dots (180, 170, 100, 20) lie over the foot of the "
     "banner picture"},
    {"ROZavuHDOrdersSuccessTipsVC", "outside", "ScrollView {0, 80, 550, 560}",
     "order-success page: the designed scroll view starts 80 points down its 560-point "
     "background and runs 80 points past its foot, which does not clip; the panel and the "
     "reminder box in it end 40 points above the background's foot"},
    // Parts of list rows, read since every page is laid out before the audit (its lists' rows
    // built). Each reaches past the row or holder it lies in by design and ends where the list
    // clips it, or lies where the row's holder does not clip it; none hides a text.
    {"GPRSDemandViewController", "outside", "ImageView {0, 0, 485, 1} in ",
     "data usage list: the designed top line of a 400-point row is 485 points long; the "
     "400-point list clips it at its edge, where the line ends as the row's separator"},
    {"GPRSDemandViewController", "outside", "ImageView {0, 38, 485, 1} in ",
     "data usage list: the last row's designed closing line (0, 38, 485, 1) is clipped by the "
     "400-point list as the top line is"},
    {"M3UserBussinessViewController", "outside",
     "ImageView {0, 87, 480, 2} in "
     "View/View/View/View/View/View/TableView/BussinessQueryCell/View/",
     "subscribed services: the last row's designed closing line lies one point below the row "
     "(at its height + 1, 2 high: the demo's last row is 86 high), under the list's last row, "
     "which does not clip it; it is the list's foot line"},
    {"MealViewController", "outside", "ImageView {-22, 10, 30, 30} in ",
     "allowances: the resource icon lies at x -22 in the row's holder, which the row moves 34 "
     "points in and which does not clip; the icon shows whole at 12 in the row"},
    {"MealViewController", "outside",
     "ImageView {-30, 318, 485, 2} in View/View/View/View/View/View/TableView/MealCustomCell/View/",
     "allowances: the designed separator at the foot of an open row (the demo's row of two "
     "sub-items: 2 x 105 + 108 down, -30, 485 long) runs from 4 points in the row to 10 past "
     "the 479-point list's right edge, where the list clips it, and below the row's 90-point "
     "holder, which does not clip it"},
    {"MealViewController", "outside", "ImageView {-30, 90, 485, 10} in ",
     "allowances: the strip over an open row's sub-items spans the row as its separator does "
     "(-30, 485 long); the list clips its last 10 points, stretched ground without a mark"},
    {"MealViewController", "outside", "ImageView {0, 45, 480, 2} in ",
     "allowances: the query-time header's designed line lies at y 45, the foot of the "
     "45-point header, and so on the top 2 points of the reminder row it separates"},
    {"ROZavuHDGiftListSortVC", "outside",
     "{150, 10, 600, 30} in View/View/View/View/View/View/View/View/View/TableView/TableViewCell/"
     "View/",
     "gift list's rows: the designed name label (150, 10, 600, 30) reaches 8 points past the "
     "742-point row, where the list clips it; a name ends inside the row unless it is longer "
     "than 592 points"},
    {"ROZavuHDGiftListSortVC", "outside",
     "{150, 40, 600, 20} in View/View/View/View/View/View/View/View/View/TableView/TableViewCell/"
     "View/",
     "gift list's rows: the designed description label (150, 40, 600, 20) reaches 8 points "
     "past the row as the name does"},
    {"ROZavuHDHelpDetailVC", "outside", "{10, 5, 500, 50} in ",
     "help centre: the designed section title (10, 5, 500, 50) ends 5 points below its "
     "50-point header; its one centred line ends about 10 points above the header's foot"},
};

struct Finding {
    std::string screen, orientation, check, view;
    std::string text() const { return screen + " [" + orientation + "] " + check + ": " + view; }
};

std::string describe(const ui::View& v) {
    std::ostringstream s;
    s << v.className();
    if (v.tag() != 0) s << " #" << v.tag();
    if (auto text = ui::testing::textOf(v); !text.empty()) s << " '" << text << "'";
    const ui::Rect f = v.frame();
    s << " {" << f.x() << ", " << f.y() << ", " << f.width() << ", " << f.height() << "}";
    std::string path;
    for (auto p = v.superview(); p && !std::dynamic_pointer_cast<ui::Window>(p); p = p->superview())
        path = std::string(p->className()) + "/" + path;
    return s.str() + " in " + path;
}

bool shown(const ui::View& v) {
    return !v.isHidden() && v.alpha() >= 0.01;
}

// What the audit counts as a control: what a user sees or touches.
bool isControl(const ui::View& v) {
    if (dynamic_cast<const ui::Control*>(&v)) return true;
    if (auto label = dynamic_cast<const ui::Label*>(&v)) return !label->text().empty();
    if (auto image = dynamic_cast<const ui::ImageView*>(&v)) return image->image() != nullptr;
    return dynamic_cast<const ui::ScrollView*>(&v) != nullptr;
}

bool takesTouches(const ui::View& v) {
    auto control = dynamic_cast<const ui::Control*>(&v);
    if (!control || !control->isEnabled()) return false;
    for (const ui::View* p = &v; p; p = p->superview().get())
        if (!p->isUserInteractionEnabled() || !shown(*p)) return false;
    return true;
}

// The area of `parent` a child must lie in: its bounds, or for a scroll view its content.
ui::Rect allowedArea(const ui::View& parent) {
    if (auto scroll = dynamic_cast<const ui::ScrollView*>(&parent)) {
        const ui::Size content = scroll->contentSize();
        return {0, 0, std::max(content.width, parent.bounds().width()),
                std::max(content.height, parent.bounds().height())};
    }
    return {0, 0, parent.bounds().width(), parent.bounds().height()};
}

bool inside(const ui::Rect& r, const ui::Rect& area) {
    constexpr double kSlack = 1;
    return r.x() >= area.x() - kSlack && r.y() >= area.y() - kSlack &&
           r.x() + r.width() <= area.x() + area.width() + kSlack &&
           r.y() + r.height() <= area.y() + area.height() + kSlack;
}

using ui::testing::visiblePart;

// Whether the view paints an area of its own: a picture, or a background that hides what is
// behind it.
bool paints(const ui::View& v) {
    if (auto image = dynamic_cast<const ui::ImageView*>(&v); image && image->image()) return true;
    return v.backgroundColor().alpha() > 0.5;
}

// The ground a page draws for its controls, in window coordinates, when it draws one: a page
// whose own background is clear and which frames itself with a picture round its whole width
// (a sheet's page). The ground is what the page and its direct parts paint, as far as what clips
// the page shows it. None for a page that stands on the ground of the page under it.
std::optional<std::vector<ui::Rect>> groundOf(const ui::View& page) {
    if (page.backgroundColor().alpha() > 0.5) return std::nullopt;
    bool framed = false;
    std::vector<ui::Rect> ground;
    for (const auto& part : page.subviews()) {
        if (!shown(*part) || !paints(*part)) continue;
        const ui::Rect f = part->frame();
        framed = framed || (dynamic_cast<const ui::ImageView*>(part.get()) && f.x() <= 0 &&
                            f.y() <= 0 && f.maxX() >= page.bounds().width());
        ground.push_back(visiblePart(*part));
    }
    if (!framed) return std::nullopt;
    return ground;
}

class Auditor {
  public:
    Auditor(std::string screen, InterfaceOrientation o, std::string where = "")
        : screen_(std::move(screen)),
          orientation_(std::string(ui::isPortrait(o) ? "portrait" : "landscape") + where) {}

    void audit(const ui::ViewPtr& root) {
        if (root && shown(*root)) visit(root, true);
    }
    // Views the screen laid over the whole client (a first-use hint, a sheet): they are
    // audited too, and the screen's controls under them are covered by design.
    std::vector<ui::ViewPtr> overlays;
    // Only whether controls are covered (a screen whose sizes and places another audit checks).
    bool coveredOnly = false;
    // The ground the page draws for its controls (window coordinates), when it draws one: each
    // control that shows must lie on it.
    std::optional<std::vector<ui::Rect>> ground;
    std::vector<Finding> findings;

  private:
    void visit(const ui::ViewPtr& v, bool isRoot) {
        if (isControl(*v)) check(*v, isRoot);
        if (auto label = std::dynamic_pointer_cast<const ui::Label>(v);
            label && !label->text().empty())
            checkText(*label, *v);
        if (auto field = std::dynamic_pointer_cast<const ui::TextField>(v)) checkPlaceholder(*field);
        if (auto button = std::dynamic_pointer_cast<ui::Button>(v);
            button && !button->currentTitle().empty() && button->titleLabel() &&
            shown(*button->titleLabel())) {
            // A button places its title when it lays out, as it does before it is drawn; a
            // title not placed yet has no size, and nothing could be found over it.
            button->layoutIfNeeded();
            checkText(*button->titleLabel(), *v, button->currentBackgroundImage() != nullptr);
            checkAddedOverTitle(*button);
        }
        // A control's inner views (a button's title and picture, a field's text) are laid
        // out by the control itself.
        if (dynamic_cast<const ui::Control*>(v.get())) return;
        for (const auto& child : v->subviews())
            if (shown(*child)) visit(child, false);
    }

    void check(const ui::View& v, bool isRoot) {
        const ui::Rect f = v.frame();
        if (f.width() <= 0 || f.height() <= 0) {
            if (!coveredOnly) add("size", v);
            return;
        }
        if (!isRoot && !coveredOnly)
            if (auto parent = v.superview(); parent && !inside(f, allowedArea(*parent)))
                add("outside", v);
        if (!isRoot && ground) checkGround(v);
        if (!takesTouches(v)) return;
        const ui::Rect seen = visiblePart(v);
        if (seen.width() <= 0 || seen.height() <= 0) return;  // scrolled away
        // Its centre must reach it; and not only the centre: another control lying over part
        // of it takes the taps meant for it there, so at none of eight more points across what
        // shows of it (its corners and the middles of its edges, a few points in) may a touch
        // go to another control.
        auto window = ui::Application::shared().keyWindow();
        bool centre = true;
        for (const ui::Point& at : probePoints(seen)) {
            const bool atCentre = std::exchange(centre, false);
            auto hit = window->hitTest(at);
            if (!hit || hit.get() == &v || hit->isDescendantOf(v)) continue;
            if (!atCentre && !controlOf(hit)) continue;
            if (scrollsClear(v, *hit, at)) continue;
            bool overlaid = false;
            for (const auto& overlay : overlays)
                overlaid = overlaid || ((hit == overlay || hit->isDescendantOf(*overlay)) &&
                                        !v.isDescendantOf(*overlay));
            if (overlaid) continue;
            std::ostringstream where;
            where << " by " << describe(*hit) << " at (" << at.x << ", " << at.y << ")";
            add("covered", v, where.str());
            return;
        }
    }

    // What shows of the control lies on the page's ground: its middle and its corners (a
    // point in). A list is judged by its rows, a part of the ground by nothing.
    void checkGround(const ui::View& v) {
        if (dynamic_cast<const ui::ScrollView*>(&v)) return;
        for (const ui::Rect& g : *ground)
            if (g == visiblePart(v) && paints(v)) return;
        const ui::Rect seen = visiblePart(v);
        if (seen.width() <= 0 || seen.height() <= 0) return;
        const double inX = std::min(1.0, seen.width() / 2), inY = std::min(1.0, seen.height() / 2);
        const ui::Point points[] = {{seen.midX(), seen.midY()},
                                    {seen.x() + inX, seen.y() + inY},
                                    {seen.maxX() - inX, seen.y() + inY},
                                    {seen.x() + inX, seen.maxY() - inY},
                                    {seen.maxX() - inX, seen.maxY() - inY}};
        for (const ui::Point& at : points) {
            const bool onGround = std::any_of(ground->begin(), ground->end(),
                                              [&](const ui::Rect& g) { return g.contains(at); });
            if (onGround) continue;
            std::ostringstream where;
            where << " at (" << at.x << ", " << at.y << ")";
            add("off ground", v, where.str());
            return;
        }
    }

    // No control drawn over a text hides part of it from the reader: a label's text, or a
    // button's title, of `owner`, where it shows; a titled button with a background picture is
    // read as a whole (its picture is the title's field). Unlike a touch, a text is read where
    // the page first shows it, so a scroll view that could move it clear excuses nothing; a
    // control that draws nothing there (a transparent touch area laid over a row on purpose)
    // hides nothing.
    void checkText(const ui::Label& text, const ui::View& owner, bool wholeOwner = false) {
        ui::Rect r = wholeOwner ? owner.convertRectTo(owner.bounds(), nullptr)
                                : text.convertRectTo(inkRect(text), nullptr);
        r = r.intersection(wholeOwner ? visiblePart(owner) : visiblePart(text));
        if (r.width() < 2 || r.height() <= 0) return;
        auto window = ui::Application::shared().keyWindow();
        const double y = r.y() + r.height() / 2;
        for (const double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const ui::Point at{std::clamp(r.x() + f * r.width(), r.x() + 1, r.maxX() - 1), y};
            auto hit = window->hitTest(at);
            const ui::Control* cover = hit ? controlOf(hit) : nullptr;
            if (!cover || cover == &owner || cover->isDescendantOf(owner) ||
                owner.isDescendantOf(*cover) || !drawsAt(*cover, at) || !drawnAbove(*cover, owner))
                continue;
            bool overlaid = false;
            for (const auto& overlay : overlays)
                overlaid =
                    overlaid || ((cover == overlay.get() || cover->isDescendantOf(*overlay)) &&
                                 !owner.isDescendantOf(*overlay));
            if (overlaid) continue;
            std::ostringstream where;
            where << " by " << describe(*cover) << " at (" << at.x << ", " << at.y << ")";
            add("over text", owner, where.str());
            return;
        }
    }

    // An empty field's placeholder is read whole: a field draws one line and cuts what runs
    // past its placeholder rectangle (its bounds less its insets and side views). A typed
    // text may run on, the field keeps its end in view.
    void checkPlaceholder(const ui::TextField& field) {
        if (!field.text().empty() || field.placeholder().empty() || coveredOnly) return;
        const double room = field.placeholderRectForBounds(field.bounds()).width();
        const double needs = ui::TextMetrics::current().widthOf(field.placeholder(), field.font());
        if (needs > room + 0.5) {
            std::ostringstream more;
            more << " needs " << needs << " in " << room;
            add("cut text", field, more.str());
        }
    }

    // A view a screen put into a button besides the button's own title and picture (an unread
    // badge) is drawn over the title, wherever touches go: such a view mostly takes none, so
    // the hit test of checkText passes through it to the button, and it is the button's own
    // descendant besides. None may lie over the title's glyphs.
    void checkAddedOverTitle(const ui::Button& button) {
        const auto& title = button.titleLabel();
        const ui::Rect ink =
            title->convertRectTo(inkRect(*title), nullptr).intersection(visiblePart(*title));
        if (ink.width() < 2 || ink.height() <= 0) return;
        for (const auto& child : button.subviews()) {
            if (child == title || child == button.imageView() || !shown(*child) ||
                !isControl(*child))
                continue;
            const ui::Rect over = child->convertRectTo(child->bounds(), nullptr).intersection(ink);
            if (over.width() < 2 || over.height() <= 0) continue;
            const auto control = std::dynamic_pointer_cast<const ui::Control>(child);
            const ui::Point middle{over.x() + over.width() / 2, over.y() + over.height() / 2};
            if (control && !drawsAt(*control, middle)) continue;
            add("over text", button, " by " + describe(*child));
            return;
        }
    }

    // Where a label's glyphs lie in its bounds: its text's rectangle less the blanks that lead
    // or trail it (a label may begin with blanks to leave room for a badge laid over them).
    static ui::Rect inkRect(const ui::Label& text) {
        const ui::Rect all = text.textRectForBounds(text.bounds());
        const std::string& t = text.text();
        const auto first = t.find_first_not_of(' ');
        if (first == std::string::npos) return {};
        // Blanks alone may measure nothing, so they are measured before a letter.
        const auto widthOf = [&](const std::string& blanks) {
            if (blanks.empty()) return 0.0;
            ui::Label measure;
            measure.setFont(text.effectiveFont());
            measure.setFrame({0, 0, 4000, text.frame().height()});
            const auto measured = [&](const std::string& t) {
                measure.setText(t);
                return measure.textRectForBounds(measure.bounds()).width();
            };
            return measured(blanks + "x") - measured("x");
        };
        const double lead = widthOf(t.substr(0, first));
        const double trail = widthOf(t.substr(t.find_last_not_of(' ') + 1));
        return {all.x() + lead, all.y(), std::max(0.0, all.width() - lead - trail), all.height()};
    }

    // Whether a control shows anything at the window point `at`: a button without a background
    // shows only its title and its picture; a transparent one without either only takes
    // touches.
    static bool drawsAt(const ui::Control& c, const ui::Point& at) {
        if (c.backgroundColor().alpha() > 0.01) return true;
        auto button = dynamic_cast<const ui::Button*>(&c);
        if (!button) return true;
        if (button->currentBackgroundImage()) return true;
        const auto holds = [&](const ui::View& part, const ui::Rect& inPart) {
            return shown(part) && part.convertRectTo(inPart, nullptr).contains(at);
        };
        if (const auto& title = button->titleLabel();
            title && !button->currentTitle().empty() && holds(*title, inkRect(*title)))
            return true;
        const auto& picture = button->imageView();
        return picture && button->currentImage() && holds(*picture, picture->bounds());
    }

    // Whether a scroll view holding `v` (and not `cover`) can still move `v` away from `at`:
    // on towards its end when `at` lies in the lower half of what it shows, back towards its
    // start in the upper half. A user scrolls such a control clear of what lies over it.
    static bool scrollsClear(const ui::View& v, const ui::View& cover, const ui::Point& at) {
        for (auto p = v.superview(); p; p = p->superview()) {
            auto scroller = dynamic_cast<const ui::ScrollView*>(p.get());
            if (!scroller || cover.isDescendantOf(*p)) continue;
            const ui::Rect shown = p->convertRectTo(p->bounds(), nullptr);
            const double y = scroller->contentOffset().y;
            const bool lower = at.y > shown.y() + shown.height() / 2;
            if (lower ? y < scroller->maxContentOffset().y - 0.5
                      : y > scroller->minContentOffset().y + 0.5)
                return true;
        }
        return false;
    }

    // The control that receives a touch landing on `hit` (itself or an ancestor), or null.
    static const ui::Control* controlOf(const ui::ViewPtr& hit) {
        for (auto p = hit; p; p = p->superview())
            if (auto control = dynamic_cast<const ui::Control*>(p.get())) return control;
        return nullptr;
    }

    // The centre of `r` first, then its corners and the middles of its edges, each `kInset`
    // points in (or the middle, for a side shorter than twice that).
    static std::vector<ui::Point> probePoints(const ui::Rect& r) {
        constexpr double kInset = 4;
        const auto along = [](double start, double length) {
            if (length < 2 * kInset) return std::vector<double>{start + length / 2};
            return std::vector<double>{start + length / 2, start + kInset, start + length - kInset};
        };
        std::vector<ui::Point> out;
        for (double x : along(r.x(), r.width()))
            for (double y : along(r.y(), r.height())) out.push_back({x, y});
        return out;
    }

    void add(const char* check, const ui::View& v, const std::string& more = "") {
        findings.push_back({screen_, orientation_, check, describe(v) + more});
    }

    std::string screen_, orientation_;
};

// An allowance that names its holder's path (ending in "/") holds for a view held there and
// not for one held deeper inside it: the path ends the description, or a word follows it.
bool allowed(const Finding& f) {
    for (const Allowed& a : kExceptions) {
        if ((std::string(a.screen) != "*" && a.screen != f.screen) || a.check != f.check)
            continue;
        const std::string_view view = a.view;
        const auto at = f.view.find(view);
        if (at == std::string::npos) continue;
        const auto after = at + view.size();
        if (view.back() != '/' || after == f.view.size() || f.view[after] == ' ') return true;
    }
    return false;
}

class LayoutAudit : public ScreenTour {
  protected:
    void record(const std::string& screen, InterfaceOrientation o, const ui::ViewPtr& root,
                const std::vector<ui::ViewPtr>& overlays = {}, const std::string& where = "",
                bool coveredOnly = false) {
        Auditor auditor(screen, o, where);
        auditor.coveredOnly = coveredOnly;
        auditor.overlays = overlays;
        // Every page is read as it is drawn: laid out first, so that its lists have made their
        // visible rows (a list makes them when it lays out, before it is drawn) and their cells'
        // parts are read too.
        if (root) root->layoutIfNeeded();
        for (const auto& overlay : overlays) overlay->layoutIfNeeded();
        if (!coveredOnly && root) auditor.ground = groundOf(*root);
        auditor.audit(root);
        for (const auto& overlay : auditor.overlays) auditor.audit(overlay);
        for (auto& f : auditor.findings) (allowed(f) ? excused : faults).push_back(f.text());
        ++audited;
    }

    // Builds the feature screen `name` the way its openers show it and audits it.
    void auditFeatureScreen(const std::string& name, InterfaceOrientation o) {
        showFeatureScreen(
            name, o,
            [&](const ui::ViewController::Ptr& screen, const std::vector<ui::ViewPtr>& overlays) {
                record(name, o, screen->view(), overlays);
            });
    }

    // Scrolls every scroll view under `root` that is taller than what it shows to the end of
    // its content, outer ones first, again while pages that the scrolling asked for arrive;
    // whether any moved.
    bool scrollToEnds(const ui::ViewPtr& root) {
        bool moved = false;
        for (int round = 0; round < 6; ++round) {
            bool movedNow = false;
            const auto scrollers = ui::testing::findAll(
                [](const ui::View& v) {
                    return dynamic_cast<const ui::ScrollView*>(&v) && ui::testing::isVisible(v);
                },
                root);
            for (const auto& v : scrollers) {
                auto scroller = std::static_pointer_cast<ui::ScrollView>(v);
                const double end = scroller->maxContentOffset().y;
                if (end <= scroller->minContentOffset().y || scroller->contentOffset().y >= end)
                    continue;
                scroller->setContentOffset({scroller->contentOffset().x, end});
                movedNow = true;
            }
            if (!movedNow) break;
            moved = true;
            settle();
        }
        return moved;
    }

    // Prints the allowed findings and fails on the others.
    void expectNoFaults() {
        for (const auto& e : excused) std::cout << "layout allowed: " << e << "\n";
        std::string all;
        for (const auto& f : faults) all += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << faults.size() << " findings:" << all;
    }

    std::vector<std::string> faults, excused;
    int audited = 0;
};

// Each allowance excuses its finding on its screen and at its place and nowhere else: the gift
// list's overhanging labels on another screen, or a row's line at another place in its row, are
// faults.
TEST(LayoutAuditAllowances, HoldOnlyOnTheirScreenAndAtTheirPlace) {
    const std::string giftRow =
        " in View/View/View/View/View/View/View/View/View/TableView/TableViewCell/View/";
    const std::string servicesRow =
        " in View/View/View/View/View/View/TableView/BussinessQueryCell/View/";
    const std::string mealRow = " in View/View/View/View/View/View/TableView/MealCustomCell/View/";
    const struct {
        const char* screen;
        std::string view;
        bool allowed;
    } cases[] = {
        {"ROZavuHDGiftListSortVC", "Label #2 '四件套 38号' {150, 10, 600, 30}" + giftRow, true},
        {"ROZavuHDGiftListSortVC",
         "Label #10 '四件套 38号，积分兑换，全国包邮' {150, 40, 600, 20}" + giftRow, true},
        {"ROZavuHDSearchGiftVC", "Label #2 '四件套 38号' {150, 10, 600, 30}" + giftRow, false},
        // The gift list's labels held elsewhere than in a row: deeper inside it, or in a view
        // one level less deep.
        {"ROZavuHDGiftListSortVC", "Label #2 '四件套 38号' {150, 10, 600, 30}" + giftRow + "View/",
         false},
        {"ROZavuHDGiftListSortVC",
         "Label #10 '四件套 38号' {150, 40, 600, 20} in View/View/View/View/View/View/View/View/"
         "TableView/TableViewCell/View/",
         false},
        {"ROZavuHDGiftListSortVC", "Label {150, 10, 600, 30} in View/View/View/View/View/", false},
        {"MealViewController", "Label {150, 40, 600, 20}" + mealRow, false},
        {"M3UserBussinessViewController", "ImageView {0, 87, 480, 2}" + servicesRow, true},
        {"M3UserBussinessViewController", "ImageView {0, 40, 480, 2}" + servicesRow, false},
        {"MealViewController", "ImageView {-30, 318, 485, 2}" + mealRow, true},
        {"MealViewController", "ImageView {-30, 40, 485, 2}" + mealRow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ": " + c.view);
        EXPECT_EQ(allowed({c.screen, "landscape", "outside", c.view}), c.allowed);
    }
}

// The QR page's hint and the link after it read as one line. With the stand-in's address the
// link's glyphs begin where the hint's end; a longer address, centred in the link's 250 points
// or cut to them, begins over the hint's last glyphs, which the audit finds.
TEST_F(LayoutAudit, QrPageLinkMeetsTheHintButMayNotOverlapIt) {
    const std::string standIn = core::Config::shared().string(core::Config::kDispatchPlainURL);
    const struct {
        std::string host;
        bool overlaps;
    } cases[] = {
        {standIn, false},
        {standIn + "/a", true},
        {standIn + "/selfservice/download", true},
    };
    const std::string page = "TwoDimensionCodeScannerViewController";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        ASSERT_TRUE(core::Config::shared().set(core::Config::kShareWebHost, c.host));
        faults.clear();
        excused.clear();
        for (InterfaceOrientation o : kOrientations) auditFeatureScreen(page, o);
        size_t overlaps = 0;
        std::string all;
        for (const auto& f : faults) {
            all += "\n  " + f;
            if (f.find(" over text: Label '温馨提示") != std::string::npos &&
                f.find(" by Button #4 '" + c.host + "/vetcclient/'") != std::string::npos)
                ++overlaps;
        }
        EXPECT_EQ(overlaps, c.overlaps ? 2u : 0u) << all;
        if (!c.overlaps) {
            EXPECT_TRUE(faults.empty() && excused.empty()) << all;
        }
    }
}

// A screen that does not come to rest within the bound fails the audit, which names what held
// it; once that is let go, the client is read at rest. Each hold begins once the client has done
// all it had under way, its put-off steps too: the rest the audits wait for looks only kSoon
// ahead, and the start's statistics upload, a second after the start's answer, would otherwise
// come due within the held settle and be counted with what the hold holds.
TEST_F(LayoutAudit, AClientHeldBusyFailsTheAuditNamingWhatHeldIt) {
    struct NoProperties : dataflow::NamedProperties {
        core::Value valueForKey(std::string_view) const override { return {}; }
    };
    // Each hold keeps the client busy until the function it returns lets it go; it is named as
    // one whole item of the message's list, or, named without its count, as one item with any
    // count ("1 request(s)" is not found in "11 request(s)").
    const struct {
        const char* name;
        std::function<std::function<void()>()> hold;
        const char* named;
    } holds[] = {
        {"a request the server answers late",
         [&] {
             standin::Override late;
             late.delay = 60s;
             server->setOverride("*", late);
             CommonClass::dataRequest(55, std::make_shared<NoProperties>(),
                                      [](std::shared_ptr<dataflow::DataStruct>) {});
             return std::function<void()>([&] {
                 server->clearOverrides();
                 server->releaseDelayed();
             });
         },
         "1 request(s) on their way"},
        {"work on a worker",
         [] {
             struct Gate {
                 std::mutex mutex;
                 std::condition_variable open;
                 bool opened = false;
             };
             auto gate = std::make_shared<Gate>();
             core::background::run([gate] {
                 std::unique_lock lock(gate->mutex);
                 gate->open.wait(lock, [&] { return gate->opened; });
             });
             return std::function<void()>([gate] {
                 std::lock_guard lock(gate->mutex);
                 gate->opened = true;
                 gate->open.notify_all();
             });
         },
         "1 piece(s) of work on a worker"},
        {"a timer that keeps coming due",
         [] {
             auto going = std::make_shared<bool>(true);
             auto rearm = std::make_shared<std::function<void()>>();
             *rearm = [going, weak = std::weak_ptr(rearm)] {
                 if (auto again = weak.lock(); again && *going)
                     core::RunLoop::main().after(10ms, *again);
             };
             (*rearm)();
             return std::function<void()>([going, rearm] { *going = false; });
         },
         "timer(s) due within 50 ms"},
    };
    // The client has done all it had under way, the steps it put off included.
    const auto allDone = [] {
        return atRest() && core::RunLoop::main().oneShotTimersDueWithin(kRestBound) == 0;
    };
    for (const auto& h : holds) {
        SCOPED_TRACE(h.name);
        settle();
        ASSERT_TRUE(pump(allDone, kRestBound))
            << "not done within " << kRestBound.count() << " ms: " << whatHolds() << " ("
            << core::RunLoop::main().oneShotTimersDueWithin(kRestBound) << " put-off step(s))";
        const auto letGo = h.hold();
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            restBound = 500ms;  // the bound under test, short so that the hold ends soon after it
            settle();
            restBound = kRestBound;
        }
        ASSERT_EQ(failures.size(), 1);
        const std::string message = failures.GetTestPartResult(0).message();
        const std::string heading = "did not come to rest within 500 ms: ";
        const auto listed = message.find(heading);
        EXPECT_NE(listed, std::string::npos) << message;
        // What held it: the items after the heading, to the line's end (a trace may follow).
        bool named = false;
        if (listed != std::string::npos) {
            const auto from = listed + heading.size();
            std::istringstream list(message.substr(from, message.find('\n', from) - from));
            for (std::string item; std::getline(list >> std::ws, item, ',');) {
                const auto count = item.find_first_not_of("0123456789");
                const bool anyCount =
                    count != 0 && count != std::string::npos &&
                    item.compare(count, std::string::npos, std::string(" ") + h.named) == 0;
                named = named || item == h.named || anyCount;
            }
        }
        EXPECT_TRUE(named) << message;
        letGo();
        settle();
        EXPECT_TRUE(atRest()) << whatHolds();
    }
}

TEST_F(LayoutAudit, LoginPageInBothOrientations) {
    for (InterfaceOrientation o : kOrientations)
        showLoginPage(o, [&](const std::vector<ui::ViewPtr>& overlays) {
            record("LoginViewController", o, page()->view(), overlays);
            // The SMS mode places its fields and buttons anew.
            page()->smsPwdLogin();
            settle();
            record("LoginViewController", o, page()->view(), overlays, ", SMS mode");
        });
    expectNoFaults();
}

TEST_F(LayoutAudit, ClientWindowInEverySection) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    auto panel = std::dynamic_pointer_cast<shell::LandScapeViewController>(
        root()->landScapeViewController());
    ASSERT_TRUE(panel);
    for (InterfaceOrientation o : kOrientations)
        for (int section = 1; section <= 6; ++section) {
            turn(o);
            panel->tabPressed(section);
            settle();
            record("section " + std::to_string(section), o, ui::testing::root());
        }
    EXPECT_EQ(audited, 12);
    expectNoFaults();
}

// The query section's pages where the user meets them: inside the section, with the section's
// share button in the top bar, each at the top and again scrolled to the end of every list, where
// the last rows can rise no higher. Each page's sizes and places are audited with the
// registered screens; here whether anything covers its controls.
TEST_F(LayoutAudit, QuerySectionEveryTabInBothOrientations) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    for (InterfaceOrientation o : kOrientations)
        showQueryTabs(o, [&](int tab, const ui::ViewController::Ptr& page,
                             const std::vector<ui::ViewPtr>& before) {
            const std::string where = ", section 2 tab " + std::to_string(tab);
            record(page->className(), o, ui::testing::root(), laidOver(before), where, true);
            if (scrollToEnds(page->view()))
                record(page->className(), o, ui::testing::root(), laidOver(before),
                       where + " at its end", true);
        });
    expectNoFaults();
}

// The sheets as their openers present them over the dimmed client: the "more" section's five
// and the settings sheet the side panel opens. Each holds its controls on its own ground.
TEST_F(LayoutAudit, SheetsAsPresentedInBothOrientations) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(panel());
    // The "more" list's rows that present a sheet: password change, settings, feedback, About,
    // FAQ.
    const ui::IndexPath rows[] = {{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}};
    for (InterfaceOrientation o : kOrientations) {
        turn(o);
        auto more = openSection<shell::MoreViewController>(6);
        ASSERT_TRUE(more);
        const auto audit = [&](const ui::ViewController::Ptr& presenter, const std::string& from) {
            auto sheet = presenter->presentedViewController();
            ASSERT_TRUE(sheet) << from;
            ASSERT_TRUE(sheet->modalSheetView()) << from;
            // The sheet's page holds a ground of its own.
            ASSERT_TRUE(groundOf(*sheet->view())) << sheet->className() << " " << from;
            record(sheet->className(), o, sheet->view(), {}, ", presented " + from);
            presenter->dismissModal(false);
            settle();
        };
        for (const auto& ip : rows) {
            SCOPED_TRACE("row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
            more->didSelectRow(*more->moreTableView(), ip);
            settle();
            audit(more, "from the more section");
        }
        panel()->goSettingView();
        settle();
        audit(root()->detailViewController()->controller(), "from the side panel");
    }
    EXPECT_EQ(audited, 12);
    expectNoFaults();
}

TEST_F(LayoutAudit, EveryRegisteredScreenInBothOrientations) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const auto names = shell::FeatureScreens::names();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        for (InterfaceOrientation o : kOrientations) {
            SCOPED_TRACE(name);
            auditFeatureScreen(name, o);
        }
    EXPECT_EQ(audited, int(names.size()) * 2);
    expectNoFaults();
}

}  // namespace
}  // namespace audittest
