// The processor time a downloaded JPEG costs before it is shown or refused: a 2048 x 1536
// progressive picture as an encoder writes it, beside the same picture whose file repeats its
// last scan up to the scan bound (accepted, the most a picture can cost), and until it has
// 690,000 scans (some megabytes, inside the download bounds). Each scan of a progressive
// picture is decoded over the whole picture, so the last is refused at the scan bound rather
// than decoded for about half an hour.
#include "platform/ui/Image.h"
#include "tests/support/HostileJpeg.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

void decode(benchmark::State& state, std::size_t scans, bool accepted) {
    const std::string jpeg = testsupport::repeatedScanJpeg(2048, 1536, scans);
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
    state.counters["scans"] = double(scans);
}

void BM_JpegStandardProgression(benchmark::State& state) {
    decode(state, 6, true);
}
BENCHMARK(BM_JpegStandardProgression)->Unit(benchmark::kMillisecond);

// As many scans as the bound lets through: the most a picture can cost.
void BM_JpegAtTheScanBound(benchmark::State& state) {
    decode(state, std::size_t(ui::Image::kMaxJpegScans), true);
}
BENCHMARK(BM_JpegAtTheScanBound)->Unit(benchmark::kMillisecond);

void BM_JpegRepeatedScans(benchmark::State& state) {
    decode(state, 690000, false);
}
BENCHMARK(BM_JpegRepeatedScans)->Unit(benchmark::kMillisecond);

}  // namespace
