/*
 * Keeps one item, a text or a picture, behind a mutex: storing either kind drops the other and
 * moves the change count on.
 */
#include "platform/ui/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard board;
    return board;
}

std::optional<std::string> Pasteboard::string() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void Pasteboard::setString(const std::string& text) {
    // The sink is copied under the lock but called after its release: the mutex is not recursive,
    // so a sink that reads the pasteboard would otherwise deadlock.
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(mutex_);
        // A new item replaces whatever was there.
        text_ = text;
        image_.reset();
        ++changes_;
        sink = sink_;
    }
    if (sink) sink(text);
}

ImagePtr Pasteboard::image() const {
    std::lock_guard lock(mutex_);
    return image_;
}

void Pasteboard::setImage(ImagePtr image) {
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
    text_.reset();
    ++changes_;
}

bool Pasteboard::hasStrings() const {
    std::lock_guard lock(mutex_);
    return text_.has_value();
}

long Pasteboard::changeCount() const {
    std::lock_guard lock(mutex_);
    return changes_;
}

void Pasteboard::setSystemSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

// Drops the sink too, but leaves the change count as it was.
void Pasteboard::clear() {
    std::lock_guard lock(mutex_);
    text_.reset();
    image_.reset();
    sink_ = nullptr;
}

}  // namespace ui
