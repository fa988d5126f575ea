// ROZavuHDMyDetailImageScrollView: a small paging strip of picture tiles (180 x 180 every 200
// points, in a 200-point-wide paging area 60 points from the left), each tile loaded from its
// address with "no_image.png" until it arrives and covered by a clear button that tells the
// delegate which picture was touched. No screen of the client places it.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace mall::gift {

class ROZavuHDMyDetailImageScrollView;

class ROZavuHDMyDetailImageScrollViewDelegate {
  public:
    virtual ~ROZavuHDMyDetailImageScrollViewDelegate() = default;
    virtual void touchMyDetailImageScrollView(ROZavuHDMyDetailImageScrollView& strip,
                                              int pageIndex) = 0;
};

class ROZavuHDMyDetailImageScrollViewDataSource {
  public:
    virtual ~ROZavuHDMyDetailImageScrollViewDataSource() = default;
};

class ROZavuHDMyDetailImageScrollView : public ui::View, public ui::ScrollViewDelegate {
  public:
    static constexpr int kButtonTag = 100;

    explicit ROZavuHDMyDetailImageScrollView(const ui::Rect& frame);
    const char* className() const override { return "ROZavuHDMyDetailImageScrollView"; }

    void setDelegate(std::weak_ptr<ROZavuHDMyDetailImageScrollViewDelegate> d) { delegate_ = std::move(d); }
    void setDataSource(std::weak_ptr<ROZavuHDMyDetailImageScrollViewDataSource> d) {
        dataSource_ = std::move(d);
    }
    void setImageArray(std::vector<std::string> addresses) { imageArray_ = std::move(addresses); }
    const std::vector<std::string>& imageArray() const { return imageArray_; }
    // The slot of its own that the strip never fills.
    const std::shared_ptr<ui::ScrollView>& scrollview() const { return scrollviewSlot_; }
    const std::shared_ptr<ui::ScrollView>& innerScrollView() const { return scrollview_; }

    void layoutSubviews() override;
    void imageViewPress(int tag);

  private:
    std::weak_ptr<ROZavuHDMyDetailImageScrollViewDelegate> delegate_;
    std::weak_ptr<ROZavuHDMyDetailImageScrollViewDataSource> dataSource_;
    std::vector<std::string> imageArray_;
    std::shared_ptr<ui::ScrollView> scrollviewSlot_;
    std::shared_ptr<ui::ScrollView> scrollview_;
    std::vector<ui::ViewPtr> tiles_;
};

}  // namespace mall::gift
