// JPEGs a hostile picture host may send, made in memory: a progressive picture whose file
// repeats its last scan until it has a given number of scans. Every scan of a progressive
// picture is decoded over the whole picture, so a file of a few megabytes of tiny repeated
// scans keeps a decoder that counts none of them busy for minutes.
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A JPEG of `width` x `height` with `channels` channels (1 grey, 3 RGB) at `quality`, in
// libjpeg's standard progression when `progressive`, each sample `sample(x, y, channel)`
// (0-255).
template <typename Sample>
std::string plainJpeg(int width, int height, int channels, int quality, bool progressive,
                      Sample sample) {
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

// A flat grey progressive JPEG of `width` x `height` as libjpeg's standard progression writes
// it (6 scans for one channel), its last scan then repeated until the file has `scans` scans
// (at least those 6).
inline std::string repeatedScanJpeg(int width, int height, std::size_t scans) {
    std::string file = plainJpeg(width, height, 1, 75, true,
                                 [](std::uint32_t, std::uint32_t, int) { return 128; });
    // A marker's 0xFF is never followed by 0xDA inside entropy-coded data (a data byte 0xFF is
    // followed by 0x00), so each "FF DA" starts a scan.
    std::size_t found = 0, last = 0;
    for (std::size_t at = file.find("\xFF\xDA"); at != std::string::npos;
         at = file.find("\xFF\xDA", at + 2)) {
        ++found;
        last = at;
    }
    const std::size_t end = file.size() - 2;  // the closing "FF D9"
    const std::string scan = file.substr(last, end - last);
    std::string repeated;
    if (scans > found) {
        repeated.reserve(scan.size() * (scans - found));
        for (std::size_t i = found; i < scans; ++i) repeated += scan;
    }
    file.insert(end, repeated);
    return file;
}

}  // namespace testsupport
