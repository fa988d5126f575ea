// Pasteboard: the general pasteboard: a text or a picture that one screen copies and any
// other reads, with a count that moves on with every change. The running client may hand
// each copied text on to the desktop's clipboard through `setSystemSink`.
// Thread rule: every member may be called from any thread (one lock); the sink runs on the
// thread that copied.
#pragma once

#include "platform/ui/Image.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace ui {

class Pasteboard {
  public:
    static Pasteboard& general();

    std::optional<std::string> string() const;
    void setString(const std::string& text);
    ImagePtr image() const;
    void setImage(ImagePtr image);
    bool hasStrings() const;
    long changeCount() const;

    void setSystemSink(std::function<void(const std::string&)> sink);
    // Empty again (tests).
    void clear();

  private:
    mutable std::mutex mutex_;
    std::optional<std::string> text_;
    ImagePtr image_;
    long changes_ = 0;
    std::function<void(const std::string&)> sink_;
};

}  // namespace ui
