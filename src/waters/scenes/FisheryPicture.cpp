#include "waters/scenes/FisheryPicture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Math.h"
#include "waters/scenes/FisheryDesc.h"

namespace rw {

namespace {

// A smooth wandering line from the seed: sums of a few waves.
float Wave(float x, uint32_t seed, float scale) {
    const float a = static_cast<float>(seed % 97) * 0.37f, b = static_cast<float>(seed % 89) * 0.71f;
    return (std::sin(x * 6.3f + a) * 0.5f + std::sin(x * 13.1f + b) * 0.3f + std::sin(x * 27.0f + a + b) * 0.2f) * scale;
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

}  // namespace

PicturePtr FisheryPicture(const FisheryDesc& d, int width, int height) {
    auto pic = std::make_shared<Picture>();
    pic->width = width;
    pic->height = height;
    pic->name = "fishery_view_" + d.scene;
    pic->rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    const Color skyTop{0.32f, 0.55f, 0.88f, 1}, skyLow{0.75f, 0.86f, 0.95f, 1};
    const Color hillFar = Mix(d.grass, skyLow, 0.45f), hillNear = Mix(d.grass, Color::Black(), 0.15f);
    const Color water = Mix(d.water, skyLow, 0.35f), sand{0.78f, 0.72f, 0.55f, 1};
    const float horizon = 0.58f;  // of the height, from the bottom
    const bool river = d.shape == FisheryDesc::Shape::River;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            Color c = Mix(skyLow, skyTop, (v - horizon) / (1.0f - horizon));
            // Far hills, then the nearer hills with the fishery's grass.
            const float far = horizon + 0.08f + Wave(u, d.seed, 0.05f) + d.hillHeight * 0.004f;
            const float nearHill = horizon + 0.02f + Wave(u * 0.7f + 0.3f, d.seed * 7u + 3u, 0.04f);
            if (v < far) c = hillFar;
            if (v < nearHill) c = Mix(hillNear, d.grass, (nearHill - v) * 4.0f);
            // Trees along the near hills: a dark cone every so often.
            const int trees = std::clamp(d.trees / 8, 3, 18);
            const float cell = 1.0f / static_cast<float>(trees);
            const float k = std::fmod(u, cell) / cell - 0.5f;
            const float treeTop = nearHill + 0.07f + 0.03f * std::sin(std::floor(u / cell) * 2.7f + static_cast<float>(d.seed));
            if (v > nearHill - 0.02f && v < treeTop && std::fabs(k) < (treeTop - v) * 2.2f) c = Mix(d.grass, Color::Black(), 0.45f);
            // The water: a lake's bay reaching the banks, or a river across.
            bool wet = false;
            if (river) {
                const float centre = 0.28f + Wave(u * 0.5f, d.seed * 3u + 1u, 0.03f) + (d.meander / 160.0f) * std::sin(u * 5.0f);
                const float half = 0.05f + d.riverHalfWidth * 0.004f;
                wet = std::fabs(v - centre) < half;
            } else {
                const float ex = (u - 0.5f) / (0.35f + d.waterRadius.x * 0.002f), ey = (v - 0.28f) / 0.26f;
                wet = ex * ex + ey * ey < 1.0f && v < horizon + 0.01f;
                if (!wet && ex * ex + ey * ey < 1.12f && v < horizon) c = sand;
            }
            if (wet) {
                c = Mix(water, skyLow, (v - 0.1f) * 0.6f);
                if (std::fmod(v * 60.0f + std::sin(u * 40.0f), 1.0f) < 0.08f) c = Mix(c, Color::White(), 0.25f);  // ripples
            }
            // The near bank at the foot, and the jetty where the fishery has one.
            if (v < 0.06f + Wave(u, d.seed * 5u + 2u, 0.015f)) c = Mix(d.grass, Color::Black(), 0.25f);
            if (d.jetty && std::fabs(u - 0.5f) < 0.035f && v < 0.22f) c = Color{0.45f, 0.32f, 0.2f, 1};
            uint8_t* p = &pic->rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
        }
    return pic;
}

}  // namespace rw
