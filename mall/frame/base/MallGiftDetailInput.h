// MallGiftDetailInput: what the gift detail page takes from the screen that opens it (the mall's
// lists, tiles and favourites reach the page by class name "ROZavuHDGiftDetialVC" through
// `shell::FeatureScreens`): the gift's record, and the interface name of the gift list it was
// picked from (only the gift list gives it).
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"

#include <string>

namespace mall::frame {

class MallGiftDetailInput {
  public:
    virtual ~MallGiftDetailInput() = default;
    // The `MallGiftRecord` (texts under the server's field names).
    virtual void setGiftInfoDict(const core::Value& record) = 0;
    virtual void setInterfaceName(const std::string& interfaceName) = 0;
};

}  // namespace mall::frame
