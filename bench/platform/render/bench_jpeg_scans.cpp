// The processor time a downloaded JPEG costs before it is shown or refused, each hostile file
// beside ordinary progressive pictures of its size (2048 x 1536) in the same run:
//   - a flat grey picture as an encoder writes it (libjpeg's standard progression), and the same
//     file repeating its last scan as far as the work budget admits (accepted: the most a
//     picture can cost), or until it has 690,000 scans (some megabytes, within the download
//     bounds; refused);
//   - a one-pixel checkerboard at quality 50 (every block's coefficients many and large) in the
//     standard progression, Huffman-coded (accepted) and arithmetic-coded (refused from its
//     header); its last AC refinement repeated to 228 scans arithmetic-coded (8.38 MB; each
//     scan decoded costs as much as a whole ordinary picture) and to 40 scans Huffman-coded
//     (8.2 MB), both refused;
//   - a photograph-like RGB picture at quality 97 (2.8 MB), the picture host's ordinary large
//     picture.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N so that each
// figure and its controls share the machine's moments.
#include "platform/ui/Image.h"
#include "tests/support/HostileJpeg.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using testsupport::RepeatedScanJpeg;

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

// The grey standard progression codes 191 coefficients a block; each repeat of its last scan
// (an AC refinement) 63 more.
constexpr std::size_t kScansAtTheBudget = 6 + (ui::Image::kMaxJpegWorkPerBlock - 191) / 63;

void BM_JpegStandardProgression(benchmark::State& state) {
    static const std::string jpeg = testsupport::repeatedScanJpeg(2048, 1536, 6);
    decode(state, jpeg, true);
}
BENCHMARK(BM_JpegStandardProgression)->Unit(benchmark::kMillisecond);

// As many repeats as the work budget lets through: the most a picture can cost.
void BM_JpegAtTheWorkBudget(benchmark::State& state) {
    static const std::string jpeg = testsupport::repeatedScanJpeg(2048, 1536, kScansAtTheBudget);
    decode(state, jpeg, true);
}
BENCHMARK(BM_JpegAtTheWorkBudget)->Unit(benchmark::kMillisecond);

void BM_JpegPastTheWorkBudget(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::repeatedScanJpeg(2048, 1536, kScansAtTheBudget + 1);
    decode(state, jpeg, false);
}
BENCHMARK(BM_JpegPastTheWorkBudget)->Unit(benchmark::kMillisecond);

void BM_JpegRepeatedScans(benchmark::State& state) {
    static const std::string jpeg = testsupport::repeatedScanJpeg(2048, 1536, 690000);
    decode(state, jpeg, false);
}
BENCHMARK(BM_JpegRepeatedScans)->Unit(benchmark::kMillisecond);

constexpr RepeatedScanJpeg kChecker{.checkerboard = true};
constexpr RepeatedScanJpeg kArithmeticChecker{.checkerboard = true, .arithmetic = true};

// The control of the checkerboard's hostile files: the same picture as an encoder writes it.
void BM_CheckerboardStandardProgression(benchmark::State& state) {
    static const std::string jpeg = testsupport::repeatedScanJpeg(2048, 1536, 6, kChecker);
    decode(state, jpeg, true);
}
BENCHMARK(BM_CheckerboardStandardProgression)->Unit(benchmark::kMillisecond);

void BM_CheckerboardArithmeticStandardProgression(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::repeatedScanJpeg(2048, 1536, 6, kArithmeticChecker);
    decode(state, jpeg, false);
}
BENCHMARK(BM_CheckerboardArithmeticStandardProgression)->Unit(benchmark::kMillisecond);

void BM_CheckerboardArithmeticRefinements(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::repeatedScanJpeg(2048, 1536, 228, kArithmeticChecker);
    decode(state, jpeg, false);
}
BENCHMARK(BM_CheckerboardArithmeticRefinements)->Unit(benchmark::kMillisecond);

void BM_CheckerboardHuffmanRefinements(benchmark::State& state) {
    static const std::string jpeg = testsupport::repeatedScanJpeg(2048, 1536, 40, kChecker);
    decode(state, jpeg, false);
}
BENCHMARK(BM_CheckerboardHuffmanRefinements)->Unit(benchmark::kMillisecond);

// Smooth light with grain, as the picture host's photographs.
struct JpegScansGrain {
    std::uint32_t state = 2463534242u;
    int operator()(std::uint32_t x, std::uint32_t y, int c) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int base = int((x * std::uint32_t(c + 1) / 9 + y * std::uint32_t(3 - c) / 7) % 256);
        return std::clamp(base + int(state % 97u) - 48, 0, 255);
    }
};

void BM_PhotographProgressive(benchmark::State& state) {
    static const std::string jpeg =
        testsupport::plainJpeg(2048, 1536, 3, 97, true, JpegScansGrain{});
    decode(state, jpeg, true);
}
BENCHMARK(BM_PhotographProgressive)->Unit(benchmark::kMillisecond);

}  // namespace
