#pragma once
// Surface description the renderer draws with. Game code changes colours
// and named float properties (e.g. a fade amount); the renderer reads them
// every frame, so a change shows at once.

#include <map>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/Picture.h"

namespace rw {

struct Material {
    std::string name;
    std::string shader = "lit";        // "lit", "unlit", "water", "sky", "line", "transparent"
    Color color = Color::White();
    PicturePtr texture;                // optional
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;

    float GetFloat(std::string_view key, float def = 0.0f) const {
        auto it = floats.find(key);
        return it == floats.end() ? def : it->second;
    }
    void SetFloat(std::string_view key, float v) { floats[std::string(key)] = v; }
    Color GetColor(std::string_view key, Color def = Color::White()) const {
        auto it = colors.find(key);
        return it == colors.end() ? def : it->second;
    }
    void SetColor(std::string_view key, Color c) { colors[std::string(key)] = c; }
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, Color color, std::string shader = "lit") {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->shader = std::move(shader);
    return m;
}

}  // namespace rw
