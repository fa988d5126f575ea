// The processor time a downloaded JPEG costs before it is shown or refused, each hostile file
// beside ordinary progressive pictures of its size (2048 x 1536) in the same run:
//   - the floors: photograph-like pictures (smooth light with grain, as the picture host's) at
//     quality 75 in libjpeg's standard progression, grey, 4:2:0 and 4:4:4 colour, and the
//     4:2:0 one at quality 97 (2.8 MB, the picture host's ordinary large picture);
//   - a flat grey picture as an encoder writes it (libjpeg's standard progression), and the same
//     file repeating its last scan as far as the work budget admits (accepted), one scan more
//     (refused), or until it has 690,000 scans (some megabytes, within the download bounds;
//     refused);
//   - a one-pixel checkerboard at quality 50 (every block's coefficients many and large) in the
//     standard progression, Huffman-coded (accepted) and arithmetic-coded (refused from its
//     header); its last AC refinement repeated to 228 scans arithmetic-coded (8.38 MB; each
//     scan decoded costs as much as a whole ordinary picture) and to 40 scans Huffman-coded
//     (8.2 MB), both refused;
//   - the narrow scans (testsupport::NarrowScans): a 4:4:4 picture repeating its interleaved DC
//     first scan, grey noise repeating the refinement of coefficient 1, a flat grey picture
//     repeating a scan of end-of-band runs; each as its encoder wrote it (its own floor, grey
//     noise in libjpeg's standard progression), repeated as far as the budget admits
//     (accepted: the most such a picture costs), and to the scan bound (256 scans, refused);
//   - the restart forms (testsupport::RestartScans): a grey and a 4:2:0 photograph as
//     above (BM_FloorGrey, BM_Floor420 are their floors) followed by extra scans that restart
//     at every unit and hold nothing but their restart markers: copies of the DC refinement
//     (a restart a block for grey, every 6 blocks for the interleaved 4:2:0 one), of the
//     last AC refinement or of the first scan of coefficients 6-63 (grey, 4:2:0 luminance; a
//     restart a block), as many as the budget admits (accepted) and to the scan bound
//     (refused); and the floors coded with an interval of one unit in every scan;
//   - what an encoder's scan script of 60 scans (testsupport::bandedScript) costs the flat
//     pictures of the narrow forms, beside their standard progression: their own floor is
//     out of reach for any budget that admits such scripts.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N so that each
// figure and its controls share the machine's moments.
#include "platform/ui/Image.h"
#include "tests/support/HostileJpeg.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using testsupport::JpegCoding;
using testsupport::NarrowScans;
using testsupport::RepeatedScanJpeg;

constexpr int kWidth = 2048, kHeight = 1536;

void decode(benchmark::State& state, const std::string& jpeg, bool accepted) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.data());
    for (auto _ : state) {
        const auto image = ui::Image::downloaded(data, jpeg.size(), {1024, 768});
        if ((image != nullptr) != accepted) {
            state.SkipWithError(accepted ? "refused" : "accepted");
            break;
        }
        benchmark::DoNotOptimize(image.get());
    }
    state.counters["file_bytes"] = double(jpeg.size());
    state.counters["scans"] = double(testsupport::jpegScanStarts(jpeg).size());
}

// The grey standard progression costs 6 passes and 191 coefficients a block; each repeat of its
// last scan (an AC refinement) a pass and 63 coefficients more.
constexpr std::size_t kScansAtTheBudget =
    6 + (ui::Image::kMaxJpegWorkPerBlock - 6 * ui::Image::kJpegScanPassWork - 191) /
            (ui::Image::kJpegScanPassWork + 63);

void BM_JpegStandardProgression(benchmark::State& state) {
    static const std::string jpeg = testsupport::repeatedScanJpeg(kWidth, kHeight, 6);
    decode(state, jpeg, true);
}
BENCHMARK(BM_JpegStandardProgression)->Unit(benchmark::kMillisecond);

// As many repeats as the work budget lets through: the most a picture can cost.
void BM_JpegAtTheWorkBudget(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::repeatedScanJpeg(kWidth, kHeight, kScansAtTheBudget);
    decode(state, jpeg, true);
}
BENCHMARK(BM_JpegAtTheWorkBudget)->Unit(benchmark::kMillisecond);

void BM_JpegPastTheWorkBudget(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::repeatedScanJpeg(kWidth, kHeight, kScansAtTheBudget + 1);
    decode(state, jpeg, false);
}
BENCHMARK(BM_JpegPastTheWorkBudget)->Unit(benchmark::kMillisecond);

void BM_JpegRepeatedScans(benchmark::State& state) {
    static const std::string jpeg = testsupport::repeatedScanJpeg(kWidth, kHeight, 690000);
    decode(state, jpeg, false);
}
BENCHMARK(BM_JpegRepeatedScans)->Unit(benchmark::kMillisecond);

constexpr RepeatedScanJpeg kChecker{.checkerboard = true};
constexpr RepeatedScanJpeg kArithmeticChecker{.checkerboard = true, .arithmetic = true};

// The control of the checkerboard's hostile files: the same picture as an encoder writes it.
void BM_CheckerboardStandardProgression(benchmark::State& state) {
    static const std::string jpeg = testsupport::repeatedScanJpeg(kWidth, kHeight, 6, kChecker);
    decode(state, jpeg, true);
}
BENCHMARK(BM_CheckerboardStandardProgression)->Unit(benchmark::kMillisecond);

void BM_CheckerboardArithmeticStandardProgression(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::repeatedScanJpeg(kWidth, kHeight, 6, kArithmeticChecker);
    decode(state, jpeg, false);
}
BENCHMARK(BM_CheckerboardArithmeticStandardProgression)->Unit(benchmark::kMillisecond);

void BM_CheckerboardArithmeticRefinements(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::repeatedScanJpeg(kWidth, kHeight, 228, kArithmeticChecker);
    decode(state, jpeg, false);
}
BENCHMARK(BM_CheckerboardArithmeticRefinements)->Unit(benchmark::kMillisecond);

void BM_CheckerboardHuffmanRefinements(benchmark::State& state) {
    static const std::string jpeg = testsupport::repeatedScanJpeg(kWidth, kHeight, 40, kChecker);
    decode(state, jpeg, false);
}
BENCHMARK(BM_CheckerboardHuffmanRefinements)->Unit(benchmark::kMillisecond);

// The floors: ordinary photographs of the picture's size and colour.
void BM_PhotographProgressive(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::plainJpeg(kWidth, kHeight, 3, 97, true, testsupport::PhotoGrain{});
    decode(state, jpeg, true);
}
BENCHMARK(BM_PhotographProgressive)->Unit(benchmark::kMillisecond);

void BM_FloorGrey(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::codedJpeg(kWidth, kHeight, JpegCoding{}, testsupport::PhotoGrain{});
    decode(state, jpeg, true);
}
BENCHMARK(BM_FloorGrey)->Unit(benchmark::kMillisecond);

void BM_Floor420(benchmark::State& state) {
    static const std::string jpeg = testsupport::codedJpeg(
        kWidth, kHeight, JpegCoding{.channels = 3}, testsupport::PhotoGrain{});
    decode(state, jpeg, true);
}
BENCHMARK(BM_Floor420)->Unit(benchmark::kMillisecond);

void BM_Floor444(benchmark::State& state) {
    static const std::string jpeg = testsupport::codedJpeg(
        kWidth, kHeight, JpegCoding{.channels = 3, .fullChroma = true}, testsupport::PhotoGrain{});
    decode(state, jpeg, true);
}
BENCHMARK(BM_Floor444)->Unit(benchmark::kMillisecond);

// The most scans of `form` the budget admits (found once, decoding as the client does).
std::size_t admittedScans(NarrowScans form) {
    std::size_t low = 1, high = ui::Image::kMaxJpegScans;  // accepted / refused
    while (high - low > 1) {
        const std::size_t mid = (low + high) / 2;
        const std::string jpeg = testsupport::narrowScanJpeg(form, kWidth, kHeight, mid);
        const bool accepted =
            ui::Image::downloaded(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size(),
                                  {1024, 768}) != nullptr;
        (accepted ? low : high) = mid;
    }
    return low;
}

// Each narrow form as its encoder wrote it, at the budget and at the scan bound.
void narrowForm(benchmark::State& state, NarrowScans form, std::string_view at) {
    static std::string jpegs[3][3];
    std::string& jpeg = jpegs[int(form)][at == "written" ? 0 : at == "budget" ? 1 : 2];
    if (jpeg.empty()) {
        if (at == "written" && form == NarrowScans::GreyNoiseRefinement)
            jpeg = testsupport::codedJpeg(kWidth, kHeight, JpegCoding{.quality = 90},
                                          testsupport::Noise{});
        else
            jpeg = testsupport::narrowScanJpeg(form, kWidth, kHeight,
                                               at == "written" ? 0
                                               : at == "budget"
                                                   ? admittedScans(form)
                                                   : std::size_t(ui::Image::kMaxJpegScans));
    }
    decode(state, jpeg, at != "bound");
}

void BM_Colour444DcFirst(benchmark::State& state) {
    narrowForm(state, NarrowScans::ColourDcFirst, "written");
}
void BM_Colour444DcFirstAtTheBudget(benchmark::State& state) {
    narrowForm(state, NarrowScans::ColourDcFirst, "budget");
}
void BM_Colour444DcFirstToTheBound(benchmark::State& state) {
    narrowForm(state, NarrowScans::ColourDcFirst, "bound");
}
void BM_GreyNoise(benchmark::State& state) {
    narrowForm(state, NarrowScans::GreyNoiseRefinement, "written");
}
void BM_GreyNoiseRefinementAtTheBudget(benchmark::State& state) {
    narrowForm(state, NarrowScans::GreyNoiseRefinement, "budget");
}
void BM_GreyNoiseRefinementToTheBound(benchmark::State& state) {
    narrowForm(state, NarrowScans::GreyNoiseRefinement, "bound");
}
void BM_GreyEndOfBandRuns(benchmark::State& state) {
    narrowForm(state, NarrowScans::GreyEndOfBandRuns, "written");
}
void BM_GreyEndOfBandRunsAtTheBudget(benchmark::State& state) {
    narrowForm(state, NarrowScans::GreyEndOfBandRuns, "budget");
}
void BM_GreyEndOfBandRunsToTheBound(benchmark::State& state) {
    narrowForm(state, NarrowScans::GreyEndOfBandRuns, "bound");
}
// The floors coded with a restart interval of one unit in every scan.
void BM_FloorGreyRestartEveryUnit(benchmark::State& state) {
    static const std::string jpeg = testsupport::codedJpeg(
        kWidth, kHeight, JpegCoding{.restartInterval = 1}, testsupport::PhotoGrain{});
    decode(state, jpeg, true);
}
BENCHMARK(BM_FloorGreyRestartEveryUnit)->Unit(benchmark::kMillisecond);

void BM_Floor420RestartEveryUnit(benchmark::State& state) {
    static const std::string jpeg = testsupport::codedJpeg(
        kWidth, kHeight, JpegCoding{.channels = 3, .restartInterval = 1},
        testsupport::PhotoGrain{});
    decode(state, jpeg, true);
}
BENCHMARK(BM_Floor420RestartEveryUnit)->Unit(benchmark::kMillisecond);

// The most scans of a restart form the budget admits (found once, decoding as the client does).
std::string restartFile(testsupport::RestartScans form, std::size_t scans) {
    return testsupport::restartScanJpeg(form, kWidth, kHeight, scans, testsupport::PhotoGrain{});
}

std::size_t admittedRestartScans(testsupport::RestartScans form) {
    std::size_t low = 1, high = ui::Image::kMaxJpegScans;  // accepted / refused
    while (high - low > 1) {
        const std::size_t mid = (low + high) / 2;
        const std::string jpeg = restartFile(form, mid);
        const bool accepted =
            ui::Image::downloaded(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size(),
                                  {1024, 768}) != nullptr;
        (accepted ? low : high) = mid;
    }
    return low;
}

void restartForm(benchmark::State& state, testsupport::RestartScans form, bool atTheBudget) {
    static std::string jpegs[6][2];
    std::string& jpeg = jpegs[int(form)][atTheBudget ? 0 : 1];
    if (jpeg.empty())
        jpeg = restartFile(form, atTheBudget ? admittedRestartScans(form)
                                             : std::size_t(ui::Image::kMaxJpegScans));
    decode(state, jpeg, atTheBudget);
}

void BM_GreyDcRestartsAtTheBudget(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::GreyDc, true);
}
void BM_GreyDcRestartsToTheBound(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::GreyDc, false);
}
void BM_GreyAcRestartsAtTheBudget(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::GreyAc, true);
}
void BM_GreyAcRestartsToTheBound(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::GreyAc, false);
}
void BM_Colour420DcRestartsAtTheBudget(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::Colour420Dc, true);
}
void BM_Colour420DcRestartsToTheBound(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::Colour420Dc, false);
}
void BM_Colour420LumaAcRestartsAtTheBudget(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::Colour420LumaAc, true);
}
void BM_Colour420LumaAcRestartsToTheBound(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::Colour420LumaAc, false);
}
void BM_GreyAcFirstRestartsAtTheBudget(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::GreyAcFirst, true);
}
void BM_GreyAcFirstRestartsToTheBound(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::GreyAcFirst, false);
}
void BM_Colour420LumaAcFirstRestartsAtTheBudget(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::Colour420LumaAcFirst, true);
}
void BM_Colour420LumaAcFirstRestartsToTheBound(benchmark::State& state) {
    restartForm(state, testsupport::RestartScans::Colour420LumaAcFirst, false);
}
BENCHMARK(BM_GreyDcRestartsAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyDcRestartsToTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyAcRestartsAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyAcRestartsToTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colour420DcRestartsAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colour420DcRestartsToTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colour420LumaAcRestartsAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colour420LumaAcRestartsToTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyAcFirstRestartsAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyAcFirstRestartsToTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colour420LumaAcFirstRestartsAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colour420LumaAcFirstRestartsToTheBound)->Unit(benchmark::kMillisecond);

void BM_Colour444Bands60(benchmark::State& state) {
    static const std::string jpeg = testsupport::codedJpeg(
        kWidth, kHeight,
        JpegCoding{.channels = 3, .fullChroma = true, .script = testsupport::bandedScript(3, 60)},
        [](std::uint32_t, std::uint32_t y, int c) { return int((y / 8 + 60 * c) % 256); });
    decode(state, jpeg, true);
}
void BM_GreyFlatBands60(benchmark::State& state) {
    static const std::string jpeg = testsupport::codedJpeg(
        kWidth, kHeight, JpegCoding{.script = testsupport::bandedScript(1, 60)},
        [](std::uint32_t, std::uint32_t, int) { return 128; });
    decode(state, jpeg, true);
}
BENCHMARK(BM_Colour444Bands60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyFlatBands60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colour444DcFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colour444DcFirstAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colour444DcFirstToTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyNoiseRefinementAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyNoiseRefinementToTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyEndOfBandRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyEndOfBandRunsAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyEndOfBandRunsToTheBound)->Unit(benchmark::kMillisecond);

}  // namespace
