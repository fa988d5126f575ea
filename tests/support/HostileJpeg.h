// JPEGs a hostile picture host may send, made in memory: a progressive picture whose file
// repeats one of its scans until it has a given number of scans. Every scan of a progressive
// picture is decoded over the whole picture, so a file of a few megabytes of tiny repeated
// scans keeps a decoder that counts none of them busy for minutes; with arithmetic coding a
// scan of a few kilobytes can ask for as much decoding as one of hundreds.
#pragma once

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// How `codedJpeg` writes a picture besides its size and samples.
struct JpegCoding {
    int channels = 1;  // 1 grey, 3 RGB (coded as YCbCr), 4 CMYK (samples as the file stores them)
    int quality = 75;
    bool progressive = true;
    bool arithmetic = false;
    // Colour: every component at full resolution (4:4:4) in place of libjpeg's default 4:2:0.
    bool fullChroma = false;
    // Huffman tables made for the picture (libjpeg makes them so for every progressive one).
    bool optimize = false;
    // The scans of a progressive picture; empty: libjpeg's standard progression.
    std::vector<jpeg_scan_info> script = {};
    // Units (MCUs) of each restart interval, in every scan; 0: no restart markers.
    unsigned restartInterval = 0;
    // CMYK: coded as YCCK in place of CMYK; with the Adobe marker (which libjpeg writes for
    // both) or without it (CMYK only).
    bool ycck = false;
    bool adobeMarker = true;
};

// A JPEG of `width` x `height` coded as `coding` says, each sample `sample(x, y, channel)`
// (0-255).
template <typename Sample>
std::string codedJpeg(int width, int height, const JpegCoding& coding, Sample sample) {
    const int channels = coding.channels;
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
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (channels == 4 && coding.ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    if (channels == 4 && !coding.adobeMarker) cinfo.write_Adobe_marker = FALSE;
    cinfo.restart_interval = coding.restartInterval;
    jpeg_set_quality(&cinfo, coding.quality, TRUE);
    if (coding.fullChroma && channels == 3) {
        cinfo.comp_info[0].h_samp_factor = 1;
        cinfo.comp_info[0].v_samp_factor = 1;
    }
    if (coding.progressive && coding.script.empty()) jpeg_simple_progression(&cinfo);
    if (coding.progressive && !coding.script.empty()) {
        cinfo.scan_info = coding.script.data();
        cinfo.num_scans = int(coding.script.size());
    }
    cinfo.arith_code = coding.arithmetic ? TRUE : FALSE;
    if (coding.optimize) cinfo.optimize_coding = TRUE;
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

// A JPEG of `width` x `height` with `channels` channels (1 grey, 3 RGB) at `quality`, in
// libjpeg's standard progression when `progressive`, each sample `sample(x, y, channel)`
// (0-255); arithmetic-coded when `arithmetic`.
template <typename Sample>
std::string plainJpeg(int width, int height, int channels, int quality, bool progressive,
                      Sample sample, bool arithmetic = false) {
    return codedJpeg(width, height,
                     JpegCoding{.channels = channels,
                                .quality = quality,
                                .progressive = progressive,
                                .arithmetic = arithmetic},
                     sample);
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

// `file` with its scan `which` (counted from 0) repeated in place until the file has `scans`
// scans (at least those it had).
inline std::string withScanRepeated(std::string file, std::size_t which, std::size_t scans) {
    const std::vector<std::size_t> starts = jpegScanStarts(file);
    which = std::min(which, starts.size() - 1);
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

// `file` followed by copies of its scan `which` (counted from 0) until it has `scans` scans
// (at least those it had), each copy restarting at every unit and holding nothing but its
// restart markers (two bytes a unit): the copies are taken from `restarted`, the same picture
// coded with a restart interval of 1, stripped of their coded data, and a DRI marker of 1 goes
// before them (the file's own scans keep whatever interval they had).
inline std::string withRestartOnlyScans(std::string file, const std::string& restarted,
                                        std::size_t which, std::size_t scans) {
    const std::vector<std::size_t> have = jpegScanStarts(file);
    const std::vector<std::size_t> starts = jpegScanStarts(restarted);
    which = std::min(which, starts.size() - 1);
    const auto byte = [&](std::size_t i) { return std::uint8_t(restarted[i]); };
    const std::size_t data =
        starts[which] + 2 + ((std::size_t(byte(starts[which] + 2)) << 8) | byte(starts[which] + 3));
    const std::size_t end = jpegScanEnd(restarted, starts[which]);
    std::string scan = restarted.substr(starts[which], data - starts[which]);
    for (std::size_t at = data; at + 1 < end; ++at)
        if (byte(at) == 0xFF && byte(at + 1) >= 0xD0 && byte(at + 1) <= 0xD7) {
            scan += restarted.substr(at, 2);
            ++at;
        }
    std::string extra("\xFF\xDD\x00\x04\x00\x01", 6);
    for (std::size_t i = have.size(); i < scans; ++i) extra += scan;
    file.insert(file.rfind("\xFF\xD9"), extra);
    return file;
}

// Pictures whose extra scans restart at every unit, each scan nothing but its restart markers:
// an ordinary progressive photograph (libjpeg's standard progression) followed by such copies
// of one of its scans.
enum class RestartScans {
    GreyDc,           // grey, its DC refinement: a restart a block
    GreyAc,           // grey, its last AC refinement (coefficients 1-63): a restart a block
    Colour420Dc,      // 4:2:0 colour, its interleaved DC refinement: a restart every 6 blocks
    Colour420LumaAc,  // 4:2:0 colour, the luminance's last AC refinement: a restart a block
    // The first scans of coefficients 6-63 (grey; 4:2:0 luminance): a restart a block, and
    // each restarted block decodes its whole band, a coefficient at a time.
    GreyAcFirst,
    Colour420LumaAcFirst
};

// The picture of `form` (`width` x `height`, at `quality`) with extra scans until it has
// `scans` scans; with `scans` 0, the photograph alone.
template <typename Sample>
std::string restartScanJpeg(RestartScans form, int width, int height, std::size_t scans,
                            Sample sample, int quality = 75) {
    const bool grey = form == RestartScans::GreyDc || form == RestartScans::GreyAc ||
                      form == RestartScans::GreyAcFirst;
    JpegCoding coding{.channels = grey ? 1 : 3, .quality = quality};
    const std::string file = codedJpeg(width, height, coding, sample);
    if (scans == 0) return file;
    coding.restartInterval = 1;
    const std::string restarted = codedJpeg(width, height, coding, sample);
    // The scans of libjpeg's standard progression: grey DC first, AC 1-5, 6-63, AC refinement
    // 1-63 (to bit 1), DC refinement, AC refinement 1-63; colour DC first, the luminance's
    // AC 1-5, the chrominances' AC scans, the luminance's AC 6-63 and its refinement to bit 1,
    // DC refinement, the chrominances' and then the luminance's last AC refinements.
    const std::size_t which = form == RestartScans::GreyDc            ? 4
                              : form == RestartScans::GreyAc          ? 5
                              : form == RestartScans::Colour420Dc     ? 6
                              : form == RestartScans::Colour420LumaAc ? 9
                              : form == RestartScans::GreyAcFirst     ? 2
                                                                      : 4;
    return withRestartOnlyScans(file, restarted, which, scans);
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
    const std::string file =
        plainJpeg(width, height, 1, kind.checkerboard ? 50 : 75, true, sample, kind.arithmetic);
    return withScanRepeated(file, kind.repeated < 0 ? SIZE_MAX : std::size_t(kind.repeated), scans);
}

// Samples of a photograph-like picture: smooth light with grain (`grain` levels either way).
struct PhotoGrain {
    int grain = 48;
    std::uint32_t state = 2463534242u;
    int operator()(std::uint32_t x, std::uint32_t y, int c) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int base = int((x * std::uint32_t(c + 1) / 9 + y * std::uint32_t(3 - c) / 7) % 256);
        return std::clamp(base + int(state % std::uint32_t(2 * grain + 1)) - grain, 0, 255);
    }
};

// A scan script of `scans` scans (at least 4; 6 for colour) as a scan-optimising encoder may
// write one: the DC of every component first at half precision and refined last; each
// component's AC coefficients in bands at half precision (a grey picture's all its other
// scans; of a colour picture's, half for the luminance and a quarter for each chrominance),
// then refined over all of them in one scan. The bands split the 63 coefficients evenly, the
// first ones a coefficient each once there are many.
inline std::vector<jpeg_scan_info> bandedScript(int components, int scans) {
    std::vector<jpeg_scan_info> script;
    const auto add = [&](std::initializer_list<int> comps, int ss, int se, int ah, int al) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = int(comps.size());
        int i = 0;
        for (const int c : comps) scan.component_index[i++] = c;
        scan.Ss = ss;
        scan.Se = se;
        scan.Ah = ah;
        scan.Al = al;
        script.push_back(scan);
    };
    const auto dc = [&](int ah, int al) {
        if (components == 1)
            add({0}, 0, 0, ah, al);
        else
            add({0, 1, 2}, 0, 0, ah, al);
    };
    const auto bands = [&](int component, int count) {  // `count` scans: bands and a refinement
        const int k = std::clamp(count - 1, 1, 63);
        for (int i = 0; i < k; ++i) add({component}, 1 + i * 63 / k, (i + 1) * 63 / k, 0, 1);
        add({component}, 1, 63, 1, 0);
    };
    dc(0, 1);
    const int ac = scans - 2;
    if (components == 1) {
        bands(0, ac);
    } else {
        const int chroma = ac / 4;
        bands(0, ac - 2 * chroma);
        bands(1, chroma);
        bands(2, chroma);
    }
    dc(1, 0);
    return script;
}

// Samples of noise: every sample drawn anew.
struct Noise {
    std::uint32_t state = 2463534242u;
    int operator()(std::uint32_t, std::uint32_t, int) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % 256u);
    }
};

// Pictures whose scans each code next to nothing while each is a pass over every block of its
// components: each is an ordinary picture whose file repeats one narrow scan.
enum class NarrowScans {
    // A 4:4:4 colour picture of horizontal bands in libjpeg's standard progression repeating
    // its first scan, the DC of every component interleaved (a coefficient a block, most of
    // them a bit).
    ColourDcFirst,
    // Grey noise repeating the refinement of coefficient 1 (a correction bit a block).
    GreyNoiseRefinement,
    // A flat grey picture repeating a scan of coefficient 63, zero in every block: the scan is
    // a few end-of-band runs over all the blocks.
    GreyEndOfBandRuns,
};

inline std::vector<jpeg_scan_info> greyScript(std::initializer_list<std::array<int, 4>> scans) {
    std::vector<jpeg_scan_info> script;
    for (const auto& s : scans) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = 1;
        scan.component_index[0] = 0;
        scan.Ss = s[0];
        scan.Se = s[1];
        scan.Ah = s[2];
        scan.Al = s[3];
        script.push_back(scan);
    }
    return script;
}

// The picture of `form` (`width` x `height`), its narrow scan repeated until the file has
// `scans` scans; with `scans` 0, the picture as an encoder writes it.
inline std::string narrowScanJpeg(NarrowScans form, int width, int height, std::size_t scans) {
    switch (form) {
        case NarrowScans::ColourDcFirst: {
            const std::string file = codedJpeg(
                width, height, JpegCoding{.channels = 3, .fullChroma = true},
                [](std::uint32_t, std::uint32_t y, int c) { return int((y / 8 + 60 * c) % 256); });
            return scans == 0 ? file : withScanRepeated(file, 0, scans);
        }
        case NarrowScans::GreyNoiseRefinement: {
            // Coefficient 1 coded to its second bit, then refined by its last scan.
            const std::string file = codedJpeg(
                width, height,
                JpegCoding{
                    .quality = 90,
                    .script = greyScript(
                        {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 63, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 0}})},
                Noise{});
            return scans == 0 ? file : withScanRepeated(file, 4, scans);
        }
        case NarrowScans::GreyEndOfBandRuns: {
            const auto flat = [](std::uint32_t, std::uint32_t, int) { return 128; };
            const std::string file = codedJpeg(
                width, height,
                JpegCoding{.script = greyScript({{0, 0, 0, 0}, {1, 62, 0, 0}, {63, 63, 0, 0}})},
                flat);
            return scans == 0 ? file : withScanRepeated(file, 2, scans);
        }
    }
    return {};
}

}  // namespace testsupport
