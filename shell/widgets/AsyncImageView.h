// AsyncImageView: a view that shows one picture fetched from a web address. It starts with
// a default picture, downloads the real one, keeps the downloaded bytes in the shared picture
// cache under the MD5 of `urlString_`, shows the picture centred with a layout chosen by the
// tag of its centre image view, and tells its delegate. Beside the picture it carries a
// caption, a background image view, a hidden button and a spare label for the screens that
// use it. The view writes the cache but never reads it: a screen looks the address up in the
// cache first and only downloads what is not there.
// Only a 2xx answer whose body decodes as a picture is kept, shown and handed on; anything
// else leaves the default picture and tells nobody. After a 404 the view discards every
// later download as well.
// The download runs under the shared picture cache's bounds (at most its kMaxDownloads at
// once, none while the bodies waiting for a check pass their bound); the picture is decoded on
// the cache's workers, off the main thread, and its bytes written into the cache on a worker.
// Thread rule: main thread only; the download reports on the main thread.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace shell {

class AsyncImageViewDelegate {
  public:
    virtual ~AsyncImageViewDelegate() = default;
    // A downloaded picture has been shown: its bytes and the view's own tag.
    virtual void imageDataProcess(const std::string& data, int tag) = 0;
};

class AsyncImageView : public ui::View {
  public:
    static constexpr const char* kBackgroundPicture = "promotion_blue_bg.png";
    static constexpr const char* kDefaultPicture = "promotion_default_list.jpg";
    // Posted after a download was shown in a centre view of tag 101.
    static constexpr const char* kGotItNotification = "HasGotIt";
    static constexpr int kSquareOrBannerTag = 101;
    static constexpr int kNarrowTag = 1101;
    static constexpr std::chrono::seconds kTimeout{30};

    // A view with its subviews built for `frame`.
    static std::shared_ptr<AsyncImageView> create(const ui::Rect& frame);
    explicit AsyncImageView(const ui::Rect& frame = {});
    const char* className() const override { return "AsyncImageView"; }

    // Downloads `url`, replacing a download still running; an empty address does nothing.
    void loadImageFromURL(const std::string& url);
    // The picture of the first subview (the background image view).
    ui::ImagePtr image() const;

    const std::shared_ptr<ui::ImageView>& bgImage_() const { return bgImage_value_; }
    const std::shared_ptr<ui::ImageView>& centerImage_() const { return centerImage_value_; }
    const std::shared_ptr<ui::Label>& detailText_() const { return detailText_value_; }
    const std::shared_ptr<ui::Button>& rightBtn_() const { return rightBtn_value_; }
    const std::shared_ptr<ui::Label>& textLabel_() const { return textLabel_value_; }
    const std::string& urlString_() const { return urlString_value_; }
    // The address the download is cached under (none: not cached).
    void setUrlString_(std::string url) { urlString_value_ = std::move(url); }
    const std::shared_ptr<AsyncImageViewDelegate>& viewDelegate() const { return delegate_; }
    void setViewDelegate(std::shared_ptr<AsyncImageViewDelegate> d) { delegate_ = std::move(d); }
    bool isNotFound() const { return isNotFound_; }
    // Whether a download (and its decoding) is on its way; false once its answer was handled.
    bool isLoading() const { return picture_ != 0; }

  private:
    void build();
    // The download's answer, and its picture and body when it was one.
    void finished(const net::HttpResult& result, const ui::ImagePtr& picture,
                  std::optional<std::string>& body);
    void show(const ui::ImagePtr& picture);

    std::shared_ptr<ui::ImageView> bgImage_value_;
    std::shared_ptr<ui::ImageView> centerImage_value_;
    std::shared_ptr<ui::Label> detailText_value_;
    std::shared_ptr<ui::Button> rightBtn_value_;
    std::shared_ptr<ui::Label> textLabel_value_;
    std::string urlString_value_;
    std::shared_ptr<AsyncImageViewDelegate> delegate_;
    net::RequestId picture_ = 0;  // the download and its decoding, in the picture cache
    bool isNotFound_ = false;
};

}  // namespace shell
