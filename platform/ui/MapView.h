// MapView: the map component. No map tiles are reachable here, so the map is drawn as a
// neutral background with a grid of meridians and parallels, a scale bar, the annotation
// views at their coordinates projected with the spherical Mercator projection at the
// current zoom level (256 points for the world at level 0), the user's position, and the
// callout of the selected annotation. It offers what the hall and hotspot map uses: centre
// and map status (zoom level, rotation, overlooking, target point) with region-changed
// reports, annotations added and removed one by one or many at once, a view for each
// annotation asked of the delegate (default: a red pin, and the user's dot), selection
// with a callout and selection reports, the user's position and heading passed in, the
// scale bar, and appear and disappear hooks. `MapEngine::start` must run once per process
// before the first map is made; a map made before it shows only its background.
// Rotation and overlooking are kept and reported but the drawn map stays flat and north-up.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/MapAnnotation.h"

#include <memory>
#include <vector>

namespace ui {

class MapEngine {
  public:
    // Starts the engine; later calls do nothing. Returns true once it runs.
    static bool start();
    static bool isStarted();
};

// The visible area: its centre and its extent in degrees.
struct MapRegion {
    Coordinate center;
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct MapStatus {
    double zoomLevel = 12;
    double rotation = 0;     // degrees
    double overlooking = 0;  // degrees of tilt
    Coordinate targetPoint;  // the centre
};

enum class UserTrackingMode { None, Follow, FollowWithHeading };

class MapViewDelegate {
  public:
    virtual ~MapViewDelegate() = default;
    // The view of `annotation`; null for the map's default view.
    virtual AnnotationViewPtr viewForAnnotation(MapView&, const AnnotationPtr&) { return nullptr; }
    // Views newly put on the map, in the order they were made.
    virtual void didAddAnnotationViews(MapView&, const std::vector<AnnotationViewPtr>&) {}
    virtual void didSelectAnnotationView(MapView&, const AnnotationViewPtr&) {}
    virtual void didDeselectAnnotationView(MapView&, const AnnotationViewPtr&) {}
    virtual void regionDidChange(MapView&, bool /*animated*/) {}
};

class MapView : public View {
  public:
    static constexpr double kMinZoom = 3, kMaxZoom = 19;
    static const Color kBackgroundColor;
    static const Color kGridColor;

    explicit MapView(const Rect& frame = {});
    ~MapView() override;
    const char* className() const override { return "MapView"; }

    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapViewDelegate> d) { delegate_ = std::move(d); }

    // --- look
    bool showsScaleBar() const { return showsScaleBar_; }
    void setShowsScaleBar(bool on);
    // The top-left corner of the scale bar, in the map's bounds.
    Point scaleBarPosition() const { return scaleBarPosition_; }
    void setScaleBarPosition(Point p);
    // Whether the selected annotation view is drawn over the others.
    bool isSelectedAnnotationViewFront() const { return selectedFront_; }
    void setSelectedAnnotationViewFront(bool on) { selectedFront_ = on; }
    // Appear and disappear hooks of the owning screen.
    void viewWillAppear();
    void viewWillDisappear();
    bool isActive() const { return active_; }
    // Whether the engine had started when the map was made.
    bool isEngineReady() const { return engineReady_; }

    // --- where the map looks
    Coordinate centerCoordinate() const { return center_; }
    void setCenterCoordinate(Coordinate c, bool animated = false);
    double zoomLevel() const { return zoom_; }
    void setZoomLevel(double level);
    MapRegion region() const;
    MapStatus mapStatus() const;
    void setMapStatus(const MapStatus& status, bool animated = false);
    // Whether the last change of the region was asked with animation.
    bool lastChangeAnimated() const { return lastAnimated_; }

    // Projection between coordinates and points of the map's bounds.
    Point pointForCoordinate(Coordinate c) const;
    Coordinate coordinateForPoint(Point p) const;
    // Metres per point at the centre.
    double metresPerPoint() const;

    // --- annotations
    void addAnnotation(const AnnotationPtr& a);
    void addAnnotations(const std::vector<AnnotationPtr>& list);
    void removeAnnotation(const AnnotationPtr& a);
    void removeAnnotations(const std::vector<AnnotationPtr>& list);
    // The annotations on the map (the user's own included while it is shown), in order.
    std::vector<AnnotationPtr> annotations() const;
    AnnotationViewPtr viewForAnnotation(const AnnotationPtr& a) const;
    void selectAnnotation(const AnnotationPtr& a, bool animated);
    void deselectAnnotation(const AnnotationPtr& a, bool animated);
    std::vector<AnnotationPtr> selectedAnnotations() const;
    // The callout of the selected view (null when none is open).
    const ViewPtr& calloutView() const { return callout_; }
    // The view that holds the annotation views and the callout.
    const ViewPtr& annotationContainer() const { return container_; }

    // --- the user's position
    bool showsUserLocation() const { return showsUser_; }
    void setShowsUserLocation(bool on);
    UserTrackingMode userTrackingMode() const { return tracking_; }
    void setUserTrackingMode(UserTrackingMode m) { tracking_ = m; }
    const std::shared_ptr<UserLocationAnnotation>& userLocation() const { return user_; }
    // Passes the user's position and heading on to the map (drawn while it shows the user).
    void updateLocationData(const Location& location, std::optional<Heading> heading = {});

    // A tap on the map itself closes the callout.
    bool handleTap(const Touch& touch) override;
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;

  private:
    friend class AnnotationView;
    struct Entry {
        AnnotationPtr annotation;
        AnnotationViewPtr view;
    };
    void draw(DrawContext& ctx) const;
    void putOnMap(const std::vector<AnnotationPtr>& list);
    void takeOffMap(const AnnotationPtr& a);
    void select(const AnnotationViewPtr& v, bool animated);
    void deselectCurrent();
    void placeViews();
    void placeCallout();
    void regionChanged(bool animated);
    Entry* entryFor(const Annotation* a);

    std::weak_ptr<MapViewDelegate> delegate_;
    bool engineReady_ = false;
    bool showsScaleBar_ = false;
    Point scaleBarPosition_{10, 10};
    bool selectedFront_ = false;
    bool active_ = false;
    Coordinate center_;
    double zoom_ = 12;
    double rotation_ = 0, overlooking_ = 0;
    bool lastAnimated_ = false;
    std::vector<Entry> entries_;
    std::weak_ptr<AnnotationView> selected_;
    ViewPtr container_;
    ViewPtr callout_;
    bool showsUser_ = false;
    UserTrackingMode tracking_ = UserTrackingMode::None;
    std::shared_ptr<UserLocationAnnotation> user_;
};

}  // namespace ui
