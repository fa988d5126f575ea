#include "platform/ui/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/ui/MainThread.h"

namespace ui {

namespace {

// One reference to a cairo surface, released on scope exit unless released to a caller.
struct SurfaceRef {
    cairo_surface_t* s = nullptr;
    explicit SurfaceRef(cairo_surface_t* surface) : s(surface) {}
    ~SurfaceRef() {
        if (s) cairo_surface_destroy(s);
    }
    SurfaceRef(const SurfaceRef&) = delete;
    SurfaceRef& operator=(const SurfaceRef&) = delete;
    cairo_surface_t* release() {
        auto* r = s;
        s = nullptr;
        return r;
    }
    bool ok() const { return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
};

struct ContextRef {
    cairo_t* cr;
    explicit ContextRef(cairo_surface_t* s) : cr(cairo_create(s)) {}
    ~ContextRef() { cairo_destroy(cr); }
    ContextRef(const ContextRef&) = delete;
    ContextRef& operator=(const ContextRef&) = delete;
};

// The test hook of `Image::setDecodeStepHookForTesting`, for decodings on this thread.
thread_local std::function<void(std::uint64_t)> tDecodeStepHook;

// One step of a decoding of a picture from outside (a row read, or a row of blocks of a scan),
// with the work counted so far; where a cancel is looked at.
void noteDecodeStep(std::uint64_t work) {
    if (tDecodeStepHook) tDecodeStepHook(work);
}

cairo_surface_t* newSurface(int w, int h) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 0), std::max(h, 0));
}

// --- PNG through cairo's stream API.
struct ReadCursor {
    const std::uint8_t* data;
    size_t size;
    size_t pos = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    if (c->pos + length > c->size) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, c->data + c->pos, length);
    c->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
    v->insert(v->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

bool withinPixelBudget(std::int64_t width, std::int64_t height, std::int64_t budget) {
    return width > 0 && height > 0 && width <= budget / height;
}

// The size a picture of `width` x `height` is kept at to cover `shownAt` (aspect kept, never
// enlarged), no side past Image::kMaxSideOverView times the view's.
std::pair<int, int> coveringSize(int width, int height, Size shownAt) {
    double scale = std::max(shownAt.width / width, shownAt.height / height);
    scale = std::min({scale, Image::kMaxSideOverView * shownAt.width / width,
                      Image::kMaxSideOverView * shownAt.height / height});
    if (!(scale < 1)) return {width, height};
    return {std::max(1, int(std::lround(width * scale))),
            std::max(1, int(std::lround(height * scale)))};
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

cairo_surface_t* decodePng(const std::uint8_t* data, size_t size, std::int64_t budget) {
    // The size comes from the header chunk, which a PNG must have first: signature (8 bytes),
    // chunk length and type "IHDR", then width and height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0 ||
        !withinPixelBudget(bigEndian32(data + 16), bigEndian32(data + 20), budget)) {
        return nullptr;
    }
    ReadCursor cur{data, size};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &cur);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

// --- Downloaded PNG through libpng, row by row. Only the rows the header announces are read;
// the stream is never read to its end, so compressed data past them (a 16 x 16 picture whose
// data inflates to a gigabyte) is never inflated. Compressed text and colour-profile chunks are
// skipped unread for the same reason.
struct PngSource {
    const std::uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool reading = false;   // the rows are being read
    bool interlaced = false;
    png_uint_32 height = 0;
    bool complete = false;  // every announced row was read
};

// Whether libpng has read every row the header announced (it then goes on to read the rest of
// the compressed stream, which is what is not done here).
bool rowsRead(png_structp png, const PngSource& src) {
    if (!src.reading) return false;
    return src.interlaced ? png_get_current_pass_number(png) >= 7
                          : png_get_current_row_number(png) >= src.height;
}

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (rowsRead(png, *src)) {
        src->complete = true;
        png_error(png, "past the announced rows");
    }
    if (length > src->size - src->pos) png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp) {}

// cairo's premultiplication of one colour channel.
inline std::uint8_t premultiply(unsigned alpha, unsigned color) {
    const unsigned t = alpha * color + 0x80;
    return std::uint8_t((t + (t >> 8)) >> 8);
}

// Premultiplies the decoded rows as cairo keeps them.
cairo_surface_t* finishPng(cairo_surface_t* surface) {
    unsigned char* px = cairo_image_surface_get_data(surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(surface));
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(px + size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = row[x];
            const unsigned a = v >> 24;
            if (a == 0xFF) continue;
            row[x] = (std::uint32_t(a) << 24) |
                     (std::uint32_t(premultiply(a, (v >> 16) & 0xFF)) << 16) |
                     (std::uint32_t(premultiply(a, (v >> 8) & 0xFF)) << 8) |
                     premultiply(a, v & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_surface_t* decodeDownloadedPng(const std::uint8_t* data, size_t size, std::int64_t budget,
                                     const std::atomic<bool>* cancelled) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0 ||
        !withinPixelBudget(bigEndian32(data + 16), bigEndian32(data + 20), budget)) {
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    cairo_surface_t* volatile surface = nullptr;
    // Held outside this frame: it changes after setjmp and is read after a long jump.
    const auto source = std::make_unique<PngSource>(PngSource{data, size});
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        // Stopped once every announced row was read: the picture is whole.
        if (surface != nullptr && source->complete) return finishPng(surface);
        if (surface != nullptr) cairo_surface_destroy(surface);
        return nullptr;
    }
    png_set_read_fn(png, source.get(), pngRead);
    static const png_byte kSkipped[] = "iCCP\0zTXt\0iTXt\0tEXt\0sPLT\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 5);
    png_set_chunk_malloc_max(png, 1 << 20);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!withinPixelBudget(width, height, budget)) png_error(png, "too large");
    const int type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // cairo's ARGB32 is a native 32-bit 0xAARRGGBB.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
#else
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
#endif
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(width) * 4) png_error(png, "unexpected layout");
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) png_error(png, "no memory");
    cairo_surface_flush(surface);
    unsigned char* px = cairo_image_surface_get_data(surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(surface));
    source->interlaced = passes > 1;
    source->height = height;
    source->reading = true;
    std::uint64_t rows = 0;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            noteDecodeStep(++rows);
            if (cancelled != nullptr && cancelled->load()) png_error(png, "cancelled");
            png_read_row(png, px + y * stride, nullptr);
        }
    // No png_read_end: what follows the announced rows is left unread.
    png_destroy_read_struct(&png, &info, nullptr);
    return finishPng(surface);
}

// A reduced copy of an image surface (ARGB32 or RGB24, kept so): each pixel the average of
// the source pixels under it. Done here rather than through cairo's scaling, whose fixed-point
// coordinates fail on sources near cairo's largest side (a 32767 x 96 picture comes out empty).
cairo_surface_t* boxReduced(cairo_surface_t* source, int w, int h) {
    cairo_surface_flush(source);
    const int sw = cairo_image_surface_get_width(source);
    const int sh = cairo_image_surface_get_height(source);
    const size_t sstride = size_t(cairo_image_surface_get_stride(source));
    const unsigned char* spx = cairo_image_surface_get_data(source);
    cairo_surface_t* out = cairo_image_surface_create(cairo_image_surface_get_format(source), w, h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) return out;
    cairo_surface_flush(out);
    unsigned char* opx = cairo_image_surface_get_data(out);
    const size_t ostride = size_t(cairo_image_surface_get_stride(out));
    std::vector<std::uint64_t> sums(size_t(w) * 4);
    std::vector<std::uint32_t> columnOf(static_cast<size_t>(sw));
    for (int x = 0; x < sw; ++x) columnOf[size_t(x)] = std::uint32_t(std::int64_t(x) * w / sw);
    std::vector<std::uint32_t> counts(static_cast<size_t>(w));
    for (int x = 0; x < sw; ++x) ++counts[columnOf[size_t(x)]];
    int sy = 0;
    for (int y = 0; y < h; ++y) {
        const int end = int(std::int64_t(y + 1) * sh / h);
        std::fill(sums.begin(), sums.end(), 0);
        const int rows = std::max(1, end - sy);
        for (; sy < end; ++sy) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(spx + size_t(sy) * sstride);
            for (int x = 0; x < sw; ++x) {
                const std::uint32_t v = row[x];
                std::uint64_t* sum = &sums[size_t(columnOf[size_t(x)]) * 4];
                sum[0] += v >> 24;
                sum[1] += (v >> 16) & 0xFF;
                sum[2] += (v >> 8) & 0xFF;
                sum[3] += v & 0xFF;
            }
        }
        auto* orow = reinterpret_cast<std::uint32_t*>(opx + size_t(y) * ostride);
        for (int x = 0; x < w; ++x) {
            const std::uint64_t n = std::uint64_t(counts[size_t(x)]) * std::uint64_t(rows);
            const std::uint64_t* sum = &sums[size_t(x) * 4];
            auto avg = [&](int i) { return n ? std::uint32_t((sum[i] + n / 2) / n) : 0u; };
            orow[x] = (avg(0) << 24) | (avg(1) << 16) | (avg(2) << 8) | avg(3);
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

// --- JPEG through libjpeg; its errors long-jump back here instead of ending the process.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings stay silent: real pictures often carry harmless ones (a few bytes missing at the
// end, padding before a marker) and are shown all the same.
void jpegSilence(j_common_ptr, int) {}

// Called by libjpeg as it reads: before each piece of input it takes in (a marker, or one row
// of blocks of a scan) and before each row it writes out. Counts the decoding work of each row
// of blocks before it is read (its blocks times their scan's pass over a block and the
// coefficients it codes in each), and stops the decoding, as an error, once the work would pass
// the picture's budget, past the scan bound, or once the caller has cancelled it.
struct JpegProgress {
    jpeg_progress_mgr mgr;
    const std::atomic<bool>* cancelled = nullptr;
    std::uint64_t work = 0;
    std::uint64_t workBudget = UINT64_MAX;  // set once the frame header has been read
    int scan = -1;                          // the scan and row last counted
    JDIMENSION row = 0;
};

// The work of one row of blocks of the scan being read: its blocks (every component's in an
// interleaved scan) times the pass over a block and the coefficients each carries in the scan,
// and each restart the scan makes within the row (its own work and the scan's coefficients
// once more: a restart ends any end-of-band run, so that the interval's first unit is decoded
// coefficient by coefficient; a first AC scan's coefficients weigh
// Image::kJpegFirstAcRestartCoefficientWork each). A scan's restarts are counted over its
// units (a block of a scan of one component, an interleaved scan's unit of every component's
// blocks) in the order they are coded, an interval at a time as the scan's restart interval
// (its DRI marker, which may change from scan to scan) says; the first interval of a scan
// starts without one.
std::uint64_t jpegRowWork(j_decompress_ptr cinfo) {
    std::uint64_t blocks = 0;
    std::uint64_t unitsPerRow = 0, rowsOfUnits = 1;
    if (cinfo->comps_in_scan == 1) {
        const jpeg_component_info* comp = cinfo->cur_comp_info[0];
        blocks = std::uint64_t(comp->width_in_blocks) * std::uint64_t(comp->v_samp_factor);
        unitsPerRow = comp->width_in_blocks;
        rowsOfUnits = std::uint64_t(std::max(comp->v_samp_factor, 1));
    } else {
        blocks = std::uint64_t(cinfo->MCUs_per_row) * std::uint64_t(cinfo->blocks_in_MCU);
        unitsPerRow = cinfo->MCUs_per_row;
    }
    const int coefficients = std::clamp(cinfo->Se - cinfo->Ss + 1, 1, DCTSIZE2);
    std::uint64_t work = blocks * std::uint64_t(Image::kJpegScanPassWork + coefficients);
    if (const std::uint64_t interval = cinfo->restart_interval; interval > 0) {
        const std::uint64_t firstRow = std::uint64_t(cinfo->input_iMCU_row) * rowsOfUnits;
        const std::uint64_t endRow =
            std::min(firstRow + rowsOfUnits, std::uint64_t(cinfo->MCU_rows_in_scan));
        if (endRow > firstRow) {
            // Intervals starting at a unit of [first, end), the scan's first unit excepted.
            const std::uint64_t first = firstRow * unitsPerRow, end = endRow * unitsPerRow;
            const std::uint64_t restarts =
                end == 0 ? 0 : (end - 1) / interval - (first == 0 ? 0 : (first - 1) / interval);
            const bool firstAc = cinfo->Ss > 0 && cinfo->Ah == 0;
            const int restartCoefficients =
                coefficients * (firstAc ? Image::kJpegFirstAcRestartCoefficientWork : 1);
            work += restarts * std::uint64_t(Image::kJpegRestartWork + restartCoefficients);
        }
    }
    return work;
}

void jpegProgress(j_common_ptr common) {
    auto* progress = reinterpret_cast<JpegProgress*>(common->progress);
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    // Each row of each scan is counted once, when the reader is about to take it in (the same
    // row is seen again while its output rows are written, and past the last row of a scan
    // while the next scan's markers are read).
    if (cinfo->input_scan_number != progress->scan || cinfo->input_iMCU_row != progress->row) {
        progress->scan = cinfo->input_scan_number;
        progress->row = cinfo->input_iMCU_row;
        if (cinfo->input_iMCU_row < cinfo->total_iMCU_rows) progress->work += jpegRowWork(cinfo);
    }
    noteDecodeStep(progress->work);
    const bool cancelled = progress->cancelled != nullptr && progress->cancelled->load();
    if (cancelled || cinfo->input_scan_number > Image::kMaxJpegScans ||
        progress->work > progress->workBudget)
        (*common->err->error_exit)(common);
}

// One row of CMYK samples as cairo RGB24 pixels: each colour is what is left of the paper's
// white under its ink and the black ink. `inverted`: the samples are stored as 255 minus the
// ink (0 full ink).
void inksToRgb(const JSAMPLE* cmyk, std::uint32_t* rgb, int width, bool inverted) {
    const auto lit = [](unsigned a, unsigned b) { return (a * b + 127) / 255; };
    for (int x = 0; x < width; ++x, cmyk += 4) {
        const unsigned flip = inverted ? 0 : 255;  // the ink's complement: the light it lets by
        const unsigned k = cmyk[3] ^ flip;
        const unsigned r = lit(cmyk[0] ^ flip, k), g = lit(cmyk[1] ^ flip, k),
                       b = lit(cmyk[2] ^ flip, k);
        rgb[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// Decodes straight into a cairo RGB24 surface: libjpeg writes each row in the surface's own
// byte order (the unused byte set to 0xFF), with no intermediate RGB copy of the picture; a
// picture in printing inks (CMYK or YCCK) goes through one row of inks at a time.
// With a `cover` size, libjpeg scales down by itself (1/2, 1/4 or 1/8) while the result still
// covers it, so that a large picture shown small never takes its full pixel memory.
// Every scan of a progressive picture is decoded over the whole picture, so their number is
// bounded (Image::kMaxJpegScans) and so is their work (Image::kMaxJpegWorkPerBlock for each
// block of a grey picture, Image::kMaxColourJpegWorkPerBlock of a colour one); a set
// `cancelled` stops the decoding at its next row or scan. With `fromOutside`, arithmetic-coded
// pictures are refused from their header.
cairo_surface_t* decodeJpeg(const std::uint8_t* data, size_t size, std::int64_t maxPixels,
                            std::optional<Size> cover = std::nullopt,
                            const std::atomic<bool>* cancelled = nullptr,
                            bool fromOutside = false) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    JpegProgress progress;
    cairo_surface_t* volatile surface = nullptr;
    JSAMPLE* volatile inkRow = nullptr;  // a row of a CMYK or YCCK picture, as CMYK
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    progress.mgr.progress_monitor = jpegProgress;
    progress.cancelled = cancelled;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface != nullptr) cairo_surface_destroy(surface);
        std::free(inkRow);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress.mgr;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!withinPixelBudget(cinfo.image_width, cinfo.image_height, maxPixels) ||
        (fromOutside && cinfo.arith_code)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // The header read, the blocks of every component are known.
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += std::uint64_t(cinfo.comp_info[c].width_in_blocks) *
                  std::uint64_t(cinfo.comp_info[c].height_in_blocks);
    progress.workBudget =
        blocks * std::uint64_t(cinfo.num_components == 1 ? Image::kMaxJpegWorkPerBlock
                                                         : Image::kMaxColourJpegWorkPerBlock);
    if (cover) {
        const auto [w, h] = coveringSize(int(cinfo.image_width), int(cinfo.image_height), *cover);
        unsigned denom = 1;
        while (denom < 8 && (cinfo.image_width / (denom * 2)) >= JDIMENSION(w) &&
               (cinfo.image_height / (denom * 2)) >= JDIMENSION(h))
            denom *= 2;
        cinfo.scale_num = 1;
        cinfo.scale_denom = denom;
    }
    // A cairo RGB24 pixel is a native 32-bit 0xXXRRGGBB. Printing inks (CMYK, or YCCK, which
    // libjpeg turns into CMYK) come out as CMYK and are turned into RGB a row at a time.
    const bool inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Pictures with an Adobe marker store their inks inverted (0 full ink, 255 none), as the
    // programs that write CMYK pictures do; others store them as they are.
    const bool invertedInks = cinfo.saw_Adobe_marker;
    if (inks) {
        cinfo.out_color_space = JCS_CMYK;
    } else {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        cinfo.out_color_space = JCS_EXT_BGRX;
#else
        cinfo.out_color_space = JCS_EXT_XRGB;
#endif
    }
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    if (w <= 0 || h <= 0) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    if (inks) {
        inkRow = static_cast<JSAMPLE*>(std::malloc(size_t(w) * 4));
        if (inkRow == nullptr) {
            jpeg_destroy_decompress(&cinfo);
            return nullptr;
        }
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        jpeg_destroy_decompress(&cinfo);
        cairo_surface_destroy(surface);
        std::free(inkRow);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* px = cairo_image_surface_get_data(surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(surface));
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* out = px + size_t(cinfo.output_scanline) * stride;
        JSAMPROW row = inks ? inkRow : out;
        if (jpeg_read_scanlines(&cinfo, &row, 1) == 1 && inks)
            inksToRgb(inkRow, reinterpret_cast<std::uint32_t*>(out), w, invertedInks);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(inkRow);
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool encodeJpegRgb(const std::vector<std::uint8_t>& rgb, int w, int h, int quality,
                   std::vector<std::uint8_t>& out) {
    jpeg_compress_struct cinfo;
    JpegError err;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(mem);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<std::uint8_t*>(rgb.data()) + size_t(cinfo.next_scanline) * size_t(w) * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    out.assign(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return true;
}

std::string& resourceDirSlot() {
    static std::string dir;
    return dir;
}

std::map<std::string, ImagePtr>& namedImages() {
    static std::map<std::string, ImagePtr> c;
    return c;
}

}  // namespace

Image::Image(cairo_surface_t* surface, bool placeholder)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      placeholder_(placeholder) {}

Image::~Image() {
    cairo_surface_destroy(surface_);
}

ImagePtr Image::adopt(cairo_surface_t* surface, bool placeholder) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return ImagePtr(new Image(surface, placeholder));
}

ImagePtr Image::fromSurface(cairo_surface_t* surface) {
    if (!surface) return nullptr;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 &&
         cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return adopt(surface);
}

ImagePtr Image::fromBytes(const std::uint8_t* data, size_t size) {
    if (!data || size < 4) return nullptr;
    static const std::uint8_t pngSig[] = {0x89, 'P', 'N', 'G'};
    if (std::memcmp(data, pngSig, 4) == 0) return adopt(decodePng(data, size, kMaxDecodedPixels));
    if (data[0] == 0xFF && data[1] == 0xD8) return adopt(decodeJpeg(data, size, kMaxDecodedPixels));
    return nullptr;
}

namespace {
std::atomic<std::uint64_t> gDownloadedDecodes{0};
std::atomic<std::uint64_t> gDownloadedOnMain{0};
}  // namespace

void Image::setDecodeStepHookForTesting(std::function<void(std::uint64_t work)> hook) {
    tDecodeStepHook = std::move(hook);
}

std::uint64_t Image::downloadedDecodes() {
    return gDownloadedDecodes.load();
}

std::uint64_t Image::downloadedDecodesOnMainThread() {
    return gDownloadedOnMain.load();
}

Size Image::keptSize(Size pixels, Size shownAt) {
    if (shownAt.width <= 0 || shownAt.height <= 0) shownAt = {1024, 1024};
    if (pixels.width < 1 || pixels.height < 1) return pixels;
    const auto [w, h] = coveringSize(int(pixels.width), int(pixels.height), shownAt);
    return {double(w), double(h)};
}

ImagePtr Image::downloaded(const std::uint8_t* data, size_t size, Size shownAt,
                           const std::atomic<bool>* cancelled) {
    ++gDownloadedDecodes;
    if (core::RunLoop::isMainThread()) ++gDownloadedOnMain;
    if (!data || size < 4) return nullptr;
    if (shownAt.width <= 0 || shownAt.height <= 0) shownAt = {1024, 1024};
    static const std::uint8_t pngSig[] = {0x89, 'P', 'N', 'G'};
    ImagePtr whole;
    if (std::memcmp(data, pngSig, 4) == 0) {
        whole = adopt(decodeDownloadedPng(data, size, kMaxDownloadedPixels, cancelled));
    } else if (data[0] == 0xFF && data[1] == 0xD8) {
        whole = adopt(decodeJpeg(data, size, kMaxDownloadedPixels, shownAt, cancelled, true));
    }
    if (!whole || (cancelled != nullptr && cancelled->load())) return nullptr;
    const auto [w, h] = coveringSize(whole->width_, whole->height_, shownAt);
    if (w == whole->width_ && h == whole->height_) return whole;
    return adopt(boxReduced(whole->surface_, w, h));
}

ImagePtr Image::fromBytes(const std::vector<std::uint8_t>& bytes) {
    return fromBytes(bytes.data(), bytes.size());
}

ImagePtr Image::fromFile(const std::string& path) {
    const auto bytes = core::readFileBytes(path);
    if (!bytes) return nullptr;
    return fromBytes(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
}

ImagePtr Image::placeholder(Size size) {
    int w = std::max(1, int(std::lround(size.width)));
    int h = std::max(1, int(std::lround(size.height)));
    cairo_surface_t* s = newSurface(w, h);
    {
        ContextRef c(s);
        cairo_set_source_rgba(c.cr, 0.8, 0.8, 0.8, 1);
        cairo_paint(c.cr);
        cairo_set_source_rgba(c.cr, 0.6, 0.6, 0.6, 1);
        cairo_set_line_width(c.cr, 1);
        cairo_rectangle(c.cr, 0.5, 0.5, w - 1, h - 1);
        cairo_move_to(c.cr, 0, 0);
        cairo_line_to(c.cr, w, h);
        cairo_move_to(c.cr, w, 0);
        cairo_line_to(c.cr, 0, h);
        cairo_stroke(c.cr);
    }
    return adopt(s, true);
}

ImagePtr Image::filled(Size size, const Color& color) {
    cairo_surface_t* s = newSurface(int(std::lround(size.width)), int(std::lround(size.height)));
    {
        ContextRef c(s);
        cairo_set_source_rgba(c.cr, color.r(), color.g(), color.b(), color.a());
        cairo_paint(c.cr);
    }
    return adopt(s);
}

void Image::setResourceDirectory(const std::string& dir) {
    assertMainThread();
    resourceDirSlot() = dir;
    namedImages().clear();
}

std::string Image::resourceDirectory() {
    if (!resourceDirSlot().empty()) return resourceDirSlot();
    return core::AppPaths::resources().string();
}

void Image::clearCache() {
    assertMainThread();
    namedImages().clear();
}

ImagePtr Image::named(const std::string& name) {
    assertMainThread();
    if (!core::isPlainName(name)) return nullptr;
    auto& c = namedImages();
    if (auto it = c.find(name); it != c.end()) return it->second;
    std::filesystem::path dir = resourceDirectory();
    std::vector<std::string> candidates{name};
    if (std::filesystem::path(name).extension().empty()) {
        candidates.push_back(name + ".png");
        candidates.push_back(name + ".jpg");
    }
    for (const auto& cand : candidates) {
        if (auto img = fromFile((dir / cand).string())) {
            const_cast<Image&>(*img).name_ = name;
            c[name] = img;
            return img;
        }
    }
    return nullptr;
}

ImagePtr Image::namedOrPlaceholder(const std::string& name, Size placeholderSize) {
    if (auto img = named(name)) return img;
    auto p = placeholder(placeholderSize);
    const_cast<Image&>(*p).name_ = name;
    return p;
}

ImagePtr Image::stretchableImage(int leftCapWidth, int topCapHeight) const {
    auto img = adopt(cairo_surface_reference(surface_), placeholder_);
    auto& m = const_cast<Image&>(*img);
    m.leftCap_ = std::clamp(leftCapWidth, 0, std::max(0, width_ - 1));
    m.topCap_ = std::clamp(topCapHeight, 0, std::max(0, height_ - 1));
    m.name_ = name_;
    return img;
}

ImagePtr Image::scaledTo(Size size) const {
    int w = std::max(1, int(std::lround(size.width)));
    int h = std::max(1, int(std::lround(size.height)));
    cairo_surface_t* s = newSurface(w, h);
    {
        ContextRef c(s);
        if (width_ > 0 && height_ > 0) {
            cairo_scale(c.cr, double(w) / width_, double(h) / height_);
            cairo_set_source_surface(c.cr, surface_, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(c.cr), CAIRO_FILTER_GOOD);
            cairo_pattern_set_extend(cairo_get_source(c.cr), CAIRO_EXTEND_PAD);
            cairo_paint(c.cr);
        }
    }
    return adopt(s, placeholder_);
}

ImagePtr Image::cropped(const Rect& rect) const {
    Rect r = rect.integral().intersection(Rect(0, 0, width_, height_));
    if (r.isEmpty()) return nullptr;
    cairo_surface_t* s = newSurface(int(r.width()), int(r.height()));
    {
        ContextRef c(s);
        cairo_set_source_surface(c.cr, surface_, -r.x(), -r.y());
        cairo_paint(c.cr);
    }
    return adopt(s, placeholder_);
}

ImagePtr Image::rotated(int degreesClockwise) const {
    int d = ((degreesClockwise % 360) + 360) % 360;
    if (d % 90 != 0) return rotatedBy(degreesClockwise * std::numbers::pi / 180.0);
    bool swap = d == 90 || d == 270;
    int w = swap ? height_ : width_, h = swap ? width_ : height_;
    cairo_surface_t* s = newSurface(w, h);
    {
        ContextRef c(s);
        cairo_translate(c.cr, w / 2.0, h / 2.0);
        cairo_rotate(c.cr, d * std::numbers::pi / 180.0);
        cairo_translate(c.cr, -width_ / 2.0, -height_ / 2.0);
        cairo_set_source_surface(c.cr, surface_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(c.cr), CAIRO_FILTER_NEAREST);
        cairo_paint(c.cr);
    }
    return adopt(s, placeholder_);
}

ImagePtr Image::rotatedBy(double radians) const {
    double cw = std::abs(std::cos(radians)), sw = std::abs(std::sin(radians));
    int w = int(std::ceil(width_ * cw + height_ * sw - 1e-9));
    int h = int(std::ceil(width_ * sw + height_ * cw - 1e-9));
    cairo_surface_t* s = newSurface(w, h);
    {
        ContextRef c(s);
        cairo_translate(c.cr, w / 2.0, h / 2.0);
        cairo_rotate(c.cr, radians);
        cairo_translate(c.cr, -width_ / 2.0, -height_ / 2.0);
        cairo_set_source_surface(c.cr, surface_, 0, 0);
        cairo_paint(c.cr);
    }
    return adopt(s, placeholder_);
}

namespace {
Image::TextDrawer& textDrawer() {
    static Image::TextDrawer drawer;
    return drawer;
}
}  // namespace

void Image::setTextDrawer(TextDrawer drawer) {
    textDrawer() = std::move(drawer);
}

ImagePtr Image::withText(const std::string& text, Point origin, const Font& font,
                         const Color& color) const {
    cairo_surface_t* s = newSurface(width_, height_);
    {
        ContextRef c(s);
        cairo_set_source_surface(c.cr, surface_, 0, 0);
        cairo_paint(c.cr);
        cairo_select_font_face(c.cr, font.familyName().c_str(),
                               font.isItalic() ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               font.isBold() ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(c.cr, font.pointSize());
        cairo_font_extents_t fe;
        cairo_font_extents(c.cr, &fe);
        cairo_set_source_rgba(c.cr, color.r(), color.g(), color.b(), color.a());
        double y = origin.y + fe.ascent;
        size_t start = 0;
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            std::string line =
                text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (const auto& drawer = textDrawer()) {
                cairo_save(c.cr);
                drawer(c.cr, line, {origin.x, y - fe.ascent}, font, color);
                cairo_restore(c.cr);
            } else {
                cairo_move_to(c.cr, origin.x, y);
                cairo_show_text(c.cr, line.c_str());
            }
            if (nl == std::string::npos) break;
            start = nl + 1;
            y += fe.height;
        }
    }
    return adopt(s, placeholder_);
}

ImagePtr Image::withImage(const Image& other, const Rect& rect) const {
    cairo_surface_t* s = newSurface(width_, height_);
    {
        ContextRef c(s);
        cairo_set_source_surface(c.cr, surface_, 0, 0);
        cairo_paint(c.cr);
        if (other.width_ > 0 && other.height_ > 0 && !rect.isEmpty()) {
            cairo_translate(c.cr, rect.x(), rect.y());
            cairo_scale(c.cr, rect.width() / other.width_, rect.height() / other.height_);
            cairo_set_source_surface(c.cr, other.surface_, 0, 0);
            cairo_paint(c.cr);
        }
    }
    return adopt(s, placeholder_);
}

Color Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    cairo_surface_flush(surface_);
    const unsigned char* px = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t v = reinterpret_cast<const std::uint32_t*>(px + size_t(y) * size_t(stride))[x];
    bool rgb24 = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
    double a = rgb24 ? 1.0 : ((v >> 24) & 0xFF) / 255.0;
    if (a <= 0) return Color::clear();
    auto ch = [&](int shift) { return std::min(1.0, ((v >> shift) & 0xFF) / 255.0 / a); };
    return Color(ch(16), ch(8), ch(0), a);
}

std::optional<std::vector<std::uint8_t>> Image::encodePng() const {
    std::vector<std::uint8_t> out;
    if (cairo_surface_write_to_png_stream(surface_, writeBytes, &out) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return out;
}

std::optional<std::vector<std::uint8_t>> Image::encodeJpeg(double quality) const {
    if (width_ <= 0 || height_ <= 0) return std::nullopt;
    std::vector<std::uint8_t> rgb(size_t(width_) * size_t(height_) * 3);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Transparent parts come out white, as a picture without alpha shows them.
            Color c = pixelAt(x, y);
            double a = c.a();
            auto mix = [&](double v) { return std::uint8_t(std::lround((v * a + (1 - a)) * 255)); };
            size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 3;
            rgb[i] = mix(c.r());
            rgb[i + 1] = mix(c.g());
            rgb[i + 2] = mix(c.b());
        }
    std::vector<std::uint8_t> out;
    int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
    if (!encodeJpegRgb(rgb, width_, height_, q, out)) return std::nullopt;
    return out;
}

}  // namespace ui
