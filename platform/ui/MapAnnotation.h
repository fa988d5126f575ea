// MapAnnotation: what the map view shows at a coordinate. An annotation is the data (a
// point with a title and a subtitle, or the user's own position with its heading); an
// annotation view is its mark on the map: a pin in one of three colours, the user's
// position dot, or a screen's own view. Annotation views draw themselves; the map places
// them at their projected coordinates and opens the callout (title, subtitle and the right
// accessory view) of the selected one.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Location.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class MapView;

class Annotation {
  public:
    virtual ~Annotation() = default;
    virtual Coordinate coordinate() const = 0;
    virtual std::string title() const { return ""; }
    virtual std::string subtitle() const { return ""; }
};
using AnnotationPtr = std::shared_ptr<Annotation>;

class PointAnnotation : public Annotation {
  public:
    PointAnnotation() = default;
    PointAnnotation(Coordinate c, std::string title, std::string subtitle = "")
        : coordinate_(c), title_(std::move(title)), subtitle_(std::move(subtitle)) {}
    Coordinate coordinate() const override { return coordinate_; }
    void setCoordinate(Coordinate c) { coordinate_ = c; }
    std::string title() const override { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    std::string subtitle() const override { return subtitle_; }
    void setSubtitle(std::string s) { subtitle_ = std::move(s); }

  private:
    Coordinate coordinate_;
    std::string title_, subtitle_;
};

// The user's own position, kept by the map view while it shows the user.
class UserLocationAnnotation : public Annotation {
  public:
    Coordinate coordinate() const override {
        return location_ ? location_->coordinate : Coordinate{};
    }
    std::string title() const override { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::optional<Location>& location() const { return location_; }
    const std::optional<Heading>& heading() const { return heading_; }

  private:
    friend class MapView;
    std::optional<Location> location_;
    std::optional<Heading> heading_;
    std::string title_ = "我的位置";
};

class AnnotationView : public View {
  public:
    AnnotationView(AnnotationPtr annotation, std::string reuseIdentifier);
    const char* className() const override { return "AnnotationView"; }

    const AnnotationPtr& annotation() const { return annotation_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool on) { canShowCallout_ = on; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isSelected() const { return selected_; }
    // The view at the right end of the callout (a detail-disclosure button, typically).
    const ViewPtr& rightCalloutAccessoryView() const { return rightAccessory_; }
    void setRightCalloutAccessoryView(ViewPtr v) { rightAccessory_ = std::move(v); }
    // The point of the view that stands on the coordinate, in the view's bounds (default:
    // the centre).
    virtual Point anchorPoint() const;

    // A tap on an enabled view selects its annotation.
    bool handleTap(const Touch& touch) override;

  private:
    friend class MapView;
    AnnotationPtr annotation_;
    std::string reuseIdentifier_;
    std::weak_ptr<MapView> map_;
    bool canShowCallout_ = false;
    bool enabled_ = true;
    bool selected_ = false;
    ViewPtr rightAccessory_;
};
using AnnotationViewPtr = std::shared_ptr<AnnotationView>;

// The platform's pin colours.
enum class PinColor : int { Red = 0, Green = 1, Purple = 2 };

// A pin: a round head on a needle whose tip stands on the coordinate.
class PinAnnotationView : public AnnotationView {
  public:
    static constexpr double kWidth = 32, kHeight = 39;
    PinAnnotationView(AnnotationPtr annotation, std::string reuseIdentifier);
    const char* className() const override { return "PinAnnotationView"; }
    PinColor pinColor() const { return color_; }
    void setPinColor(PinColor c);
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool on) { animatesDrop_ = on; }
    Point anchorPoint() const override { return {kWidth / 2, kHeight}; }
    // The fill colour of a pin colour.
    static Color colorOf(PinColor c);

  private:
    PinColor color_ = PinColor::Red;
    bool animatesDrop_ = false;
};

// The user's position: a blue dot in a white ring, with a heading tick when known.
class UserLocationView : public AnnotationView {
  public:
    static constexpr double kSize = 22;
    static const Color kDotColor;
    explicit UserLocationView(AnnotationPtr annotation);
    const char* className() const override { return "UserLocationView"; }
};

}  // namespace ui
