// NamedProperties: how a screen hands its request parameters to the request builder. The
// builder asks the calling screen for its properties by name (`valueForKey("userNumbers")`)
// while it packs the request record of a business code, and writes back the few it changes
// (`commonFlag_`, `busCode_`) with `setValueForKey`. The request service thereby never
// includes a screen header; each screen answers the names of the codes it sends.
//
// What a screen answers, by kind of property:
// - texts (`keyStr`, `productId`, …) and the text of a text field (`userNumbers`,
//   `inputFild`, …): a text Value; an empty field gives "";
// - integers (`requestPage`, `commonFlag_`, `currPage_`, …): an integer Value;
// - arrays (`pictureArray`, `listarray`, `secondArray_`, `littview`): an array Value;
// - `singleDetailAnnotation`: a dictionary {"latitude", "longitude"} of reals, or null when
//   no place is selected;
// - operations read as properties (`getSelectMonth`): their result.
// A name the screen does not have reads as a null Value (its field stays empty).
// Thread rule: the builder calls these on the thread that sends the request (normally the
// main thread), before the request's worker starts.
#pragma once

#include "platform/core/Value.h"

#include <string_view>

namespace dataflow {

class NamedProperties {
  public:
    virtual ~NamedProperties() = default;

    // The property's current value; null when the screen has no property of that name.
    virtual core::Value valueForKey(std::string_view key) const = 0;
    // Sets a property; false when the screen has no property of that name (the default).
    virtual bool setValueForKey(std::string_view key, const core::Value& value) {
        (void)key;
        (void)value;
        return false;
    }
};

}  // namespace dataflow
