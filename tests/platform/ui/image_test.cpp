#include "platform/ui/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "tests/support/HostileJpeg.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TestFiles.h"

// fontconfig (under cairo's text drawing) keeps process-wide caches that LeakSanitizer
// reports at exit; they are the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace ui::test {
namespace {

// Each case's decodings report to no hook unless it sets one.
class ImageTest : public UiFixture {
  protected:
    void TearDown() override {
        Image::setDecodeStepHookForTesting({});
        UiFixture::TearDown();
    }
};

// A 40 x 20 picture: red on the left half, blue on the right.
ImagePtr halves() {
    auto red = Image::filled({40, 20}, Color::red());
    return red->withImage(*Image::filled({20, 20}, Color::blue()), Rect(20, 0, 20, 20));
}

// `jpeg` with its frame header announcing `w` x `h` (the data stays as it was).
std::vector<std::uint8_t> jpegAnnouncing(std::vector<std::uint8_t> jpeg, std::uint16_t w,
                                         std::uint16_t h) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = std::uint8_t(h >> 8);
            jpeg[i + 6] = std::uint8_t(h & 0xFF);
            jpeg[i + 7] = std::uint8_t(w >> 8);
            jpeg[i + 8] = std::uint8_t(w & 0xFF);
            break;
        }
    }
    return jpeg;
}

bool near(const Color& a, const Color& b, double tolerance = 0.02) {
    return std::abs(a.r() - b.r()) <= tolerance && std::abs(a.g() - b.g()) <= tolerance &&
           std::abs(a.b() - b.b()) <= tolerance && std::abs(a.a() - b.a()) <= tolerance;
}

TEST_F(ImageTest, CropRotateAndScaleGiveTheExpectedSizesAndPixels) {
    auto img = halves();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->size(), (Size{40, 20}));

    auto crop = img->cropped(Rect(30, 5, 20, 20));  // clipped to the picture
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->size(), (Size{10, 15}));
    EXPECT_TRUE(near(crop->pixelAt(0, 0), Color::blue()));
    EXPECT_EQ(img->cropped(Rect(50, 0, 10, 10)), nullptr);

    struct Case {
        int degrees;
        Size size;
        Point redPixel;  // a pixel of the red half after turning
    };
    const Case cases[] = {
        {90, {20, 40}, {10, 5}},    // red half now on top
        {180, {40, 20}, {35, 10}},  // red half on the right
        {270, {20, 40}, {10, 35}},  // red half at the bottom
        {-90, {20, 40}, {10, 35}}, {360, {40, 20}, {5, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        auto r = img->rotated(c.degrees);
        EXPECT_EQ(r->size(), c.size);
        EXPECT_TRUE(near(r->pixelAt(int(c.redPixel.x), int(c.redPixel.y)), Color::red()));
    }
    auto tilted = img->rotatedBy(M_PI / 4);
    EXPECT_EQ(tilted->size(), (Size{43, 43}));  // ceil((40 + 20) / sqrt 2)
    EXPECT_EQ(tilted->pixelAt(0, 0).a(), 0);    // corners stay transparent

    auto scaled = img->scaledTo({80, 10});
    EXPECT_EQ(scaled->size(), (Size{80, 10}));
    EXPECT_TRUE(near(scaled->pixelAt(10, 5), Color::red()));
    EXPECT_TRUE(near(scaled->pixelAt(70, 5), Color::blue()));
}

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndJpegStaysClose) {
    auto img = halves();
    auto png = img->encodePng();
    ASSERT_TRUE(png.has_value());
    auto back = Image::fromBytes(*png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->size(), img->size());
    for (auto [x, y] : {std::pair{0, 0}, {19, 19}, {20, 0}, {39, 19}})
        EXPECT_EQ(back->pixelAt(x, y), img->pixelAt(x, y));

    auto jpeg = img->encodeJpeg(0.9);
    ASSERT_TRUE(jpeg.has_value());
    auto fromJpeg = Image::fromBytes(*jpeg);
    ASSERT_NE(fromJpeg, nullptr);
    EXPECT_EQ(fromJpeg->size(), img->size());
    EXPECT_TRUE(near(fromJpeg->pixelAt(5, 10), Color::red(), 0.1));
    EXPECT_TRUE(near(fromJpeg->pixelAt(35, 10), Color::blue(), 0.1));

    // Truncated or foreign bytes are refused, not crashed on.
    std::vector<std::uint8_t> cut(jpeg->begin(), jpeg->begin() + long(jpeg->size() / 3));
    EXPECT_EQ(Image::fromBytes(cut), nullptr);
    std::vector<std::uint8_t> cutPng(png->begin(), png->begin() + 30);
    EXPECT_EQ(Image::fromBytes(cutPng), nullptr);
    EXPECT_EQ(Image::fromBytes(std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9'}), nullptr);
}

// Pictures whose header announces more pixels than the budget: refused from the header, so
// no pixel memory is asked for (an allocation of tens of gigabytes would end the test).
TEST_F(ImageTest, PicturesLargerThanThePixelBudgetAreRefusedFromTheirHeader) {
    auto img = halves();
    const auto png = img->encodePng();
    const auto jpeg = img->encodeJpeg(0.9);
    ASSERT_TRUE(png && jpeg);
    auto setBigEndian = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v,
                           int width) {
        for (int i = width - 1; i >= 0; --i, v >>= 8) bytes[at + std::size_t(i)] = v & 0xFF;
    };
    // PNG: width and height of the IHDR chunk; JPEG: height and width of the frame header.
    auto pngSized = [&](std::uint32_t w, std::uint32_t h) {
        auto bytes = *png;
        setBigEndian(bytes, 16, w, 4);
        setBigEndian(bytes, 20, h, 4);
        // A valid chunk checksum, so that only the size is wrong.
        setBigEndian(bytes, 29, std::uint32_t(crc32(0, bytes.data() + 12, 17)), 4);
        return bytes;
    };
    auto jpegSized = [&](std::uint16_t w, std::uint16_t h) { return jpegAnnouncing(*jpeg, w, h); };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    for (const Case& c : {Case{"PNG 100000 x 100000", pngSized(100000, 100000)},
                          Case{"PNG 4097 x 4096", pngSized(4097, 4096)},
                          Case{"PNG 2^31 x 1", pngSized(0x80000000u, 1)},
                          Case{"JPEG 65535 x 65535", jpegSized(65535, 65535)},
                          Case{"JPEG 4097 x 4096", jpegSized(4097, 4096)}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Image::fromBytes(c.bytes), nullptr);
    }
}

// A downloaded picture: refused from its header past the download bound (whatever its file
// size), and kept no larger than what covers the size it is shown at.
TEST_F(ImageTest, DownloadedPicturesAreBoundedAndKeptAtTheSizeTheyAreShown) {
    auto solidPng = [](int w, int h) {
        return *Image::filled({double(w), double(h)}, Color::green())->encodePng();
    };
    // A small JPEG whose frame header announces a size: libjpeg decodes what data there is and
    // fills the rest, so only the bound refuses it.
    const auto small = *halves()->encodeJpeg(0.9);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"PNG 2048 x 1536 (at the bound)", solidPng(2048, 1536), true},
        {"PNG 2049 x 1536 (above)", solidPng(2049, 1536), false},
        {"PNG 4096 x 4096 (far above)", solidPng(4096, 4096), false},
        {"JPEG 2048 x 1536 (at the bound)", jpegAnnouncing(small, 2048, 1536), true},
        {"JPEG 2048 x 1537 (above)", jpegAnnouncing(small, 2048, 1537), false},
        {"JPEG 4096 x 4096 (far above)", jpegAnnouncing(small, 4096, 4096), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.bytes.size(), 200u * 1024u);  // small files, whatever they announce
        const auto image = Image::downloaded(c.bytes.data(), c.bytes.size(), {200, 100});
        EXPECT_EQ(image != nullptr, c.accepted);
        // 2048 x 1536 shown in 200 x 100: kept at 200 x 150, which covers it, not full size.
        if (image) {
            EXPECT_EQ(image->size(), (Size{200, 150}));
        }
    }

    // Smaller than its view: kept as it is, never enlarged; an unknown view size (empty) keeps
    // at most what covers the full screen.
    const auto png = *halves()->encodePng();
    auto kept = Image::downloaded(png.data(), png.size(), {400, 400});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), (Size{40, 20}));
    EXPECT_TRUE(near(kept->pixelAt(5, 5), Color::red()));
    const auto large = solidPng(2048, 1024);
    kept = Image::downloaded(large.data(), large.size(), {});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), (Size{2048, 1024}));
    const auto wide = solidPng(2048, 1536);
    kept = Image::downloaded(wide.data(), wide.size(), {});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), (Size{1365, 1024}));
    EXPECT_TRUE(near(kept->pixelAt(700, 500), Color::green()));
}

// No kept side past four times its view's: a picture of a shape that cannot cover its view
// without being enlarged is fitted instead of kept whole, at, just past and far past that.
TEST_F(ImageTest, DownloadedPicturesOfExtremeShapeAreFittedToTheirView) {
    struct Case {
        Size pixels, view, kept;
    };
    for (const Case& c : {Case{{2000, 500}, {500, 500}, {2000, 500}},   // four times: whole
                          Case{{2004, 500}, {500, 500}, {2000, 499}},   // just past
                          Case{{32767, 96}, {500, 500}, {2000, 6}},     // far past
                          Case{{96, 32767}, {500, 500}, {6, 2000}},
                          Case{{32767, 96}, {}, {4096, 12}},            // unknown view: the screen
                          Case{{2048, 1536}, {500, 500}, {667, 500}},   // an ordinary cover
                          Case{{40, 20}, {400, 400}, {40, 20}}}) {      // never enlarged
        SCOPED_TRACE(::testing::Message() << c.pixels.width << " x " << c.pixels.height);
        EXPECT_EQ(Image::keptSize(c.pixels, c.view), c.kept);
    }
    // A 32767 x 96 PNG (inside the pixel bound, a small file) for a 500 x 500 tile.
    const auto strip = *Image::filled({32767, 96}, Color::green())->encodePng();
    EXPECT_LT(strip.size(), 200u * 1024u);
    const auto kept = Image::downloaded(strip.data(), strip.size(), {500, 500});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), (Size{2000, 6}));
    EXPECT_TRUE(near(kept->pixelAt(1000, 3), Color::green()));
    // One column more passes the pixel bound: refused from the header.
    auto wider = strip;
    wider[19] = 0x01;  // width 32769 (0x8001)
    wider[18] = 0x80;
    const auto crc = crc32(0, wider.data() + 12, 17);
    for (int i = 0; i < 4; ++i) wider[29 + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
    EXPECT_EQ(Image::downloaded(wider.data(), wider.size(), {500, 500}), nullptr);
}

// A downloaded PNG is read only as far as the rows its header announces. Behind a 16 x 16
// header, data that inflates to 1 GiB is never inflated: its stream has no proper end, so a
// reader that went on to it would fail, and the picture comes back cut at its 16 rows. Data
// short of the announced rows is refused.
TEST_F(ImageTest, DownloadedPngIsReadNoFurtherThanTheRowsItsHeaderAnnounces) {
    struct Case {
        const char* name;
        std::size_t inflated;
        bool accepted;
    };
    for (const Case& c : {Case{"exactly its rows", 17 * 16, true},
                          Case{"one byte short", 17 * 16 - 1, false},
                          Case{"1 MiB", 1u << 20, true},
                          Case{"1 GiB", 1u << 30, true}}) {
        SCOPED_TRACE(c.name);
        const std::string png = testsupport::inflatingPng(16, 16, c.inflated);
        EXPECT_LT(png.size(), 2u << 20);
        const auto image = Image::downloaded(reinterpret_cast<const std::uint8_t*>(png.data()),
                                             png.size(), {100, 100});
        ASSERT_EQ(image != nullptr, c.accepted);
        if (image) {
            EXPECT_EQ(image->size(), (Size{16, 16}));
            EXPECT_TRUE(near(image->pixelAt(15, 15), Color::black()));
        }
    }
}

// A JPEG is refused past its scan bound, and once the work of its scans would pass its budget
// (each scan's pass over each block of its components, and each block's coefficients as often
// as its scans code them), downloaded or not: each scan of a progressive picture is decoded
// over the whole picture. libjpeg's standard progression (6 scans for a grey picture, 6 passes
// and 191 coefficients a block) passes; so does a file repeating its DC refinement (a pass and
// a coefficient a block) or its last AC refinement (a pass and 63 a block) while the work
// stays within the budget. A refusal for work comes as the budget is reached, before the rows
// past it are read.
TEST_F(ImageTest, JpegIsRefusedPastItsScanBoundOrItsWorkBudget) {
    using testsupport::RepeatedScanJpeg;
    struct Case {
        const char* name;
        std::size_t scans;
        RepeatedScanJpeg kind;
        bool accepted;
    };
    constexpr RepeatedScanJpeg kDcRefinement{.repeated = 4};
    constexpr RepeatedScanJpeg kAcRefinement{};
    // 64 x 48: 48 blocks, 8 a row. The standard progression costs 6 x 20 + 191 = 311 a block;
    // a DC refinement 21 more (58 of them stay within 1536, 59 not), an AC refinement 83 (14
    // stay within, 15 not).
    static_assert(Image::kMaxJpegWorkPerBlock == 1536 && Image::kJpegScanPassWork == 20);
    static_assert(Image::kMaxColourJpegWorkPerBlock == 1024);
    constexpr std::uint64_t kBlocks = 48, kBudget = kBlocks * Image::kMaxJpegWorkPerBlock;
    for (const Case& c : {Case{"standard progression", 6, kAcRefinement, true},
                          Case{"DC refinements at the work budget", 64, kDcRefinement, true},
                          Case{"DC refinements just past it", 65, kDcRefinement, false},
                          Case{"DC refinements at the scan bound", 256, kDcRefinement, false},
                          Case{"AC refinements at the work budget", 20, kAcRefinement, true},
                          Case{"AC refinements just past it", 21, kAcRefinement, false},
                          Case{"AC refinements far past both", 100000, kAcRefinement, false}}) {
        SCOPED_TRACE(c.name);
        const std::string jpeg = testsupport::repeatedScanJpeg(64, 48, c.scans, c.kind);
        ASSERT_EQ(testsupport::jpegScanStarts(jpeg).size(), c.scans);
        const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.data());
        std::uint64_t work = 0;
        Image::setDecodeStepHookForTesting([&](std::uint64_t w) { work = std::max(work, w); });
        const auto downloaded = Image::downloaded(data, jpeg.size(), {64, 48});
        EXPECT_EQ(downloaded != nullptr, c.accepted);
        // Past the budget by one row of blocks at most: the row that would pass it is not read.
        EXPECT_LE(work, kBudget + 8 * (20 + 63));
        if (downloaded) {
            EXPECT_EQ(downloaded->size(), (Size{64, 48}));
            EXPECT_TRUE(
                near(downloaded->pixelAt(40, 30), Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 1)));
        }
        EXPECT_EQ(Image::fromBytes(data, jpeg.size()) != nullptr, c.accepted);
    }
}

// Scans that code next to nothing are paid for their pass over every block of their
// components: a file repeating one over the whole picture to the scan bound is refused within
// the budget after some seventy scans (each such scan's pass costs a sizeable part of an
// ordinary picture's decoding). Their pictures as an encoder writes them pass. Scans over a
// small component alone cost their blocks only: a 4:2:0 picture repeating a chrominance DC
// refinement (3.5 a block of the picture) stays within the colour budget up to the scan bound
// (some 1,000 a block), and is refused past it.
TEST_F(ImageTest, JpegScansArePaidForTheirPassOverTheBlocks) {
    using testsupport::NarrowScans;
    constexpr int kWidth = 64, kHeight = 48;
    constexpr std::size_t kBound = Image::kMaxJpegScans;
    // A chrominance DC refinement (scan 5) repeated: each covers a sixth of a 4:2:0 picture.
    std::vector<jpeg_scan_info> chromaScript;
    for (const auto& [n, first, ss, se, ah, al] :
         std::initializer_list<std::array<int, 6>>{{3, 0, 0, 0, 0, 1},
                                                   {1, 0, 1, 63, 0, 0},
                                                   {1, 1, 1, 63, 0, 0},
                                                   {1, 2, 1, 63, 0, 0},
                                                   {1, 0, 0, 0, 1, 0},
                                                   {1, 1, 0, 0, 1, 0},
                                                   {1, 2, 0, 0, 1, 0}}) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = n;
        for (int i = 0; i < n; ++i) scan.component_index[i] = first + i;
        scan.Ss = ss;
        scan.Se = se;
        scan.Ah = ah;
        scan.Al = al;
        chromaScript.push_back(scan);
    }
    const std::string chroma = testsupport::codedJpeg(
        kWidth, kHeight, testsupport::JpegCoding{.channels = 3, .script = chromaScript},
        testsupport::PhotoGrain{});
    struct Case {
        const char* name;
        std::string jpeg;
        bool accepted;
        int rowsAScan;  // rows of blocks of a scan over the whole picture
    };
    const auto narrow = [&](NarrowScans form, std::size_t scans) {
        return testsupport::narrowScanJpeg(form, kWidth, kHeight, scans);
    };
    const Case cases[] = {
        {"4:4:4 DC first scans, as written", narrow(NarrowScans::ColourDcFirst, 0), true, 6},
        {"4:4:4 DC first scans to the bound", narrow(NarrowScans::ColourDcFirst, kBound), false, 6},
        {"grey noise, refinements of coefficient 1, as written",
         narrow(NarrowScans::GreyNoiseRefinement, 0), true, 6},
        {"grey noise, refinements of coefficient 1 to the bound",
         narrow(NarrowScans::GreyNoiseRefinement, kBound), false, 6},
        {"grey end-of-band runs, as written", narrow(NarrowScans::GreyEndOfBandRuns, 0), true, 6},
        {"grey end-of-band runs to the bound", narrow(NarrowScans::GreyEndOfBandRuns, kBound),
         false, 6},
        {"4:2:0 chrominance DC refinements to the bound",
         testsupport::withScanRepeated(chroma, 5, kBound), true, 3},
        {"4:2:0 chrominance DC refinements past the bound",
         testsupport::withScanRepeated(chroma, 5, kBound + 1), false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.jpeg.data());
        std::uint64_t work = 0, rowsRead = 0;
        Image::setDecodeStepHookForTesting([&](std::uint64_t w) {
            rowsRead += w > work;  // each row of a scan's blocks adds its work before it is read
            work = std::max(work, w);
        });
        EXPECT_EQ(Image::downloaded(data, c.jpeg.size(), {kWidth, kHeight}) != nullptr, c.accepted);
        // A picture repeating a scan over all its blocks is refused after reading at most 80
        // scans (all 256 were read before the pass was paid for).
        if (!c.accepted && c.rowsAScan == 6) {
            EXPECT_LE(rowsRead, std::uint64_t(80 * 6));
        }
        EXPECT_GT(work, 0u);
        EXPECT_EQ(Image::fromBytes(data, c.jpeg.size()) != nullptr, c.accepted);
    }
}

// Pictures as encoders write them show, downloaded or the user's own: baseline (with and
// without tables made for the picture), libjpeg's standard progression, and scan scripts of
// 20, 40 and 60 scans, grey, 4:2:0 and 4:4:4 colour alike, each with room to spare in the
// budgets (a grey picture's 60 scans take the most of its budget: 60 passes and 128
// coefficients a block; a 4:2:0 picture's with 56 on the luminance some 900 of its 1,024).
TEST_F(ImageTest, JpegsAsEncodersWriteThemShow) {
    using testsupport::JpegCoding;
    struct Layout {
        const char* name;
        int channels;
        bool fullChroma;
        std::uint64_t blocks;  // of a 64 x 48 picture
    };
    struct Coding {
        const char* name;
        bool progressive;
        bool optimize;
        int scans;               // of a banded script; 0: libjpeg's own
        bool luminance = false;  // all but 4 of the scans on the luminance
    };
    // A colour picture's script of 60 scans: the DC scans of every component, 56 on the
    // luminance (55 bands and their refinement), a scan for each chrominance.
    const auto luminanceScript = [] {
        std::vector<jpeg_scan_info> script = testsupport::bandedScript(1, 58);
        for (jpeg_scan_info* dc : {&script.front(), &script.back()}) {
            dc->comps_in_scan = 3;
            dc->component_index[1] = 1;
            dc->component_index[2] = 2;
        }
        for (const int chroma : {1, 2}) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            scan.component_index[0] = chroma;
            scan.Ss = 1;
            scan.Se = 63;
            script.insert(script.end() - 1, scan);
        }
        return script;
    };
    for (const Layout& layout : {Layout{"grey", 1, false, 48}, Layout{"4:2:0", 3, false, 72},
                                 Layout{"4:4:4", 3, true, 144}}) {
        for (const Coding& coding :
             {Coding{"baseline", false, false, 0}, Coding{"baseline, optimised", false, true, 0},
              Coding{"progressive, optimised", true, true, 0}, Coding{"20 scans", true, true, 20},
              Coding{"40 scans", true, true, 40}, Coding{"60 scans", true, true, 60},
              Coding{"60 scans, 56 on the luminance", true, true, 60, true}}) {
            if (coding.luminance && layout.channels == 1) continue;
            SCOPED_TRACE(std::string(layout.name) + ", " + coding.name);
            const std::string jpeg = testsupport::codedJpeg(
                64, 48,
                JpegCoding{.channels = layout.channels,
                           .progressive = coding.progressive,
                           .fullChroma = layout.fullChroma,
                           .optimize = coding.optimize,
                           .script = coding.luminance    ? luminanceScript()
                                     : coding.scans == 0 ? std::vector<jpeg_scan_info>{}
                                                         : testsupport::bandedScript(
                                                               layout.channels, coding.scans)},
                [](std::uint32_t x, std::uint32_t y, int c) {
                    return int((x * 3 + y * 2 + std::uint32_t(c) * 50) % 256);
                });
            if (coding.scans > 0) {
                ASSERT_EQ(testsupport::jpegScanStarts(jpeg).size(), std::size_t(coding.scans));
            }
            const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.data());
            std::uint64_t work = 0;
            Image::setDecodeStepHookForTesting([&](std::uint64_t w) { work = std::max(work, w); });
            const auto image = Image::downloaded(data, jpeg.size(), {64, 48});
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->size(), (Size{64, 48}));
            // The sample at (20, 10): channel c is (80 + 50c) % 256 before the colour coding.
            const Color expected = layout.channels == 1
                                       ? Color(80 / 255.0, 80 / 255.0, 80 / 255.0, 1)
                                       : Color(80 / 255.0, 130 / 255.0, 180 / 255.0, 1);
            EXPECT_TRUE(near(image->pixelAt(20, 10), expected, 0.08));
            const std::uint64_t budget =
                layout.blocks * std::uint64_t(layout.channels == 1
                                                  ? Image::kMaxJpegWorkPerBlock
                                                  : Image::kMaxColourJpegWorkPerBlock);
            EXPECT_LE(work, budget * 9 / 10);
            EXPECT_NE(Image::fromBytes(data, jpeg.size()), nullptr);
        }
    }
}

// Arithmetic coding, which lets a few bytes ask for a long decoding, is refused from the header
// of a downloaded picture, sequential or progressive; the user's own pictures keep it.
TEST_F(ImageTest, DownloadedArithmeticCodedJpegIsRefused) {
    const auto grey = [](std::uint32_t x, std::uint32_t y, int) { return int((x * 4 + y) % 256); };
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "sequential");
        const std::string huffman = testsupport::plainJpeg(64, 48, 1, 75, progressive, grey);
        const std::string arithmetic =
            testsupport::plainJpeg(64, 48, 1, 75, progressive, grey, true);
        const auto bytes = [](const std::string& s) {
            return reinterpret_cast<const std::uint8_t*>(s.data());
        };
        EXPECT_NE(Image::downloaded(bytes(huffman), huffman.size(), {64, 48}), nullptr);
        EXPECT_EQ(Image::downloaded(bytes(arithmetic), arithmetic.size(), {64, 48}), nullptr);
        EXPECT_NE(Image::fromBytes(bytes(arithmetic), arithmetic.size()), nullptr);
    }
}

// A scan's restarts are paid for as the decoder makes them: one for each restart interval of
// the scan but its first, counted over the scan's units (a block of a scan of one component,
// the six blocks of an interleaved 4:2:0 scan's unit) across its rows, whatever the interval,
// each its own work and the scan's coefficients again, a first AC scan's at their heavier
// weight. Pictures coded with restart markers show. 64 x 48 in libjpeg's standard
// progression: grey, 6 scans of 48 blocks; 4:2:0, 2 interleaved DC scans of 12 units, 4
// luminance scans of 48 blocks and 4 chrominance scans of 12.
TEST_F(ImageTest, JpegRestartsArePaidForEachInterval) {
    using testsupport::JpegCoding;
    struct Scan {
        std::uint64_t units, coefficients;
        bool firstAc = false;
    };
    const std::vector<Scan> grey = {{48, 1},  {48, 5, true}, {48, 58, true},
                                    {48, 63}, {48, 1},       {48, 63}};
    const std::vector<Scan> colour = {{12, 1},        {48, 5, true}, {12, 63, true}, {12, 63, true},
                                      {48, 58, true}, {48, 63},      {12, 1},        {12, 63},
                                      {12, 63},       {48, 63}};
    for (const int channels : {1, 3}) {
        const auto work = [&](unsigned interval) {
            const std::string jpeg = testsupport::codedJpeg(
                64, 48, JpegCoding{.channels = channels, .restartInterval = interval},
                [](std::uint32_t x, std::uint32_t y, int c) {
                    return int((x * 3 + y * 2 + std::uint32_t(c) * 50) % 256);
                });
            std::uint64_t counted = 0;
            Image::setDecodeStepHookForTesting(
                [&](std::uint64_t w) { counted = std::max(counted, w); });
            const auto image = Image::downloaded(
                reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size(), {64, 48});
            EXPECT_NE(image, nullptr);
            if (image) {
                const Color expected = channels == 1
                                           ? Color(80 / 255.0, 80 / 255.0, 80 / 255.0, 1)
                                           : Color(80 / 255.0, 130 / 255.0, 180 / 255.0, 1);
                EXPECT_TRUE(near(image->pixelAt(20, 10), expected, 0.08));
            }
            return counted;
        };
        const std::uint64_t without = work(0);
        ASSERT_GT(without, 0u);
        for (const unsigned interval : {1u, 3u, 7u, 100u}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, interval " +
                         std::to_string(interval));
            std::uint64_t restarts = 0;
            for (const Scan& scan : channels == 1 ? grey : colour)
                restarts += (scan.units - 1) / interval *  // every interval but the first
                            (Image::kJpegRestartWork +
                             scan.coefficients *
                                 (scan.firstAc ? Image::kJpegFirstAcRestartCoefficientWork : 1));
            EXPECT_EQ(work(interval), without + restarts);
        }
    }
}

// Scans of nothing but restart markers, an interval of one unit each, are paid for each
// restart besides their pass over the blocks: a photograph followed by such copies of its DC
// refinement, its last AC refinement or its first scan of coefficients 6-63 (grey; 4:2:0
// interleaved DC, luminance AC), where each restart decodes the block's whole band, passes
// while the work stays within its budget, and is refused from the scan that passes it, long
// before the scan bound, before the rows past the budget are read.
TEST_F(ImageTest, JpegScansOfRestartMarkersArePaidForTheirRestarts) {
    using testsupport::RestartScans;
    struct Form {
        const char* name;
        RestartScans form;
        std::uint64_t blocks, units, coefficients;  // of each extra scan
        std::uint64_t restartCoefficients;          // what its coefficients weigh at a restart
        std::uint64_t budget;                       // of the 64 x 48 picture
        std::uint64_t rowWork;                      // the most a row of an extra scan costs
    };
    constexpr std::uint64_t kGrey = 48 * Image::kMaxJpegWorkPerBlock,
                            kColour = 72 * Image::kMaxColourJpegWorkPerBlock;
    constexpr std::uint64_t kPass = Image::kJpegScanPassWork, kRestart = Image::kJpegRestartWork;
    constexpr std::uint64_t kFirstAc = 58 * Image::kJpegFirstAcRestartCoefficientWork;
    const Form forms[] = {
        {"grey DC", RestartScans::GreyDc, 48, 48, 1, 1, kGrey, 8 * (kPass + kRestart + 2)},
        {"grey AC", RestartScans::GreyAc, 48, 48, 63, 63, kGrey, 8 * (kPass + kRestart + 126)},
        {"grey AC first", RestartScans::GreyAcFirst, 48, 48, 58, kFirstAc, kGrey,
         8 * (kPass + kRestart + 58 + kFirstAc)},
        {"4:2:0 DC", RestartScans::Colour420Dc, 72, 12, 1, 1, kColour,
         24 * (kPass + 1) + 4 * (kRestart + 1)},
        {"4:2:0 luminance AC", RestartScans::Colour420LumaAc, 48, 48, 63, 63, kColour,
         16 * (kPass + kRestart + 126)},
        {"4:2:0 luminance AC first", RestartScans::Colour420LumaAcFirst, 48, 48, 58, kFirstAc,
         kColour, 16 * (kPass + kRestart + 58 + kFirstAc)},
    };
    const auto decode = [](const std::string& jpeg, std::uint64_t* work) {
        *work = 0;
        Image::setDecodeStepHookForTesting([work](std::uint64_t w) { *work = std::max(*work, w); });
        const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.data());
        const bool downloaded = Image::downloaded(data, jpeg.size(), {64, 48}) != nullptr;
        EXPECT_EQ(Image::fromBytes(data, jpeg.size()) != nullptr, downloaded);
        return downloaded;
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const auto file = [&](std::size_t scans) {
            return testsupport::restartScanJpeg(f.form, 64, 48, scans, testsupport::PhotoGrain{});
        };
        const std::string photo = file(0);
        const std::size_t own = testsupport::jpegScanStarts(photo).size();
        std::uint64_t photoWork = 0;
        ASSERT_TRUE(decode(photo, &photoWork));
        const std::uint64_t extra = f.blocks * (kPass + f.coefficients) +
                                    (f.units - 1) * (kRestart + f.restartCoefficients);
        const std::size_t admitted = own + std::size_t((f.budget - photoWork) / extra);
        ASSERT_LT(admitted, std::size_t(Image::kMaxJpegScans));
        std::uint64_t work = 0;
        EXPECT_TRUE(decode(file(own + 1), &work));  // a single one is paid for its restarts
        EXPECT_EQ(work, photoWork + extra);
        EXPECT_TRUE(decode(file(admitted), &work)) << admitted << " scans";
        for (const std::size_t scans : {admitted + 1, std::size_t(Image::kMaxJpegScans)}) {
            EXPECT_FALSE(decode(file(scans), &work)) << scans << " scans";
            EXPECT_LE(work, f.budget + f.rowWork);
        }
    }
}

// Pictures in printing inks show in their colours, downloaded or the user's own: CMYK as
// stored (no Adobe marker), CMYK stored inverted as the Adobe marker says, and YCCK (inverted
// too), baseline and progressive, at full size and scaled down for a small view. Each
// quarter of the picture is one ink: magenta and yellow (red), cyan and magenta (blue), half
// the black (grey), none (white).
TEST_F(ImageTest, CmykAndYcckJpegsShowInTheirColours) {
    using testsupport::JpegCoding;
    struct Quarter {
        std::array<int, 4> ink;  // C, M, Y, K: 255 full ink
        Color shown;
    };
    const Quarter quarters[2][2] = {
        {{{0, 255, 255, 0}, Color(1, 0, 0, 1)}, {{255, 255, 0, 0}, Color(0, 0, 1, 1)}},
        {{{0, 0, 0, 128}, Color(127 / 255.0, 127 / 255.0, 127 / 255.0, 1)},
         {{0, 0, 0, 0}, Color(1, 1, 1, 1)}}};
    struct Form {
        const char* name;
        bool ycck, adobe;
    };
    for (const Form& form : {Form{"CMYK", false, false}, Form{"CMYK, Adobe (inverted)", false, true},
                             Form{"YCCK, Adobe (inverted)", true, true}}) {
        for (const bool progressive : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (progressive ? ", progressive" : ", baseline"));
            const std::string jpeg = testsupport::codedJpeg(
                64, 48,
                JpegCoding{.channels = 4,
                           .quality = 90,
                           .progressive = progressive,
                           .ycck = form.ycck,
                           .adobeMarker = form.adobe},
                [&](std::uint32_t x, std::uint32_t y, int c) {
                    const int ink = quarters[y / 24][x / 32].ink[std::size_t(c)];
                    return form.adobe ? 255 - ink : ink;
                });
            const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.data());
            for (const Size shownAt : {Size{64, 48}, Size{16, 12}}) {
                SCOPED_TRACE(shownAt.width);
                const auto image = Image::downloaded(data, jpeg.size(), shownAt);
                ASSERT_NE(image, nullptr);
                EXPECT_EQ(image->size(), shownAt);
                const double scale = shownAt.width / 64;
                for (int qy = 0; qy < 2; ++qy)
                    for (int qx = 0; qx < 2; ++qx)
                        EXPECT_TRUE(near(image->pixelAt(int((16 + 32 * qx) * scale),
                                                        int((12 + 24 * qy) * scale)),
                                         quarters[qy][qx].shown, 0.04))
                            << "quarter " << qx << ", " << qy;
            }
            const auto own = Image::fromBytes(data, jpeg.size());
            ASSERT_NE(own, nullptr);
            EXPECT_TRUE(near(own->pixelAt(16, 12), quarters[0][0].shown, 0.04));
        }
    }
}

// A cancel set while a decoding runs stops it at its next row or scan: the decoding takes no
// further step and gives nothing, where it would have gone on.
TEST_F(ImageTest, DownloadedDecodingStopsInItsMiddleOnceCancelled) {
    const auto png = *halves()->encodePng();
    const auto baseline = *halves()->encodeJpeg(0.9);
    const std::string progressive = testsupport::repeatedScanJpeg(64, 48, 6);
    struct Case {
        const char* name;
        const std::uint8_t* data;
        std::size_t size;
    };
    constexpr int kCancelAt = 3;
    for (const Case& c :
         {Case{"PNG", png.data(), png.size()},
          Case{"baseline JPEG", baseline.data(), baseline.size()},
          Case{"progressive JPEG", reinterpret_cast<const std::uint8_t*>(progressive.data()),
               progressive.size()}}) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> cancelled{false};
        int steps = 0;
        Image::setDecodeStepHookForTesting([&](std::uint64_t) { ++steps; });
        EXPECT_NE(Image::downloaded(c.data, c.size, {100, 100}, &cancelled), nullptr);
        EXPECT_GT(steps, kCancelAt + 1);  // a whole decoding goes well past the cancel's step

        steps = 0;
        Image::setDecodeStepHookForTesting([&](std::uint64_t) {
            if (++steps == kCancelAt) cancelled = true;
        });
        EXPECT_EQ(Image::downloaded(c.data, c.size, {100, 100}, &cancelled), nullptr);
        EXPECT_EQ(steps, kCancelAt);
    }
}

TEST_F(ImageTest, NamedPicturesComeFromTheResourceFolderWithACache) {
    testsupport::TempDir resources("ui-image-test");
    const auto& dir = resources.path();
    auto png = Image::filled({12, 8}, Color::green())->encodePng();
    ASSERT_TRUE(png.has_value());
    std::ofstream(dir / "nav_logo.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    Image::setResourceDirectory(dir.string());

    auto logo = Image::named("nav_logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), (Size{12, 8}));
    EXPECT_EQ(logo->name(), "nav_logo.png");
    EXPECT_EQ(Image::named("nav_logo.png"), logo);  // cached
    EXPECT_EQ(Image::named("nav_logo"), Image::named("nav_logo"));
    EXPECT_NE(Image::named("nav_logo"), nullptr);  // ".png" tried
    EXPECT_EQ(Image::named("missing.png"), nullptr);
    EXPECT_EQ(Image::named("../nav_logo.png"), nullptr);  // only plain names

    auto stand = Image::namedOrPlaceholder("missing.png", {30, 20});
    ASSERT_NE(stand, nullptr);
    EXPECT_TRUE(stand->isPlaceholder());
    EXPECT_EQ(stand->size(), (Size{30, 20}));
    EXPECT_FALSE(logo->isPlaceholder());

    auto caps = logo->stretchableImage(6, 4);
    EXPECT_EQ(caps->leftCapWidth(), 6);
    EXPECT_EQ(caps->topCapHeight(), 4);
    EXPECT_TRUE(caps->isStretchable());
    EXPECT_EQ(caps->size(), logo->size());
    EXPECT_FALSE(logo->isStretchable());

    Image::setResourceDirectory("");
}

TEST_F(ImageTest, TextDrawnIntoAPictureChangesItsPixels) {
    auto blank = Image::filled({60, 30}, Color::white());
    auto marked = blank->withText("水印 ok", {2, 2}, Font::boldSystemFont(16), Color::black());
    EXPECT_EQ(marked->size(), blank->size());
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) dark += marked->pixelAt(x, y).r() < 0.5;
    EXPECT_GT(dark, 10);
}

}  // namespace
}  // namespace ui::test
