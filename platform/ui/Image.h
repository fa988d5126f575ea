// Image: an immutable picture (premultiplied ARGB32 pixels in a cairo image surface),
// shared by pointer. Loads PNG (cairo) and JPEG (libjpeg) from the application's resources
// (`Image::named`, cached by name), from a file or from bytes; makes scaled, cropped and
// rotated copies, copies with text drawn in, stretchable copies with caps; encodes PNG and
// JPEG. A missing picture can stand as a neutral placeholder of a stated size
// (`isPlaceholder()`), so that layout that depends on picture sizes still works.
// Thread rule: an Image is immutable and may be read from any thread; `named`, the cache
// and `setResourceDirectory` belong on the main thread.
#pragma once

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
  public:
    // A picture among the application's resources, by file name ("nav_bar.png"; a name
    // without extension tries ".png" then ".jpg"). Cached by name. Null when absent or
    // undecodable, as the platform's picture lookup.
    static ImagePtr named(const std::string& name);
    // As `named`, but a missing picture gives a placeholder of `placeholderSize`.
    static ImagePtr namedOrPlaceholder(const std::string& name, Size placeholderSize);
    // A PNG or JPEG file at `path`; null when absent or undecodable.
    static ImagePtr fromFile(const std::string& path);
    // Most pixels a decoded picture may have; larger pictures are refused from their header,
    // before any pixel memory is taken (a small file can announce a huge picture).
    static constexpr std::int64_t kMaxDecodedPixels = 4096LL * 4096LL;
    // PNG or JPEG bytes (recognised by their signature); null when undecodable or larger
    // than kMaxDecodedPixels.
    static ImagePtr fromBytes(const std::vector<std::uint8_t>& bytes);
    static ImagePtr fromBytes(const std::uint8_t* data, size_t size);
    // Most pixels a downloaded picture may have: twice the full screen each way (2048 x 1536),
    // more than the largest view that shows one needs. Anyone on the path of a plain-HTTP
    // picture host can send a picture, and a file of some kilobytes can announce a huge one.
    static constexpr std::int64_t kMaxDownloadedPixels = 2048LL * 1536LL;
    // No side of a kept downloaded picture is more than this many times the same side of the
    // view it is shown in: a picture of a shape far from its view's (32767 x 96 for a square
    // tile) cannot cover the view without being enlarged, and is fitted instead of kept whole.
    static constexpr double kMaxSideOverView = 4;
    // Most scans a JPEG may have. Encoders write far fewer: libjpeg's standard progressive
    // script has 10 scans (a few more for four colour channels), scan-optimising encoders some
    // dozens; 256 leaves ample room for any of them. What the scans decode is bounded by
    // kMaxJpegWorkPerBlock; this bounds what each scan costs besides (its markers and set-up),
    // so that a file of hundreds of thousands of scans over a small component is refused at
    // once as well.
    static constexpr int kMaxJpegScans = 256;
    // The decoding work of one scan's pass over one block, besides the coefficients it codes
    // there: whatever its coefficient range, a scan visits every block of its components, and
    // a scan that codes a single coefficient a block (a DC scan, the refinement of one
    // coefficient, a run of empty bands) costs as much as some twenty coefficients of an AC
    // refinement.
    static constexpr int kJpegScanPassWork = 20;
    // The decoding work of each restart a scan makes (every restart interval but its first),
    // besides the scan's coefficients counted once more for it: the decoder looks for the
    // restart marker, reads it and starts its entropy decoder afresh (its DC predictions and
    // its end-of-band run reset, so that the interval's first unit is decoded coefficient by
    // coefficient). With an interval of one unit, a scan of restart markers alone (two bytes a
    // unit) decodes every block of its band, where a scan without them is one end-of-band run.
    static constexpr int kJpegRestartWork = 20;
    // The work each coefficient of a first AC scan (coefficients past the DC, at their first
    // precision) costs a restart, where the other scans' coefficients count one. An interval
    // that is nothing but its restart marker leaves the decoder the zero bits it pads missing
    // data with, and in a first AC scan each code of those bits may stand for one coefficient
    // of its own (a Huffman symbol, the bits of its value and its store in the block) rather
    // than a correction bit or the end of the band: every coefficient of the band is decoded
    // at some three times the cost of an AC refinement's.
    static constexpr int kJpegFirstAcRestartCoefficientWork = 3;
    // Most decoding work a grey JPEG may take, for each 8 x 8 block of the picture: each scan
    // costs kJpegScanPassWork for each block it passes over plus a unit for each coefficient it
    // codes in each, a coefficient counted once for each of its successive-approximation steps,
    // and kJpegRestartWork plus its coefficients (kJpegFirstAcRestartCoefficientWork each in a
    // first AC scan) for each restart. A sequential picture costs 84 a block, libjpeg's
    // standard progression 311 (some 750 with a restart at every block), a script of 60 scans
    // (a coefficient a scan for most) 1,328.
    static constexpr int kMaxJpegWorkPerBlock = 1536;
    // The same for a picture of several components. Only its DC scans may cover them all at
    // once; its other scans share the components, so that each block sees fewer of them: the
    // standard progression costs 242-277 a block, a script of 60 scans 555-661, or some 950
    // with all but four of them on the luminance of a 4:2:0 picture. A file repeating scans,
    // narrow or wide, grey or colour, is refused within about twice the decoding of an
    // ordinary progressive photograph of its size and colour: 256 scans of one coefficient
    // would cost some 3.5 to 5 times these budgets.
    static constexpr int kMaxColourJpegWorkPerBlock = 1024;
    // A downloaded picture: PNG or JPEG bytes refused from their header past
    // kMaxDownloadedPixels, and kept no larger than needed to cover `shownAt` (its aspect
    // kept; never enlarged), no side past kMaxSideOverView times the view's. An empty
    // `shownAt` covers the full screen. A PNG is decoded row by row and only the rows its
    // header announces are read: data that inflates past them is never inflated. Null when
    // undecodable. Any thread; the road of every picture from outside the client, which keeps
    // it off the main thread. Once `cancelled` (when given) is set, the decoding stops at its
    // next row or scan and gives null. A JPEG is refused once past kMaxJpegScans or
    // kMaxJpegWorkPerBlock, and when it is arithmetic-coded: no picture host writes that coding
    // (the decoders in common use, web browsers', do not read it), and its adaptive coding
    // lets a few bytes ask for a long decoding, which neither the file's size nor a count of
    // coefficients bounds (a coefficient may take some thirty decisions of the coder).
    static ImagePtr downloaded(const std::uint8_t* data, size_t size, Size shownAt,
                               const std::atomic<bool>* cancelled = nullptr);
    // Tests of a decoding in its middle: `hook` is called on this thread at each step of a
    // decoding (a PNG row, a row of a JPEG scan's blocks, a JPEG output row), before its cancel
    // flag is looked at, with the work counted so far (rows read for a PNG; for a JPEG the
    // work kMaxJpegWorkPerBlock bounds). Empty: none.
    static void setDecodeStepHookForTesting(std::function<void(std::uint64_t work)> hook);
    // The size `downloaded` keeps a picture of `pixels` at for a view of `shownAt`.
    static Size keptSize(Size pixels, Size shownAt);
    // Counts of `downloaded` calls since the start, and of those made on the main thread (a
    // fault: tests assert it stays unchanged).
    static std::uint64_t downloadedDecodes();
    static std::uint64_t downloadedDecodesOnMainThread();
    // A neutral grey picture standing for a missing one.
    static ImagePtr placeholder(Size size);
    // A picture of `size` filled with `color`.
    static ImagePtr filled(Size size, const Color& color);
    // Takes over a cairo image surface (ARGB32 or RGB24); null for any other surface.
    static ImagePtr fromSurface(cairo_surface_t* surface);

    // Folder that `named` reads; defaults to core's resources folder when core offers one,
    // else "$SELFSERVICE_SOURCE_DIR/resources", else "./resources". Clears the cache.
    static void setResourceDirectory(const std::string& dir);
    static std::string resourceDirectory();
    static void clearCache();

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Size size() const { return {double(width_), double(height_)}; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    bool isPlaceholder() const { return placeholder_; }
    // The resource name it was loaded by ("" otherwise); the renderer and tests read it.
    const std::string& name() const { return name_; }

    // Stretchable pictures: the caps stay unscaled, the one-point middle row and column
    // stretch (left cap + 1 + right cap = width). 0 caps: the picture scales as a whole.
    int leftCapWidth() const { return leftCap_; }
    int topCapHeight() const { return topCap_; }
    bool isStretchable() const { return leftCap_ > 0 || topCap_ > 0; }
    ImagePtr stretchableImage(int leftCapWidth, int topCapHeight) const;

    ImagePtr scaledTo(Size size) const;
    // The part inside `rect` (clipped to the picture); null when nothing is left.
    ImagePtr cropped(const Rect& rect) const;
    // Quarter turns clockwise: 90, 180 or 270 (other values are taken modulo 360 and must be
    // multiples of 90, else the picture is rotated by that angle as `rotatedBy`).
    ImagePtr rotated(int degreesClockwise) const;
    // Any angle (radians, clockwise); the result is the bounding box, corners transparent.
    ImagePtr rotatedBy(double radians) const;
    // Draws one line of text with its top-left corner at a point. The renderer installs its
    // own (pango, with the faces of every script); without one, cairo's simple text is used.
    using TextDrawer = std::function<void(cairo_t* cr, const std::string& line, Point topLeft,
                                          const Font& font, const Color& color)>;
    // Set once at start, before pictures with text are made.
    static void setTextDrawer(TextDrawer drawer);
    // A copy with `text` drawn at `origin` (top-left of the first line) in `font`, `color`.
    ImagePtr withText(const std::string& text, Point origin, const Font& font,
                      const Color& color) const;
    // A copy with `other` drawn into `rect`.
    ImagePtr withImage(const Image& other, const Rect& rect) const;

    // The colour of one pixel (unpremultiplied); clear outside the picture.
    Color pixelAt(int x, int y) const;

    // Encoders; nullopt when encoding failed. Quality 0..1.
    std::optional<std::vector<std::uint8_t>> encodePng() const;
    std::optional<std::vector<std::uint8_t>> encodeJpeg(double quality = 0.9) const;

    // The pixels for drawing (never null; do not modify).
    cairo_surface_t* surface() const { return surface_; }

  private:
    struct Private;
    Image(cairo_surface_t* surface, bool placeholder);
    static ImagePtr adopt(cairo_surface_t* surface, bool placeholder = false);
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int leftCap_ = 0;
    int topCap_ = 0;
    bool placeholder_ = false;
    std::string name_;
};

}  // namespace ui
