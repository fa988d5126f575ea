// SegmentedControl: a row of equal-width segments with a title or a picture each; a tap
// selects the segment under it and sends ValueChanged (a momentary control does not keep
// the selection). Index -1 means no selection.
// Thread rule: main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace ui {

class SegmentedControl : public Control {
  public:
    static constexpr int kNoSegment = -1;
    explicit SegmentedControl(const std::vector<std::string>& items = {}, const Rect& frame = {});
    const char* className() const override { return "SegmentedControl"; }

    int numberOfSegments() const { return int(segments_.size()); }
    void insertSegment(const std::string& title, int index, bool animated = false);
    void insertSegment(ImagePtr image, int index, bool animated = false);
    void removeSegment(int index, bool animated = false);
    void removeAllSegments();
    std::string titleForSegment(int index) const;
    void setTitle(const std::string& title, int index);
    ImagePtr imageForSegment(int index) const;
    void setImage(ImagePtr image, int index);
    bool isSegmentEnabled(int index) const;
    void setSegmentEnabled(bool on, int index);
    double widthForSegment(int index) const;  // 0: equal share
    void setWidth(double width, int index);
    Rect rectForSegment(int index) const;

    int selectedSegmentIndex() const { return selected_; }
    // Programmatic: no ValueChanged.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on) { momentary_ = on; }
    const std::optional<Color>& tintColor() const { return tint_; }
    void setTintColor(const std::optional<Color>& c);
    const Font& font() const { return font_; }
    void setFont(const Font& f);

    bool handleTap(const Touch& touch) override;

  private:
    struct Segment {
        std::string title;
        ImagePtr image;
        bool enabled = true;
        double width = 0;
    };
    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
    std::optional<Color> tint_;
    Font font_ = Font::boldSystemFont(13);
};

}  // namespace ui
