// Outside input that fuzzing found to break the engine layer: damaged
// profile files, pictures that made the decoder read or write out of
// bounds, and input scripts with numbers beyond double range.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stb_image_write.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <string>

#include "platform/ImageDecode.h"
#include "platform/InputScript.h"
#include "platform/SqlitePreferenceStore.h"
#include "TempDir.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(char(c));
    return s;
}

}  // namespace

// A REAL beyond float range would read as infinity and spread into every
// total computed from it (and the server refuses a save with it).
TEST(BadProfileFile, FloatsBeyondFloatRangeReadAsTheirDefault) {
    const test::TempDir tmplDir("rw-bad");
    ASSERT_TRUE(tmplDir.ok());
    const std::string tmpl = tmplDir.path();
    const std::string path = tmpl + "/profile.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value);"
                           "INSERT INTO prefs VALUES('TOTAL_FISH_WEIGHT', 1e300), ('LOW', -1e39), ('INF', 1e999),"
                           "('OK', 12.5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        SqlitePreferenceStore store(path);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.GetFloat("TOTAL_FISH_WEIGHT", 3.0f), 3.0f);
        EXPECT_EQ(store.GetFloat("LOW", 3.0f), 3.0f);
        EXPECT_EQ(store.GetFloat("INF", 3.0f), 3.0f);
        EXPECT_EQ(store.GetFloat("OK", 3.0f), 12.5f);
    }
    fs::remove_all(tmpl);
}

// A profile whose key index no longer matches its rows (a key's text was
// damaged in the row only) passes SQLite's quick check; saves then went
// through the index to the damaged row, answered success and were gone on
// the next start. It is now found damaged at open and left as it is.
TEST(BadProfileFile, StaleKeyIndexIsDamageAndTheFileIsLeftAlone) {
    const test::TempDir tmplDir("rw-bad");
    ASSERT_TRUE(tmplDir.ok());
    const std::string tmpl = tmplDir.path();
    const std::string path = tmpl + "/profile.db";
    fs::copy_file(std::string(RW_SOURCE_DIR) + "/tests/data/bad/profile_stale_index.db", path);
    const auto before = fs::file_size(path);
    {
        SqlitePreferenceStore store(path);
        EXPECT_FALSE(store.persistent());
        EXPECT_NE(store.problem().find("damaged"), std::string::npos) << store.problem();
        EXPECT_FALSE(store.SetInt("COINS", 7));
        EXPECT_EQ(store.GetInt("COINS", 0), 7);  // the session keeps it
    }
    EXPECT_EQ(fs::file_size(path), before);
    fs::remove_all(tmpl);
}

// Inputs that made the picture decoder misbehave; each is refused with a
// reason before it is decoded.
TEST(BadPicture, DecoderTrapsAreRefused) {
    const std::string pnm16 = "P6\n2 2\n256\n2 2\n2555\n" + Bytes({1, 2, 3, 4, 5, 9, 0x38, 0x0b, 0x0c});
    // A JPEG whose Huffman table claims 272 codes (16 lengths of 17).
    std::string jpeg = Bytes({0xff, 0xd8, 0xff, 0xc4, 0x01, 0x23, 0x00});
    for (int i = 0; i < 16; ++i) jpeg.push_back(17);
    jpeg += std::string(272, '\x01') + Bytes({0xff, 0xd9});
    const std::string png = "\x89PNG\r\n\x1a\n" +
                            Bytes({0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 4, 0, 0, 0, 4, 8, 2, 0, 0, 0, 0x26, 0x93,
                                   0x09, 0x29, 0x7f, 0xff, 0xff, 0xff, 'I', 'D', 'A', 'T', 0x78, 0x5e, 0x63, 0});
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"16-bit PNM read past its end", pnm16, "not a picture in a web format"},
        {"Radiance HDR", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x01\x01\x01\x01", "not a picture in a web format"},
        {"Photoshop", "8BPS\x00\x01", "not a picture in a web format"},
        {"oversized Huffman table", jpeg, "Huffman table"},
        // A data chunk stating 2 GB made the decoder take 2 GB before reading it.
        {"PNG chunk longer than the data", png, "runs past the end"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(DecodeImage(c.bytes, &why), nullptr) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

// Avatars are served as PNG or JPEG: both decode to the pixels written
// (JPEG within its loss). Other formats a web server might send are refused
// with the reason, since no decoder of ours reads them.
TEST(BadPicture, PngAndJpegDecodeOtherFormatsAreRefused) {
    constexpr int w = 16, h = 8;
    std::vector<unsigned char> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[size_t(y * w + x) * 4];
            p[0] = static_cast<unsigned char>(x * 16);
            p[1] = static_cast<unsigned char>(y * 32);
            p[2] = 200;
            p[3] = static_cast<unsigned char>(x < 8 ? 255 : 128);
        }
    auto collect = [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); };
    std::string png, jpeg;
    stbi_write_png_to_func(collect, &png, w, h, 4, px.data(), w * 4);
    stbi_write_jpg_to_func(collect, &jpeg, w, h, 4, px.data(), 100);
    for (const auto* c : {&png, &jpeg}) {
        const bool isPng = c == &png;
        SCOPED_TRACE(isPng ? "png" : "jpeg");
        std::string why;
        PicturePtr pic = DecodeImage(*c, &why);
        ASSERT_NE(pic, nullptr) << why;
        ASSERT_EQ(pic->width, w);
        ASSERT_EQ(pic->height, h);
        ASSERT_TRUE(pic->Valid());
        int worst = 0;
        for (size_t i = 0; i < px.size(); ++i) {
            const int want = (i % 4 == 3 && !isPng) ? 255 : px[i];  // JPEG has no alpha
            worst = std::max(worst, std::abs(int(pic->rgba[i]) - want));
        }
        EXPECT_LE(worst, isPng ? 0 : 24);

        // Cut short: refused or decoded whole, never a crash or a short buffer.
        PicturePtr cut = DecodeImage(c->substr(0, c->size() / 2), &why);
        if (cut) EXPECT_TRUE(cut->Valid());
        else EXPECT_NE(why.find(isPng ? "damaged PNG" : "damaged JPEG"), std::string::npos) << why;
    }
    const std::string gif = "GIF89a" + Bytes({0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00,
                                              0xff, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02,
                                              0x02, 0x84, 0x51, 0x00, 0x3b});
    for (const std::string& other : {gif, std::string("BM") + std::string(60, '\0')}) {
        std::string why;
        EXPECT_EQ(DecodeImage(other, &why), nullptr);
        EXPECT_NE(why.find("PNG or JPEG"), std::string::npos) << why;
    }
    // Over the size limits: refused from the header, before any pixel memory.
    ImageLimits small;
    small.maxWidth = 8;
    std::string why;
    EXPECT_EQ(DecodeImage(png, &why, small), nullptr);
    EXPECT_NE(why.find("16x8 pixels, larger than the limit of 8x4096"), std::string::npos) << why;
    EXPECT_EQ(DecodeImage(jpeg, &why, small), nullptr);
    EXPECT_NE(why.find("16x8 pixels, larger than the limit of 8x4096"), std::string::npos) << why;
}

// A number beyond double range is a JSON error of another kind than a
// syntax error; it used to escape as an exception and end the program.
TEST(BadInputScript, NumberBeyondDoubleRangeIsAnError) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(ParseInputScript(R"([{"t": 0, "type": "touch_down", "x": -1e370, "y": 0}])", script, error));
    EXPECT_NE(error.find("input script"), std::string::npos) << error;
    EXPECT_TRUE(script.events.empty());
}
