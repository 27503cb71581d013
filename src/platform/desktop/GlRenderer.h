#pragma once
// Draws a World with OpenGL 3.3 core: every enabled camera (lowest depth
// first) into its viewport, then the interface over the whole window.
// Per camera: static scenery merged into few draws, the terrain in chunks
// with coarser meshes far away, the moving renderers, the sky, water and
// other see-through surfaces back to front, lines, 3D text, rain and the
// main camera's outline glow. Needs a current GL context on this thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Mat4.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Picture.h"
#include "platform/desktop/Font.h"

namespace rw {
class World;
class RenderSettings;
class UISystem;
class Camera;
class Terrain;
class MeshRenderer;
struct UIDrawItem;
}  // namespace rw

namespace rw::desktop {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int64_t triangles = 0;
    int uiItems = 0;
    int sceneWidth = 0;   // px the scene was drawn at
    int sceneHeight = 0;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and bakes the font. False (with a reason) when
    // the context cannot run them.
    bool Init(std::string* error = nullptr);

    // One frame into the current framebuffer of `width` x `height` pixels.
    // `settings` may be null (neutral daylight), `ui` too (no interface).
    void Render(World& world, const RenderSettings* settings, UISystem* ui, int width, int height);

    // The framebuffer as a picture (rows top to bottom).
    Picture ReadPixels(int width, int height) const;

    // Pictures for interface sprites named by authored content. Unknown
    // names fall back to the lookup, then to built-in shapes ("circle",
    // "ring", "rounded" ...) and finally to a plain rectangle.
    void RegisterSprite(std::string name, PicturePtr picture);
    std::function<PicturePtr(std::string_view name)> spriteLookup;

    // Fraction of the window's width and height the 3D scene is drawn at,
    // then stretched (the interface always uses every pixel). 0 (default)
    // picks it from the quality level: AutoRenderScale, every pixel from
    // level 2 (a fresh profile's) up, 0.8 at level 1, 0.6 at level 0.
    float renderScale = 0.0f;
    static float AutoRenderScale(int qualityLevel);

    // Parts of the frame left out, to measure what each costs (benchmarks
    // only; a bit each).
    enum Pass : uint32_t {
        kMoving = 1, kBatches = 2, kScattered = 4, kWater = 8, kTerrain = 16, kMovingShadows = 32, kSky = 64,
        kSeeThrough = 128, kLines = 256, kTexts = 512, kInterface = 1024, kGlow = 2048,
        kShadowMap = 4096,  // the map is not read (nor drawn again)
    };
    uint32_t leaveOut = 0;

    const RenderStats& stats() const { return stats_; }
    Font& font() { return font_; }

    // Drops every GPU copy (meshes, textures, batches); they are made again
    // on the next frame. Scene loads call it.
    void ForgetCaches();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Font font_;
    RenderStats stats_;
};

}  // namespace rw::desktop
