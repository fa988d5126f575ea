#include "platform/render/ImagePainter.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace render {

namespace {

std::atomic<bool> keepsScaled{true};
std::atomic<unsigned long> scaledMade{0};

// Paints the source rectangle `src` of `surface` scaled into `dst` with bilinear filtering;
// the pattern pads the slice's edges. The current path is not used.
void paintScaled(cairo_t* cr, cairo_surface_t* surface, const ui::Rect& src, const ui::Rect& dst,
                 double alpha) {
    scaledMade.fetch_add(1, std::memory_order_relaxed);
    cairo_translate(cr, dst.x(), dst.y());
    cairo_scale(cr, dst.width() / src.width(), dst.height() / src.height());
    // A sub-surface, so that filtering at the slice's edges repeats its own border pixels
    // instead of blending in the neighbouring slice.
    const bool whole = src.x() == 0 && src.y() == 0 &&
                       src.width() == cairo_image_surface_get_width(surface) &&
                       src.height() == cairo_image_surface_get_height(surface);
    cairo_surface_t* slice = whole ? cairo_surface_reference(surface)
                                   : cairo_surface_create_for_rectangle(surface, src.x(), src.y(),
                                                                        src.width(), src.height());
    cairo_set_source_surface(cr, slice, 0, 0);
    cairo_surface_destroy(slice);  // the pattern keeps it
    cairo_pattern_t* p = cairo_get_source(cr);
    // Pad keeps the slice edges from fading into transparency when scaled.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
}

const cairo_user_data_key_t kOpaqueKey{};

// Whether the pixels of `surface` in columns [x1, x2) and rows [y1, y2) are all opaque.
bool allOpaque(cairo_surface_t* surface, int x1, int y1, int x2, int y2) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = y1; y < y2; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = x1; x < x2; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

// The opaque rectangle of `surface`: from the whole picture, each side that holds a pixel
// that is not opaque moves in by one until none does; empty unless every pixel inside is
// opaque then. Worked out once and kept with the surface; called with scaledMutex held.
const ui::Rect& opaqueRect(cairo_surface_t* surface) {
    if (void* known = cairo_surface_get_user_data(surface, &kOpaqueKey))
        return *static_cast<const ui::Rect*>(known);
    auto* rect = new ui::Rect();
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_flush(surface);
        int x1 = 0, y1 = 0;
        int x2 = cairo_image_surface_get_width(surface);
        int y2 = cairo_image_surface_get_height(surface);
        if (cairo_surface_get_content(surface) != CAIRO_CONTENT_COLOR) {
            if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
                !cairo_image_surface_get_data(surface))
                x2 = y2 = 0;
            bool moved = true;
            while (moved && x1 < x2 && y1 < y2) {
                moved = false;
                if (!allOpaque(surface, x1, y1, x2, y1 + 1)) {
                    ++y1;
                    moved = true;
                }
                if (y1 < y2 && !allOpaque(surface, x1, y2 - 1, x2, y2)) {
                    --y2;
                    moved = true;
                }
                if (y1 < y2 && !allOpaque(surface, x1, y1, x1 + 1, y2)) {
                    ++x1;
                    moved = true;
                }
                if (x1 < x2 && y1 < y2 && !allOpaque(surface, x2 - 1, y1, x2, y2)) {
                    --x2;
                    moved = true;
                }
            }
        }
        // Opaque edges may frame a hole: the whole rectangle must be opaque.
        if (x1 < x2 && y1 < y2 && allOpaque(surface, x1, y1, x2, y2))
            *rect = ui::Rect{double(x1), double(y1), double(x2 - x1), double(y2 - y1)};
    }
    if (cairo_surface_set_user_data(surface, &kOpaqueKey, rect, [](void* r) {
            delete static_cast<ui::Rect*>(r);
        }) != CAIRO_STATUS_SUCCESS) {
        delete rect;
        static const ui::Rect none;
        return none;
    }
    return *rect;
}

bool opaqueSurface(cairo_surface_t* surface) {
    const ui::Rect& r = opaqueRect(surface);
    return !r.isEmpty() && r.x() == 0 && r.y() == 0 &&
           r.width() == cairo_image_surface_get_width(surface) &&
           r.height() == cairo_image_surface_get_height(surface);
}

// Scaled pictures, kept with the picture's own surface (so they go when the picture goes).
// One entry is the scaled pixels of one slice at one size and one sub-pixel offset, covering
// the whole device pixels the destination touches; drawn again, it is copied instead of
// filtered again. A picture keeps its latest kScaledPerPicture sizes.
constexpr size_t kScaledPerPicture = 12;

struct ScaledKey {
    double sx, sy, sw, sh;  // the slice of the picture
    double dw, dh;          // the size it is scaled to
    double fx, fy;          // the destination's offset within its first device pixel
    bool operator==(const ScaledKey&) const = default;
};

// Surfaces kept with a picture's own surface under one user-data key, most recently used last,
// at most `maxEntries` of them within `maxBytes`. Called with scaledMutex held.
template <class Key>
struct KeptSurfaces {
    struct Entry {
        Key key;
        cairo_surface_t* pixels;
    };
    std::vector<Entry> entries;
    size_t bytes = 0;
    ~KeptSurfaces() {
        for (auto& e : entries) cairo_surface_destroy(e.pixels);
    }

    // The cache kept with `surface`, made on first use when `make`; null otherwise or when it
    // cannot be attached.
    static KeptSurfaces* of(cairo_surface_t* surface, const cairo_user_data_key_t* userKey,
                            bool make) {
        auto* cache = static_cast<KeptSurfaces*>(cairo_surface_get_user_data(surface, userKey));
        if (cache || !make) return cache;
        cache = new KeptSurfaces;
        if (cairo_surface_set_user_data(surface, userKey, cache, [](void* c) {
                delete static_cast<KeptSurfaces*>(c);
            }) != CAIRO_STATUS_SUCCESS) {
            delete cache;
            return nullptr;
        }
        return cache;
    }
    // A new reference to the surface kept for `key`, now the most recently used; or null.
    cairo_surface_t* find(const Key& key) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].key == key) {
                Entry hit = entries[i];
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                entries.push_back(hit);
                return cairo_surface_reference(hit.pixels);
            }
        }
        return nullptr;
    }
    // Keeps `pixels` (taking the reference) for `key`, letting the least recently used go.
    void add(const Key& key, cairo_surface_t* pixels, size_t maxEntries, size_t maxBytes) {
        auto bytesOf = [](cairo_surface_t* s) {
            return size_t(cairo_image_surface_get_stride(s)) *
                   size_t(cairo_image_surface_get_height(s));
        };
        bytes += bytesOf(pixels);
        entries.push_back({key, pixels});
        while (entries.size() > 1 && (entries.size() > maxEntries || bytes > maxBytes)) {
            bytes -= bytesOf(entries.front().pixels);
            cairo_surface_destroy(entries.front().pixels);
            entries.erase(entries.begin());
        }
    }
};

const cairo_user_data_key_t kScaledCacheKey{};
// The cache may be reached from painting threads too; lookups are short.
std::mutex scaledMutex;

// The scaled pixels for `key`, made on first use; a new reference, or null when they cannot be
// made. Those of an opaque picture are kept without alpha (they are opaque too: the slice's
// edges are padded over the whole kept area), so that drawing them is a copy.
cairo_surface_t* scaledPixels(cairo_surface_t* surface, const ScaledKey& key, int width,
                              int height) {
    std::lock_guard<std::mutex> lock(scaledMutex);
    auto* cache = KeptSurfaces<ScaledKey>::of(surface, &kScaledCacheKey, true);
    if (!cache) return nullptr;
    if (cairo_surface_t* kept = cache->find(key)) return kept;
    cairo_surface_t* pixels = cairo_image_surface_create(
        opaqueSurface(surface) ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pixels);
        return nullptr;
    }
    cairo_t* scr = cairo_create(pixels);
    cairo_set_operator(scr, CAIRO_OPERATOR_SOURCE);
    paintScaled(scr, surface, {key.sx, key.sy, key.sw, key.sh}, {key.fx, key.fy, key.dw, key.dh},
                1);
    cairo_destroy(scr);
    cairo_surface_flush(pixels);
    cache->add(key, pixels, kScaledPerPicture, SIZE_MAX);
    return cairo_surface_reference(pixels);
}

// Paints `pixels` unscaled with their origin at (x, y) in user space.
void paintAt(cairo_t* cr, cairo_surface_t* pixels, double x, double y, double alpha) {
    cairo_set_source_surface(cr, pixels, x, y);
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
}

// Paints kept `pixels`, taking the reference (the pattern keeps its own while it paints).
void paintKept(cairo_t* cr, cairo_surface_t* pixels, double x, double y, double alpha) {
    paintAt(cr, pixels, x, y, alpha);
    cairo_surface_destroy(pixels);
}

// Draws the source rectangle `src` of `surface` scaled into `dst`.
void drawSlice(cairo_t* cr, cairo_surface_t* surface, const ui::Rect& src, const ui::Rect& dst,
               double alpha) {
    // A slice squeezed to (nearly) nothing covers no pixel; scaling it would put a matrix
    // with a vanishing scale on the context, which then refuses every later drawing.
    constexpr double kNothing = 1.0 / 256;
    if (src.width() <= 0 || src.height() <= 0 || dst.width() < kNothing || dst.height() < kNothing)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, dst.x(), dst.y(), dst.width(), dst.height());
    cairo_clip(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Where user space is device space moved (the screen at its own scale), the scaled pixels
    // are kept: the same slice at the same size and sub-pixel offset filters to the same
    // pixels wherever it lies, which are then copied at a whole-pixel offset under the same
    // clip. The filter's sample places are taken from the slice's first device pixel rather
    // than from the screen's origin, so a pixel may differ by one level from scaling in place
    // (the sampling transform is rounded to 1/65536 of a pixel either way).
    if (keepsScaled.load(std::memory_order_relaxed) && m.xx == 1 && m.yy == 1 && m.xy == 0 &&
        m.yx == 0) {
        const double dx = dst.x() + m.x0, dy = dst.y() + m.y0;
        const double ix = std::floor(dx), iy = std::floor(dy);
        const double width = std::ceil(dx + dst.width()) - ix;
        const double height = std::ceil(dy + dst.height()) - iy;
        const ScaledKey key{src.x(),     src.y(),      src.width(), src.height(),
                            dst.width(), dst.height(), dx - ix,     dy - iy};
        if (width < 1 << 14 && height < 1 << 14) {
            if (cairo_surface_t* pixels =
                    scaledPixels(surface, key, static_cast<int>(width), static_cast<int>(height))) {
                paintKept(cr, pixels, ix - m.x0, iy - m.y0, alpha);
                cairo_restore(cr);
                return;
            }
        }
    }
    paintScaled(cr, surface, src, dst, alpha);
    cairo_restore(cr);
}

// Draws the nine slices of a stretchable picture, each from its edges in the picture
// (`srcX`, `srcY`) to its edges in user space (`dstX`, `dstY`).
void drawSlices(cairo_t* cr, cairo_surface_t* surface, const double (&srcX)[4],
                const double (&srcY)[4], const double (&dstX)[4], const double (&dstY)[4],
                double alpha) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            ui::Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col],
                         srcY[row + 1] - srcY[row]};
            ui::Rect dst{dstX[col], dstY[row], dstX[col + 1] - dstX[col],
                         dstY[row + 1] - dstY[row]};
            drawSlice(cr, surface, src, dst, alpha);
        }
    }
}

// Stretchable pictures kept whole: the nine slices of one picture at one size, composed once
// into a surface of that size and then painted in one go. Only where every slice edge falls
// on a whole device pixel: each pixel then belongs to one slice alone, and the composed
// surface holds the kept slice's own pixel there (drawn over nothing, a pixel is itself), so
// painting it gives what painting the nine slices gives. A picture keeps its latest
// kWholePerPicture sizes within kWholeBytesPerPicture (a picture stretched over many tiles of
// a page is drawn at as many sizes in every frame).
constexpr size_t kWholePerPicture = 48;
constexpr size_t kWholeBytesPerPicture = size_t(6) << 20;
std::atomic<bool> keepsStretched{true};

struct WholeKey {
    double srcX[4], srcY[4];  // the slices' edges in the picture
    double dstX[4], dstY[4];  // and in the drawn rectangle, from its origin
    bool operator==(const WholeKey&) const = default;
};

const cairo_user_data_key_t kWholeCacheKey{};

// The composed picture for `key` (`width` x `height`), made on first use; a new reference, or
// null when it cannot be made.
cairo_surface_t* wholePixels(cairo_surface_t* surface, const WholeKey& key, int width, int height) {
    // Kept without alpha only when the slices cover it all (a slice squeezed out of a
    // picture whose caps fill it leaves its place to what lies under the picture).
    bool opaque;
    {
        std::lock_guard<std::mutex> lock(scaledMutex);
        if (auto* cache = KeptSurfaces<WholeKey>::of(surface, &kWholeCacheKey, false))
            if (cairo_surface_t* kept = cache->find(key)) return kept;
        opaque = opaqueSurface(surface);
    }
    for (int i = 0; i < 3; ++i) {
        if ((key.dstX[i + 1] > key.dstX[i] && key.srcX[i + 1] <= key.srcX[i]) ||
            (key.dstY[i + 1] > key.dstY[i] && key.srcY[i + 1] <= key.srcY[i]))
            opaque = false;
    }
    cairo_surface_t* pixels = cairo_image_surface_create(
        opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pixels);
        return nullptr;
    }
    // The slices drawn as the screen draws them, at whole pixels (their kept scaled pixels).
    cairo_t* wcr = cairo_create(pixels);
    drawSlices(wcr, surface, key.srcX, key.srcY, key.dstX, key.dstY, 1);
    const bool ok = cairo_status(wcr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(wcr);
    cairo_surface_flush(pixels);
    if (!ok) {
        cairo_surface_destroy(pixels);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(scaledMutex);
    auto* cache = KeptSurfaces<WholeKey>::of(surface, &kWholeCacheKey, true);
    if (!cache) return pixels;
    cache->add(key, pixels, kWholePerPicture, kWholeBytesPerPicture);
    return cairo_surface_reference(pixels);
}

// Draws a stretchable picture from its kept composed surface when its slice edges lie on whole
// device pixels; false, having drawn nothing, otherwise.
bool drawWhole(cairo_t* cr, cairo_surface_t* surface, const double (&srcX)[4],
               const double (&srcY)[4], const double (&dstX)[4], const double (&dstY)[4],
               double alpha) {
    if (!keepsScaled.load(std::memory_order_relaxed) ||
        !keepsStretched.load(std::memory_order_relaxed))
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0) return false;
    auto whole = [](double v) { return v == std::floor(v); };
    for (int i = 0; i < 4; ++i)
        if (!whole(dstX[i] + m.x0) || !whole(dstY[i] + m.y0)) return false;
    const double width = dstX[3] - dstX[0], height = dstY[3] - dstY[0];
    if (width < 1 || height < 1 || width >= 1 << 14 || height >= 1 << 14) return false;
    WholeKey key{};
    for (int i = 0; i < 4; ++i) {
        key.srcX[i] = srcX[i];
        key.srcY[i] = srcY[i];
        key.dstX[i] = dstX[i] - dstX[0];
        key.dstY[i] = dstY[i] - dstY[0];
    }
    cairo_surface_t* pixels =
        wholePixels(surface, key, static_cast<int>(width), static_cast<int>(height));
    if (!pixels) return false;
    cairo_save(cr);
    paintKept(cr, pixels, dstX[0], dstY[0], alpha);
    cairo_restore(cr);
    cairo_new_path(cr);  // as the slices' clips leave it
    return true;
}

// Moves the edges where a stretchable picture's slices meet onto whole device pixels (the
// picture's own outer edges stay). Two slices that share a pixel each cover part of it, and
// the second is blended over the first and the ground together, so the ground would show
// through as a light seam between them. Only for a drawing neither turned nor sheared.
void snapInnerEdges(cairo_t* cr, double (&dstX)[4], double (&dstY)[4]) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return;
    const auto snap = [](double(&edges)[4], double scale, double offset) {
        for (int i = 1; i <= 2; ++i) {
            const double device = std::round(edges[i] * scale + offset);
            edges[i] = std::clamp((device - offset) / scale, edges[0], edges[3]);
        }
        edges[2] = std::max(edges[1], edges[2]);
    };
    snap(dstX, m.xx, m.x0);
    snap(dstY, m.yy, m.y0);
}

}  // namespace

void ImagePainter::draw(cairo_t* cr, const ui::Image& image, const ui::Rect& rect, double alpha) {
    if (rect.isEmpty() || alpha <= 0) return;
    cairo_surface_t* surface = image.surface();
    const double w = image.pixelWidth(), h = image.pixelHeight();
    if (w <= 0 || h <= 0) return;
    if (!image.isStretchable()) {
        if (rect.width() == w && rect.height() == h) {
            cairo_save(cr);
            paintAt(cr, surface, rect.x(), rect.y(), alpha);
            cairo_restore(cr);
            return;
        }
        drawSlice(cr, surface, {0, 0, w, h}, rect, alpha);
        return;
    }
    // Caps (left/right share the left width, top/bottom the top height, as the platform's
    // stretchable pictures: left + 1 + right = width), squeezed when the rect is smaller.
    double l = std::min<double>(image.leftCapWidth(), w);
    double r = image.leftCapWidth() > 0 ? std::max(0.0, w - l - 1) : 0;
    double t = std::min<double>(image.topCapHeight(), h);
    double b = image.topCapHeight() > 0 ? std::max(0.0, h - t - 1) : 0;
    double sx = rect.width() < l + r ? rect.width() / (l + r) : 1;
    double sy = rect.height() < t + b ? rect.height() / (t + b) : 1;
    double dl = l * sx, dr = r * sx, dt = t * sy, db = b * sy;
    const double srcX[4] = {0, l, w - r, w};
    const double srcY[4] = {0, t, h - b, h};
    double dstX[4] = {rect.x(), rect.x() + dl, rect.maxX() - dr, rect.maxX()};
    double dstY[4] = {rect.y(), rect.y() + dt, rect.maxY() - db, rect.maxY()};
    snapInnerEdges(cr, dstX, dstY);
    if (!drawWhole(cr, surface, srcX, srcY, dstX, dstY, alpha))
        drawSlices(cr, surface, srcX, srcY, dstX, dstY, alpha);
}

void ImagePainter::setSource(cairo_t* cr, const ui::Color& color) {
    if (const auto& img = color.patternImage()) {
        cairo_pattern_t* p = cairo_pattern_create_for_surface(img->surface());
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        return;
    }
    cairo_set_source_rgba(cr, color.r(), color.g(), color.b(), color.alpha());
}

bool ImagePainter::isOpaque(const ui::Image& image) {
    cairo_surface_t* surface = image.surface();
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    std::lock_guard<std::mutex> lock(scaledMutex);
    return opaqueSurface(surface);
}

ui::Rect ImagePainter::opaqueInterior(const ui::Image& image) {
    cairo_surface_t* surface = image.surface();
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return {};
    std::lock_guard<std::mutex> lock(scaledMutex);
    return opaqueRect(surface);
}

void ImagePainter::setKeepsScaled(bool on) {
    keepsScaled = on;
}

void ImagePainter::setKeepsStretched(bool on) {
    keepsStretched = on;
}

unsigned long ImagePainter::scaledCount() {
    return scaledMade.load();
}

}  // namespace render
