// Pictures a hostile picture host may send, made in memory: PNGs of extreme shape and PNGs whose
// compressed data inflates far past the rows their header announces; and whole PNGs of any
// content (photographs' sizes, extreme shapes).
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline void appendBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

// One PNG chunk: length, type, data and checksum.
inline void appendPngChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, std::uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    appendBigEndian(out, std::uint32_t(
                             crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// An 8-bit grey PNG whose header says `width` x `height` and whose data inflates to
// `inflated` bytes of zeros (black rows, and far more of them than the header announces once
// `inflated` passes (width + 1) x height). The stream never ends properly: it has no closing
// block and no end chunk, so a reader that inflates it to its end fails.
inline std::string inflatingPng(std::uint32_t width, std::uint32_t height, std::size_t inflated) {
    constexpr std::size_t kBlock = 1 << 20;
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<Bytef> zeros(kBlock, 0);
    std::vector<Bytef> buffer(deflateBound(&z, kBlock) + 64);
    // After a full flush the compressor starts afresh, so every further megabyte of zeros
    // compresses to the same bytes: the stream is made of one block repeated.
    auto compress = [&](std::size_t n) {
        z.next_in = zeros.data();
        z.avail_in = uInt(n);
        z.next_out = buffer.data();
        z.avail_out = uInt(buffer.size());
        deflate(&z, Z_FULL_FLUSH);
        return std::string(reinterpret_cast<const char*>(buffer.data()),
                           buffer.size() - z.avail_out);
    };
    std::string data = compress(std::min(inflated, kBlock));
    if (inflated > kBlock) {
        const std::string block = compress(kBlock);
        data.reserve(data.size() + block.size() * (inflated / kBlock));
        for (std::size_t done = 2 * kBlock; done <= inflated; done += kBlock) data += block;
    }
    deflateEnd(&z);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, not interlaced
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", data);
    return png;
}

// A whole, well-formed 8-bit PNG of `width` x `height`, grey (`channels` 1) or RGB (3), not
// interlaced, whose samples `sample(x, y, channel)` gives (0 to 255).
template <class Sample>
std::string plainPng(std::uint32_t width, std::uint32_t height, int channels, Sample sample) {
    std::string raw;
    raw.reserve((std::size_t(width) * channels + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');  // no row filter
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) raw.push_back(char(sample(x, y, c)));
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6);
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += char(8);                      // 8 bits a sample
    header += char(channels == 3 ? 2 : 0);  // RGB or grey
    header += std::string("\x00\x00\x00", 3);
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", packed);
    appendPngChunk(png, "IEND", "");
    return png;
}

}  // namespace testsupport
