// What the screens of the gift detail topic hand to each other, by interface, since they make
// one another by class name through `shell::FeatureScreens`.
// Thread rule: main thread only.
#pragma once

#include <nlohmann/json.hpp>

namespace mall::gift {

// What the gift pictures pager ("ROZavuHDGiftDetailPictureVC") takes: {"imageArray": the
// gift's "wareImages" as the page answer gave them, "pageIndex": the number of the picture
// shown first}.
class MallGiftPicturesInput {
  public:
    virtual ~MallGiftPicturesInput() = default;
    virtual void setDetailPictureDict(const nlohmann::json& dict) = 0;
};

}  // namespace mall::gift
