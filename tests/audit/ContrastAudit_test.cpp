// The contrast audit: every text of the client read against what is drawn behind it. The
// screens are toured as the layout audit tours them (the client's window in every section,
// the side panel in landscape and in the portrait popover, the login page, the query
// section's pages inside the section, and every other screen registered by class name), in
// both orientations, with the texts measured as the running client draws them (pango
// metrics and faces). Each frame is drawn twice by the renderer:
// once with every text left out, which is what lies behind the texts, and once with every
// text in one ink, which tells where each text's glyphs lie. Each label's text (a button's
// title is one), marked-up label, typed field text and text view is then judged at its glyph
// pixels: the colour it declares, blended as its views' alpha blends it, against the pixel
// behind it, by the WCAG 2 contrast of relative luminances. A text passes when it reaches 4.5
// to 1 over nine in ten of its glyph pixels (a stray line or picture edge under a few glyphs
// does not decide). The text of a disabled control is not judged, as WCAG has it; nor is a
// field's placeholder, which the toolkit draws in its own grey; nor a text that a hint or
// sheet the screen laid over the client covers, or that a scroll view shows only in part. The few
// allowed findings are in the table below with their reasons; every screen's count of texts and its
// lowest ratio are printed.
// A button's title that stands on a picture is read in every look a user meets: besides the look
// it shows at rest, pressed (its pressed picture) or, where it has only a selected picture,
// selected. A selected tab's picture (the icon a tab button shows while its tab is current) is
// read against what lies behind it at 3 to 1, as WCAG asks of a picture that carries meaning.
#include "platform/render/Renderer.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/query/QueryViewController.h"
#include "shell/start/LandScapeViewController.h"
#include "shell/widgets/HBCoreLabel.h"
#include "shell/widgets/UICustomTabButton.h"
#include "tests/audit/ScreenTour.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

namespace audittest {
namespace {

using ui::InterfaceOrientation;

constexpr double kLeast = 4.5;
// What a picture that carries meaning (a selected tab's icon) must reach against its ground.
constexpr double kLeastPicture = 3.0;

// A finding the audit allows: a text declared in the colour (r, g, b) (out of 255) on one of
// `screens` (comma-separated: a screen's class name, a query page's without its tab, or
// "section N"), containing `text` ("" any). These are the texts whose colour the operator gives
// with the ground they stand on, or whose colour reads under 4.5 to 1 even on white, so that no
// ground of the page's could carry it while keeping the page's dark texts readable.
struct Allowed {
    const char* screens;
    int r, g, b;
    const char* text;
    const char* reason;
};

const Allowed kAllowed[] = {
    {"HallWlanViewController,MealViewController,M3UserBussinessViewController,section 4", 18, 131,
     233, "",
     "the highlighted title of a strip of segment tabs (halls and hotspots, allowances, "
     "subscribed services, recharge): the operator's blue, 3.9 to 1 even on white"},
    {"ActivityDetailViewController,ROZavuHDOrderConfirmVC,ROZavuHDSearchGiftVC,"
     "ROZavuHDDetailViewController,ROZavuHDGiftListSortVC,section 5",
     255, 0, 0, "",
     "the operator's red of the prize's state, of the points of gift tiles and lists and of the "
     "order's fee: 4.0 to 1 even on white"},
    {"ROZavuHDAddAddressVC,ROZavuHDEditAddressVC,ROZavuHDDisplayAddressVC,ROZavuHDMyAddressVC,"
     "ROZavuHDOrderConfirmVC",
     255, 128, 0, "",
     "the operator's orange of the mall's bar buttons (\"保存\", \"修改地址\", \"新增地址\") "
     "and of \"获取短信码\": 2.5 to 1 even on white"},
    {"AfterpointViewController,M3billHistoryViewController,M3PayHistoryViewController,"
     "M3UserBussinessViewController,MealViewController,LotteryViewController,"
     "MessageCenterViewController,ROZavuHDOrderConfirmVC,ChangePasswordViewController,section 3",
     153, 153, 153, "",
     "the operator's grey 0.6 of notes and details (after-sales points, query times of bills, "
     "payments, services and allowances, the payment list's header row, lottery, message "
     "centre, catalogue rows, order fees, password rules): 2.8 to 1 even on white"},
    {"M3billHistoryViewController,M3UserBussinessViewController,FeedbackViewController", 179, 179,
     179, "",
     "the operator's grey 0.7 (text colour 3) of the bill's header row, the services' detail "
     "lines and the feedback form's choices: 2.2 to 1 even on white"},
    {"M3billHistoryViewController", 151, 151, 151, "当月",
     "the bill's selected month button: the operator's grey (151, 151, 151)"},
    {"M3billHistoryViewController", 113, 171, 31, "",
     "the bill's total: the operator's green (113, 171, 31), 2.8 to 1 even on white"},
    {"PhoneBelongingViewController", 180, 180, 180, "温馨提示",
     "home location: the operator's grey (180 of 255) of the hint"},
    {"TwoDimensionCodeScannerViewController", 128, 128, 128, "温馨提示",
     "QR page: the operator's grey of the hint, 4.0 to 1 even on white"},
    {"ROZavuHDHelpDetailVC,ROZavuHDGiftListSortVC", 8, 145, 63, "",
     "the operator's green (8, 145, 63) of a brand (help centre heading, the brand's points in "
     "gift lists): 4.1 to 1 even on white"},
    {"ROZavuHDGiftListSortVC", 234, 117, 3, "",
     "the operator's orange (234, 117, 3) of a brand's points in gift lists: 3.0 to 1 even on "
     "white"},
    {"ROZavuHDDisplayAddressVC", 255, 255, 255, "删除收货地址",
     "address view: the operator's white title on the operator's red button"},
    {"ROZavuHDDisplayAddressVC", 255, 255, 255, "设为默认收货地址",
     "address view: the operator's white title on the operator's grey (155, 155, 155) button"},
    {"ROZavuHDOrderConfirmVC", 255, 255, 255, "确认提交",
     "order confirmation: the operator's white title on the operator's blue (70, 152, 214)"},
};

// WCAG 2 relative luminance of an sRGB colour (components 0 to 1).
double luminance(double r, double g, double b) {
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double contrast(double l1, double l2) {
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// One frame of the window drawn twice: with its texts left out, and with every text in one
// ink. Where the two differ by a glyph's step, a glyph lies. A frame read only for what lies
// behind its texts (`inked` false) is drawn only once.
class TextFrame {
  public:
    // Far from the colours of the client's pages, so that a glyph shows on any of them.
    static constexpr double kInkR = 1, kInkG = 0, kInkB = 1;
    // The difference in one channel (out of 255) that tells a glyph's pixel from its
    // background: a glyph at least mostly covering its pixel.
    static constexpr int kGlyphStep = 96;

    TextFrame(const ui::View& window, int width, int height, bool inked = true)
        : width_(width), height_(height) {
        render::Renderer renderer;
        renderer.setDrawsCaret(false);
        {
            render::TextPainter::InkScope none(ui::Color::clear());
            bare_ = draw(renderer, window);
        }
        if (inked) {
            render::TextPainter::InkScope ink(ui::Color(kInkR, kInkG, kInkB, 1));
            inked_ = draw(renderer, window);
        }
    }
    ~TextFrame() {
        spare().push_back(std::move(bare_.surface));
        if (inked_.surface) spare().push_back(std::move(inked_.surface));
    }
    TextFrame(const TextFrame&) = delete;
    TextFrame& operator=(const TextFrame&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel behind the texts at (x, y), as 0xRRGGBB.
    uint32_t behindPixel(int x, int y) const { return bare_.at(x, y) & 0xffffff; }
    static Rgb rgb(uint32_t v) {
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
    }
    Rgb behind(int x, int y) const { return rgb(behindPixel(x, y)); }

    void writeBare(const std::string& path) const {
        cairo_surface_write_to_png(bare_.surface.get(), path.c_str());
    }

    // Row `y` of the frame drawn without its texts and of the one drawn in one ink.
    const uint32_t* bareRow(int y) const { return &bare_.at(0, y); }
    const uint32_t* inkedRow(int y) const { return &inked_.at(0, y); }
    // Whether a glyph lies where the two frames hold `bare` and `inked`.
    static bool glyph(uint32_t bare, uint32_t inked) {
        for (int shift : {0, 8, 16}) {
            const int step = int((bare >> shift) & 0xff) - int((inked >> shift) & 0xff);
            if (std::abs(step) >= kGlyphStep) return true;
        }
        return false;
    }

  private:
    struct Drawn {
        render::SurfacePtr surface;
        const unsigned char* data = nullptr;
        int stride = 0;
        const uint32_t& at(int x, int y) const {
            return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        }
    };

    // Surfaces of frames gone, drawn over by the frames to come: a drawing need not allocate
    // (and have the system clear) megabytes of its own.
    static std::vector<render::SurfacePtr>& spare() {
        static std::vector<render::SurfacePtr> surfaces;
        return surfaces;
    }

    // The window drawn as a new surface would hold it: cleared, then drawn.
    Drawn draw(const render::Renderer& renderer, const ui::View& window) {
        Drawn d;
        auto& kept = spare();
        const auto fits = std::find_if(kept.begin(), kept.end(), [&](const render::SurfacePtr& s) {
            return cairo_image_surface_get_width(s.get()) == width_ &&
                   cairo_image_surface_get_height(s.get()) == height_;
        });
        if (fits != kept.end()) {
            d.surface = std::move(*fits);
            kept.erase(fits);
        } else {
            d.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
        }
        cairo_t* cr = cairo_create(d.surface.get());
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        renderer.drawScreen(cr, window, width_, height_);
        cairo_destroy(cr);
        cairo_surface_flush(d.surface.get());
        d.data = cairo_image_surface_get_data(d.surface.get());
        d.stride = cairo_image_surface_get_stride(d.surface.get());
        return d;
    }

    int width_, height_;
    Drawn bare_, inked_;
};

// A text as the audit judges it.
struct Measure {
    std::string text;
    ui::Color colour;
    Rgb behind;  // the background pixel at the judged glyph
    double ratio = 0;
    double least = kLeast;  // what it must reach
};

bool shown(const ui::View& v) {
    return !v.isHidden() && v.alpha() >= 0.01;
}

using ui::testing::visiblePart;

// The opacity the view's text is drawn with: its own and its superviews' alpha.
double opacity(const ui::View& v) {
    double a = 1;
    for (const ui::View* p = &v; p; p = p->superview().get()) a *= p->alpha();
    return a;
}

// Whether the view is (or lies in) a control that is disabled.
bool inDisabledControl(const ui::View& v) {
    for (const ui::View* p = &v; p; p = p->superview().get())
        if (auto control = dynamic_cast<const ui::Control*>(p); control && !control->isEnabled())
            return true;
    return false;
}

// Judges the text `text` in `colour` that `view` draws in `area` (its coordinates): the ratio
// that nine in ten of its glyph pixels reach. None when no glyph of it shows.
std::optional<Measure> judge(const TextFrame& frame, const ui::View& view, const ui::Rect& area,
                             const std::string& text, const ui::Color& colour) {
    const ui::Rect whole = view.convertRectTo(area.intersection(view.bounds()), nullptr);
    const ui::Rect r = whole.intersection(visiblePart(view))
                           .intersection(ui::Rect(0, 0, frame.width(), frame.height()));
    if (r.width() <= 0 || r.height() <= 0) return std::nullopt;
    // A text a scroll view shows only in part is read once scrolled in (its cut glyphs meet
    // the edge of what clips them).
    if (r.height() < whole.height() * 0.9) return std::nullopt;
    const double a = colour.alpha() * opacity(view);
    struct Sample {
        double ratio;
        uint32_t behind;
    };
    std::vector<Sample> samples;
    // The ratio over each ground pixel, worked out once: a text's glyphs stand on few grounds.
    std::unordered_map<uint32_t, double> ratioOn;
    const int x0 = int(std::floor(r.minX())), x1 = int(std::ceil(r.maxX()));
    for (int y = int(std::floor(r.minY())); y < int(std::ceil(r.maxY())); ++y) {
        const uint32_t* bare = frame.bareRow(y);
        const uint32_t* inked = frame.inkedRow(y);
        for (int x = x0; x < x1; ++x) {
            if (bare[x] == inked[x] || !TextFrame::glyph(bare[x], inked[x])) continue;
            const uint32_t pixel = bare[x] & 0xffffff;
            auto [known, fresh] = ratioOn.try_emplace(pixel, 0.0);
            if (fresh) {
                const Rgb bg = TextFrame::rgb(pixel);
                const Rgb fg{a * colour.r() + (1 - a) * bg.r, a * colour.g() + (1 - a) * bg.g,
                             a * colour.b() + (1 - a) * bg.b};
                known->second = contrast(luminance(fg.r, fg.g, fg.b), luminance(bg.r, bg.g, bg.b));
            }
            samples.push_back({known->second, pixel});
        }
    }
    // A few pixels are an edge of a glyph showing past what covers the rest.
    constexpr size_t kFewest = 4;
    if (samples.size() < kFewest) return std::nullopt;
    const size_t tenth = samples.size() / 10;
    std::nth_element(samples.begin(), samples.begin() + long(tenth), samples.end(),
                     [](const Sample& x, const Sample& y) { return x.ratio < y.ratio; });
    return Measure{text, colour, TextFrame::rgb(samples[tenth].behind), samples[tenth].ratio};
}

// The views under `root` that show: shown themselves and in every view above them up to `root`.
template <typename Pred>
void collectShown(const ui::ViewPtr& root, const Pred& pred, std::vector<ui::ViewPtr>& out) {
    if (!root || !shown(*root)) return;
    if (pred(*root)) out.push_back(root);
    for (const auto& child : root->subviews()) collectShown(child, pred, out);
}

// The icons of the current tabs under `roots`: a tab button's picture while it shows the
// button's selected picture.
std::vector<std::shared_ptr<ui::ImageView>> selectedTabIcons(const std::vector<ui::ViewPtr>& roots) {
    std::vector<ui::ViewPtr> tabs;
    for (const auto& root : roots)
        collectShown(root,
                     [](const ui::View& v) {
                         auto tab = dynamic_cast<const shell::UICustomTabButton*>(&v);
                         if (!tab || !tab->hilightName_() || !tab->titleView_()) return false;
                         const auto& icon = tab->titleView_()->image();
                         return icon && shown(*tab->titleView_()) &&
                                icon->name() == *tab->hilightName_();
                     },
                     tabs);
    std::vector<std::shared_ptr<ui::ImageView>> out;
    for (const auto& t : tabs)
        out.push_back(static_cast<const shell::UICustomTabButton&>(*t).titleView_());
    return out;
}

// Judges the picture `icon` shows against `behind`, the window drawn without it: its opaque
// pixels' colour, as drawn over what lies behind each, by the contrast nine in ten of them reach.
std::optional<Measure> judgePicture(const ui::ImageView& icon, const TextFrame& behind) {
    const ui::ImagePtr image = icon.displayedImage();
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return std::nullopt;
    const ui::Rect drawn = icon.imageRect();
    const double sx = drawn.width() / image->pixelWidth(), sy = drawn.height() / image->pixelHeight();
    const ui::Rect seen = visiblePart(icon);
    const double a0 = opacity(icon);
    struct Sample {
        double ratio;
        Rgb behind;
        ui::Color colour;
    };
    std::vector<Sample> samples;
    for (int py = 0; py < image->pixelHeight(); ++py)
        for (int px = 0; px < image->pixelWidth(); ++px) {
            const ui::Color c = image->pixelAt(px, py);
            if (c.alpha() < 0.9) continue;
            const ui::Point at = icon.convertPointTo(
                {drawn.x() + (px + 0.5) * sx, drawn.y() + (py + 0.5) * sy}, nullptr);
            if (!seen.contains(at) || at.x < 0 || at.y < 0 || at.x >= behind.width() ||
                at.y >= behind.height())
                continue;
            const Rgb bg = behind.behind(int(at.x), int(at.y));
            const double a = c.alpha() * a0;
            const Rgb fg{a * c.r() + (1 - a) * bg.r, a * c.g() + (1 - a) * bg.g,
                         a * c.b() + (1 - a) * bg.b};
            samples.push_back(
                {contrast(luminance(fg.r, fg.g, fg.b), luminance(bg.r, bg.g, bg.b)), bg, c});
        }
    if (samples.size() < 4) return std::nullopt;
    const size_t tenth = samples.size() / 10;
    std::nth_element(samples.begin(), samples.begin() + long(tenth), samples.end(),
                     [](const Sample& x, const Sample& y) { return x.ratio < y.ratio; });
    const Sample& s = samples[tenth];
    return Measure{"picture " + image->name(), s.colour, s.behind, s.ratio, kLeastPicture};
}

// The enabled buttons under `roots` with a title on a picture that a touch changes: pressed to
// their own pressed picture or, with only a selected picture, selected (when not already).
// `press` puts each into that look, or back.
struct PictureButton {
    std::shared_ptr<ui::Button> button;
    bool byHighlight;
};
std::vector<PictureButton> pictureButtons(const std::vector<ui::ViewPtr>& roots) {
    std::vector<ui::ViewPtr> found;
    for (const auto& root : roots)
        collectShown(root,
                     [](const ui::View& v) {
                         auto b = dynamic_cast<const ui::Button*>(&v);
                         if (!b || !b->isEnabled() || b->isHighlighted() ||
                             b->currentTitle().empty() || inDisabledControl(v))
                             return false;
                         return b->backgroundImageForState(ui::StateHighlighted) != nullptr ||
                                (!b->isSelected() &&
                                 b->backgroundImageForState(ui::StateSelected) != nullptr);
                     },
                     found);
    std::vector<PictureButton> out;
    for (const auto& v : found) {
        auto b = std::static_pointer_cast<ui::Button>(v);
        out.push_back({b, b->backgroundImageForState(ui::StateHighlighted) != nullptr});
    }
    return out;
}

void press(const std::vector<PictureButton>& buttons, bool on) {
    for (const auto& p : buttons) {
        if (p.byHighlight)
            p.button->setHighlighted(on);
        else
            p.button->setSelected(on);
        p.button->layoutIfNeeded();
    }
}

std::string rgb255(double r, double g, double b) {
    char out[40];
    std::snprintf(out, sizeof out, "(%d, %d, %d)", int(std::lround(r * 255)),
                  int(std::lround(g * 255)), int(std::lround(b * 255)));
    return out;
}

std::string describe(const Measure& m) {
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.2f", m.ratio);
    return "'" + m.text + "' " + rgb255(m.colour.r(), m.colour.g(), m.colour.b()) + " on " +
           rgb255(m.behind.r, m.behind.g, m.behind.b) + ": " + ratio;
}

// Every text under `root` that shows, judged on `frame`; but those whose middle lies under one
// of `covers` (a hint or a sheet a screen laid over the client, drawn over the text: what lies
// under it is covered by design until the user lets it go).
void judgeTexts(const TextFrame& frame, const ui::ViewPtr& root, std::vector<Measure>& out,
                const std::vector<ui::ViewPtr>& covers) {
    if (!root || !shown(*root)) return;
    const ui::View& v = *root;
    const ui::Rect seen = visiblePart(v);
    const ui::Point middle{seen.x() + seen.width() / 2, seen.y() + seen.height() / 2};
    if (std::any_of(covers.begin(), covers.end(), [&](const ui::ViewPtr& cover) {
            return visiblePart(*cover).contains(middle) && drawnAbove(*cover, v);
        }))
        return;
    std::optional<Measure> m;
    if (auto rich = dynamic_cast<const shell::HBCoreLabel*>(&v);
        rich && rich->isAttributed() && rich->match() && rich->markupView()) {
        const auto& attr = rich->match()->attrString();
        const auto& markup = *rich->markupView();
        m = judge(frame, markup, markup.bounds(), attr.string,
                  attr.foregroundColor.value_or(ui::Color::black()));
    } else if (auto label = dynamic_cast<const ui::Label*>(&v);
               label && !label->text().empty() && label->isEnabled() && !inDisabledControl(v)) {
        m = judge(frame, v, label->textRectForBounds(label->bounds()), label->text(),
                  label->currentTextColor());
    } else if (auto field = dynamic_cast<const ui::TextField*>(&v);
               field && !field->text().empty() && field->isEnabled()) {
        m = judge(frame, v, v.bounds(), field->displayText(), field->textColor());
    } else if (auto textView = dynamic_cast<const ui::TextView*>(&v);
               textView && !textView->text().empty()) {
        m = judge(frame, v, v.bounds(), textView->text(), textView->textColor());
    }
    if (m) out.push_back(*m);
    for (const auto& child : v.subviews()) judgeTexts(frame, child, out, covers);
}

bool allowed(const std::string& screen, const Measure& m) {
    const auto is = [](double component, int value) {
        return std::lround(component * 255) == value;
    };
    // A query page is named with its tab: "MealViewController (tab 7)".
    const std::string name = screen.substr(0, screen.find(" ("));
    for (const Allowed& a : kAllowed) {
        std::stringstream screens(a.screens);
        bool listed = false;
        for (std::string one; std::getline(screens, one, ',');) listed = listed || one == name;
        if (listed && is(m.colour.r(), a.r) && is(m.colour.g(), a.g) && is(m.colour.b(), a.b) &&
            m.text.find(a.text) != std::string::npos)
            return true;
    }
    return false;
}

class ContrastAudit : public ScreenTour {
  protected:
    // The texts under `roots` as the window shows them now. With CONTRAST_AUDIT_FRAMES set to
    // a folder, the frame drawn without its texts is written there as "<name>.png", to look at
    // what lies behind a text.
    static std::vector<Measure> measure(InterfaceOrientation o,
                                        const std::vector<ui::ViewPtr>& roots,
                                        const std::string& name = "",
                                        const std::vector<ui::ViewPtr>& overlays = {}) {
        const auto& window = ui::Application::shared().keyWindow();
        window->layoutIfNeeded();
        const bool portrait = ui::isPortrait(o);
        const TextFrame frame(*window, portrait ? 768 : 1024, portrait ? 1024 : 768);
        if (const char* folder = std::getenv("CONTRAST_AUDIT_FRAMES"); folder && !name.empty())
            frame.writeBare(std::string(folder) + "/" + name + ".png");
        std::vector<ui::ViewPtr> covers;
        for (const auto& overlay : overlays)
            if (shown(*overlay)) covers.push_back(overlay);
        std::vector<Measure> out;
        for (const auto& root : roots) judgeTexts(frame, root, out, covers);
        for (const auto& overlay : overlays) judgeTexts(frame, overlay, out, {});

        // The current tabs' icons, against the window drawn without them.
        std::vector<ui::ViewPtr> all = roots;
        all.insert(all.end(), covers.begin(), covers.end());
        if (const auto icons = selectedTabIcons(all); !icons.empty()) {
            for (const auto& icon : icons) icon->setHidden(true);
            // Read only for what lies behind the icons: drawn once, without its texts.
            const TextFrame without(*window, frame.width(), frame.height(), false);
            for (const auto& icon : icons) icon->setHidden(false);
            for (const auto& icon : icons)
                if (auto m = judgePicture(*icon, without)) out.push_back(*m);
        }

        // The titles on pictures once more, as a touch shows them.
        if (const auto buttons = pictureButtons(all); !buttons.empty()) {
            press(buttons, true);
            window->layoutIfNeeded();
            const TextFrame pressed(*window, frame.width(), frame.height());
            std::vector<Measure> again;
            for (const auto& p : buttons) judgeTexts(pressed, p.button, again, covers);
            press(buttons, false);
            window->layoutIfNeeded();
            for (auto& m : again) {
                m.text += " (pressed)";
                out.push_back(m);
            }
        }
        return out;
    }

    // Judges the texts under `roots` and the `overlays` they laid over the client: the
    // findings under 4.5 to 1 not allowed are faults.
    // Returns the texts judged.
    std::vector<Measure> record(const std::string& screen, InterfaceOrientation o,
                                const std::vector<ui::ViewPtr>& roots,
                                const std::vector<ui::ViewPtr>& overlays = {}) {
        const std::string where = screen + " [" + orientationName(o) + "]";
        const auto measures = measure(o, roots, where, overlays);
        const Measure* lowest = nullptr;
        for (const auto& m : measures) {
            if (m.least != kLeast) pictures.push_back(where + " " + describe(m));
            if (!lowest || m.ratio < lowest->ratio) lowest = &m;
            if (m.ratio >= m.least) continue;
            (allowed(screen, m) ? excused : faults).push_back(where + " " + describe(m));
        }
        std::ostringstream row;
        row << where << ": " << measures.size() << " texts";
        if (lowest) row << ", lowest " << describe(*lowest);
        table.push_back(row.str());
        return measures;
    }

    // Prints the screens' rows and the excused findings, and fails on the faults.
    void expectNoFaults() {
        for (const auto& row : table) std::cout << "contrast: " << row << "\n";
        for (const auto& p : pictures) std::cout << "contrast picture: " << p << "\n";
        for (const auto& e : excused) std::cout << "contrast allowed: " << e << "\n";
        std::string all;
        for (const auto& f : faults) all += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << faults.size() << " texts under 4.5 to 1:" << all;
    }

    std::shared_ptr<shell::LandScapeViewController> sidePanel() const {
        return std::dynamic_pointer_cast<shell::LandScapeViewController>(
            root()->landScapeViewController());
    }

    // The side panel as the user sees it in `o`: at the left in landscape, in the popover
    // opened from the menu button in portrait. Its texts are measured.
    std::vector<Measure> measurePanel(InterfaceOrientation o) {
        const bool portrait = ui::isPortrait(o);
        if (portrait) {
            root()->showPopoverFromBarButtonItem(true);
            settle();
            EXPECT_FALSE(ui::Popover::visiblePopovers().empty());
        }
        auto measures = measure(o, {sidePanel()->view()});
        if (portrait) {
            root()->showPopoverFromBarButtonItem(false);
            settle();
        }
        return measures;
    }

    std::vector<std::string> table, faults, excused, pictures;
};

// The six section titles, white on the panel's picture and on the highlighted section's
// card, and every other text of the panel (the card, the figures, the login and settings
// buttons), for a guest and for a signed-in subscriber, in landscape and in the portrait
// popover. Each title is measured highlighted (its section shown) and not.
TEST_F(ContrastAudit, SidePanelReadsInBothOrientations) {
    const char* const titles[] = {"首页", "查询", "办理", "充值", "积分", "更多"};
    // The lowest ratio of each title, highlighted or not, per orientation.
    std::map<std::string, std::map<bool, double>> seen;
    std::vector<std::string> low;
    const auto take = [&](InterfaceOrientation o, int highlighted,
                          const std::vector<Measure>& measures) {
        for (const auto& m : measures) {
            if (m.ratio < kLeast)
                low.push_back(orientationName(o) + " " + describe(m) +
                              (highlighted
                                   ? ", section " + std::to_string(highlighted) + " highlighted"
                                   : ""));
            for (int n = 1; n <= 6; ++n) {
                if (m.text != titles[n - 1]) continue;
                double& r = seen[orientationName(o) + " " + m.text][n == highlighted];
                r = r == 0 ? m.ratio : std::min(r, m.ratio);
            }
        }
    };
    for (InterfaceOrientation o : kOrientations) {
        turn(o);
        take(o, 1, measurePanel(o));
    }
    ASSERT_NO_FATAL_FAILURE(logIn());
    for (InterfaceOrientation o : kOrientations)
        for (int section = 1; section <= 6; ++section) {
            turn(o);
            sidePanel()->tabPressed(section);
            settle();
            ASSERT_EQ(sidePanel()->currentSection(), section);
            take(o, section, measurePanel(o));
        }
    for (InterfaceOrientation o : kOrientations)
        for (const char* title : titles) {
            const auto& r = seen[orientationName(o) + " " + title];
            ASSERT_EQ(r.size(), 2u)
                << orientationName(o) << " " << title << ": not measured both highlighted and not";
            std::printf("side panel %s %s: %.2f, highlighted %.2f\n", orientationName(o).c_str(),
                        title, r.at(false), r.at(true));
        }
    std::string all;
    for (const auto& l : low) all += "\n  " + l;
    EXPECT_TRUE(low.empty()) << low.size() << " panel texts under 4.5 to 1:" << all;
}

TEST_F(ContrastAudit, ClientWindowInEverySection) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    for (InterfaceOrientation o : kOrientations)
        for (int section = 1; section <= 6; ++section) {
            turn(o);
            sidePanel()->tabPressed(section);
            settle();
            EXPECT_GT(record("section " + std::to_string(section), o, {ui::testing::root()}).size(),
                      10u)
                << "section " << section << "'s texts were judged";
        }
    EXPECT_EQ(table.size(), 12u);
    expectNoFaults();
}

// The login page in both its modes: the SMS mode shows the code button and places its fields
// and buttons anew.
TEST_F(ContrastAudit, LoginPageInBothModesAndOrientations) {
    for (InterfaceOrientation o : kOrientations)
        showLoginPage(o, [&](const std::vector<ui::ViewPtr>& overlays) {
            EXPECT_GT(record("LoginViewController", o, {page()->view()}, overlays).size(), 5u)
                << "the login page's texts were judged";
            page()->smsPwdLogin();
            settle();
            ASSERT_TRUE(ui::testing::isVisible(*page()->checkCodeButton()));
            const auto sms =
                record("LoginViewController (SMS mode)", o, {page()->view()}, overlays);
            EXPECT_GT(sms.size(), 5u) << "the SMS mode's texts were judged";
            // The code button's title, at rest and pressed, is among them.
            size_t code = 0;
            for (const auto& m : sms)
                if (m.text.starts_with("点击获取")) {
                    ++code;
                    std::cout << "contrast: code button [" << orientationName(o)
                              << "] " << describe(m) << "\n";
                }
            EXPECT_EQ(code, 2u) << "the code button was read at rest and pressed";
            page()->servPwdLogin();
            settle();
        });
    expectNoFaults();
}

// The query section's pages where the user meets them: inside the section, on its page area.
TEST_F(ContrastAudit, QuerySectionEveryTabInBothOrientations) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    for (InterfaceOrientation o : kOrientations)
        showQueryTabs(o, [&](int tab, const ui::ViewController::Ptr& page,
                             const std::vector<ui::ViewPtr>& before) {
            record(std::string(page->className()) + " (tab " + std::to_string(tab) + ")", o,
                   {page->view()}, laidOver(before));
        });
    EXPECT_EQ(table.size(), 2u * shell::QueryViewController::kTabCount);
    expectNoFaults();
}

// Every screen registered by class name, built over the shown section as its openers show it;
// but the section screens and the query section's pages, which are read where the user meets
// them (above), not over another section's page.
TEST_F(ContrastAudit, EveryRegisteredScreenInBothOrientations) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    std::set<std::string> elsewhere;
    for (const auto& tab : shell::QueryViewController::kTabs) elsewhere.insert(tab.pageClass);
    for (int n = 1; n <= 6; ++n)
        if (auto section = shell::ShellServices::shared().section(n))
            elsewhere.insert(section->className());
    std::vector<std::string> names;
    for (const std::string& name : shell::FeatureScreens::names())
        if (!elsewhere.count(name)) names.push_back(name);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        for (InterfaceOrientation o : kOrientations) {
            SCOPED_TRACE(name);
            showFeatureScreen(name, o,
                              [&](const ui::ViewController::Ptr& screen,
                                  const std::vector<ui::ViewPtr>& overlays) {
                                  record(name, o, {screen->view()}, overlays);
                              });
        }
    EXPECT_EQ(table.size(), names.size() * 2);
    expectNoFaults();
}

}  // namespace
}  // namespace audittest
