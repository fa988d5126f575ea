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

// A flat grey progressive JPEG of `width` x `height` as libjpeg's standard progression writes
// it (6 scans for one channel), its last scan then repeated until the file has `scans` scans
// (at least those 6).
inline std::string repeatedScanJpeg(int width, int height, std::size_t scans) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width), 128);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string file(reinterpret_cast<const char*>(out), size);
    std::free(out);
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
