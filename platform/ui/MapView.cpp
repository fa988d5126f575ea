/*
 * Draws a flat Mercator map as a grid and keeps annotation views, a callout and the user's mark in
 * step with its centre and zoom. Changes of centre, zoom or status end in regionChanged, which
 * places the views again, asks for a redraw and then tells the delegate. Annotations enter through
 * putOnMap and leave through takeOffMap, so entries_, the container's subviews and the selection
 * agree. A tap on an annotation view goes through select, which closes the former callout before
 * it opens the next one.
 */
#include "platform/ui/MapView.h"

#include "platform/core/Numbers.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Nothing sets this back to false, so a started engine stays started for the life of the process.
bool gEngineStarted = false;

constexpr double kTileSize = 256;          // points of the whole world at zoom level 0
constexpr double kMaxSin = 0.9999;         // keeps the poles finite
constexpr double kEquator = 40075016.686;  // metres
constexpr double kCalloutHeight = 50;
constexpr double kCalloutGap = 5;

// Each whole level doubles the world: level 12 gives 256 * 4096 = 1048576 points. Fractional
// levels work too.
double worldSize(double zoom) {
    return kTileSize * std::pow(2.0, zoom);
}

// Mercator position of `c` in a world of `size` points (0, 0 at 180 W, 85 N).
Point toWorld(Coordinate c, double size) {
    // At a pole the sine is 1 or -1 and the logarithm below would be infinite; the clamp stops at
    // about 89.19 degrees. The equator gives s = 0 and y = size / 2, and latitudes beyond about 85
    // degrees fall outside 0 to size.
    const double s = std::clamp(std::sin(c.latitude * M_PI / 180), -kMaxSin, kMaxSin);
    return {(c.longitude + 180) / 360 * size,
            (0.5 - std::log((1 + s) / (1 - s)) / (4 * M_PI)) * size};
}

// The inverse of toWorld for the same `size`: y = size / 2 gives n = 0 and latitude 0, y = 0 gives
// about 85.05. The longitude is not wrapped, so an x beyond `size` gives more than 180.
Coordinate fromWorld(Point p, double size) {
    const double n = M_PI - 2 * M_PI * p.y / size;
    return {180 / M_PI * std::atan(std::sinh(n)), p.x / size * 360 - 180};
}

// The grid step in degrees that puts lines at least `minPoints` apart.
double gridStep(double degreesPerPoint, double minPoints) {
    // Must stay ascending, as the first step wide enough is taken. At zoom 12 a point is about
    // 0.000343 degrees, so for 80 points 0.02 is too narrow (58 points) and 0.05 is picked (146
    // points).
    static const double steps[] = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                   0.1,    0.2,    0.5,    1,     2,     5,     10,   30};
    for (double s : steps)
        if (s / degreesPerPoint >= minPoints) return s;
    // Covers scales at which even the widest step is too narrow. At the map's lowest zoom, 3, 30
    // degrees still span about 171 points.
    return 30;
}

// A round distance not longer than `metres`, and its text.
std::pair<double, std::string> roundDistance(double metres) {
    // Must stay ascending, as the loop keeps the last step that fits: 3822 metres picks 2000,
    // which is written in kilometres as 2.
    static const double steps[] = {5,    10,   20,    50,    100,   200,    500,    1000,
                                   2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000};
    double pick = steps[0];
    for (double s : steps)
        if (s <= metres) pick = s;
    return {pick, pick >= 1000 ? core::numbers::general(pick / 1000) + " km"
                               : core::numbers::general(pick) + " m"};
}

// The callout of a selected annotation view: a white panel with the title, the subtitle
// and the view's right accessory.
class CalloutView : public View {
  public:
    // Only prepares the parts. They join the panel in assemble, which has to run once the view is
    // made, because a view cannot adopt subviews during its construction.
    CalloutView(const Annotation& a, const ViewPtr& accessory) {
        setBackgroundColor(Color::white());
        setCornerRadius(8);
        setBorderWidth(1);
        setBorderColor(Color::rgb255(180, 180, 180));
        title_ = View::make<Label>();
        title_->setFont(Font::boldSystemFont(15));
        title_->setText(a.title());
        subtitle_ = View::make<Label>();
        subtitle_->setFont(Font::systemFont(12));
        subtitle_->setTextColor(Color::darkGray());
        subtitle_->setText(a.subtitle());
        accessory_ = accessory;
    }
    const char* className() const override { return "CalloutView"; }
    // A tap on the bubble itself keeps it open (it would otherwise reach the map).
    bool handleTap(const Touch&) override { return true; }

    // Takes in its parts, sizes itself to its texts (140 to 300 points wide) and lays the
    // parts out.
    void assemble() {
        addSubview(title_);
        addSubview(subtitle_);
        if (accessory_) addSubview(accessory_);
        const auto& m = TextMetrics::current();
        // The extra 8 points are the margin between the accessory and the right edge.
        const double accessoryWidth = accessory_ ? accessory_->frame().width() + 8 : 0;
        double textWidth = std::max(m.widthOf(title_->text(), title_->font()),
                                    m.widthOf(subtitle_->text(), subtitle_->font()));
        // The 20 is a margin of 10 on both sides of the text. A text of 100 points with an
        // accessory of 29 gives 100 + 20 + 37 = 157; a longer text stops at 300 and its labels get
        // what is left.
        double w = std::clamp(textWidth + 20 + accessoryWidth, 140.0, 300.0);
        setFrame({frame().x(), frame().y(), w, kCalloutHeight});
        const double textW = w - 20 - accessoryWidth;
        title_->setFrame({10, 6, textW, 20});
        subtitle_->setFrame({10, 26, textW, 18});
        if (accessory_) {
            Rect f = accessory_->frame();
            // Keeps the accessory's own size, centres it vertically and ends it 8 points before
            // the right edge.
            accessory_->setFrame(
                {w - 8 - f.width(), (kCalloutHeight - f.height()) / 2, f.width(), f.height()});
        }
    }

  private:
    std::shared_ptr<Label> title_, subtitle_;
    ViewPtr accessory_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Annotation views

AnnotationView::AnnotationView(AnnotationPtr annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {}

// The point of the view that lies on its coordinate, here the middle. placeViews subtracts it from
// the projected point to get the frame's origin.
Point AnnotationView::anchorPoint() const {
    return {bounds().width() / 2, bounds().height() / 2};
}

bool AnnotationView::handleTap(const Touch&) {
    auto map = map_.lock();
    // False leaves the tap unhandled, either because the view is disabled or because it is on no
    // map: putOnMap sets map_ and takeOffMap clears it.
    if (!map || !enabled_) return false;
    map->select(std::static_pointer_cast<AnnotationView>(shared_from_this()), true);
    return true;
}

PinAnnotationView::PinAnnotationView(AnnotationPtr annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setFrame({0, 0, kWidth, kHeight});
    setDrawHandler([](const View& v, DrawContext& ctx, const Rect&) {
        // The cast holds because the handler is installed on this very view. The colour is read at
        // each drawing, so setPinColor needs only to ask for a redraw.
        const auto& pin = static_cast<const PinAnnotationView&>(v);
        const double cx = kWidth / 2, head = 18;
        // Painted from back to front: the needle first, then the shadow shifted 1 right and 2
        // down, then the head over both, and a small spot on the head's upper left.
        ctx.strokeLine({cx, head - 2}, {cx, kHeight}, Color::rgb255(90, 90, 90), 2);
        ctx.fillEllipse({cx - head / 2 + 1, 2, head, head}, Color(0, 0, 0, 0.25));
        ctx.fillEllipse({cx - head / 2, 0, head, head}, colorOf(pin.pinColor()));
        ctx.fillEllipse({cx - 5, 4, 5, 5}, Color::white(1, 0.6));
    });
}

void PinAnnotationView::setPinColor(PinColor c) {
    color_ = c;
    setNeedsDisplay();
}

Color PinAnnotationView::colorOf(PinColor c) {
    switch (c) {
        case PinColor::Green:
            return Color::rgb255(40, 170, 60);
        case PinColor::Purple:
            return Color::rgb255(140, 60, 200);
        case PinColor::Red:
            // Red shares the return below the switch, which also serves a value outside the enum,
            // so each path returns a colour.
            break;
    }
    return Color::rgb255(215, 40, 40);
}

const Color UserLocationView::kDotColor = Color::rgb255(0, 122, 255);

UserLocationView::UserLocationView(AnnotationPtr annotation)
    : AnnotationView(std::move(annotation), "userLocation") {
    setFrame({0, 0, kSize, kSize});
    setDrawHandler([](const View& v, DrawContext& ctx, const Rect&) {
        // The annotation is held by its base type. If it is of another kind the cast gives null
        // and the dot is drawn without a heading mark.
        const auto* user = dynamic_cast<const UserLocationAnnotation*>(
            static_cast<const AnnotationView&>(v).annotation().get());
        ctx.fillEllipse({0, 0, kSize, kSize}, Color::white());
        ctx.fillEllipse({4, 4, kSize - 8, kSize - 8}, kDotColor);
        if (user && user->heading()) {
            // The heading runs clockwise from north and y grows downwards, hence sine for x and
            // minus cosine for y. A heading of 90 draws from 7 to 11 points right of the centre.
            const double a = user->heading()->trueHeading * M_PI / 180;
            const Point c{kSize / 2, kSize / 2};
            ctx.strokeLine({c.x + std::sin(a) * 7, c.y - std::cos(a) * 7},
                           {c.x + std::sin(a) * 11, c.y - std::cos(a) * 11}, kDotColor, 2);
        }
    });
}

// ---------------------------------------------------------------------------------------
// Engine

bool MapEngine::start() {
    gEngineStarted = true;
    return true;
}

bool MapEngine::isStarted() {
    return gEngineStarted;
}

// ---------------------------------------------------------------------------------------
// Map view

const Color MapView::kBackgroundColor = Color::rgb255(236, 233, 226);
const Color MapView::kGridColor = Color::rgb255(205, 201, 192);

// Copies the engine flag once, so a start that comes later does not change a map that already
// exists.
MapView::MapView(const Rect& frame) : View(frame), engineReady_(gEngineStarted) {
    setBackgroundColor(kBackgroundColor);
    setClipsToBounds(true);
    // Added as a subview with the first annotation (a view cannot adopt subviews while it
    // is being made).
    container_ = View::make(Rect{0, 0, frame.width(), frame.height()});
    // Made here rather than when the user is first shown, so updateLocationData can store a
    // position beforehand and user_ is not null in the methods below.
    user_ = std::make_shared<UserLocationAnnotation>();
    setDrawHandler([](const View& v, DrawContext& ctx, const Rect&) {
        static_cast<const MapView&>(v).draw(ctx);
    });
}

MapView::~MapView() = default;

void MapView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    container_->setFrame({0, 0, frame.width(), frame.height()});
    // The centre coordinate is drawn at the middle of the bounds, so a new size moves the views
    // even though the centre and zoom stay. The delegate gets no region report for this.
    placeViews();
}

void MapView::setBounds(const Rect& b) {
    View::setBounds(b);
    container_->setFrame(b);
    placeViews();
}

void MapView::setShowsScaleBar(bool on) {
    showsScaleBar_ = on;
    setNeedsDisplay();
}

void MapView::setScaleBarPosition(Point p) {
    scaleBarPosition_ = p;
    setNeedsDisplay();
}

void MapView::viewWillAppear() {
    // Only recorded for isActive; drawing and placing do not depend on it.
    active_ = true;
}

void MapView::viewWillDisappear() {
    active_ = false;
}

void MapView::setCenterCoordinate(Coordinate c, bool animated) {
    center_ = c;
    regionChanged(animated);
}

void MapView::setZoomLevel(double level) {
    // Limits the zoom to 3 to 19, as setMapStatus does too. zoomLevel may therefore differ from
    // the level passed in.
    zoom_ = std::clamp(level, kMinZoom, kMaxZoom);
    regionChanged(false);
}

// Latitude falls down the screen, so the top minus the bottom is positive. At zoom 12 a map 320
// points wide spans 320 * 360 / 1048576, about 0.11 degrees of longitude.
MapRegion MapView::region() const {
    const Rect b = bounds();
    Coordinate topLeft = coordinateForPoint({b.minX(), b.minY()});
    Coordinate bottomRight = coordinateForPoint({b.maxX(), b.maxY()});
    return {center_, topLeft.latitude - bottomRight.latitude,
            bottomRight.longitude - topLeft.longitude};
}

MapStatus MapView::mapStatus() const {
    return {zoom_, rotation_, overlooking_, center_};
}

void MapView::setMapStatus(const MapStatus& status, bool animated) {
    // All four values are stored before the single regionChanged, so the delegate gets one report
    // and never sees a half-changed status.
    zoom_ = std::clamp(status.zoomLevel, kMinZoom, kMaxZoom);
    rotation_ = status.rotation;
    overlooking_ = status.overlooking;
    center_ = status.targetPoint;
    regionChanged(animated);
}

Point MapView::pointForCoordinate(Coordinate c) const {
    const double size = worldSize(zoom_);
    const Point p = toWorld(c, size), mid = toWorld(center_, size);
    const Rect b = bounds();
    // Offsets are taken from the centre, which sits at the middle of the bounds. At zoom 12 a
    // coordinate 0.01 degrees east of it lands about 29 points to the right.
    return {b.midX() + p.x - mid.x, b.midY() + p.y - mid.y};
}

Coordinate MapView::coordinateForPoint(Point p) const {
    const double size = worldSize(zoom_);
    const Point mid = toWorld(center_, size);
    const Rect b = bounds();
    return fromWorld({mid.x + p.x - b.midX(), mid.y + p.y - b.midY()}, size);
}

double MapView::metresPerPoint() const {
    // Mercator stretches distances by 1 / cos(latitude), so a point covers less ground away from
    // the equator: at zoom 12 about 38.2 metres at latitude 0 and 19.1 at 60.
    return std::cos(center_.latitude * M_PI / 180) * kEquator / worldSize(zoom_);
}

// The views are placed before the delegate is told, so it can read their final frames. `animated`
// is only recorded and passed on; the views move at once.
void MapView::regionChanged(bool animated) {
    lastAnimated_ = animated;
    placeViews();
    setNeedsDisplay();
    if (auto d = delegate()) d->regionDidChange(*this, animated);
}

// Finds by identity, not by coordinate or title. The pointer leads into entries_ and is good only
// until that vector changes.
MapView::Entry* MapView::entryFor(const Annotation* a) {
    for (auto& e : entries_)
        if (e.annotation.get() == a) return &e;
    return nullptr;
}

void MapView::addAnnotation(const AnnotationPtr& a) {
    putOnMap({a});
}

void MapView::addAnnotations(const std::vector<AnnotationPtr>& list) {
    putOnMap(list);
}

void MapView::putOnMap(const std::vector<AnnotationPtr>& list) {
    std::vector<AnnotationViewPtr> added;
    // Needs the map to be owned by a shared pointer already, so this cannot run from the
    // constructor.
    auto self = std::static_pointer_cast<MapView>(shared_from_this());
    if (container_->superview() != self) insertSubview(container_, 0);
    for (const auto& a : list) {
        // Skips null and anything already on the map. An annotation listed twice is caught as
        // well, since its first entry is stored before the second is looked up.
        if (!a || entryFor(a.get())) continue;
        AnnotationViewPtr v;
        if (auto d = delegate()) v = d->viewForAnnotation(*this, a);
        if (!v) {
            // The delegate was asked first, so it can replace the user's dot just like a pin.
            if (a == user_) {
                v = View::make<UserLocationView>(a);
            } else {
                auto pin = View::make<PinAnnotationView>(a, "pin");
                v = pin;
            }
        }
        v->map_ = self;
        entries_.push_back({a, v});
        container_->addSubview(v);
        added.push_back(v);
    }
    // Runs once for the whole list, and before the report, so the delegate receives views that are
    // already in position.
    placeViews();
    if (!added.empty())
        if (auto d = delegate()) d->didAddAnnotationViews(*this, added);
}

void MapView::removeAnnotation(const AnnotationPtr& a) {
    takeOffMap(a);
}

void MapView::removeAnnotations(const std::vector<AnnotationPtr>& list) {
    for (const auto& a : list) takeOffMap(a);
}

void MapView::takeOffMap(const AnnotationPtr& a) {
    Entry* e = a ? entryFor(a.get()) : nullptr;
    if (!e) return;
    // Holds the view through the removal. deselectCurrent calls the delegate, which may change
    // entries_ and leave `e` dangling, so from here on only `v` is used and the entry is looked up
    // again by its view.
    AnnotationViewPtr v = e->view;
    if (selected_.lock() == v) deselectCurrent();
    v->map_.reset();
    v->removeFromSuperview();
    std::erase_if(entries_, [&](const Entry& x) { return x.view == v; });
}

std::vector<AnnotationPtr> MapView::annotations() const {
    // A copy, so the caller can remove annotations while walking through the list.
    std::vector<AnnotationPtr> out;
    for (const auto& e : entries_) out.push_back(e.annotation);
    return out;
}

AnnotationViewPtr MapView::viewForAnnotation(const AnnotationPtr& a) const {
    for (const auto& e : entries_)
        if (e.annotation == a) return e.view;
    return nullptr;
}

void MapView::selectAnnotation(const AnnotationPtr& a, bool animated) {
    if (auto v = viewForAnnotation(a)) select(v, animated);
}

void MapView::deselectAnnotation(const AnnotationPtr& a, bool) {
    auto current = selected_.lock();
    // Leaves the selection alone when another annotation holds it.
    if (current && current->annotation() == a) deselectCurrent();
}

std::vector<AnnotationPtr> MapView::selectedAnnotations() const {
    if (auto v = selected_.lock()) return {v->annotation()};
    return {};
}

void MapView::select(const AnnotationViewPtr& v, bool) {
    // Selecting the same view again keeps its callout open and sends no second report.
    if (selected_.lock() == v) return;
    deselectCurrent();
    selected_ = v;
    v->selected_ = true;
    // Comes before the callout is added, so the callout still ends up above the view.
    if (selectedFront_) container_->bringSubviewToFront(v);
    const Annotation& a = *v->annotation();
    // Without a title, or where the view refuses a callout, the view is still selected and
    // reported.
    if (v->canShowCallout() && !a.title().empty()) {
        auto callout = View::make<CalloutView>(a, v->rightCalloutAccessoryView());
        callout->assemble();
        callout_ = callout;
        container_->addSubview(callout_);
        // Needs both selected_ and the size set by assemble.
        placeCallout();
    }
    if (auto d = delegate()) d->didSelectAnnotationView(*this, v);
}

void MapView::deselectCurrent() {
    auto v = selected_.lock();
    // The selection and callout are cleared before the delegate is told, so it finds nothing
    // selected if it asks. selected_ is weak: if the view is already gone, the callout is still
    // removed but no report is sent.
    selected_.reset();
    if (callout_) {
        callout_->removeFromSuperview();
        callout_.reset();
    }
    if (!v) return;
    v->selected_ = false;
    if (auto d = delegate()) d->didDeselectAnnotationView(*this, v);
}

void MapView::placeViews() {
    for (const auto& e : entries_) {
        const Point p = pointForCoordinate(e.annotation->coordinate());
        const Point anchor = e.view->anchorPoint();
        const Rect f = e.view->frame();
        // Moves the view without resizing it: a point at (100, 80) with an anchor of (10, 10)
        // gives an origin of (90, 70).
        e.view->setFrame({p.x - anchor.x, p.y - anchor.y, f.width(), f.height()});
        // The user's mark waits for a first position.
        if (e.annotation == user_) e.view->setHidden(!user_->location_);
    }
    // Must follow the loop, because the callout's place comes from the selected view's new frame.
    placeCallout();
}

void MapView::placeCallout() {
    auto v = selected_.lock();
    if (!callout_ || !v) return;
    const Rect pin = v->frame();
    const Rect c = callout_->frame();
    // Centres the callout over the view with its bottom edge 5 points above it: a view at y 100
    // puts a callout of height 50 at y 45.
    callout_->setFrame(
        {pin.midX() - c.width() / 2, pin.y() - kCalloutGap - c.height(), c.width(), c.height()});
    // Views added later lie on top in the container, so the callout is raised again at each
    // placing.
    container_->bringSubviewToFront(callout_);
}

void MapView::setShowsUserLocation(bool on) {
    if (on == showsUser_) return;
    showsUser_ = on;
    if (on) {
        // The user's mark is an ordinary entry from here on, with the same delegate calls,
        // selection and removal as other annotations.
        putOnMap({user_});
    } else {
        takeOffMap(user_);
    }
}

void MapView::updateLocationData(const Location& location, std::optional<Heading> heading) {
    user_->location_ = location;
    // A missing heading keeps the last known one.
    if (heading) user_->heading_ = heading;
    if (tracking_ != UserTrackingMode::None) {
        // Ends in placeViews through regionChanged, so only the other branch calls it directly.
        // Both following modes centre the map in the same way.
        setCenterCoordinate(location.coordinate, true);
    } else {
        placeViews();
    }
    // Moving the view does not redraw its heading mark. The lookup gives null while the user is
    // not shown.
    if (auto v = viewForAnnotation(user_)) v->setNeedsDisplay();
}

bool MapView::handleTap(const Touch&) {
    deselectCurrent();
    return true;
}

void MapView::draw(DrawContext& ctx) const {
    if (!engineReady_) return;
    const Rect b = bounds();
    // Meridians and parallels at a round step, about every 80 points or more.
    const Coordinate topLeft = coordinateForPoint({b.minX(), b.minY()});
    const Coordinate bottomRight = coordinateForPoint({b.maxX(), b.maxY()});
    const double degreesPerPoint = (bottomRight.longitude - topLeft.longitude) / b.width();
    // False as well for a map of zero width, where the division gives 0 / 0, so the grid is
    // skipped.
    if (degreesPerPoint > 0) {
        const double step = gridStep(degreesPerPoint, 80);
        // Starts at the first multiple of the step inside the left edge: from 116.31 with a step
        // of 0.05 that is 2327 * 0.05 = 116.35. Lines thus stay on round degrees as the map moves.
        for (double lon = std::ceil(topLeft.longitude / step) * step; lon <= bottomRight.longitude;
             lon += step) {
            // The half point centres a line of width 1 on a whole point, so it does not straddle
            // two.
            const double x = std::round(pointForCoordinate({center_.latitude, lon}).x) + 0.5;
            ctx.strokeLine({x, b.minY()}, {x, b.maxY()}, kGridColor, 1);
        }
        // Runs from the bottom edge up, since latitude grows upwards. The step was chosen for
        // longitude; parallels lie further apart away from the equator.
        for (double lat = std::ceil(bottomRight.latitude / step) * step; lat <= topLeft.latitude;
             lat += step) {
            const double y = std::round(pointForCoordinate({lat, center_.longitude}).y) + 0.5;
            ctx.strokeLine({b.minX(), y}, {b.maxX(), y}, kGridColor, 1);
        }
    }
    if (showsScaleBar_) {
        // A bar of a round length of at most 100 points, with its length written above.
        auto [metres, text] = roundDistance(metresPerPoint() * 100);
        // Turns the round length back into points: at the equator and zoom 12, 2000 metres / 38.2
        // is about 52 points.
        const double length = metres / metresPerPoint();
        const Point o = scaleBarPosition_;
        ctx.drawText(text, {o.x, o.y, 120, 16}, Font::systemFont(11), Color::darkGray(),
                     TextAlignment::Left, LineBreakMode::Clip, 1);
        ctx.fillRect({o.x, o.y + 18, length, 3}, Color::darkGray());
        ctx.fillRect({o.x, o.y + 13, 1.5, 8}, Color::darkGray());
        // Set back by its own width so that it ends flush with the bar; both end marks also share
        // the bar's bottom edge.
        ctx.fillRect({o.x + length - 1.5, o.y + 13, 1.5, 8}, Color::darkGray());
    }
}

}  // namespace ui
