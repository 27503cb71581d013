#include "platform/ImageDecode.h"

#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace rw {

namespace {

bool Starts(const unsigned char* b, size_t n, std::string_view magic) {
    return n >= magic.size() && std::memcmp(b, magic.data(), magic.size()) == 0;
}
bool IsPng(const unsigned char* b, size_t n) { return Starts(b, n, "\x89PNG\r\n\x1a\n"); }
bool IsJpeg(const unsigned char* b, size_t n) { return Starts(b, n, "\xff\xd8\xff"); }

// A Huffman table that claims more than 256 codes, or a table segment that
// does not add up, is damage whatever decoder reads it: refuse it before
// decoding, with a reason a person can follow.
bool JpegTablesSound(const unsigned char* b, size_t n) {
    auto at = [&](size_t i) -> unsigned { return i < n ? b[i] : 0u; };
    size_t i = 2;  // after the start marker
    while (i + 1 < n) {
        if (b[i] != 0xff) { ++i; continue; }               // entropy-coded data
        const unsigned m = b[i + 1];
        if (m == 0xff) { ++i; continue; }                  // fill byte
        if (m == 0x00 || m == 0x01 || (m >= 0xd0 && m <= 0xd8)) { i += 2; continue; }  // no length
        if (m == 0xd9) return true;                        // end of image
        const size_t len = (at(i + 2) << 8) | at(i + 3);
        if (m == 0xc4) {
            long left = long(len) - 2;
            size_t p = i + 4;
            while (left > 0) {
                const unsigned q = at(p++);
                if ((q >> 4) > 1 || (q & 15) > 3) return false;
                unsigned codes = 0;
                for (int k = 0; k < 16; ++k) codes += at(p++);
                if (codes > 256) return false;
                p += codes;
                left -= 17 + long(codes);
            }
            if (left != 0) return false;
        }
        if (len < 2) return false;
        i += 2 + len;
    }
    return true;
}

// Every chunk must fit in what was received: a few bytes stating a 2 GB
// chunk are refused before any decoder sizes a buffer by them.
bool PngChunksFit(const unsigned char* b, size_t n) {
    size_t i = 8;  // after the signature
    while (i + 8 <= n) {
        const uint64_t len = (uint64_t(b[i]) << 24) | (uint64_t(b[i + 1]) << 16) | (uint64_t(b[i + 2]) << 8) | b[i + 3];
        if (len > n - i - 8) return false;  // data (and its CRC, which may be cut) past the end
        if (std::memcmp(b + i + 4, "IEND", 4) == 0) return true;
        i += 12 + size_t(len);
    }
    return true;
}

std::string SizeText(unsigned w, unsigned h, const ImageLimits& l) {
    return std::to_string(w) + "x" + std::to_string(h) + " pixels, larger than the limit of " +
           std::to_string(l.maxWidth) + "x" + std::to_string(l.maxHeight);
}
bool WithinLimits(unsigned w, unsigned h, const ImageLimits& l) {
    return w > 0 && h > 0 && w <= unsigned(l.maxWidth) && h <= unsigned(l.maxHeight);
}

// libpng's own reader over memory; it keeps its error jumps inside.
bool DecodePng(const unsigned char* b, size_t n, const ImageLimits& limits, Picture& out, std::string& why) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, b, n)) {
        why = std::string("damaged PNG (") + img.message + ")";
        png_image_free(&img);
        return false;
    }
    if (!WithinLimits(img.width, img.height, limits)) {
        why = SizeText(img.width, img.height, limits);
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        why = std::string("damaged PNG (") + img.message + ")";
        png_image_free(&img);
        out.rgba.clear();
        return false;
    }
    out.width = int(img.width);
    out.height = int(img.height);
    png_image_free(&img);
    return true;
}

struct JpegFailure {
    jpeg_error_mgr mgr;   // first: libjpeg hands this struct back as its error manager
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int maxScans;
};

[[noreturn]] void JpegExit(j_common_ptr c) {
    auto* f = reinterpret_cast<JpegFailure*>(c->err);
    (*c->err->format_message)(c, f->message);
    std::longjmp(f->jump, 1);
}

void JpegQuiet(j_common_ptr) {}  // warnings (damaged but readable data) are not the player's business

void JpegProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    auto* f = reinterpret_cast<JpegFailure*>(c->err);
    if (d->input_scan_number > f->maxScans) {
        std::snprintf(f->message, sizeof f->message, "more than %d scans", f->maxScans);
        std::longjmp(f->jump, 1);
    }
}

// libjpeg reports errors by a long jump back here: between the setjmp and
// the last libjpeg call nothing with a destructor is created, so the jump
// skips no clean-up. `pixels` exists before and is only resized.
bool DecodeJpeg(const unsigned char* b, size_t n, const ImageLimits& limits, std::vector<uint8_t>& pixels,
                int& width, int& height, char (&why)[JMSG_LENGTH_MAX + 64]) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegFailure failure;
    std::memset(&failure, 0, sizeof failure);
    failure.maxScans = limits.maxJpegScans;
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = &JpegProgress;
    cinfo.err = jpeg_std_error(&failure.mgr);
    failure.mgr.error_exit = &JpegExit;
    failure.mgr.output_message = &JpegQuiet;
    if (setjmp(failure.jump)) {
        std::snprintf(why, sizeof why, "damaged JPEG (%s)", failure.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    cinfo.mem->max_memory_to_use = 256L << 20;
    jpeg_mem_src(&cinfo, b, static_cast<unsigned long>(n));
    jpeg_read_header(&cinfo, TRUE);
    if (!WithinLimits(cinfo.image_width, cinfo.image_height, limits)) {
        std::snprintf(why, sizeof why, "%ux%u pixels, larger than the limit of %dx%d", cinfo.image_width,
                      cinfo.image_height, limits.maxWidth, limits.maxHeight);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        std::snprintf(why, sizeof why, "a print (CMYK) JPEG; pictures for the screen are RGB");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    width = int(cinfo.output_width);
    height = int(cinfo.output_height);
    pixels.assign(size_t(width) * size_t(height) * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + size_t(cinfo.output_scanline) * size_t(width) * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

PicturePtr DecodeImage(const void* data, size_t size, std::string* error, const ImageLimits& limits,
                       std::string name) {
    auto fail = [&](std::string why) -> PicturePtr {
        if (error) *error = (name.empty() ? std::string("picture") : "picture " + name) + ": " + why;
        return nullptr;
    };
    if (!data || size == 0) return fail("no data");
    if (size > limits.maxBytes || size > size_t(INT_MAX))
        return fail(std::to_string(size) + " bytes, more than the limit of " + std::to_string(limits.maxBytes));

    auto* bytes = static_cast<const unsigned char*>(data);
    auto pic = std::make_shared<Picture>();
    pic->name = name;
    if (IsPng(bytes, size)) {
        if (!PngChunksFit(bytes, size)) return fail("damaged PNG (a chunk runs past the end of the data)");
        std::string why;
        if (!DecodePng(bytes, size, limits, *pic, why)) return fail(why);
    } else if (IsJpeg(bytes, size)) {
        if (!JpegTablesSound(bytes, size)) return fail("damaged JPEG (a Huffman table does not add up)");
        char why[JMSG_LENGTH_MAX + 64] = {};
        if (!DecodeJpeg(bytes, size, limits, pic->rgba, pic->width, pic->height, why)) return fail(why);
    } else {
        return fail("not a picture in a web format (PNG or JPEG)");
    }
    if (!pic->Valid()) return fail("damaged picture data");
    if (error) error->clear();
    return pic;
}

}  // namespace rw
