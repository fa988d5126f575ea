// JPEGs a hostile picture host may send, made in memory: a progressive picture whose file
// repeats one of its scans until it has a given number of scans. Every scan of a progressive
// picture is decoded over the whole picture, so a file of a few megabytes of tiny repeated
// scans keeps a decoder that counts none of them busy for minutes; with arithmetic coding a
// scan of a few kilobytes can ask for as much decoding as one of hundreds.
#pragma once

#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A JPEG of `width` x `height` with `channels` channels (1 grey, 3 RGB) at `quality`, in
// libjpeg's standard progression when `progressive`, each sample `sample(x, y, channel)`
// (0-255); arithmetic-coded when `arithmetic`.
template <typename Sample>
std::string plainJpeg(int width, int height, int channels, int quality, bool progressive,
                      Sample sample, bool arithmetic = false) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = channels;
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * std::size_t(channels));
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint32_t y = cinfo.next_scanline;
        for (std::uint32_t x = 0; x < std::uint32_t(width); ++x)
            for (int c = 0; c < channels; ++c)
                row[x * std::size_t(channels) + std::size_t(c)] = JSAMPLE(sample(x, y, c));
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string file(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return file;
}

// Where each scan of a JPEG file starts: a marker's 0xFF is never followed by 0xDA inside
// entropy-coded data (a data byte 0xFF is followed by 0x00), so each "FF DA" starts one.
inline std::vector<std::size_t> jpegScanStarts(const std::string& file) {
    std::vector<std::size_t> starts;
    for (std::size_t at = file.find("\xFF\xDA"); at != std::string::npos;
         at = file.find("\xFF\xDA", at + 2))
        starts.push_back(at);
    return starts;
}

// The end of the scan starting at `start`: past its header and its entropy-coded data, at the
// next marker that is not a restart marker.
inline std::size_t jpegScanEnd(const std::string& file, std::size_t start) {
    const auto byte = [&](std::size_t i) { return std::uint8_t(file[i]); };
    std::size_t at = start + 2 + ((std::size_t(byte(start + 2)) << 8) | byte(start + 3));
    for (; at + 1 < file.size(); ++at) {
        if (byte(at) != 0xFF) continue;
        const std::uint8_t next = byte(at + 1);
        if (next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) return at;
    }
    return file.size();
}

// The pictures `repeatedScanJpeg` makes.
struct RepeatedScanJpeg {
    // A one-pixel checkerboard at quality 50, every block's coefficients many and large, in
    // place of a flat grey at quality 75.
    bool checkerboard = false;
    bool arithmetic = false;
    // The scan repeated, counted from 0 in libjpeg's standard progression of a grey picture:
    // 0 the DC scan, 1 and 2 the first AC scans, 3 an AC refinement, 4 the DC refinement
    // (a bit a block), 5 the last AC refinement (over every coefficient). -1: the last.
    int repeated = -1;
};

// A grey progressive JPEG of `width` x `height` as libjpeg's standard progression writes it
// (6 scans), one of its scans then repeated in place until the file has `scans` scans (at
// least those 6).
inline std::string repeatedScanJpeg(int width, int height, std::size_t scans,
                                    RepeatedScanJpeg kind = {}) {
    const auto sample = [checker = kind.checkerboard](std::uint32_t x, std::uint32_t y, int) {
        return checker ? ((x + y) % 2 ? 255 : 0) : 128;
    };
    std::string file =
        plainJpeg(width, height, 1, kind.checkerboard ? 50 : 75, true, sample, kind.arithmetic);
    const std::vector<std::size_t> starts = jpegScanStarts(file);
    const std::size_t which = kind.repeated < 0
                                  ? starts.size() - 1
                                  : std::min(std::size_t(kind.repeated), starts.size() - 1);
    const std::size_t end = jpegScanEnd(file, starts[which]);
    const std::string scan = file.substr(starts[which], end - starts[which]);
    std::string repeated;
    if (scans > starts.size()) {
        repeated.reserve(scan.size() * (scans - starts.size()));
        for (std::size_t i = starts.size(); i < scans; ++i) repeated += scan;
    }
    file.insert(end, repeated);
    return file;
}

}  // namespace testsupport
