#include "platform/ImageDecode.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <stb_image.h>

namespace rw {

namespace {

// Pictures come from URLs in server replies, i.e. from anyone. Only the
// formats such pictures are served in are decoded; the decoder's other
// formats (PNM, PSD, HDR, TGA, PIC) are not worth their risk: its 16-bit
// PNM path reads past the end of a short file.
bool IsWebPicture(const unsigned char* b, size_t n) {
    auto starts = [&](std::string_view magic) { return n >= magic.size() && std::memcmp(b, magic.data(), magic.size()) == 0; };
    return starts("\x89PNG\r\n\x1a\n") || starts("\xff\xd8\xff") || starts("GIF87a") || starts("GIF89a") ||
           starts("BM");
}

// The decoder trusts a JPEG's Huffman table sizes: a table that claims more
// than 256 codes makes it write past its tables. Walk the file's segments as
// the decoder does and refuse such a table (or a table segment that does not
// add up) before decoding.
bool JpegTablesSound(const unsigned char* b, size_t n) {
    auto at = [&](size_t i) -> unsigned { return i < n ? b[i] : 0u; };  // the decoder reads 0 past the end
    size_t i = 2;                                                         // after the start marker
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

// The decoder grows its buffer by a PNG chunk's stated length before it
// reads the chunk: a few bytes stating 2 GB take 2 GB. Every chunk must fit
// in what was received.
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

    auto* bytes = static_cast<const stbi_uc*>(data);
    if (!IsWebPicture(bytes, size)) return fail("not a picture in a web format (PNG, JPEG, GIF or BMP)");
    if (bytes[0] == 0xff && !JpegTablesSound(bytes, size)) return fail("damaged JPEG (a Huffman table does not add up)");
    if (bytes[0] == 0x89 && !PngChunksFit(bytes, size)) return fail("damaged PNG (a chunk runs past the end of the data)");
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels))
        return fail(std::string("not a picture in a known format (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight)
        return fail(std::to_string(w) + "x" + std::to_string(h) + " pixels, larger than the limit of " +
                    std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight));

    int dw = 0, dh = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(size), &dw, &dh, &channels, 4);
    if (!pixels) return fail(std::string("damaged picture data (") + stbi_failure_reason() + ")");
    auto pic = std::make_shared<Picture>();
    pic->width = dw;
    pic->height = dh;
    pic->name = std::move(name);
    pic->rgba.assign(pixels, pixels + size_t(dw) * size_t(dh) * 4);
    stbi_image_free(pixels);
    if (error) error->clear();
    return pic;
}

}  // namespace rw
