#include "platform/desktop/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/InstancedMesh.h"
#include "platform/Light.h"
#include "platform/LineRenderer.h"
#include "platform/MeshBuilder.h"
#include "platform/MeshRenderer.h"
#include "platform/OutlineGlow.h"
#include "platform/RenderSettings.h"
#include "platform/Terrain.h"
#include "platform/TextMesh.h"
#include "platform/UIDrawItem.h"
#include "platform/UISystem.h"
#include "platform/World.h"
#include "platform/desktop/GlShaders.h"

namespace rw::desktop {
namespace {

struct Vertex {
    float p[3];
    float n[3];
    float c[4];
    float uv[2];
};

struct UiVertex {
    float p[2];
    float uv[2];
    float c[4];
};

void SetupMeshAttribs() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, c)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

// A long thin part (a rod's section) seen as its axis: from the middle of
// the vertices at one end of its longest extent to the middle of those at
// the other, with the radius at each end.
struct Stick {
    bool is = false;
    Vec3 a, b;
    float ra = 0.0f, rb = 0.0f;
};

// A mesh on the GPU. Static meshes are uploaded once per version; dynamic
// ones are streamed into buffers that only grow.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    uint64_t version = 0;
    int stickKnown = 0;  // 0 not worked out since the upload, 1 known
    Stick stick;
    std::weak_ptr<Mesh> src;
    std::vector<SubMesh> subs;
    Bounds bounds;
    bool hasTriangles() const { return count > 0; }

    void Upload(const Mesh& m) {
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ebo);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            SetupMeshAttribs();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        }
        std::vector<Vertex> v(m.positions.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const Vec3& p = m.positions[i];
            Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3::Up();
            Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            Vec2 t = i < m.uv.size() ? m.uv[i] : Vec2{};
            v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {t.x, t.y}};
        }
        // Out-of-range indices would read past the buffer: drop such triangles.
        std::vector<uint32_t> idx;
        idx.reserve(m.indices.size());
        bool clean = true;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            if (m.indices[i] >= v.size() || m.indices[i + 1] >= v.size() || m.indices[i + 2] >= v.size()) {
                clean = false;
                continue;
            }
            idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        }
        // Fresh storage on every upload: rewriting a buffer that queued draws
        // still read would make a software driver finish the frame so far.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        GLenum usage = m.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), usage);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), usage);
        count = static_cast<GLsizei>(idx.size());
        stickKnown = 0;
        subs = clean ? m.subMeshes : std::vector<SubMesh>{};
        version = m.version();
        bounds = m.bounds;
    }
    void Release() {
        if (vao) {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ebo);
        }
        vao = vbo = ebo = 0;
        count = 0;
    }
};

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locs;
    GLint operator[](const char* name) {
        auto it = locs.find(name);
        if (it != locs.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locs.emplace(name, l);
        return l;
    }
};

GLuint Compile(GLenum type, const std::string& src, std::string* err) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (err) *err = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& prog, std::string vs, std::string fs, std::string* err, const std::string& defines = {}) {
    auto fog = std::string(shaders::kFogGLSL);
    if (!defines.empty())
        for (std::string* s : {&vs, &fs}) s->insert(s->find('\n') + 1, defines);
    for (std::string* s : {&vs, &fs}) {
        auto at = s->find("FOG_GLSL");
        if (at != std::string::npos) s->replace(at, 8, fog);
    }
    GLuint v = Compile(GL_VERTEX_SHADER, vs, err), f = Compile(GL_FRAGMENT_SHADER, fs, err);
    if (!v || !f) return false;
    prog.id = glCreateProgram();
    glAttachShader(prog.id, v);
    glAttachShader(prog.id, f);
    glLinkProgram(prog.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(prog.id, sizeof log, nullptr, log);
        if (err) *err = std::string("link: ") + log;
        return false;
    }
    return true;
}

void NormalMatrix(const Mat4& m, float out[9]) {
    Mat4 inv = m.Inverse();
    // mat3(transpose(inverse(m))), column-major.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.at(c, r);
}

struct Frustum {
    float planes[6][4];
    explicit Frustum(const Mat4& vp) {
        for (int i = 0; i < 6; ++i) {
            int row = i / 2;
            float s = (i % 2) ? -1.0f : 1.0f;
            for (int k = 0; k < 4; ++k) planes[i][k] = vp.at(3, k) + s * vp.at(row, k);
            float len = std::sqrt(planes[i][0] * planes[i][0] + planes[i][1] * planes[i][1] + planes[i][2] * planes[i][2]);
            if (len > 0)
                for (float& x : planes[i]) x /= len;
        }
    }
    bool Sphere(Vec3 c, float r) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
        return true;
    }
    bool Box(const Bounds& b) const { return Sphere(b.center(), b.extents().Magnitude()); }
};

bool IsTransparent(const Material* m) {
    if (!m) return false;
    return m->shader == "transparent" || m->shader == "water" || m->color.a < 0.999f;
}

Color Premul(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

PicturePtr MakeShape(const std::string& kind, int size) {
    auto p = std::make_shared<Picture>();
    p->width = p->height = size;
    p->name = "builtin:" + kind;
    p->rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = 1.0f;
            if (kind == "circle") a = mathf::Clamp01(r - d);
            else if (kind == "ring") a = mathf::Clamp01(r - d) * mathf::Clamp01(d - r * 0.72f);
            else if (kind == "rounded") {
                float rr = size * 0.25f;
                float qx = std::max(std::fabs(dx) - (r - rr), 0.0f), qy = std::max(std::fabs(dy) - (r - rr), 0.0f);
                a = mathf::Clamp01(rr - std::sqrt(qx * qx + qy * qy));
            }
            p->rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f);
        }
    return p;
}

std::string ShapeFor(std::string_view name) {
    std::string n(name);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n.find("ring") != std::string::npos || n.find("circle_frame") != std::string::npos) return "ring";
    if (n.find("circle") != std::string::npos || n.find("knob") != std::string::npos || n.find("joy") != std::string::npos ||
        n.find("wheel") != std::string::npos || n.find("dot") != std::string::npos || n.find("round") != std::string::npos)
        return "circle";
    if (n.find("button") != std::string::npos || n.find("panel") != std::string::npos || n.find("bt") == 0) return "rounded";
    return "";
}


// Value noise on a lattice that wraps every `period` cells, so textures
// made of it tile.
float TilingNoise(float x, float y, int period) {
    auto lattice = [period](int ix, int iy) {
        ix = ((ix % period) + period) % period;
        iy = ((iy % period) + period) % period;
        uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iy) * 668265263u + static_cast<uint32_t>(period);
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = lattice(ix, iy), b = lattice(ix + 1, iy);
    float c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

GLuint RepeatingTexture(GLint format, GLenum channels, int n, const uint8_t* px, bool mipmaps) {
    GLuint id;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, n, n, 0, channels, GL_UNSIGNED_BYTE, px);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

// Tiling cloud noise, sampled once per sky pixel.
GLuint CloudTexture() {
    const int n = 128;
    std::vector<uint8_t> px(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            float f = TilingNoise(u * 8, v * 8, 8) * 0.55f + TilingNoise(u * 16, v * 16, 16) * 0.3f + TilingNoise(u * 32, v * 32, 32) * 0.15f;
            px[static_cast<size_t>(y * n + x)] = static_cast<uint8_t>(mathf::Clamp01(f) * 255.0f);
        }
    return RepeatingTexture(GL_R8, GL_RED, n, px.data(), false);
}

// The water's ripples: the slope of a tiling wave height in red and green
// (0.5 is flat), foam noise in alpha. `steepest` is the largest slope
// length stored, in the shader's units (2 x texel - 1).
GLuint RippleTexture(float* steepest) {
    const int n = 128;
    std::vector<float> height(n * n);
    auto at = [&](int x, int y) { return height[static_cast<size_t>(((y + n) % n) * n + (x + n) % n)]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            // Ridged octaves: sharp crests, wide troughs, as wind ripples are.
            float h = 0;
            for (int o = 0, f = 4; o < 3; ++o, f *= 2) h += (1.0f - std::fabs(TilingNoise(u * f, v * f, f) * 2 - 1)) / static_cast<float>(1 << o);
            height[static_cast<size_t>(y * n + x)] = h;
        }
    std::vector<uint8_t> px(n * n * 4);
    *steepest = 0.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float gx = (at(x + 1, y) - at(x - 1, y)) * 2.0f, gy = (at(x, y + 1) - at(x, y - 1)) * 2.0f;
            float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            float foam = TilingNoise(u * 8, v * 8, 8) * 0.6f + TilingNoise(u * 32, v * 32, 32) * 0.4f;
            uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
            p[0] = static_cast<uint8_t>(mathf::Clamp01(0.5f - gx) * 255.0f);
            p[1] = static_cast<uint8_t>(mathf::Clamp01(0.5f - gy) * 255.0f);
            p[2] = 255;
            p[3] = static_cast<uint8_t>(mathf::Clamp01(foam) * 255.0f);
            const float sx = p[0] / 127.5f - 1.0f, sy = p[1] / 127.5f - 1.0f;
            *steepest = std::max(*steepest, std::sqrt(sx * sx + sy * sy));
        }
    return RepeatingTexture(GL_RGBA8, GL_RGBA, n, px.data(), true);
}

}  // namespace

// ---------------------------------------------------------------------------
struct GlRenderer::Impl {
    // `lit` has no discard so the driver can reject hidden pixels before
    // shading them; `blend` (see-through surfaces, text) may discard.
    Program lit, blend, sky, skyClouded, ui, present;
    // The sun's shadows: the lit programs that read the map (while
    // `shadowing`, the main camera's opaque pass), and the map's own.
    Program litShadowed, shadowCast;
    // The opaque lit programs read a texture only in their textured twins:
    // software rendering would pay for the lookup on every pixel otherwise.
    // While `swapLit` (the opaque pass), a material picks its twin.
    Program litTextured, litShadowedTextured;
    bool swapLit = false;
    Mat4 lastModel;
    bool shadowing = false;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    Mat4 shadowVP;
    Vec3 shadowCenter, shadowSun;
    float shadowRadius = 0.0f;
    uint64_t shadowCasters = 0;
    // The static scenery's shade on the ground (and the water's surface over
    // it), baked once per fishery: its sun and scenery stand still. The
    // ground and what lies on it read it everywhere, so trees and landmarks
    // far beyond the live map's ball shade the ground too.
    Program litBaked, blendBaked, sunBake;
    Program flatShade;  // moving things' projected shadows
    Program waterShade; // the bake laid over the water
    // Per water mesh: its triangles some baked shade falls on.
    struct ShadedWater {
        uint64_t key = 0;
        GpuMesh gpu;
        int seenFrame = 0;
    };
    std::map<const Mesh*, ShadedWater> shadedWaters;
    std::vector<uint8_t> bakeDarkest;  // per block of kBakeBlock² texels: its darkest
    GLuint bakeTex = 0;
    uint64_t bakeKey = 0;
    const Terrain* bakeGround = nullptr;
    float bakeRect[4] = {0, 0, 1, 1};  // the baked ground's corner (x, z), 1 / its size
    std::vector<uint8_t> bakeSeen;     // the bake read back, rows along z
    int bakeSize = 0;
    GLuint bakeFar = 0;                // sampler: the bake without filtering, for far ground
    bool bakeReady = false;            // the bake holds for this frame's ground and sun
    bool baked = false;                // this camera's ground reads the bake
    Program& Lit() { return shadowing ? litShadowed : lit; }
    Program& LitTextured() { return shadowing ? litShadowedTextured : litTextured; }
    // Water: lake bare, over ground read per pixel, per vertex; the same
    // three for a river; then all six again without the sun's glint.
    Program water[12];
    Program* cur = &lit;
    uint32_t leaveOut = 0;  // GlRenderer::leaveOut of this frame
    void Use(Program& p) {
        glUseProgram(p.id);
        cur = &p;
    }
    GLuint emptyVao = 0;
    GLuint white = 0;
    GLuint fontTex[Font::kFaces] = {};
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    struct Tex {
        GLuint id = 0;
        std::weak_ptr<const Picture> src;
    };
    std::unordered_map<const Picture*, Tex> textures;
    std::map<std::string, PicturePtr, std::less<>> sprites;
    std::map<std::string, PicturePtr, std::less<>> shapes;

    // Static scenery merged by material and 64 m cell.
    struct Batch {
        MaterialPtr material;
        uint32_t layerBit = 1;
        GpuMesh gpu;
    };
    std::vector<Batch> batches;
    std::vector<std::pair<const MeshRenderer*, uint64_t>> staticSignature;
    std::unordered_set<const MeshRenderer*> batched;

    struct Chunk {
        Bounds bounds;
        int col0, row0, cols, rows;
        GpuMesh lod[3];
        bool built[3] = {false, false, false};
        // Each detail level's triangles in four quarters of the chunk, so
        // the quarters beyond the shadow map's ball can skip its lookup:
        // first every quarter's triangles not wholly under the water line,
        // then every quarter's under it. With the camera above the water
        // that hides the bed, those are not drawn (their pixels would
        // cost the depth test).
        struct Quarter {
            Bounds bounds;
            GLsizei dry = 0, dryCount = 0, wet = 0, wetCount = 0;  // index ranges
        };
        Quarter quarters[3][4];
    };
    static constexpr float kBedHidden = 0.15f;  // m under the water line a triangle is out of sight
    struct TerrainCache {
        uint64_t version = 0;
        const TerrainData* data = nullptr;
        std::vector<Chunk> chunks;
        GLuint heightTex = 0;  // ground heights for the water's shallows
    };
    GLuint cloudTex = 0, rippleTex = 0;
    float rippleSteepest = 1.0f;  // RippleTexture's largest slope
    std::unordered_map<const Terrain*, TerrainCache> terrains;

    GpuMesh stream;  // lines, rain, 3D text: rebuilt per draw
    GpuMesh skyDome, sunDisc;

    // The sky dome's rings (degrees of elevation), close together near the
    // horizon where the colours change; each band between two rings is
    // kSkySegments quads, bands from the lowest up.
    static constexpr float kSkyRings[] = {-90, -30, -12, -5, -2, 0, 2, 4, 7, 11, 16, 22, 30, 40, 52, 66, 80, 90};
    static constexpr int kSkySegments = 48;
    void BuildSky() {
        const auto& kRings = kSkyRings;
        constexpr int kSegments = kSkySegments;
        Mesh dome;
        const int rings = static_cast<int>(std::size(kRings));
        for (int r = 0; r < rings; ++r)
            for (int k = 0; k <= kSegments; ++k) {
                float el = kRings[r] * kDeg2Rad, az = static_cast<float>(k) / kSegments * 2.0f * kPi;
                dome.positions.push_back({std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)});
            }
        for (int r = 0; r + 1 < rings; ++r)
            for (int k = 0; k < kSegments; ++k) {
                uint32_t a = static_cast<uint32_t>(r * (kSegments + 1) + k), b = a + 1, c = a + kSegments + 1, d = c + 1;
                dome.indices.insert(dome.indices.end(), {a, c, b, b, c, d});
            }
        skyDome.Upload(dome);
        // The disc: a fan whose glow falls off as the sun's halo does.
        Mesh sun;
        static const float kRadii[] = {0.3f, 0.6f, 1.0f}, kGlow[] = {0.79f, 0.4f, 0.0f};
        constexpr int kSpokes = 16;
        sun.positions.push_back({0, 0, 1});
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < kSpokes; ++k) {
                float a = static_cast<float>(k) / kSpokes * 2.0f * kPi;
                sun.positions.push_back({std::cos(a) * kRadii[r], std::sin(a) * kRadii[r], kGlow[r]});
            }
        for (int k = 0; k < kSpokes; ++k) {
            uint32_t n = static_cast<uint32_t>((k + 1) % kSpokes);
            sun.indices.insert(sun.indices.end(), {0u, 1u + static_cast<uint32_t>(k), 1u + n});
            for (uint32_t r = 0; r < 2; ++r) {
                uint32_t a = 1 + r * kSpokes + static_cast<uint32_t>(k), b = 1 + r * kSpokes + n;
                sun.indices.insert(sun.indices.end(), {a, a + kSpokes, b, b, a + kSpokes, b + kSpokes});
            }
        }
        sunDisc.Upload(sun);
    }
    // Off-screen target for a scaled scene.
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboW = 0, fboH = 0;
    void EnsureTarget(int w, int h) {
        if (fbo && w == fboW && h == fboH) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenTextures(1, &fboColor);
            glGenRenderbuffers(1, &fboDepth);
        }
        glBindTexture(GL_TEXTURE_2D, fboColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, fboDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        fboW = w;
        fboH = h;
    }
    GLuint uiVao = 0, uiVbo = 0;
    int frame = 0;
    RenderStats* stats = nullptr;
    Font* font = nullptr;
    std::function<PicturePtr(std::string_view)>* lookup = nullptr;

    // Per-frame scene-wide values.
    Vec3 sunDir{0.3f, -0.8f, 0.5f};
    Color sunColor{1, 1, 1, 1};
    Color ambient{0.4f, 0.4f, 0.45f, 1};
    int fogMode = 0;
    Color fogColor;
    float fogParams[3] = {0, 0, 0};
    Color skyTop{0.3f, 0.5f, 0.9f, 1}, skyHorizon{0.7f, 0.8f, 0.95f, 1}, skyGround{0.4f, 0.45f, 0.4f, 1};
    float clouds = 0.0f, flash = 0.0f, rain = 0.0f, cloudLight = 1.0f;
    int quality = 2;
    float time = 0.0f;
    bool cullOff = false;  // culling state UseMaterial left

    GLuint Texture(const PicturePtr& pic) {
        if (!pic || !pic->Valid()) return white;
        auto it = textures.find(pic.get());
        if (it != textures.end() && !it->second.src.expired()) return it->second.id;
        if (it != textures.end()) {
            glDeleteTextures(1, &it->second.id);
            textures.erase(it);
        }
        GLuint id;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic->width, pic->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pic->rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        textures[pic.get()] = {id, pic};
        return id;
    }

    GpuMesh* Gpu(const MeshPtr& m) {
        if (!m || m->indices.empty()) return nullptr;
        GpuMesh& g = meshes[m.get()];
        if (g.src.lock() != m) {  // a new mesh at a recycled address
            g.Release();
            g.src = m;
            g.version = 0;
        }
        if (g.version != m->version()) g.Upload(*m);
        return &g;
    }

    void Purge() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.src.expired()) {
                it->second.Release();
                it = meshes.erase(it);
            } else ++it;
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.src.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else ++it;
        }
    }

    // A software rasterizer starts on a scene only once it is flushed, and
    // meanwhile the calling thread is busy sending the rest of the frame:
    // handing the frame over in a few pieces lets the two work at once
    // (about 1-2 ms of a fishery frame on two rasterizer threads). The
    // flush does not wait, and a GPU driver folds it into its own batches.
    void HandOver() { glFlush(); }

    void DrawGpu(const GpuMesh& g, GLint start = 0, GLsizei count = -1) {
        if (!g.count || count == 0) return;
        if (count < 0) count = g.count - start;
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<uintptr_t>(start) * 4));
        stats->drawCalls++;
        stats->triangles += count / 3;
    }

    // ---- uniforms ---------------------------------------------------------
    void SceneUniforms(Program& p, const Mat4& vp, Vec3 cam) {
        Use(p);
        glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, vp.m);
        glUniform3f(p["uCamPos"], cam.x, cam.y, cam.z);
        glUniform3f(p["uSunDir"], sunDir.x, sunDir.y, sunDir.z);
        glUniform3f(p["uSunColor"], sunColor.r, sunColor.g, sunColor.b);
        glUniform3f(p["uAmbient"], ambient.r, ambient.g, ambient.b);
        glUniform1i(p["uFogMode"], fogMode);
        glUniform3f(p["uFogColor"], fogColor.r, fogColor.g, fogColor.b);
        glUniform3f(p["uFogParams"], fogParams[0], fogParams[1], fogParams[2]);
        glUniform1f(p["uTime"], time);
        glUniform1i(p["uTex"], 0);
        if (&p == &litShadowed || &p == &litShadowedTextured) {
            glUniformMatrix4fv(p["uShadowVP"], 1, GL_FALSE, shadowVP.m);
            glUniform4f(p["uShadowBall"], shadowCenter.x, shadowCenter.y, shadowCenter.z, shadowRadius);
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(p["uShadowMap"], 3);
        }
        if (&p == &litBaked || &p == &blendBaked) {
            glUniform4f(p["uBakeRect"], bakeRect[0], bakeRect[1], bakeRect[2], bakeRect[3]);
            glActiveTexture(GL_TEXTURE4);
            glBindTexture(GL_TEXTURE_2D, bakeTex);
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(p["uSunSeen"], 4);
        }
    }
    void Model(Program& p, const Mat4& m) {
        lastModel = m;
        float nm[9];
        NormalMatrix(m, nm);
        glUniformMatrix4fv(p["uModel"], 1, GL_FALSE, m.m);
        glUniformMatrix3fv(p["uNormalMat"], 1, GL_FALSE, nm);
    }
    // Material state for the lit program.
    void UseMaterial(const Material* m, Color extraTint = Color::White()) {
        if (swapLit && (cur == &Lit() || cur == &LitTextured())) {
            Program& want = m && m->texture ? LitTextured() : Lit();
            if (cur != &want) {
                const Mat4 model = lastModel;
                Use(want);
                Model(want, model);
            }
        }
        bool twoSided = m && m->GetFloat("doubleSided", 0.0f) > 0.5f;
        if (twoSided != cullOff) {
            if (twoSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            cullOff = twoSided;
        }
        Color c = m ? m->color : Color::White();
        c = {c.r * extraTint.r, c.g * extraTint.g, c.b * extraTint.b, c.a * extraTint.a};
        glUniform4f((*cur)["uColor"], c.r, c.g, c.b, c.a);
        bool unlit = m && (m->shader == "unlit" || m->shader == "line");
        glUniform1i((*cur)["uLit"], unlit ? 0 : 1);
        if (m && m->texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, Texture(m->texture));
            glUniform1i((*cur)["uTexMode"], 1);
        } else {
            glUniform1i((*cur)["uTexMode"], 0);
        }
    }

    // ---- static batches ---------------------------------------------------
    void RebuildBatches(const std::vector<MeshRenderer*>& statics) {
        for (auto& b : batches) b.gpu.Release();
        batches.clear();
        batched.clear();
        struct Key {
            const Material* m;
            int cx, cz;
            int layer;
            bool operator<(const Key& o) const {
                return std::tie(m, cx, cz, layer) < std::tie(o.m, o.cx, o.cz, o.layer);
            }
        };
        std::map<Key, std::pair<MaterialPtr, Mesh>> groups;
        for (MeshRenderer* r : statics) {
            auto* f = r->gameObject().GetComponent<MeshFilter>();
            if (!f || !f->mesh || r->materials.empty() || !f->mesh->subMeshes.empty() || f->mesh->dynamic) continue;
            const MaterialPtr& mat = r->materials[0];
            if (!mat || IsTransparent(mat.get()) || mat->texture) continue;
            Mat4 w = LocalToWorldMatrix(r->transform());
            Vec3 p = r->transform().position();
            Key k{mat.get(), static_cast<int>(std::floor(p.x / 64.0f)), static_cast<int>(std::floor(p.z / 64.0f)),
                  r->gameObject().layer};
            auto& g = groups[k];
            g.first = mat;
            if (g.second.positions.size() + f->mesh->positions.size() > 4000000) continue;
            g.second.Append(*f->mesh, w);
            batched.insert(r);
        }
        for (auto& [k, g] : groups) {
            Batch b;
            b.material = g.first;
            b.layerBit = 1u << (k.layer & 31);
            g.second.RecalculateBounds();
            b.gpu.Upload(g.second);
            batches.push_back(std::move(b));
        }
    }

    // What a draw takes by where it stands to the shadow map's ball.
    enum class Ball { Any, Inside, Outside };
    bool InShadowBall(const Bounds& b) const {
        const Vec3 c = shadowCenter;
        const Vec3 d{std::max({b.min.x - c.x, 0.0f, c.x - b.max.x}), std::max({b.min.y - c.y, 0.0f, c.y - b.max.y}),
                     std::max({b.min.z - c.z, 0.0f, c.z - b.max.z})};
        return d.SqrMagnitude() < shadowRadius * shadowRadius;
    }

    // The bake's share of the sun at (x, z), bilinear.
    float BakedAt(float x, float z) const {
        if (bakeSeen.empty()) return 1.0f;
        const float u = mathf::Clamp01((x - bakeRect[0]) * bakeRect[2]) * bakeSize - 0.5f;
        const float w = mathf::Clamp01((z - bakeRect[1]) * bakeRect[3]) * bakeSize - 0.5f;
        const int i = std::clamp(static_cast<int>(std::floor(u)), 0, bakeSize - 2), j = std::clamp(static_cast<int>(std::floor(w)), 0, bakeSize - 2);
        const float fu = mathf::Clamp01(u - i), fw = mathf::Clamp01(w - j);
        const auto at = [&](int a, int b) { return bakeSeen[static_cast<size_t>(b) * bakeSize + a] / 255.0f; };
        return (at(i, j) * (1 - fu) + at(i + 1, j) * fu) * (1 - fw) + (at(i, j + 1) * (1 - fu) + at(i + 1, j + 1) * fu) * fw;
    }
    // How much of the sun reaches something at `b` above the ground: the
    // bake where the sun's ray through it meets the ground (the scenery's
    // casters stand higher than the ground, so they shade both alike),
    // spread over its size.
    float SunSeenBy(const Bounds& b) const {
        if (!bakeGround || bakeSeen.empty()) return 1.0f;
        const Vec3 c = b.center();
        const float ground = std::max(bakeGround->SampleHeight(c), bakeGround->palette.waterLevel);
        const Vec3 d = sunDir.Normalized();
        if (d.y > -0.05f) return 1.0f;
        const float up = std::max(0.0f, c.y - ground);
        const Vec3 q{c.x - d.x * up / d.y, ground, c.z - d.z * up / d.y};
        const float r = std::min(std::max(b.extents().x, b.extents().z), 2.0f) * 0.5f;
        return (BakedAt(q.x, q.z) * 2.0f + BakedAt(q.x - r, q.z) + BakedAt(q.x + r, q.z) + BakedAt(q.x, q.z - r) + BakedAt(q.x, q.z + r)) / 6.0f;
    }

    // ---- terrain ----------------------------------------------------------
    static constexpr int kChunkCells = 32;
    void PrepareTerrain(const Terrain& t) {
        auto& tc = terrains[&t];
        const TerrainData* d = t.terrainData.get();
        if (tc.version == t.version() && tc.data == d) return;
        for (auto& c : tc.chunks) {
            for (auto& l : c.lod) l.Release();
        }
        tc.chunks.clear();
        tc.version = t.version();
        tc.data = d;
        if (tc.heightTex) glDeleteTextures(1, &tc.heightTex);
        tc.heightTex = 0;
        if (!d || !d->valid()) return;
        glGenTextures(1, &tc.heightTex);
        glBindTexture(GL_TEXTURE_2D, tc.heightTex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, d->resolutionX, d->resolutionZ, 0, GL_RED, GL_FLOAT, d->heights.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        int cellsX = d->resolutionX - 1, cellsZ = d->resolutionZ - 1;
        for (int r0 = 0; r0 < cellsZ; r0 += kChunkCells)
            for (int c0 = 0; c0 < cellsX; c0 += kChunkCells) {
                Chunk ch;
                ch.col0 = c0;
                ch.row0 = r0;
                ch.cols = std::min(kChunkCells, cellsX - c0);
                ch.rows = std::min(kChunkCells, cellsZ - r0);
                float x0 = d->origin.x + c0 * d->cellSizeX(), z0 = d->origin.z + r0 * d->cellSizeZ();
                float x1 = x0 + ch.cols * d->cellSizeX(), z1 = z0 + ch.rows * d->cellSizeZ();
                float lo = 1e30f, hi = -1e30f;
                for (int r = r0; r <= r0 + ch.rows; ++r)
                    for (int c = c0; c <= c0 + ch.cols; ++c) {
                        float h = d->Sample(c, r);
                        lo = std::min(lo, h);
                        hi = std::max(hi, h);
                    }
                ch.bounds = {{x0, d->origin.y + lo - 2.0f, z0}, {x1, d->origin.y + hi + 1.0f, z1}};
                tc.chunks.push_back(std::move(ch));
            }
    }

    void BuildChunkLod(const Terrain& t, Chunk& ch, int lod) {
        const TerrainData& d = *t.terrainData;
        int step = 1 << lod;
        auto m = MeshBuilder::TerrainMesh(d, t.palette, step, ch.col0, ch.row0, ch.cols, ch.rows);
        // A skirt hangs from the chunk's edge so neighbours of another
        // detail level meet without cracks.
        int w = 0, h = 0;
        for (int c = ch.col0; c < ch.col0 + ch.cols; c += step) ++w;
        ++w;
        for (int r = ch.row0; r < ch.row0 + ch.rows; r += step) ++h;
        ++h;
        std::vector<uint32_t> ring;
        for (int c = 0; c < w; ++c) ring.push_back(static_cast<uint32_t>(c));
        for (int r = 1; r < h; ++r) ring.push_back(static_cast<uint32_t>(r * w + w - 1));
        for (int c = w - 2; c >= 0; --c) ring.push_back(static_cast<uint32_t>((h - 1) * w + c));
        for (int r = h - 2; r >= 1; --r) ring.push_back(static_cast<uint32_t>(r * w));
        ring.push_back(0);
        float drop = 0.5f + static_cast<float>(step) * 0.5f;
        uint32_t base = static_cast<uint32_t>(m->positions.size());
        for (uint32_t v : ring) {
            m->positions.push_back(m->positions[v] - Vec3{0, drop, 0});
            m->normals.push_back(m->normals[v]);
            m->colors.push_back(m->colors[v]);
            m->uv.push_back(m->uv[v]);
        }
        for (uint32_t i = 0; i + 1 < ring.size(); ++i) {
            uint32_t a = ring[i], b = ring[i + 1], a2 = base + i, b2 = base + i + 1;
            // Both windings: cheaper than working out which side faces out.
            m->indices.insert(m->indices.end(), {a, b, b2, a, b2, a2, a, b2, b, a, a2, b2});
        }
        std::vector<uint32_t> parts[2][4];  // [under the water][quarter]
        const float bed = t.palette.waterLevel - kBedHidden;
        const float midX = ch.bounds.center().x, midZ = ch.bounds.center().z;
        Chunk::Quarter* qs = ch.quarters[lod];
        for (int k = 0; k < 4; ++k) qs[k] = {};
        for (int k = 0; k < 4; ++k) qs[k].bounds = {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const uint32_t* tri = &m->indices[i];
            const Vec3 a = m->positions[tri[0]], b = m->positions[tri[1]], c = m->positions[tri[2]];
            const bool under = a.y < bed && b.y < bed && c.y < bed;
            const int quarter = ((a.x + b.x + c.x) / 3.0f < midX ? 0 : 1) + ((a.z + b.z + c.z) / 3.0f < midZ ? 0 : 2);
            parts[under][quarter].insert(parts[under][quarter].end(), tri, tri + 3);
            for (const Vec3& p : {a, b, c}) qs[quarter].bounds.Encapsulate(p);
        }
        m->indices.clear();
        for (int under = 0; under < 2; ++under)
            for (int k = 0; k < 4; ++k) {
                (under ? qs[k].wet : qs[k].dry) = static_cast<GLsizei>(m->indices.size());
                (under ? qs[k].wetCount : qs[k].dryCount) = static_cast<GLsizei>(parts[under][k].size());
                m->indices.insert(m->indices.end(), parts[under][k].begin(), parts[under][k].end());
            }
        m->subMeshes.clear();
        ch.lod[lod].Upload(*m);
        ch.built[lod] = true;
    }

    // With `prog` the lit program, or the shadow map's (`shade` false):
    // the same detail levels either way, picked by the distance to `cam`.
    // `water` (xz, and its height in y) is opaque water seen from above:
    // the ground's bed wholly under it there is left out.
    // `finest`: every chunk at its finest level, wherever `cam` is.
    void DrawTerrains(const std::vector<Terrain*>& ts, const Frustum& fr, Vec3 cam, uint32_t mask, Program& prog, bool shade = true,
                      const Bounds* water = nullptr, bool finest = false) {
        // Shaded with the shadow map: the quarters in its ball with `prog`,
        // then the rest with the program without the map's lookup. The
        // baked shade holds everywhere alike.
        const bool split = shade && shadowing && &prog != &litBaked;
        for (int part = 0; part < (split ? 2 : 1); ++part) {
            if (part == 1) {
                shadowing = false;
                Use(Lit());
            }
            DrawTerrainsPart(ts, fr, cam, mask, part == 1 ? Lit() : prog, shade, water, !split ? Ball::Any : (part == 0 ? Ball::Inside : Ball::Outside),
                             finest);
        }
        if (split) {
            shadowing = true;
            Use(prog);
        }
    }

    void DrawTerrainsPart(const std::vector<Terrain*>& ts, const Frustum& fr, Vec3 cam, uint32_t mask, Program& prog, bool shade,
                          const Bounds* water, Ball ball, bool finest) {
        for (Terrain* t : ts) {
            if (!(mask & (1u << (t->gameObject().layer & 31)))) continue;
            PrepareTerrain(*t);
            auto& tc = terrains[t];
            Model(prog, Mat4::Identity());
            if (shade) UseMaterial(t->materialTemplate.get());
            std::vector<std::pair<float, Chunk*>> visible;
            for (auto& ch : tc.chunks) {
                if (!fr.Box(ch.bounds)) continue;
                Vec3 c = ch.bounds.center();
                Vec3 e = ch.bounds.extents();
                Vec3 dv{std::max(0.0f, std::fabs(cam.x - c.x) - e.x), std::max(0.0f, std::fabs(cam.y - c.y) - e.y),
                        std::max(0.0f, std::fabs(cam.z - c.z) - e.z)};
                visible.push_back({dv.Magnitude(), &ch});
            }
            std::sort(visible.begin(), visible.end(), [](auto& a, auto& b) { return a.first < b.first; });
            // The water the bed is measured against must be the terrain's own
            // water line, and above it the camera.
            const bool bedHidden = water && std::fabs(water->center().y - t->palette.waterLevel) < 0.05f && cam.y > water->max.y;
            bool farSampler = false;
            for (auto& [dist, chp] : visible) {
                Chunk& ch = *chp;
                int lod = dist < 30.0f ? 0 : (dist < 90.0f ? 1 : 2);
                if (quality <= 0) lod = std::min(2, lod + 1);
                if (finest) lod = 0;
                // Beyond the finest level a bake texel is about a pixel or
                // less: one texel does as well as four.
                if (&prog == &litBaked && lod > 0 && !farSampler) {
                    glBindSampler(4, bakeFar);
                    farSampler = true;
                }
                if (!ch.built[lod]) BuildChunkLod(*t, ch, lod);
                const bool covered = bedHidden && ch.bounds.min.x >= water->min.x && ch.bounds.max.x <= water->max.x &&
                                     ch.bounds.min.z >= water->min.z && ch.bounds.max.z <= water->max.z;
                bool take[4];
                for (int k = 0; k < 4; ++k) {
                    const Chunk::Quarter& q = ch.quarters[lod][k];
                    take[k] = q.bounds.valid() && (ball == Ball::Any || InShadowBall(q.bounds) == (ball == Ball::Inside));
                }
                // Neighbouring ranges drawn as one.
                for (int under = 0; under < (covered ? 1 : 2); ++under) {
                    GLsizei from = 0, count = 0;
                    for (int k = 0; k < 4; ++k) {
                        const Chunk::Quarter& q = ch.quarters[lod][k];
                        const GLsizei at = under ? q.wet : q.dry, n = under ? q.wetCount : q.dryCount;
                        if (!take[k] || n == 0) continue;
                        if (count > 0 && from + count == at) {
                            count += n;
                            continue;
                        }
                        DrawGpu(ch.lod[lod], from, count);
                        from = at;
                        count = n;
                    }
                    DrawGpu(ch.lod[lod], from, count);
                }
            }
            if (farSampler) glBindSampler(4, 0);
        }
    }

    // ---- many copies of one model (InstancedMesh, terrain trees/details) --
    // Copies are kept in patches of ground so a patch out of view or beyond
    // every level costs nothing. The copies in view are gathered by level
    // and laid out in the world into one buffer, so a level is one plain
    // draw per submesh however many patches it spans, and the buffer is
    // kept while the same copies stay in view. Software rendering pays on
    // the calling thread for every draw and some 5 us for every copy of an
    // instanced one, far more than placing the copy's vertices here costs;
    // and a patch's box sees far more than the copies the camera does.
    static constexpr float kScatterCell = 32.0f;
    struct ScatterCell {
        Bounds bounds;
        Bounds patch;                  // the ground it stands on, for levels by patch
        std::vector<float> data;       // the copies, 16 floats each: matrix rows, tint
        std::vector<float> balls;      // per copy: the centre and radius holding it
    };
    // A level's model as the streams copy it.
    struct ScatterModel {
        const Mesh* mesh = nullptr;
        uint64_t version = 0;
        std::vector<Vertex> verts;
        std::vector<std::vector<uint32_t>> subs;  // triangles per submesh
    };
    // One level's copies in view, laid out in the world.
    struct ScatterStream {
        GLuint vao = 0, vbo = 0, ebo = 0;
        // The copies the buffers hold (patch and copy, how far grown), to
        // tell whether the next frame's are the same.
        std::vector<uint64_t> held, want;
        std::vector<std::pair<const float*, float>> copies;  // this frame's: placement, growth
        std::vector<uint32_t> subStart, subCount;  // per submesh, in indices
        uint64_t modelVersion = 0;
    };
    static constexpr int kStreamSlots = 3;  // the shadow ball's inside, outside, the sun's map
    struct Scatter {
        uint64_t version = 0;
        size_t copies = 0;
        std::vector<MeshPtr> meshes;   // per level
        std::vector<float> reach;      // per level, m
        std::vector<MaterialPtr> materials;
        float fade = 0.0f;
        bool twoSided = false;
        bool castShadows = true;
        // The terrain's distances count to the patch of ground a copy stands
        // on (the graphics level's 10 m a step are patch distances): the
        // whole patch then takes one level.
        bool byPatch = false;
        uint32_t layerBit = 1;
        int seenFrame = 0;
        std::vector<ScatterCell> cells;
        std::vector<ScatterModel> models;  // per level
        std::vector<std::array<ScatterStream, kStreamSlots>> streams;  // per level
        void Release() {
            for (auto& level : streams)
                for (auto& st : level)
                    if (st.vao) {
                        glDeleteVertexArrays(1, &st.vao);
                        glDeleteBuffers(1, &st.vbo);
                        glDeleteBuffers(1, &st.ebo);
                    }
            streams.clear();
            models.clear();
            cells.clear();
        }
    };
    // Keyed by the component and a kind (terrain: 0.. its tree prototypes,
    // then its detail prototypes).
    std::map<std::pair<const void*, int>, Scatter> scatters;

    struct Copy {
        Mat4 m;
        Color tint;
    };
    // Lays the copies into patches of `cell` m from `origin` (x, z); the
    // levels' meshes are already in `s`.
    void BuildScatter(Scatter& s, const std::vector<Copy>& copies, Vec2 cell = {kScatterCell, kScatterCell}, Vec2 origin = {}) {
        s.Release();
        Bounds model{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        for (const auto& mesh : s.meshes)
            if (mesh && mesh->bounds.valid()) {
                model.Encapsulate(mesh->bounds.min);
                model.Encapsulate(mesh->bounds.max);
                // A copy fading out shrinks towards its origin.
                model.Encapsulate(Vec3::Zero());
            }
        if (!model.valid()) return;
        std::map<std::pair<int, int>, std::vector<const Copy*>> byCell;
        for (const Copy& c : copies) {
            const Vec3 p{c.m.m[12], c.m.m[13], c.m.m[14]};
            byCell[{static_cast<int>(std::floor((p.x - origin.x) / cell.x)), static_cast<int>(std::floor((p.z - origin.y) / cell.y))}].push_back(&c);
        }
        const Vec3 centre = model.center();
        const float radius = model.extents().Magnitude();
        for (auto& [key, list] : byCell) {
            ScatterCell patch;
            patch.bounds = {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
            patch.data.reserve(list.size() * 16);
            patch.balls.reserve(list.size() * 4);
            for (const Copy* c : list) {
                for (int corner = 0; corner < 8; ++corner) {
                    Vec3 q{(corner & 1) ? model.max.x : model.min.x, (corner & 2) ? model.max.y : model.min.y,
                           (corner & 4) ? model.max.z : model.min.z};
                    patch.bounds.Encapsulate(c->m.MultiplyPoint(q));
                }
                for (int r = 0; r < 3; ++r)
                    for (int k = 0; k < 4; ++k) patch.data.push_back(c->m.m[k * 4 + r]);
                patch.data.insert(patch.data.end(), {c->tint.r, c->tint.g, c->tint.b, c->tint.a});
                float stretch = 0.0f;
                for (int k = 0; k < 3; ++k)
                    stretch = std::max(stretch, Vec3{c->m.m[k * 4], c->m.m[k * 4 + 1], c->m.m[k * 4 + 2]}.Magnitude());
                const Vec3 at = c->m.MultiplyPoint(centre);
                patch.balls.insert(patch.balls.end(), {at.x, at.y, at.z, radius * stretch});
            }
            const float x0 = origin.x + key.first * cell.x, z0 = origin.y + key.second * cell.y;
            patch.patch = {{x0, patch.bounds.min.y, z0}, {x0 + cell.x, patch.bounds.max.y, z0 + cell.y}};
            s.cells.push_back(std::move(patch));
        }
        s.streams.resize(s.meshes.size());
        s.models.resize(s.meshes.size());
    }

    // The level's model in the layout the streams copy (again when its
    // mesh changed); null when it has no triangles.
    const ScatterModel* ModelOf(Scatter& s, size_t level) {
        const Mesh* mesh = s.meshes[level].get();
        ScatterModel& out = s.models[level];
        if (!mesh || mesh->indices.empty()) return nullptr;
        if (out.mesh == mesh && out.version == mesh->version()) return out.verts.empty() ? nullptr : &out;
        out.mesh = mesh;
        out.version = mesh->version();
        out.verts.resize(mesh->positions.size());
        for (size_t i = 0; i < out.verts.size(); ++i) {
            const Vec3& p = mesh->positions[i];
            const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3::Up();
            const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White();
            const Vec2 t = i < mesh->uv.size() ? mesh->uv[i] : Vec2{};
            out.verts[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {t.x, t.y}};
        }
        // As GpuMesh::Upload: triangles reading past the vertices are
        // dropped, and with them the submeshes.
        std::vector<SubMesh> ranges = mesh->subMeshes;
        const size_t nv = out.verts.size();
        bool clean = true;
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
            clean = clean && mesh->indices[i] < nv && mesh->indices[i + 1] < nv && mesh->indices[i + 2] < nv;
        if (!clean || ranges.empty()) ranges = {{0, static_cast<uint32_t>(mesh->indices.size())}};
        out.subs.assign(ranges.size(), {});
        for (size_t k = 0; k < ranges.size(); ++k) {
            const size_t from = ranges[k].indexStart, to = std::min<size_t>(mesh->indices.size(), from + ranges[k].indexCount);
            for (size_t i = from; i + 2 < to; i += 3) {
                const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
                if (a < nv && b < nv && c < nv) out.subs[k].insert(out.subs[k].end(), {a, b, c});
            }
        }
        return out.verts.empty() ? nullptr : &out;
    }

    // Lays `st.copies` of `model` out in the world into the stream's buffers.
    void FillStream(ScatterStream& st, const ScatterModel& model) {
        if (!st.vao) {
            glGenVertexArrays(1, &st.vao);
            glGenBuffers(1, &st.vbo);
            glGenBuffers(1, &st.ebo);
            glBindVertexArray(st.vao);
            glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
            SetupMeshAttribs();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, st.ebo);
        }
        std::vector<Vertex> verts;
        verts.reserve(st.copies.size() * model.verts.size());
        for (const auto& [c, grow] : st.copies) {
            // As the instanced vertex stage placed them: rows of the copy's
            // matrix, the normal through its inverse transpose, its tint.
            const Vec3 r0{c[0], c[1], c[2]}, r1{c[4], c[5], c[6]}, r2{c[8], c[9], c[10]};
            const Vec3 at{c[3], c[7], c[11]};
            const Vec3 inv{1.0f / (c[0] * c[0] + c[4] * c[4] + c[8] * c[8]), 1.0f / (c[1] * c[1] + c[5] * c[5] + c[9] * c[9]),
                           1.0f / (c[2] * c[2] + c[6] * c[6] + c[10] * c[10])};
            for (const Vertex& v : model.verts) {
                const Vec3 p{v.p[0] * grow, v.p[1] * grow, v.p[2] * grow};
                const Vec3 q{v.n[0] * inv.x, v.n[1] * inv.y, v.n[2] * inv.z};
                const Vec3 n = Vec3{Vec3::Dot(r0, q), Vec3::Dot(r1, q), Vec3::Dot(r2, q)}.Normalized();
                verts.push_back({{Vec3::Dot(r0, p) + at.x, Vec3::Dot(r1, p) + at.y, Vec3::Dot(r2, p) + at.z},
                                 {n.x, n.y, n.z},
                                 {v.c[0] * c[12], v.c[1] * c[13], v.c[2] * c[14], v.c[3] * c[15]},
                                 {v.uv[0], v.uv[1]}});
            }
        }
        std::vector<uint32_t> idx;
        st.subStart.assign(model.subs.size(), 0);
        st.subCount.assign(model.subs.size(), 0);
        const uint32_t stride = static_cast<uint32_t>(model.verts.size());
        for (size_t k = 0; k < model.subs.size(); ++k) {
            st.subStart[k] = static_cast<uint32_t>(idx.size());
            for (uint32_t copy = 0; copy < st.copies.size(); ++copy)
                for (uint32_t i : model.subs[k]) idx.push_back(copy * stride + i);
            st.subCount[k] = static_cast<uint32_t>(idx.size()) - st.subStart[k];
        }
        // Fresh storage: draws still queued may read the last.
        glBindVertexArray(st.vao);
        glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STREAM_DRAW);
    }

    Scatter& ScatterOf(const InstancedMesh& im) {
        Scatter& s = scatters[{&im, 0}];
        s.seenFrame = frame;
        if (s.version == im.version() && s.copies == im.instances.size() && s.meshes.size() == im.lods.size()) return s;
        s.version = im.version();
        s.copies = im.instances.size();
        s.meshes.clear();
        for (const auto& l : im.lods) s.meshes.push_back(l.mesh);
        std::vector<Copy> copies;
        copies.reserve(im.instances.size());
        for (const auto& c : im.instances)
            copies.push_back({Mat4::TRS(c.position, Quat::Euler(0, c.rotation, 0), c.scale), c.tint});
        BuildScatter(s, copies);
        return s;
    }

    // The terrain's trees (a near model, then a cone of its size and colour)
    // and detail objects, one scatter per prototype.
    void TerrainScatters(const Terrain& t, std::vector<Scatter*>& out) {
        const auto key = [&](int k) { return std::make_pair(static_cast<const void*>(&t), k); };
        const int trees = static_cast<int>(t.treePrototypes.size()), details = static_cast<int>(t.detailPrototypes.size());
        auto first = scatters.find(key(0));
        const bool fresh = first == scatters.end() || first->second.version != t.version();
        for (int k = 0; k < trees + details; ++k) {
            Scatter& s = scatters[key(k)];
            s.seenFrame = frame;
            s.layerBit = 1u << (t.gameObject().layer & 31);
            if (k < trees) {
                s.reach = {t.treeBillboardDistance, t.treeDistance};
                s.fade = 0.0f;
                s.twoSided = false;
            } else {
                s.reach = {t.detailObjectDistance};
                s.fade = std::min(8.0f, t.detailObjectDistance * 0.15f);
                s.twoSided = true;
            }
            if (fresh) {
                s.version = t.version();
                std::vector<Copy> copies;
                if (k < trees) {
                    const MeshPtr& proto = t.treePrototypes[static_cast<size_t>(k)];
                    s.meshes = {proto, nullptr};
                    if (proto) {
                        const Bounds b = proto->bounds;
                        s.meshes[1] = MeshBuilder::Cone(std::max(b.extents().x, b.extents().z) * 0.9f, b.size().y, 5, {0.2f, 0.35f, 0.18f, 1});
                    }
                    for (const auto& tr : t.trees)
                        if (tr.prototypeIndex == k)
                            copies.push_back({Mat4::TRS(tr.position, Quat::Euler(0, tr.rotation, 0), {tr.widthScale, tr.heightScale, tr.widthScale}), tr.color});
                } else {
                    s.meshes = {t.detailPrototypes[static_cast<size_t>(k - trees)]};
                    for (const auto& dt : t.details)
                        if (dt.prototypeIndex == k - trees)
                            copies.push_back({Mat4::TRS(dt.position, Quat::Euler(0, dt.rotation, 0), Vec3::One() * dt.scale), Color::White()});
                }
                const TerrainData* d = t.terrainData.get();
                if (d && d->valid())
                    BuildScatter(s, copies, {d->cellSizeX() * kChunkCells, d->cellSizeZ() * kChunkCells}, {d->origin.x, d->origin.z});
                else BuildScatter(s, copies);
            }
            s.byPatch = true;
            if (t.drawTreesAndFoliage) out.push_back(&s);
        }
    }

    // Draws the copies in view with the program in use (the plain lit or
    // shadow-map one, its model matrix the identity: the copies are laid
    // out in the world); `reachScale` stretches every level's distance.
    // `ball` keeps to the copies inside or outside the shadow map's ball.
    void DrawScatter(Scatter& s, const Frustum& fr, Vec3 cam, float reachScale, bool shade = true, Ball ball = Ball::Any) {
        if (s.cells.empty() || s.reach.empty()) return;
        const size_t levels = std::min({s.meshes.size(), s.reach.size(), s.streams.size()});
        const float last = s.reach[levels - 1] * reachScale;
        const float fade = std::max(0.001f, s.fade * reachScale);
        const int slot = !shade ? 2 : (ball == Ball::Outside ? 1 : 0);
        // Patches near to far, so nearer copies hide the pixels of farther
        // ones before those are shaded.
        std::vector<std::pair<float, uint32_t>> near;
        for (uint32_t i = 0; i < s.cells.size(); ++i) {
            const ScatterCell& cell = s.cells[i];
            if (!fr.Box(cell.bounds)) continue;
            const Bounds& box = s.byPatch ? cell.patch : cell.bounds;
            const Vec3 c = box.center(), e = box.extents();
            const Vec3 dv{std::max(0.0f, std::fabs(cam.x - c.x) - e.x), std::max(0.0f, std::fabs(cam.y - c.y) - e.y),
                          std::max(0.0f, std::fabs(cam.z - c.z) - e.z)};
            const float nearest = dv.Magnitude();
            if (nearest < last) near.push_back({nearest, i});
        }
        std::sort(near.begin(), near.end());
        for (size_t level = 0; level < levels; ++level) {
            s.streams[level][slot].want.clear();
            s.streams[level][slot].copies.clear();
        }
        const float r2 = shadowRadius * shadowRadius;
        for (const auto& [nearest, ci] : near) {
            const ScatterCell& cell = s.cells[ci];
            // By patch, the whole patch takes the level of its nearest point
            // and shows whole.
            int patchLevel = -1;
            if (s.byPatch) {
                float from = 0.0f;
                for (size_t level = 0; level < levels && patchLevel < 0; ++level) {
                    const float to = s.reach[level] * reachScale;
                    if (nearest < to && nearest >= from) patchLevel = static_cast<int>(level);
                    from = to;
                }
                if (patchLevel < 0) continue;
            }
            const size_t n = cell.balls.size() / 4;
            for (size_t k = 0; k < n; ++k) {
                const float* b = &cell.balls[k * 4];
                const Vec3 at{b[0], b[1], b[2]};
                if (!fr.Sphere(at, b[3])) continue;
                if (ball != Ball::Any) {
                    const float gap = std::max(0.0f, (at - shadowCenter).Magnitude() - b[3]);
                    if ((gap * gap < r2) != (ball == Ball::Inside)) continue;
                }
                const float* c = &cell.data[k * 16];
                int level = patchLevel;
                float grow = 1.0f;
                if (level < 0) {
                    const float d = (Vec3{c[3], c[7], c[11]} - cam).Magnitude();
                    for (size_t j = 0; j < levels; ++j)
                        if (d < s.reach[j] * reachScale) {
                            level = static_cast<int>(j);
                            break;
                        }
                    if (level < 0) continue;
                    // Near the end of the last level a copy shrinks into the
                    // ground rather than popping out.
                    if (static_cast<size_t>(level) + 1 == levels) grow = mathf::Clamp01((last - d) / fade);
                }
                ScatterStream& st = s.streams[static_cast<size_t>(level)][slot];
                uint32_t bits;
                std::memcpy(&bits, &grow, sizeof bits);
                st.want.insert(st.want.end(), {(static_cast<uint64_t>(ci) << 32) | k, bits});
                st.copies.push_back({c, grow});
            }
        }
        for (size_t level = 0; level < levels; ++level) {
            ScatterStream& st = s.streams[level][slot];
            const ScatterModel* model = st.copies.empty() ? nullptr : ModelOf(s, level);
            if (!model) continue;
            if (st.want != st.held || st.modelVersion != model->version || !st.vao) {
                FillStream(st, *model);
                st.held.swap(st.want);
                st.modelVersion = model->version;
            }
            glBindVertexArray(st.vao);
            for (size_t k = 0; k < st.subCount.size(); ++k) {
                if (shade) {
                    const Material* m = s.materials.empty() ? nullptr : s.materials[std::min(k, s.materials.size() - 1)].get();
                    UseMaterial(m);
                    if (s.twoSided && !cullOff) {
                        glDisable(GL_CULL_FACE);
                        cullOff = true;
                    }
                }
                if (!st.subCount[k]) continue;
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(st.subCount[k]), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(st.subStart[k]) * 4));
                stats->drawCalls++;
                stats->triangles += st.subCount[k] / 3;
            }
        }
    }

    // Forgets scatters whose component was not drawn for a while.
    void PurgeWaterSplits() {
        for (auto it = waterSplits.begin(); it != waterSplits.end();) {
            if (frame - it->second.seenFrame > 60) {
                it->second.gpu.Release();
                it = waterSplits.erase(it);
            } else ++it;
        }
        for (auto it = shadedWaters.begin(); it != shadedWaters.end();) {
            if (frame - it->second.seenFrame > 60) {
                it->second.gpu.Release();
                it = shadedWaters.erase(it);
            } else ++it;
        }
    }

    void PurgeScatters() {
        for (auto it = scatters.begin(); it != scatters.end();) {
            if (frame - it->second.seenFrame > 60) {
                it->second.Release();
                it = scatters.erase(it);
            } else ++it;
        }
    }

    // The water's triangles sorted by the ground under them: open water,
    // too deep for shore foam, takes its depth from the ground at its
    // corners (one lookup a vertex, not a pixel); the rest near the shore
    // reads the ground per pixel for the foam's edge. Triangles the ground
    // stands above everywhere are never seen and left out.
    // Each list is drawn in two parts, the triangles that cannot show the
    // sun's glint from where the camera is first (see SplitGlint).
    struct WaterSplit {
        uint64_t key = 0;
        GpuMesh gpu;                     // indices: open dull, open glinting, shore dull, shore glinting
        GLsizei open = 0;                // indices of open water
        std::vector<Vec3> world;         // the vertices at rest, in the world
        std::vector<uint32_t> lists[2];  // the open triangles, the shore's
        std::vector<uint8_t> glints;     // per triangle of both lists: can show the glint
        GLsizei dull[2] = {};            // indices of each list without it
        int seenFrame = 0;
    };
    std::map<std::pair<const Mesh*, size_t>, WaterSplit> waterSplits;

    static const Terrain* GroundOf(const std::vector<Terrain*>& ts) {
        for (Terrain* t : ts)
            if (t->terrainData && t->terrainData->valid()) return t;
        return nullptr;
    }

    WaterSplit& SplitWater(const Mesh& mesh, size_t sub, const Mat4& w, const Terrain& ground) {
        const TerrainData& d = *ground.terrainData;
        uint64_t key = mesh.version() * 1000003u + ground.version() * 131u + reinterpret_cast<uintptr_t>(&d);
        for (float f : w.m) key = key * 31u + std::hash<float>{}(f);
        WaterSplit& s = waterSplits[{&mesh, sub}];
        s.seenFrame = frame;
        if (s.key == key && s.gpu.vao) return s;
        s.key = key;
        size_t i0 = 0, i1 = mesh.indices.size();
        if (sub < mesh.subMeshes.size()) {
            i0 = std::min<size_t>(mesh.subMeshes[sub].indexStart, i1);
            i1 = std::min<size_t>(i0 + mesh.subMeshes[sub].indexCount, i1);
        }
        // Deeper than this everywhere no foam shows (the water shader's
        // 1 - depth * 3.3), with room for the long waves.
        constexpr float kOpen = 0.31f + 0.2f, kWave = 0.2f;
        const float cx = d.cellSizeX(), cz = d.cellSizeZ();
        std::vector<uint32_t> open, shore;
        for (size_t i = i0; i + 2 < i1; i += 3) {
            const uint32_t t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
            if (t[0] >= mesh.positions.size() || t[1] >= mesh.positions.size() || t[2] >= mesh.positions.size()) continue;
            Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            for (uint32_t k : t) {
                const Vec3 p = w.MultiplyPoint3x4(mesh.positions[k]);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            // The ground's samples around the triangle bound it between them.
            const int c0 = static_cast<int>(std::floor((lo.x - d.origin.x) / cx)), c1 = static_cast<int>(std::ceil((hi.x - d.origin.x) / cx));
            const int r0 = static_cast<int>(std::floor((lo.z - d.origin.z) / cz)), r1 = static_cast<int>(std::ceil((hi.z - d.origin.z) / cz));
            float gLo = 1e30f, gHi = -1e30f;
            for (int r = std::max(r0, -1); r <= std::min(r1, d.resolutionZ); ++r)
                for (int c = std::max(c0, -1); c <= std::min(c1, d.resolutionX); ++c) {
                    const float h = d.origin.y + d.Sample(c, r);
                    gLo = std::min(gLo, h);
                    gHi = std::max(gHi, h);
                }
            if (gLo > hi.y + kWave) continue;
            std::vector<uint32_t>& to = gHi < lo.y - kOpen ? open : shore;
            to.insert(to.end(), t, t + 3);
        }
        Mesh m;
        m.positions = mesh.positions;
        m.normals = mesh.normals;
        m.colors = mesh.colors;
        m.uv = mesh.uv;
        m.bounds = mesh.bounds;
        m.indices = open;
        s.open = static_cast<GLsizei>(m.indices.size());
        m.indices.insert(m.indices.end(), shore.begin(), shore.end());
        s.gpu.Upload(m);
        s.world.resize(mesh.positions.size());
        for (size_t i = 0; i < mesh.positions.size(); ++i) s.world[i] = w.MultiplyPoint3x4(mesh.positions[i]);
        s.lists[0] = std::move(open);
        s.lists[1] = std::move(shore);
        // Until a view sorts them, every triangle takes the glint.
        s.glints.assign((s.lists[0].size() + s.lists[1].size()) / 3, 1);
        s.dull[0] = s.dull[1] = 0;
        return s;
    }

    // The sun's glint in the water shader is sunColor * (3 s^128 + 0.08 s^16),
    // s the cosine between the reflected ray and the sun. Below this cosine
    // it adds less than a quarter of a colour step; 2 when no s can show.
    static float GlintCosine(float sunBright) {
        constexpr float kUnseen = 0.25f / 255.0f;
        const auto glint = [&](float c) {
            const float c16 = std::pow(c, 16.0f);
            return sunBright * (3.0f * c16 * c16 * c16 * c16 * c16 * c16 * c16 * c16 + 0.08f * c16);
        };
        if (glint(1.0f) < kUnseen) return 2.0f;
        float lo = 0.0f, hi = 1.0f;
        for (int i = 0; i < 24; ++i) ((glint(0.5f * (lo + hi)) < kUnseen) ? lo : hi) = 0.5f * (lo + hi);
        return lo;
    }

    // Whether a triangle on the water's plane reaches into the cone from
    // `apex` around the unit `axis` with the given cosine of its half-angle
    // (at most 90 degrees, so the cone and its cut with the plane are convex):
    // a corner inside, an edge crossing it, or, where the axis meets the
    // plane at `hit`, that point inside the triangle.
    static bool TriangleInCone(const Vec3 (&t)[3], Vec3 apex, Vec3 axis, float cosHalf, const Vec3* hit) {
        const float k = cosHalf * cosHalf;
        for (const Vec3& p : t) {
            const Vec3 d = p - apex;
            const float along = Vec3::Dot(d, axis);
            if (along >= 0.0f && along * along >= k * d.SqrMagnitude()) return true;
        }
        for (int a = 0; a < 3; ++a) {
            // (d.axis)^2 = k |d|^2 along the edge, on the cone's own side.
            const Vec3 u = t[a] - apex, e = t[(a + 1) % 3] - t[a];
            const float P = Vec3::Dot(u, axis), Q = Vec3::Dot(e, axis);
            const float A = Q * Q - k * e.SqrMagnitude(), B = 2.0f * (P * Q - k * Vec3::Dot(u, e)), C = P * P - k * u.SqrMagnitude();
            const float disc = B * B - 4.0f * A * C;
            if (disc < 0.0f || std::fabs(A) < 1e-12f) continue;
            for (float sign : {-1.0f, 1.0f}) {
                const float r = (-B + sign * std::sqrt(disc)) / (2.0f * A);
                if (r >= 0.0f && r <= 1.0f && P + r * Q >= 0.0f) return true;
            }
        }
        if (!hit) return false;
        // The axis's point on the plane inside the triangle (seen from above).
        const auto side = [&](const Vec3& a, const Vec3& b) { return (b.x - a.x) * (hit->z - a.z) - (b.z - a.z) * (hit->x - a.x); };
        const float s0 = side(t[0], t[1]), s1 = side(t[1], t[2]), s2 = side(t[2], t[0]);
        return (s0 >= 0.0f && s1 >= 0.0f && s2 >= 0.0f) || (s0 <= 0.0f && s1 <= 0.0f && s2 <= 0.0f);
    }

    // Sorts each list's triangles by whether any of their pixels can show
    // the glint seen from `cam`. Still water mirrors a view ray towards the
    // sun when the point lies on the ray from the camera's mirror image
    // below the surface towards the sun; the glint shows within `glintCos`
    // of that, a surface tilted by up to atan(slope) turns the reflected ray
    // by twice that, and the long waves' `lift` m moves the point a little.
    // A ripple facing away from the eye makes the shader take the view ray
    // itself, from the camera, bounded alike. `ripple` is the ripples'
    // slope near the camera (it fades with distance as in the shader).
    void SplitGlint(WaterSplit& s, Vec3 cam, Vec3 toSun, float glintCos, float ripple, float waveSlope, float lift) {
        const float level = s.world.empty() ? 0.0f : s.world.front().y;
        const float height = cam.y - level;
        const float reach = glintCos > 1.0f ? -1.0f : std::acos(glintCos);
        const float margin = std::atan(lift / std::max(std::fabs(height) - lift, 0.1f)) + 0.02f;
        const Vec3 below{cam.x, level - height, cam.z};
        Vec3 hit;
        const bool hits = toSun.y * height > 1e-4f;
        if (hits) hit = below + toSun * (height / toSun.y);
        std::vector<float> rippleAt(s.world.size());
        for (size_t i = 0; i < s.world.size(); ++i)
            rippleAt[i] = ripple * mathf::Clamp(35.0f / std::max((cam - s.world[i]).Magnitude(), 1e-3f), 0.2f, 1.0f);
        const float straightCos = std::cos(std::min(reach + margin, kPi * 0.5f));
        std::vector<uint8_t> glints;
        glints.reserve(s.glints.size());
        std::vector<uint32_t> order[2][2];
        for (int l = 0; l < 2; ++l)
            for (size_t t = 0; t + 2 < s.lists[l].size(); t += 3) {
                const uint32_t* k = &s.lists[l][t];
                bool glint = reach >= 0.0f;
                if (glint) {
                    const Vec3 tri[3] = {s.world[k[0]], s.world[k[1]], s.world[k[2]]};
                    const float tilt = std::atan(std::max({rippleAt[k[0]], rippleAt[k[1]], rippleAt[k[2]]}) * rippleSteepest + waveSlope);
                    const float half = reach + 2.0f * tilt + margin;
                    glint = half >= kPi * 0.5f || TriangleInCone(tri, below, toSun, std::cos(half), hits ? &hit : nullptr) ||
                            (height > 0.0f && TriangleInCone(tri, cam, toSun, straightCos, nullptr));
                }
                glints.push_back(glint ? 1 : 0);
                order[l][glint].insert(order[l][glint].end(), k, k + 3);
            }
        if (glints == s.glints) return;
        s.glints = std::move(glints);
        std::vector<uint32_t> idx;
        idx.reserve(s.lists[0].size() + s.lists[1].size());
        for (int l = 0; l < 2; ++l) {
            s.dull[l] = static_cast<GLsizei>(order[l][0].size());
            for (int g = 0; g < 2; ++g) idx.insert(idx.end(), order[l][g].begin(), order[l][g].end());
        }
        glBindVertexArray(s.gpu.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    }

    // What the water program is given of the sun, its long waves (height,
    // scale, speed) and its ripples.
    Color WaterSun(const Material& m) const {
        return {sunColor.r * m.color.r, sunColor.g * m.color.g, sunColor.b * m.color.b, 1};
    }
    Vec3 WaterWave(const Material& m) const {
        return {quality <= 0 ? 0.0f : m.GetFloat("waveHeight", 0.04f), m.GetFloat("waveScale", 0.9f), m.GetFloat("waveSpeed", 1.0f)};
    }
    float WaterRipple(const Material& m) const { return m.GetFloat("ripple", 0.45f) * (0.6f + rain * 0.6f); }

    // Sorts a split's triangles by the glint for this view (see SplitGlint).
    void SplitGlint(WaterSplit& s, const Material& m, Vec3 cam) {
        const Color sun = WaterSun(m);
        const Vec3 wave = WaterWave(m);
        // The long waves' slope is at most h k |(1, 0.6) + 0.6 (-0.7, 1.3)| and their rise 1.6 h.
        SplitGlint(s, cam, -sunDir, GlintCosine(std::max({sun.r, sun.g, sun.b})), WaterRipple(m), wave.x * wave.y * 1.98f, wave.x * 1.6f);
    }

    // Picks the water's program (river or lake; with ground below or not,
    // read per pixel or, for open water, per vertex) and sets it up for
    // material `m`.
    enum class WaterGround { Pixel, Vertex };
    enum class Glint { Shown, None };
    Program& WaterUniforms(const Material& m, const Mat4& vp, Vec3 camPos, const std::vector<Terrain*>& ts,
                           WaterGround reads = WaterGround::Pixel, Glint glint = Glint::Shown) {
        const Terrain* ground = GroundOf(ts);
        const float riverFoam = m.GetFloat("flowFoam", 0.0f);
        Program& P = water[(ground ? (reads == WaterGround::Vertex ? 2 : 1) : 0) + (riverFoam > 0.0f ? 3 : 0) + (glint == Glint::None ? 6 : 0)];
        SceneUniforms(P, vp, camPos);
        const Color tint = m.color;
        const auto lit = [&](Color c, float k) {
            return Color{c.r * tint.r * (ambient.r + sunColor.r * k), c.g * tint.g * (ambient.g + sunColor.g * k),
                         c.b * tint.b * (ambient.b + sunColor.b * k), 1};
        };
        const auto set = [&](const char* name, Color c) { glUniform3f(P[name], c.r, c.g, c.b); };
        // The body of the water is lit alike everywhere: light it here.
        const Color deep = lit(m.GetColor("deep", {0.08f, 0.22f, 0.26f, 1}), 0.6f);
        const Color shallow = lit(m.GetColor("shallow", {0.22f, 0.42f, 0.40f, 1}), 0.6f);
        set("uDeep", deep);
        set("uShallow", shallow);
        set("uDeepening", {deep.r - shallow.r, deep.g - shallow.g, deep.b - shallow.b, 1});
        set("uRim", lit({0.85f, 0.88f, 0.85f, 1}, 0.5f));
        set("uSkyHorizon", {skyHorizon.r * tint.r, skyHorizon.g * tint.g, skyHorizon.b * tint.b, 1});
        set("uSkyRise", {(skyTop.r - skyHorizon.r) * tint.r, (skyTop.g - skyHorizon.g) * tint.g, (skyTop.b - skyHorizon.b) * tint.b, 1});
        set("uSunColor", WaterSun(m));
        const Vec3 wave = WaterWave(m);
        glUniform3f(P["uWave"], wave.x, wave.y, wave.z);
        glUniform1f(P["uRippleStrength"], WaterRipple(m));
        const float meanderLength = std::max(1.0f, m.GetFloat("flowMeanderLength", 100.0f));
        glUniform4f(P["uFlow"], m.GetFloat("flowSpeed", 0.0f), m.GetFloat("flowMeander", 0.0f), 2.0f * kPi / meanderLength,
                    m.GetFloat("flowMeanderX", 0.0f));
        glUniform1f(P["uRiverFoam"], riverFoam);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, rippleTex);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(P["uRipples"], 2);
        if (ground) {
            PrepareTerrain(*ground);
            const TerrainData& d = *ground->terrainData;
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, terrains[ground].heightTex);
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(P["uGround"], 1);
            glUniform4f(P["uGroundRect"], d.origin.x, d.origin.z, d.sizeX, d.sizeZ);
            glUniform3f(P["uGroundRes"], static_cast<float>(d.resolutionX), static_cast<float>(d.resolutionZ), d.origin.y);
        }
        return P;
    }

    // ---- streamed geometry (lines, text, rain) -------------------------
    void DrawStream(Mesh& m) {
        m.dynamic = true;
        if (m.indices.empty()) return;
        m.MarkChanged();
        stream.Upload(m);
        DrawGpu(stream);
    }
};

// ---------------------------------------------------------------------------
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    if (!impl_ || !impl_->lit.id) return;
    ForgetCaches();
    auto& I = *impl_;
    for (GLuint p : {I.lit.id, I.litTextured.id, I.litShadowedTextured.id, I.blend.id, I.litShadowed.id, I.shadowCast.id,
                     I.litBaked.id, I.blendBaked.id, I.sunBake.id, I.flatShade.id, I.waterShade.id, I.sky.id, I.skyClouded.id, I.ui.id, I.present.id})
        if (p) glDeleteProgram(p);
    for (Program& p : I.water)
        if (p.id) glDeleteProgram(p.id);
    glDeleteTextures(1, &I.white);
    glDeleteTextures(1, &I.cloudTex);
    glDeleteTextures(1, &I.rippleTex);
    if (I.bakeFar) glDeleteSamplers(1, &I.bakeFar);
    glDeleteTextures(Font::kFaces, I.fontTex);
    glDeleteVertexArrays(1, &I.emptyVao);
    if (I.uiVao) {
        glDeleteVertexArrays(1, &I.uiVao);
        glDeleteBuffers(1, &I.uiVbo);
    }
    I.stream.Release();
    I.skyDome.Release();
    I.sunDisc.Release();
    if (I.fbo) {
        glDeleteFramebuffers(1, &I.fbo);
        glDeleteTextures(1, &I.fboColor);
        glDeleteRenderbuffers(1, &I.fboDepth);
    }
}

float GlRenderer::AutoRenderScale(int qualityLevel) {
    // A fresh profile's level (2) and up draw every pixel; the levels below
    // it trade sharpness for speed on slow machines.
    static const float byLevel[] = {0.6f, 0.8f, 1.0f};
    return byLevel[mathf::Clamp(qualityLevel, 0, 2)];
}

void GlRenderer::ForgetCaches() {
    auto& I = *impl_;
    for (auto& [k, g] : I.meshes) g.Release();
    I.meshes.clear();
    for (auto& [k, t] : I.textures) glDeleteTextures(1, &t.id);
    I.textures.clear();
    for (auto& b : I.batches) b.gpu.Release();
    I.batches.clear();
    I.batched.clear();
    I.staticSignature.clear();
    for (auto& [k, tc] : I.terrains) {
        if (tc.heightTex) glDeleteTextures(1, &tc.heightTex);
        for (auto& c : tc.chunks)
            for (auto& l : c.lod) l.Release();
    }
    I.terrains.clear();
    if (I.shadowFbo) {
        glDeleteFramebuffers(1, &I.shadowFbo);
        glDeleteTextures(1, &I.shadowTex);
    }
    I.shadowFbo = I.shadowTex = 0;
    I.shadowSize = 0;
    if (I.bakeTex) glDeleteTextures(1, &I.bakeTex);
    I.bakeTex = 0;
    I.bakeKey = 0;
    I.bakeGround = nullptr;
    I.bakeSeen.clear();
    I.bakeDarkest.clear();
    for (auto& [k, w] : I.shadedWaters) w.gpu.Release();
    I.shadedWaters.clear();
    for (auto& [k, s] : I.scatters) s.Release();
    I.scatters.clear();
    for (auto& [k, s] : I.waterSplits) s.gpu.Release();
    I.waterSplits.clear();
}

void GlRenderer::RegisterSprite(std::string name, PicturePtr picture) { impl_->sprites[std::move(name)] = std::move(picture); }

bool GlRenderer::Init(std::string* error) {
    auto& I = *impl_;
    I.stats = &stats_;
    I.font = &font_;
    I.lookup = &spriteLookup;
    if (!Link(I.lit, shaders::kLitVS, shaders::kLitFS, error)) return false;
    if (!Link(I.blend, shaders::kLitVS, shaders::kLitFS, error, "#define ALPHA_TEST 1\n")) return false;
    if (!Link(I.litTextured, shaders::kLitVS, shaders::kLitFS, error, "#define TEXTURED 1\n")) return false;
    if (!Link(I.litShadowed, shaders::kLitVS, shaders::kLitFS, error, "#define SHADOWS 1\n")) return false;
    if (!Link(I.litShadowedTextured, shaders::kLitVS, shaders::kLitFS, error, "#define SHADOWS 1\n#define TEXTURED 1\n")) return false;
    if (!Link(I.shadowCast, shaders::kShadowVS, shaders::kShadowFS, error)) return false;
    if (!Link(I.litBaked, shaders::kLitVS, shaders::kLitFS, error, "#define BAKED 1\n")) return false;
    if (!Link(I.blendBaked, shaders::kLitVS, shaders::kLitFS, error, "#define BAKED 1\n#define ALPHA_TEST 1\n")) return false;
    if (!Link(I.sunBake, shaders::kSunBakeVS, shaders::kSunBakeFS, error)) return false;
    if (!Link(I.flatShade, shaders::kFlatShadeVS, shaders::kFlatShadeFS, error)) return false;
    if (!Link(I.waterShade, shaders::kWaterShadeVS, shaders::kWaterShadeFS, error)) return false;
    for (int k = 0; k < 12; ++k) {
        const std::string defines = std::string(k % 3 ? "#define GROUND 1\n" : "") + (k % 3 == 2 ? "#define OPEN 1\n" : "") +
                                    (k % 6 >= 3 ? "#define RIVER 1\n" : "") + (k >= 6 ? "#define DULL 1\n" : "");
        if (!Link(I.water[k], shaders::kWaterVS, shaders::kWaterFS, error, defines)) return false;
    }
    if (!Link(I.sky, shaders::kSkyVS, shaders::kSkyFS, error)) return false;
    if (!Link(I.skyClouded, shaders::kSkyVS, shaders::kSkyFS, error, "#define CLOUDS 1\n")) return false;
    if (!Link(I.ui, shaders::kUiVS, shaders::kUiFS, error)) return false;
    if (!Link(I.present, shaders::kPresentVS, shaders::kPresentFS, error)) return false;
    I.BuildSky();
    glGenVertexArrays(1, &I.emptyVao);
    glGenTextures(1, &I.white);
    glBindTexture(GL_TEXTURE_2D, I.white);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (font_.Load()) {
        glGenTextures(Font::kFaces, I.fontTex);
        for (int f = 0; f < Font::kFaces; ++f) {
            if (font_.atlas(f).empty()) continue;
            glBindTexture(GL_TEXTURE_2D, I.fontTex[f]);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                         font_.atlas(f).data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    for (const char* s : {"circle", "ring", "rounded"}) I.shapes[s] = MakeShape(s, 128);
    I.cloudTex = CloudTexture();
    I.rippleTex = RippleTexture(&I.rippleSteepest);
    glGenVertexArrays(1, &I.uiVao);
    glGenBuffers(1, &I.uiVbo);
    glBindVertexArray(I.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, c)));
    glBindVertexArray(0);
    return true;
}

Picture GlRenderer::ReadPixels(int width, int height) const {
    Picture p;
    p.width = width;
    p.height = height;
    p.name = "frame";
    p.rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    // GL reads bottom row first.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = p.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = p.rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

// ---------------------------------------------------------------------------
namespace {

struct SceneLists {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;  // not batched
    std::vector<MeshRenderer*> statics;
    std::vector<Terrain*> terrains;
    std::vector<LineRenderer*> lines;
    std::vector<TextMesh*> texts;
    std::vector<InstancedMesh*> scattered;
};

SceneLists Collect(World& world) {
    SceneLists s;
    for (const auto& o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            Component* comp = c.get();
            if (comp->destroyed() || !comp->enabled()) continue;
            if (auto* r = dynamic_cast<MeshRenderer*>(comp)) (r->isStatic ? s.statics : s.renderers).push_back(r);
            else if (auto* cam = dynamic_cast<Camera*>(comp)) s.cameras.push_back(cam);
            else if (auto* t = dynamic_cast<Terrain*>(comp)) s.terrains.push_back(t);
            else if (auto* l = dynamic_cast<LineRenderer*>(comp)) s.lines.push_back(l);
            else if (auto* tm = dynamic_cast<TextMesh*>(comp)) s.texts.push_back(tm);
            else if (auto* im = dynamic_cast<InstancedMesh*>(comp)) s.scattered.push_back(im);
        }
    }
    std::stable_sort(s.cameras.begin(), s.cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return s;
}

// One camera's pass over the frame.
struct View {
    Camera* cam;
    Mat4 vp;
    Vec3 camPos;
    Frustum fr;
    uint32_t mask;
    float pixelAngle;  // radians one framebuffer pixel spans
    View(Camera* c, GLsizei viewportHeight)
        : cam(c),
          vp(c->viewProjectionMatrix()),
          camPos(c->transform().position()),
          fr(vp),
          mask(c->cullingMask),
          pixelAngle(2.0f * std::tan(c->fieldOfView * kDeg2Rad * 0.5f) / std::max(1.0f, static_cast<float>(viewportHeight))) {}
};

struct Later {
    MeshRenderer* r;
    float dist;
};

using Impl = GlRenderer::Impl;

bool Shows(const Impl& I, uint32_t pass) { return !(I.leaveOut & pass); }

void ReadSceneValues(Impl& I, World& world, const RenderSettings& S) {
    I.quality = S.qualityLevel;
    Light* sun = S.sun;
    if (!sun)
        for (auto* l : world.FindObjectsOfType<Light>())
            if (l->type == Light::Type::Directional && l->enabled()) {
                sun = l;
                break;
            }
    I.flash = mathf::Clamp01(S.lightningFlash);
    // A flash sends the sun's intensity up for a moment; the flash itself
    // lights the scene below, so the sun keeps to daylight and nothing
    // burns out to white.
    const float sunIntensity = sun ? std::min(sun->intensity, I.flash > 0.0f ? 1.2f : 1e9f) : 1.2f;
    if (sun && sun->isActiveAndEnabled()) {
        I.sunDir = sun->direction().Normalized();
        I.sunColor = Premul(sun->color, sunIntensity);
    } else {
        I.sunDir = Vec3{0.2f, -1.0f, 0.3f}.Normalized();
        I.sunColor = {0.9f, 0.9f, 0.88f, 1};
    }
    // Under a dull sky the land loses the sky's light too, not only the
    // sun's: a storm's 0.4 takes the ambient down by a third.
    const float overcast = mathf::Clamp01((1.2f - sunIntensity) / 0.8f);
    I.ambient = Premul(S.ambientLight, 1.0f - overcast * 0.35f);
    I.ambient = {I.ambient.r + I.flash * 0.75f, I.ambient.g + I.flash * 0.78f, I.ambient.b + I.flash * 0.9f, 1};
    I.fogMode = !S.fog ? 0 : (S.fogMode == RenderSettings::FogMode::Linear ? 1 : S.fogMode == RenderSettings::FogMode::Exponential ? 2 : 3);
    I.fogColor = S.fogColor;
    I.fogParams[0] = S.fogDensity;
    I.fogParams[1] = S.fogStartDistance;
    I.fogParams[2] = S.fogEndDistance;
    if (S.skybox) {
        I.skyTop = S.skybox->GetColor("top", {0.3f, 0.5f, 0.9f, 1});
        I.skyHorizon = S.skybox->GetColor("horizon", S.skybox->color);
        I.skyGround = S.skybox->GetColor("ground", {0.4f, 0.45f, 0.4f, 1});
        I.clouds = S.skybox->GetFloat("clouds", 0.0f);
    } else {
        I.skyTop = {0.28f, 0.50f, 0.90f, 1};
        I.skyHorizon = {0.72f, 0.84f, 0.96f, 1};
        I.skyGround = {0.42f, 0.46f, 0.42f, 1};
        I.clouds = 0.1f;
    }
    // The sky dims with the sun (a storm's 0.4 is dark, a flash lights it).
    float skyLight = mathf::Clamp(sun ? sunIntensity / 1.2f : 1.0f, 0.35f, 1.6f) + I.flash * 0.35f;
    I.cloudLight = std::min(1.0f, skyLight) + I.flash * 0.5f;
    I.skyTop = Premul(I.skyTop, skyLight);
    I.skyHorizon = Premul(I.skyHorizon, skyLight);
    I.rain = mathf::Clamp01(S.rainAmount);
    // Where the scene asks for no fog, dull weather still hazes the distance
    // into the horizon's colour: thicker the duller the sky and in rain.
    if (!I.fogMode && overcast > 0.0f) {
        I.fogMode = 2;
        I.fogColor = Premul(I.skyHorizon, 0.92f);
        I.fogParams[0] = 0.0015f + overcast * 0.006f + I.rain * 0.004f;
    }
}

// Static scenery: rebuild merged batches when the set changes; what could
// not be merged is drawn with the moving renderers.
void RefreshStaticBatches(Impl& I, SceneLists& L) {
    std::vector<std::pair<const MeshRenderer*, uint64_t>> sig;
    sig.reserve(L.statics.size());
    for (auto* r : L.statics) {
        Mesh* m = r->mesh();
        sig.push_back({r, m ? m->version() : 0});
    }
    if (sig != I.staticSignature) {
        I.RebuildBatches(L.statics);
        I.staticSignature = std::move(sig);
    }
    for (auto* r : L.statics)
        if (!I.batched.count(r)) L.renderers.push_back(r);
}

void ClearScene(Impl& I, int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    I.cullOff = false;
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
}

// Viewport and clear of one camera; false when it covers no pixel.
bool StartCamera(Impl& I, Camera* cam, int width, int height, GLsizei* viewportHeight) {
    ++I.stats->cameras;
    Rect pr = cam->pixelRect();
    // The camera works in the input's screen size; the window may differ
    // for a frame while resizing, so scale to the framebuffer.
    Vec2 ss = cam->screenSize();
    float kx = width / std::max(ss.x, 1.0f), ky = height / std::max(ss.y, 1.0f);
    GLint vx = static_cast<GLint>(std::lround(pr.x * kx)), vy = static_cast<GLint>(std::lround(pr.y * ky));
    GLsizei vw = static_cast<GLsizei>(std::lround(pr.width * kx)), vh = static_cast<GLsizei>(std::lround(pr.height * ky));
    if (vw <= 0 || vh <= 0) return false;
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    GLbitfield clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
        glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (cam->clearFlags == Camera::ClearFlags::Nothing) clear = 0;
    glDepthMask(GL_TRUE);
    if (clear) glClear(clear);
    *viewportHeight = vh;
    return true;
}

// One renderer's sub-meshes of one kind: 0 opaque, 1 water, 2 see-through.
void DrawRenderer(Impl& I, const View& v, const std::vector<Terrain*>& terrains, MeshRenderer* r, int pass) {
    GpuMesh* g = I.Gpu(r->gameObject().GetComponent<MeshFilter>()->mesh);
    Mat4 w = LocalToWorldMatrix(r->transform());
    size_t n = g->subs.empty() ? 1 : g->subs.size();
    bool modelSet = false;
    // A see-through surface laid on the ground (a path) takes the ground's
    // baked shade.
    const bool onGround = pass == 2 && I.baked && !r->materials.empty() && r->materials[0] && r->materials[0]->GetFloat("onGround") > 0.5f;
    for (size_t i = 0; i < n; ++i) {
        const Material* m = r->materials.empty() ? nullptr : r->materials[std::min(i, r->materials.size() - 1)].get();
        bool isWater = m && m->shader == "water";
        int kind = isWater ? 1 : (IsTransparent(m) ? 2 : 0);
        if (kind != pass) continue;
        if (isWater) {
            const Terrain* ground = Impl::GroundOf(terrains);
            if (ground && I.quality > 0) {
                // Open water reading the ground per vertex, then the shore.
                Impl::WaterSplit& s = I.SplitWater(*r->gameObject().GetComponent<MeshFilter>()->mesh, g->subs.empty() ? SIZE_MAX : i, w, *ground);
                I.SplitGlint(s, *m, v.camPos);
                const GLsizei ends[4] = {s.dull[0], s.open, s.open + s.dull[1], s.gpu.count};
                for (int k = 0, from = 0; k < 4; from = ends[k++]) {
                    if (ends[k] <= from) continue;
                    I.Model(I.WaterUniforms(*m, v.vp, v.camPos, terrains, k < 2 ? Impl::WaterGround::Vertex : Impl::WaterGround::Pixel,
                                            k % 2 ? Impl::Glint::Shown : Impl::Glint::None), w);
                    I.DrawGpu(s.gpu, from, ends[k] - from);
                }
                continue;
            }
            I.Model(I.WaterUniforms(*m, v.vp, v.camPos, terrains), w);
        } else {
            if (!modelSet) {
                I.Use(pass == 2 ? (onGround ? I.blendBaked : I.blend) : I.Lit());
                I.Model(*I.cur, w);
            }
            modelSet = true;
            I.UseMaterial(m);
        }
        if (g->subs.empty()) I.DrawGpu(*g);
        else I.DrawGpu(*g, static_cast<GLint>(g->subs[i].indexStart), static_cast<GLsizei>(g->subs[i].indexCount));
    }
}

// The shore's scattered copies, before the water and the ground they hide.
std::vector<Impl::Scatter*> Scatters(Impl& I, const SceneLists& L, uint32_t mask) {
    std::vector<Impl::Scatter*> out;
    for (Terrain* t : L.terrains)
        if (mask & (1u << (t->gameObject().layer & 31))) I.TerrainScatters(*t, out);
    return out;
}

// Lower graphics levels see less of the scattered shore.
float ScatterReach(int quality) { return quality <= 0 ? 0.6f : (quality == 1 ? 0.8f : 1.0f); }

// The InstancedMesh's settings onto its scatter.
Impl::Scatter& ScatterFor(Impl& I, const InstancedMesh& im) {
    Impl::Scatter& s = I.ScatterOf(im);
    s.reach.clear();
    for (const auto& l : im.lods) s.reach.push_back(l.maxDistance);
    s.materials = im.materials;
    s.fade = im.fadeLength;
    s.twoSided = im.twoSided;
    s.castShadows = im.castShadows;
    return s;
}

void DrawScattered(Impl& I, const View& v, const SceneLists& L) {
    // Patches beyond the shadow map's ball without its lookup.
    const bool shadowing = I.shadowing;
    for (int part = 0; part < (shadowing ? 2 : 1); ++part) {
        // The opaque pass set the scene's values on the plain lit programs.
        I.shadowing = shadowing && part == 0;
        Program& P = I.Lit();
        I.Use(P);
        I.Model(P, Mat4::Identity());
        const auto ball = !shadowing ? Impl::Ball::Any : (part == 0 ? Impl::Ball::Inside : Impl::Ball::Outside);
        for (Impl::Scatter* s : Scatters(I, L, v.mask)) I.DrawScatter(*s, v.fr, v.camPos, 1.0f, true, ball);
        for (InstancedMesh* im : L.scattered) {
            if (!(v.mask & (1u << (im->gameObject().layer & 31)))) continue;
            I.DrawScatter(ScatterFor(I, *im), v.fr, v.camPos, ScatterReach(I.quality), true, ball);
        }
    }
    I.shadowing = shadowing;
    if (I.cullOff) {
        glEnable(GL_CULL_FACE);
        I.cullOff = false;
    }
    glBindVertexArray(0);
    I.Use(I.Lit());
}

// ---- the sun's shadows -------------------------------------------------
// The scenery (ground, trees, reeds, stones, anything static) casts into
// one map: a ball around the angler seen along the sun, 1024 texels across
// at the default graphics level, 2048 above it, none at level 0. Drawing
// into a second framebuffer costs software rendering on a window system a
// whole extra pass over the window, so the map is drawn again only when
// the angler has moved, the sun has turned or the scenery changed, not
// every frame. What moves (hands, rod, tackle, fish, boats) lays its
// shadow on the ground or water under it by projection every frame.
constexpr float kShadowReach = 40.0f;   // m around the camera
constexpr float kShadowBehind = 150.0f; // m towards the sun still casting (hills, trees)
constexpr float kShadowRefit = 2.0f;    // m the camera moves before the map is drawn again

// Everything that can change the static casters, folded into one number.
uint64_t ShadowCastersVersion(Impl& I, const SceneLists& L) {
    uint64_t v = I.batches.size() * 1000003u + L.statics.size();
    for (const auto& b : I.batches) v = v * 31u + b.gpu.version + b.gpu.count;
    for (Terrain* t : L.terrains) v = v * 31u + t->version() + (t->drawTreesAndFoliage ? 7u : 0u);
    for (InstancedMesh* im : L.scattered) v = v * 31u + im->version() + im->instances.size();
    return v;
}

// World to a box seen along the sun (clip space): `r`, `u` across the sun's
// rays, `f` along them; x, y in [lo, hi] of r and u, depth in [z0, z1] of f.
Mat4 SunBox(Vec3 r, Vec3 u, Vec3 f, Vec2 lo, Vec2 hi, float z0, float z1) {
    const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
    const float sx = 2.0f / std::max(hi.x - lo.x, 0.001f), sy = 2.0f / std::max(hi.y - lo.y, 0.001f), sz = 2.0f / (z1 - z0);
    Mat4 m;
    const float rows[3][4] = {{r.x * sx, r.y * sx, r.z * sx, -cx * sx},
                              {u.x * sy, u.y * sy, u.z * sy, -cy * sy},
                              {f.x * sz, f.y * sz, f.z * sz, -z0 * sz - 1.0f}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) m.m[col * 4 + row] = rows[row][col];
    m.m[3] = m.m[7] = m.m[11] = 0.0f;
    m.m[15] = 1.0f;
    return m;
}

// A depth texture the sun's shadow lookups compare against, outside the
// map's cover lit.
GLuint ShadowDepthTexture(int size) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float lit[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, lit);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return tex;
}

// Places the map; true when it must be drawn again.
bool FitShadows(Impl& I, Camera& cam, const SceneLists& L, bool* redraw) {
    *redraw = false;
    if (I.quality <= 0 || I.sunDir.y > -0.05f || (I.sunColor.r + I.sunColor.g + I.sunColor.b) < 0.05f) return false;
    const Vec3 eye = cam.transform().position();
    const Vec3 f = I.sunDir.Normalized();
    const int size = I.quality >= 3 ? 2048 : 1024;
    const uint64_t casters = ShadowCastersVersion(I, L);
    if (I.shadowSize == size && (eye - I.shadowCenter).Magnitude() < kShadowRefit && Vec3::Dot(f, I.shadowSun) > 0.99998f &&
        casters == I.shadowCasters)
        return true;
    const float radius = kShadowReach + kShadowRefit;
    const Vec3 r = Vec3::Cross(std::fabs(f.y) > 0.99f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, f).Normalized();
    const Vec3 u = Vec3::Cross(f, r);
    const float texel = 2.0f * radius / static_cast<float>(size);
    const float cx = std::floor(Vec3::Dot(r, eye) / texel) * texel, cy = std::floor(Vec3::Dot(u, eye) / texel) * texel;
    const float cz = Vec3::Dot(f, eye);
    const float z0 = cz - radius - kShadowBehind, z1 = cz + radius;
    I.shadowVP = SunBox(r, u, f, {cx - radius, cy - radius}, {cx + radius, cy + radius}, z0, z1);
    I.shadowCenter = eye;
    I.shadowRadius = radius;
    I.shadowSun = f;
    I.shadowCasters = casters;
    if (I.shadowSize != size) {
        if (!I.shadowFbo) glGenFramebuffers(1, &I.shadowFbo);
        if (I.shadowTex) glDeleteTextures(1, &I.shadowTex);
        I.shadowTex = ShadowDepthTexture(size);
        glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, I.shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        I.shadowSize = size;
    }
    *redraw = true;
    return true;
}

// The static scenery that casts, into the bound depth target seen through
// `vp`: detail levels by the distance to `eye`, each level's reach
// stretched by `reach`; the ground itself too when `ground`.
void DrawShadowCasters(Impl& I, const SceneLists& L, uint32_t mask, const Mat4& vp, Vec3 eye, float reach, bool ground) {
    const Frustum fr(vp);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    Program& P = I.shadowCast;
    I.Use(P);
    glUniformMatrix4fv(P["uViewProj"], 1, GL_FALSE, vp.m);
    for (MeshRenderer* r : L.renderers) {
        if (!r->isStatic || !r->castShadows || !(mask & (1u << (r->gameObject().layer & 31)))) continue;
        auto* f = r->gameObject().GetComponent<MeshFilter>();
        GpuMesh* g = f ? I.Gpu(f->mesh) : nullptr;
        if (!g || !fr.Box(r->worldBounds())) continue;
        I.Model(P, LocalToWorldMatrix(r->transform()));
        const size_t n = g->subs.empty() ? 1 : g->subs.size();
        for (size_t i = 0; i < n; ++i) {
            const Material* m = r->materials.empty() ? nullptr : r->materials[std::min(i, r->materials.size() - 1)].get();
            if (m && (m->shader == "water" || IsTransparent(m))) continue;
            if (g->subs.empty()) I.DrawGpu(*g);
            else I.DrawGpu(*g, static_cast<GLint>(g->subs[i].indexStart), static_cast<GLsizei>(g->subs[i].indexCount));
        }
    }
    I.Model(P, Mat4::Identity());
    for (auto& b : I.batches)
        if ((mask & b.layerBit) && fr.Box(b.gpu.bounds)) I.DrawGpu(b.gpu);
    if (ground) I.DrawTerrains(L.terrains, fr, eye, mask, P, false);
    I.Model(P, Mat4::Identity());
    for (Impl::Scatter* s : Scatters(I, L, mask))
        if (s->castShadows) I.DrawScatter(*s, fr, eye, reach, false);
    for (InstancedMesh* im : L.scattered) {
        if (!(mask & (1u << (im->gameObject().layer & 31)))) continue;
        Impl::Scatter& s = ScatterFor(I, *im);
        if (s.castShadows) I.DrawScatter(s, fr, eye, ScatterReach(I.quality) * reach, false);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    I.cullOff = false;
}

// The static scenery that casts, into the map; `target` is bound again after.
void DrawShadowMap(Impl& I, Camera& cam, const SceneLists& L, GLuint target) {
    glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
    glViewport(0, 0, I.shadowSize, I.shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawShadowCasters(I, L, cam.cullingMask, I.shadowVP, cam.transform().position(), 1.0f, true);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// The ground's share of the sun into `I.bakeTex`, when the ground, the sun's
// direction or the static scenery changed since the last bake (at a
// fishery's first frame). Each tile of the texture takes a shadow map of
// its own, fitted to the ground it covers, so the whole fishery's shade
// is about as sharp as the live map's near the angler. The ground does not
// cast here: under a sun this high its slopes only shade themselves, which
// their angle to the light already does. `target` is bound again after.
constexpr int kBakeSize = 2048;      // texels across the ground
constexpr int kBakeBlock = 16;       // texels across a block of the darkest-texel grid
constexpr int kBakeMapSize = 1024;     // texels across each tile's shadow map
constexpr float kBakeTile = 80.0f;   // m of ground a tile covers at most
constexpr float kCasterRise = 40.0f; // m over the highest ground a caster may reach
// The casters take the detail levels the angler's first view sees them at,
// a little further out: the shade of a far tree is its far model's.
constexpr float kBakeReach = 1.5f;

void BakeSun(Impl& I, const SceneLists& L, uint32_t mask, Vec3 eye, GLuint target) {
    I.bakeReady = false;
    const Terrain* t = L.terrains.size() == 1 ? Impl::GroundOf(L.terrains) : nullptr;
    if (!t || I.quality <= 0 || I.sunDir.y > -0.05f || !(mask & (1u << (t->gameObject().layer & 31)))) return;
    const TerrainData& d = *t->terrainData;
    const Vec3 f = I.sunDir.Normalized();
    uint64_t key = reinterpret_cast<uintptr_t>(&d) * 1000003u + t->version() * 131u + ShadowCastersVersion(I, L);
    for (float k : {f.x, f.y, f.z, t->palette.waterLevel}) key = key * 31u + std::hash<float>{}(k);
    I.bakeReady = true;
    if (I.bakeTex && I.bakeGround == t && I.bakeKey == key) return;
    I.bakeGround = t;
    I.bakeKey = key;
    I.bakeRect[0] = d.origin.x;
    I.bakeRect[1] = d.origin.z;
    I.bakeRect[2] = 1.0f / std::max(d.sizeX, 0.001f);
    I.bakeRect[3] = 1.0f / std::max(d.sizeZ, 0.001f);
    if (!I.bakeTex) {
        glGenTextures(1, &I.bakeTex);
        glBindTexture(GL_TEXTURE_2D, I.bakeTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kBakeSize, kBakeSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    GLuint bakeFbo = 0, mapFbo = 0;
    const GLuint mapTex = ShadowDepthTexture(kBakeMapSize);
    glGenFramebuffers(1, &mapFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, mapFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mapTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glGenFramebuffers(1, &bakeFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, bakeFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, I.bakeTex, 0);
    glDisable(GL_SCISSOR_TEST);

    float lo = 1e30f, hi = -1e30f;
    for (float h : d.heights) {
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    lo += d.origin.y;
    hi += d.origin.y;
    const float water = t->palette.waterLevel;
    const Vec3 r = Vec3::Cross(std::fabs(f.y) > 0.99f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, f).Normalized();
    const Vec3 u = Vec3::Cross(f, r);
    // Depth: every caster over the whole ground.
    float z0 = 1e30f, z1 = -1e30f;
    for (int k = 0; k < 8; ++k) {
        const Vec3 p{d.origin.x + ((k & 1) ? d.sizeX : 0.0f), (k & 2) ? hi + kCasterRise : lo - 1.0f, d.origin.z + ((k & 4) ? d.sizeZ : 0.0f)};
        z0 = std::min(z0, Vec3::Dot(f, p));
        z1 = std::max(z1, Vec3::Dot(f, p));
    }
    const int tiles = std::clamp(static_cast<int>(std::ceil(std::max(d.sizeX, d.sizeZ) / kBakeTile)), 1, 8);
    const float yLo = std::max(lo, water) - 0.5f, yHi = std::max(hi, water) + 0.5f;
    for (int ty = 0; ty < tiles; ++ty)
        for (int tx = 0; tx < tiles; ++tx) {
            const int i0 = tx * kBakeSize / tiles, i1 = (tx + 1) * kBakeSize / tiles;
            const int j0 = ty * kBakeSize / tiles, j1 = (ty + 1) * kBakeSize / tiles;
            const float x0 = d.origin.x + d.sizeX * i0 / kBakeSize, x1 = d.origin.x + d.sizeX * i1 / kBakeSize;
            const float w0 = d.origin.z + d.sizeZ * j0 / kBakeSize, w1 = d.origin.z + d.sizeZ * j1 / kBakeSize;
            // The map covers the tile's ground seen along the sun, with room
            // for the soft edge's taps.
            Vec2 a{1e30f, 1e30f}, b{-1e30f, -1e30f};
            for (int k = 0; k < 8; ++k) {
                const Vec3 p{(k & 1) ? x1 : x0, (k & 2) ? yHi : yLo, (k & 4) ? w1 : w0};
                const float pr = Vec3::Dot(r, p), pu = Vec3::Dot(u, p);
                a = {std::min(a.x, pr), std::min(a.y, pu)};
                b = {std::max(b.x, pr), std::max(b.y, pu)};
            }
            a = a - Vec2{1.0f, 1.0f};
            b = b + Vec2{1.0f, 1.0f};
            const Mat4 vp = SunBox(r, u, f, a, b, z0, z1);
            glBindFramebuffer(GL_FRAMEBUFFER, mapFbo);
            glViewport(0, 0, kBakeMapSize, kBakeMapSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            const Vec3 middle{(x0 + x1) * 0.5f, yHi, (w0 + w1) * 0.5f};
            DrawShadowCasters(I, L, mask, vp, eye, kBakeReach, false);

            // The tile's ground from straight above into its texels.
            glBindFramebuffer(GL_FRAMEBUFFER, bakeFbo);
            glViewport(i0, j0, i1 - i0, j1 - j0);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            Mat4 top;
            const float rows[4][4] = {{2.0f / (x1 - x0), 0, 0, -(x0 + x1) / (x1 - x0)},
                                      {0, 0, 2.0f / (w1 - w0), -(w0 + w1) / (w1 - w0)},
                                      {0, 0, 0, 0},
                                      {0, 0, 0, 1}};
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 4; ++col) top.m[col * 4 + row] = rows[row][col];
            Program& P = I.sunBake;
            I.Use(P);
            glUniformMatrix4fv(P["uViewProj"], 1, GL_FALSE, top.m);
            glUniformMatrix4fv(P["uShadowVP"], 1, GL_FALSE, vp.m);
            glUniform1f(P["uWaterLevel"], water);
            glUniform1f(P["uTexel"], 1.0f / kBakeMapSize);
            // Looked up a little towards the sun: the ground's triangles
            // are its own casters.
            glUniform3f(P["uToSun"], -f.x * 0.15f, -f.y * 0.15f, -f.z * 0.15f);
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, mapTex);
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(P["uShadowMap"], 3);
            const Frustum tileFr(top);
            std::vector<Terrain*> ground{const_cast<Terrain*>(t)};
            I.DrawTerrains(ground, tileFr, middle, mask, P, false, nullptr, true);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
        }
    // Kept for what moves above the ground (SunSeenBy): one read, once.
    I.bakeSize = kBakeSize;
    I.bakeSeen.resize(static_cast<size_t>(kBakeSize) * kBakeSize);
    glBindFramebuffer(GL_FRAMEBUFFER, bakeFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kBakeSize, kBakeSize, GL_RED, GL_UNSIGNED_BYTE, I.bakeSeen.data());
    constexpr int blocks = kBakeSize / kBakeBlock;
    I.bakeDarkest.assign(static_cast<size_t>(blocks) * blocks, 255);
    for (int j = 0; j < kBakeSize; ++j)
        for (int i = 0; i < kBakeSize; ++i) {
            uint8_t& b = I.bakeDarkest[static_cast<size_t>(j / kBakeBlock) * blocks + i / kBakeBlock];
            b = std::min(b, I.bakeSeen[static_cast<size_t>(j) * kBakeSize + i]);
        }
    if (!I.bakeFar) {
        glGenSamplers(1, &I.bakeFar);
        glSamplerParameteri(I.bakeFar, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(I.bakeFar, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(I.bakeFar, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(I.bakeFar, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glDeleteFramebuffers(1, &mapFbo);
    glDeleteFramebuffers(1, &bakeFbo);
    glDeleteTextures(1, &mapTex);
}

constexpr GLint kWaterStencil = 2;

// Moving things under the surface near enough to see (a fighting fish, a
// sinking lure) drawn again where the water covers them, tinted by it and
// fading with their depth below it.
// What is big enough to matter (a fish, a lure; not the hook's barb) under
// the surface within 35 m.
std::vector<Later> Underwater(const std::vector<Later>& opaque, float level) {
    std::vector<Later> out;
    for (const Later& o : opaque) {
        Bounds b = o.r->worldBounds();
        if (b.center().y > level - 0.02f || o.dist > 35.0f * 35.0f || b.extents().Magnitude() < 0.04f) continue;
        out.push_back(o);
    }
    return out;
}

void DrawUnderwater(Impl& I, const std::vector<Later>& under, float level) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, kWaterStencil, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    I.Use(I.blend);
    for (const Later& o : under) {
        Bounds b = o.r->worldBounds();
        const float below = level - b.center().y;
        const float seen = mathf::Clamp(0.8f - below * 0.3f, 0.2f, 0.8f);
        GpuMesh* g = I.Gpu(o.r->gameObject().GetComponent<MeshFilter>()->mesh);
        I.Model(I.blend, LocalToWorldMatrix(o.r->transform()));
        size_t n = g->subs.empty() ? 1 : g->subs.size();
        for (size_t i = 0; i < n; ++i) {
            const Material* m = o.r->materials.empty() ? nullptr : o.r->materials[std::min(i, o.r->materials.size() - 1)].get();
            if (m && (m->shader == "water" || IsTransparent(m))) continue;
            I.UseMaterial(m, {0.62f, 0.82f, 0.80f, seen});
            if (g->subs.empty()) I.DrawGpu(*g);
            else I.DrawGpu(*g, static_cast<GLint>(g->subs[i].indexStart), static_cast<GLsizei>(g->subs[i].indexCount));
        }
    }
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    I.Use(I.Lit());
}

// Opaque, near to far so hidden pixels cost little: the moving renderers,
// the merged scenery, the water (drawn opaque: it shades its shallows from
// the ground height below it), then the terrain. Returns the see-through
// renderers for later.
std::vector<Later> DrawOpaque(Impl& I, const View& v, const SceneLists& L) {
    const Vec3 camPos = v.camPos;
    const uint32_t mask = v.mask;
    I.SceneUniforms(I.blend, v.vp, camPos);
    glUniform1f(I.blend["uOutline"], 0.0f);
    // Beyond the shadow map's ball what stands still takes the programs
    // without the map's lookup (its shade has faded out there anyway).
    for (Program* p : {&I.litTextured, &I.lit}) {
        I.SceneUniforms(*p, v.vp, camPos);
        glUniform1f((*p)["uOutline"], 0.0f);
    }
    I.SceneUniforms(I.LitTextured(), v.vp, camPos);
    glUniform1f(I.LitTextured()["uOutline"], 0.0f);
    I.SceneUniforms(I.Lit(), v.vp, camPos);
    glUniform1f(I.Lit()["uOutline"], 0.0f);
    I.swapLit = true;
    glDisable(GL_BLEND);

    std::vector<Later> transparent, opaque, waters;
    for (MeshRenderer* r : L.renderers) {
        if (!(mask & (1u << (r->gameObject().layer & 31)))) continue;
        auto* f = r->gameObject().GetComponent<MeshFilter>();
        if (!f || !f->mesh) continue;
        GpuMesh* g = I.Gpu(f->mesh);
        if (!g) continue;
        Bounds wb = r->worldBounds();
        if (!v.fr.Box(wb)) continue;
        bool anyOpaque = false, anyTransparent = false, anyWater = false;
        size_t n = g->subs.empty() ? 1 : g->subs.size();
        for (size_t i = 0; i < n; ++i) {
            const Material* m = r->materials.empty() ? nullptr : r->materials[std::min(i, r->materials.size() - 1)].get();
            if (m && m->shader == "water") anyWater = true;
            else (IsTransparent(m) ? anyTransparent : anyOpaque) = true;
        }
        float d = (wb.center() - camPos).SqrMagnitude();
        if (anyTransparent) transparent.push_back({r, d});
        if (anyOpaque) opaque.push_back({r, d});
        if (anyWater) waters.push_back({r, d});
    }
    std::sort(opaque.begin(), opaque.end(), [](const Later& a, const Later& b) { return a.dist < b.dist; });
    // With the bake, what is not merged scenery takes its shade as a whole
    // from it, through the programs without the map's lookup.
    const bool ownSun = I.baked;
    const bool mapped = I.shadowing;
    if (ownSun) I.shadowing = false;
    for (const Later& o : opaque) {
        if (!Shows(I, GlRenderer::kMoving)) break;
        if (ownSun) {
            const float seen = I.SunSeenBy(o.r->worldBounds());
            for (Program* p : {&I.lit, &I.litTextured}) {
                I.Use(*p);
                glUniform3f((*p)["uSunColor"], I.sunColor.r * seen, I.sunColor.g * seen, I.sunColor.b * seen);
            }
        }
        DrawRenderer(I, v, L.terrains, o.r, 0);
    }
    if (ownSun) {
        for (Program* p : {&I.lit, &I.litTextured}) {
            I.Use(*p);
            glUniform3f((*p)["uSunColor"], I.sunColor.r, I.sunColor.g, I.sunColor.b);
        }
        I.shadowing = mapped;
    }
    I.HandOver();
    std::vector<std::pair<float, Impl::Batch*>> order;
    for (auto& b : I.batches) {
        if (!(mask & b.layerBit) || !v.fr.Box(b.gpu.bounds)) continue;
        order.push_back({(b.gpu.bounds.center() - camPos).SqrMagnitude(), &b});
    }
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    if (!Shows(I, GlRenderer::kBatches)) order.clear();
    const bool shadowing = I.shadowing;
    for (int part = 0; part < (shadowing ? 2 : 1); ++part) {
        I.shadowing = shadowing && part == 0;
        I.Use(I.Lit());
        I.Model(I.Lit(), Mat4::Identity());
        for (auto& [d, b] : order) {
            if (shadowing && I.InShadowBall(b->gpu.bounds) != (part == 0)) continue;
            I.UseMaterial(b->material.get());
            I.DrawGpu(b->gpu);
        }
    }
    I.shadowing = shadowing;
    I.HandOver();
    if (Shows(I, GlRenderer::kScattered)) DrawScattered(I, v, L);
    I.HandOver();
    // When something worth seeing is under the surface, the water marks the
    // stencil where it is the surface seen and the terrain clears the mark
    // where it stands in front, so that thing can be shown through it later.
    const float level = waters.empty() ? 0.0f : waters.front().r->transform().position().y;
    const std::vector<Later> under = waters.empty() ? std::vector<Later>{} : Underwater(opaque, level);
    if (!under.empty()) {
        glEnable(GL_STENCIL_TEST);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glStencilFunc(GL_ALWAYS, kWaterStencil, 0xFF);
    }
    for (const Later& o : waters)
        if (Shows(I, GlRenderer::kWater)) DrawRenderer(I, v, L.terrains, o.r, 1);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    I.Use(I.Lit());
    const Bounds water = waters.empty() ? Bounds{} : waters.front().r->worldBounds();
    if (Shows(I, GlRenderer::kTerrain)) {
        Program& ground = I.baked ? I.litBaked : I.Lit();
        if (I.baked) {
            I.SceneUniforms(ground, v.vp, camPos);
            glUniform1f(ground["uOutline"], 0.0f);
        }
        I.Use(ground);
        I.DrawTerrains(L.terrains, v.fr, camPos, mask, ground, true, waters.empty() ? nullptr : &water);
    }
    glDisable(GL_STENCIL_TEST);
    I.swapLit = false;
    if (!under.empty()) DrawUnderwater(I, under, level);
    return transparent;
}

// The elevation (degrees) below which no sky can show: the camera stands
// over ground covered everywhere by opaque water or rising above it, so a
// ray going down steeper than this meets the water's level before that
// ground's edge (or the far plane). -90 when nothing is known to cover.
float SkyHiddenBelow(const View& v, const SceneLists& L) {
    const Terrain* ground = Impl::GroundOf(L.terrains);
    if (!ground || !(v.mask & (1u << (ground->gameObject().layer & 31)))) return -90.0f;
    const MeshRenderer* water = nullptr;
    for (MeshRenderer* r : L.renderers) {
        if (water || !(v.mask & (1u << (r->gameObject().layer & 31)))) continue;
        for (const MaterialPtr& m : r->materials)
            if (m && m->shader == "water") water = r;
    }
    if (!water) return -90.0f;
    const TerrainData& d = *ground->terrainData;
    const Bounds wb = water->worldBounds();
    const float x0 = std::max(d.origin.x, wb.min.x), x1 = std::min(d.origin.x + d.sizeX, wb.max.x);
    const float z0 = std::max(d.origin.z, wb.min.z), z1 = std::min(d.origin.z + d.sizeZ, wb.max.z);
    const Vec3 c = v.camPos;
    const float above = c.y - wb.max.y;
    const float edge = std::min({c.x - x0, x1 - c.x, c.z - z0, z1 - c.z, v.cam->farClipPlane});
    if (above <= 0.0f || edge <= 1.0f) return -90.0f;
    return -std::atan2(above, edge) * kRad2Deg;
}

// Sky fills what the scenery left (depth still at the far plane); the
// dome's rings wholly below `hiddenBelow` degrees are not drawn (their
// pixels would each cost a depth test).
void DrawSky(Impl& I, const View& v, float hiddenBelow) {
    const Mat4& vp = v.vp;
    const Vec3 camPos = v.camPos;
    Camera* cam = v.cam;
    glDisable(GL_CULL_FACE);
    I.cullOff = true;
    const float clouds = I.quality <= 0 ? 0.0f : I.clouds;
    const Color cloud = Color::Lerp(Color{I.cloudLight, I.cloudLight, I.cloudLight, 1}, Premul(I.skyHorizon, 0.85f), clouds * 0.6f);
    auto setUp = [&](Program& P) {
        glUseProgram(P.id);
        glUniformMatrix4fv(P["uViewProj"], 1, GL_FALSE, vp.m);
        glUniform3f(P["uCamPos"], camPos.x, camPos.y, camPos.z);
        glUniform1f(P["uRadius"], 1.0f + cam->nearClipPlane * 4.0f);
        glUniform3f(P["uTop"], I.skyTop.r, I.skyTop.g, I.skyTop.b);
        glUniform3f(P["uHorizon"], I.skyHorizon.r, I.skyHorizon.g, I.skyHorizon.b);
        glUniform3f(P["uGround"], I.skyGround.r, I.skyGround.g, I.skyGround.b);
        glUniform1f(P["uClouds"], clouds);
        glUniform3f(P["uCloudColor"], cloud.r, cloud.g, cloud.b);
        glUniform3f(P["uSunDir"], I.sunDir.x, I.sunDir.y, I.sunDir.z);
        glUniform3f(P["uSunColor"], I.sunColor.r, I.sunColor.g, I.sunColor.b);
        glUniform1f(P["uFlash"], I.flash * 0.2f);
        glUniform1f(P["uTime"], I.time);
        glUniform1i(P["uFogMode"], I.fogMode);
        glUniform3f(P["uFogColor"], I.fogColor.r, I.fogColor.g, I.fogColor.b);
        glUniform1i(P["uCloudTex"], 0);
        glUniform1i(P["uPart"], 0);
    };
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, I.cloudTex);
    glDepthMask(GL_FALSE);
    // A degree of room: the dome's faces are chords of its rings.
    constexpr int kRings = static_cast<int>(std::size(Impl::kSkyRings));
    constexpr int kQuadsOfRing = Impl::kSkySegments * 6;
    int band = 0;
    while (band + 2 < kRings && Impl::kSkyRings[band + 1] < hiddenBelow - 1.0f) ++band;
    // Clouds cover only what is above the horizon.
    int horizon = 0;
    while (horizon + 1 < kRings && Impl::kSkyRings[horizon + 1] <= 0.0f) ++horizon;
    const int clouded = clouds > 0.0f ? std::max(band, horizon) : kRings - 1;
    setUp(I.sky);
    if (band < clouded) I.DrawGpu(I.skyDome, band * kQuadsOfRing, (clouded - band) * kQuadsOfRing);
    if (clouded < kRings - 1) {
        setUp(I.skyClouded);
        I.DrawGpu(I.skyDome, clouded * kQuadsOfRing);
        glUseProgram(I.sky.id);
    }
    if (I.sunDir.y < 0.1f) {  // above the horizon (sunDir is where the light travels)
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glUniform1i(I.sky["uPart"], 1);
        I.DrawGpu(I.sunDisc);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    I.cullOff = false;
}

// See-through surfaces, far to near.
void DrawTransparent(Impl& I, const View& v, const SceneLists& L, std::vector<Later>& transparent) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    std::sort(transparent.begin(), transparent.end(), [](const Later& a, const Later& b) { return a.dist > b.dist; });
    if (I.baked) {
        I.SceneUniforms(I.blendBaked, v.vp, v.camPos);
        glUniform1f(I.blendBaked["uOutline"], 0.0f);
        glUniform1f(I.blendBaked["uFlat"], 0.0f);
    }
    I.Use(I.blend);
    for (const Later& t : transparent) DrawRenderer(I, v, L.terrains, t.r, 2);
    I.Use(I.blend);
    I.Model(I.blend, Mat4::Identity());
}

// Lines: ribbons turned to this camera, at least a pixel wide.
void DrawLines(Impl& I, const View& v, const SceneLists& L) {
    const Vec3 camPos = v.camPos;
    const float pixelAngle = v.pixelAngle;
    glDisable(GL_CULL_FACE);
    I.cullOff = true;
    for (LineRenderer* lr : L.lines) {
        if (lr->positions.size() < 2 || !(v.mask & (1u << (lr->gameObject().layer & 31)))) continue;
        Mesh m;
        std::vector<Vec3> pts = lr->positions;
        if (!lr->useWorldSpace)
            for (auto& p : pts) p = lr->transform().TransformPoint(p);
        if (lr->loop) pts.push_back(pts.front());
        size_t n = pts.size();
        for (size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(n - 1);
            Vec3 tan = (pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0]).Normalized();
            Vec3 view = (pts[i] - camPos);
            float d = view.Magnitude();
            Vec3 side = Vec3::Cross(tan, view / std::max(d, 1e-4f)).Normalized();
            float wdt = std::max(mathf::LerpUnclamped(lr->startWidth, lr->endWidth, t), lr->minPixelWidth * pixelAngle * d);
            Color c = Color::Lerp(lr->startColor, lr->endColor, t);
            m.positions.push_back(pts[i] - side * (wdt * 0.5f));
            m.positions.push_back(pts[i] + side * (wdt * 0.5f));
            m.colors.push_back(c);
            m.colors.push_back(c);
            m.normals.push_back(Vec3::Up());
            m.normals.push_back(Vec3::Up());
            if (i > 0) {
                uint32_t b = static_cast<uint32_t>(2 * i);
                m.indices.insert(m.indices.end(), {b - 2, b, b + 1, b - 2, b + 1, b - 1});
            }
        }
        MaterialPtr mat = lr->material;
        Material unlit;
        unlit.shader = "unlit";
        unlit.SetFloat("doubleSided", 1.0f);
        if (mat) unlit.color = mat->color;
        I.UseMaterial(&unlit);
        I.DrawStream(m);
    }
}

void DrawTexts(Impl& I, const View& v, const SceneLists& L) {
    if (!I.font->loaded()) return;
    Camera* cam = v.cam;
    for (TextMesh* tm : L.texts) {
        if (tm->text.empty() || !(v.mask & (1u << (tm->gameObject().layer & 31)))) continue;
        auto runs = tm->richText ? ParseRichText(tm->text, tm->color, tm->bold) : std::vector<TextRun>{{tm->text, tm->color, tm->bold}};
        float px = I.font->bakePixels();
        TextLayout lay = I.font->Layout(runs, px, {0, 0, 0, 0}, tm->anchor, false, tm->lineSpacing);
        float lineH = lay.lines > 0 ? lay.height / lay.lines : px;
        float k = tm->characterSize / std::max(lineH, 1.0f);
        Mat4 w = LocalToWorldMatrix(tm->transform());
        if (tm->faceCamera) {
            Vec3 s = tm->transform().lossyScale();
            w = Mat4::TRS(tm->transform().position(), cam->transform().rotation(), s);
        }
        w = w * Mat4::TRS({}, Quat::Identity(), {k, k, k});
        std::map<int, Mesh> byFace;
        for (const GlyphQuad& q : lay.quads) {
            Mesh& m = byFace[q.face];
            uint32_t b = static_cast<uint32_t>(m.positions.size());
            m.positions.insert(m.positions.end(), {{q.x0, q.y0, 0}, {q.x0 + q.shear, q.y1, 0}, {q.x1 + q.shear, q.y1, 0}, {q.x1, q.y0, 0}});
            m.uv.insert(m.uv.end(), {{q.u0, q.v0}, {q.u0, q.v1}, {q.u1, q.v1}, {q.u1, q.v0}});
            for (int i = 0; i < 4; ++i) {
                m.colors.push_back(q.color);
                m.normals.push_back(Vec3::Back());
            }
            m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        I.Model(I.blend, w);
        glDisable(GL_CULL_FACE);
        I.cullOff = true;
        glUniform4f(I.blend["uColor"], 1, 1, 1, 1);
        glUniform1i(I.blend["uLit"], 0);
        glUniform1i(I.blend["uTexMode"], 2);
        glActiveTexture(GL_TEXTURE0);
        for (auto& [face, m] : byFace) {
            glBindTexture(GL_TEXTURE_2D, I.fontTex[face]);
            I.DrawStream(m);
        }
        glUniform1i(I.blend["uTexMode"], 0);
    }
}

float Hash01(int i, int k) {
    uint32_t x = static_cast<uint32_t>(i * 73856093) ^ static_cast<uint32_t>(k * 19349663);
    x = (x ^ (x >> 13)) * 1274126177u;
    return static_cast<float>((x ^ (x >> 16)) & 0xFFFF) / 65535.0f;
}

// The height of the first water surface in view, if any.
bool WaterLevel(const SceneLists& L, float* level) {
    for (MeshRenderer* r : L.renderers)
        for (const MaterialPtr& m : r->materials)
            if (m && m->shader == "water") {
                *level = r->transform().position().y;
                return true;
            }
    return false;
}

// What moves and casts lays its shadow by projection along the sun onto
// the ground or water under it, darkening what the sun would have lit.
constexpr float kMovingShadowReach = 30.0f;  // m from the camera

// How much a shadow takes from the ground it falls on (0..1); over water
// 0.6 of it.
float ShadowDarkness(const Impl& I) {
    const float sun = 0.3f * I.sunColor.r + 0.59f * I.sunColor.g + 0.11f * I.sunColor.b;
    const float sky = 0.3f * I.ambient.r + 0.59f * I.ambient.g + 0.11f * I.ambient.b;
    return 0.85f * sun * 0.8f / std::max(0.05f, sun * 0.8f + sky);
}

// The water's triangles that some of the bake's shade falls on, made again
// when the water, its place or the bake changed.
Impl::ShadedWater& ShadedWaterOf(Impl& I, const Mesh& mesh, const Mat4& w) {
    uint64_t key = mesh.version() * 1000003u + I.bakeKey;
    for (float f : w.m) key = key * 31u + std::hash<float>{}(f);
    Impl::ShadedWater& s = I.shadedWaters[&mesh];
    s.seenFrame = I.frame;
    if (s.key == key && s.gpu.vao) return s;
    s.key = key;
    const int blocks = I.bakeSize / kBakeBlock;
    const auto block = [&](float x, float z, bool hi) {
        const float u = (x - I.bakeRect[0]) * I.bakeRect[2] * static_cast<float>(blocks), v = (z - I.bakeRect[1]) * I.bakeRect[3] * static_cast<float>(blocks);
        return std::pair<int, int>{std::clamp(static_cast<int>(hi ? std::ceil(u) : std::floor(u)), 0, blocks), std::clamp(static_cast<int>(hi ? std::ceil(v) : std::floor(v)), 0, blocks)};
    };
    Mesh m;
    m.positions = mesh.positions;
    m.normals = mesh.normals;
    m.bounds = mesh.bounds;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        if (t[0] >= mesh.positions.size() || t[1] >= mesh.positions.size() || t[2] >= mesh.positions.size()) continue;
        Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
        for (uint32_t k : t) {
            const Vec3 p = w.MultiplyPoint3x4(mesh.positions[k]);
            lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
        }
        const auto [i0, j0] = block(lo.x, lo.z, false);
        const auto [i1, j1] = block(hi.x, hi.z, true);
        bool shaded = false;
        for (int j = j0; j < j1 && !shaded; ++j)
            for (int c = i0; c < i1 && !shaded; ++c) shaded = I.bakeDarkest[static_cast<size_t>(j) * blocks + c] < 250;
        if (shaded) m.indices.insert(m.indices.end(), t, t + 3);
    }
    s.gpu.Upload(m);
    return s;
}

// The bake's shade over the water (after it and the ground are drawn): only
// the triangles it falls on read it.
void DrawWaterShade(Impl& I, const View& v, const SceneLists& L) {
    if (I.bakeDarkest.empty()) return;
    bool started = false;
    for (MeshRenderer* r : L.renderers) {
        if (!(v.mask & (1u << (r->gameObject().layer & 31)))) continue;
        bool isWater = false;
        for (const MaterialPtr& m : r->materials) isWater = isWater || (m && m->shader == "water");
        auto* f = isWater ? r->gameObject().GetComponent<MeshFilter>() : nullptr;
        if (!f || !f->mesh || !v.fr.Box(r->worldBounds())) continue;
        const Mat4 w = LocalToWorldMatrix(r->transform());
        Impl::ShadedWater& s = ShadedWaterOf(I, *f->mesh, w);
        if (!s.gpu.count) continue;
        if (!started) {
            I.SceneUniforms(I.waterShade, v.vp, v.camPos);
            glUniform4f(I.waterShade["uBakeRect"], I.bakeRect[0], I.bakeRect[1], I.bakeRect[2], I.bakeRect[3]);
            glUniform1f(I.waterShade["uFloor"], 1.0f - ShadowDarkness(I) * 0.6f);
            glActiveTexture(GL_TEXTURE4);
            glBindTexture(GL_TEXTURE_2D, I.bakeTex);
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(I.waterShade["uSunSeen"], 4);
            glEnable(GL_BLEND);
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.0f, -4.0f);
            glDisable(GL_CULL_FACE);
            started = true;
        }
        const Material* m = nullptr;
        for (const MaterialPtr& mp : r->materials)
            if (mp && mp->shader == "water") m = mp.get();
        const float wave = I.quality <= 0 ? 0.0f : m->GetFloat("waveHeight", 0.04f);
        glUniform3f(I.waterShade["uWave"], wave, m->GetFloat("waveScale", 0.9f), m->GetFloat("waveSpeed", 1.0f));
        I.Model(I.waterShade, w);
        I.DrawGpu(s.gpu);
    }
    if (!started) return;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    I.cullOff = false;
    I.Use(I.lit);
}

// The ground's height at (x, z) on its finest drawn triangles (each cell
// cut from its low corner to its high one), which a ribbon laid on it must
// not sink under.
float DrawnHeight(const TerrainData& d, float x, float z) {
    if (!d.valid()) return d.origin.y;
    const float fx = mathf::Clamp((x - d.origin.x) / d.cellSizeX(), 0.0f, static_cast<float>(d.resolutionX - 1));
    const float fz = mathf::Clamp((z - d.origin.z) / d.cellSizeZ(), 0.0f, static_cast<float>(d.resolutionZ - 1));
    const int c = std::min(static_cast<int>(fx), d.resolutionX - 2), r = std::min(static_cast<int>(fz), d.resolutionZ - 2);
    const float tx = fx - static_cast<float>(c), tz = fz - static_cast<float>(r);
    const float a = d.Sample(c, r), b = d.Sample(c, r + 1), e = d.Sample(c + 1, r + 1), f = d.Sample(c + 1, r);
    return d.origin.y + (tz > tx ? a + (e - b) * tx + (b - a) * tz : a + (f - a) * tx + (e - f) * tz);
}

// Stouter than this many lengths to one thickness at its ends is no stick
// (a guide ring standing off a rod's section leaves it one).
constexpr float kStickRatio = 8.0f;

Stick StickOf(const Mesh& m) {
    Stick s;
    if (m.positions.empty() || !m.bounds.valid()) return s;
    const Vec3 e = m.bounds.size();
    const auto at = [](Vec3 v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); };
    const int k = e.x >= e.y && e.x >= e.z ? 0 : (e.y >= e.z ? 1 : 2);
    const float length = at(e, k), thick = std::max(at(e, (k + 1) % 3), at(e, (k + 2) % 3));
    if (length <= 0.0f || length < 3.0f * thick) return s;
    // The ends: the vertices in the last 2% at each end (a guide ring
    // further in leaves them alone).
    const float lo = at(m.bounds.min, k), hi = at(m.bounds.max, k), band = length * 0.02f;
    Vec3 sum[2];
    int n[2] = {0, 0};
    for (const Vec3& p : m.positions) {
        const int end = at(p, k) <= lo + band ? 0 : (at(p, k) >= hi - band ? 1 : -1);
        if (end < 0) continue;
        sum[end] += p;
        ++n[end];
    }
    if (!n[0] || !n[1]) return s;
    s.a = sum[0] / static_cast<float>(n[0]);
    s.b = sum[1] / static_cast<float>(n[1]);
    const Vec3 axis = (s.b - s.a).Normalized();
    for (const Vec3& p : m.positions) {
        const int end = at(p, k) <= lo + band ? 0 : (at(p, k) >= hi - band ? 1 : -1);
        if (end < 0) continue;
        const Vec3 d = p - (end ? s.b : s.a);
        const float r = (d - axis * Vec3::Dot(d, axis)).Magnitude();
        (end ? s.rb : s.ra) = std::max(end ? s.rb : s.ra, r);
    }
    // No swelling between the ends (a float is thin only at its tips); a
    // ring near an end does not count.
    const float r = std::max(s.ra, s.rb);
    for (const Vec3& p : m.positions) {
        const float t = (at(p, k) - lo) / length;
        if (t < 0.1f || t > 0.85f) continue;
        const Vec3 d = p - s.a;
        if ((d - axis * Vec3::Dot(d, axis)).SqrMagnitude() > 2.25f * r * r + 1e-8f) return s;
    }
    s.is = length >= kStickRatio * 2.0f * r;
    return s;
}

void DrawMovingShadows(Impl& I, const View& v, const SceneLists& L) {
    const Vec3 d = I.sunDir.Normalized();
    if (d.y > -0.05f) return;
    float water = -1e30f;
    const bool hasWater = WaterLevel(L, &water);
    const Terrain* ground = nullptr;
    for (Terrain* t : L.terrains)
        if (t->terrainData && t->terrainData->valid()) ground = t;
    const float dark = ShadowDarkness(I);
    bool started = false;
    const auto start = [&]() {
        if (started) return;
        I.SceneUniforms(I.flatShade, v.vp, v.camPos);
        glUniform1f(I.flatShade["uVertexAlpha"], 0.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2.0f, -4.0f);
        glDisable(GL_CULL_FACE);
        // Each pixel darkens once, however many parts overlap there.
        glEnable(GL_STENCIL_TEST);
        glStencilMask(4);
        glStencilFunc(GL_NOTEQUAL, 4, 4);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        started = true;
    };
    Mesh ribbons;
    for (MeshRenderer* r : L.renderers) {
        if (r->isStatic || !r->castShadows || !(v.mask & (1u << (r->gameObject().layer & 31)))) continue;
        auto* f = r->gameObject().GetComponent<MeshFilter>();
        GpuMesh* g = f ? I.Gpu(f->mesh) : nullptr;
        if (!g) continue;
        const Bounds b = r->worldBounds();
        const Vec3 c = b.center();
        if ((c - v.camPos).SqrMagnitude() > kMovingShadowReach * kMovingShadowReach) continue;
        float h = ground ? ground->SampleHeight(c) : (hasWater ? water : b.min.y);
        // Over water, a little above the crests of its long waves, and
        // lighter: the sky it reflects stays in the shadow.
        const bool onWater = hasWater && water + 0.08f > h;
        if (onWater) h = water + 0.08f;
        if (b.max.y <= h + 0.01f) continue;  // under the surface it would fall on
        // p - d (p.y - h) / d.y, as a matrix.
        Mat4 flat;
        const float kx = d.x / d.y, kz = d.z / d.y;
        flat.m[4] = -kx;
        flat.m[5] = 0.0f;
        flat.m[6] = -kz;
        flat.m[12] = kx * h;
        flat.m[13] = h;
        flat.m[14] = kz * h;
        const Mat4 model = LocalToWorldMatrix(r->transform());
        const Mat4 w = flat * model;
        if (!g->stickKnown) {
            g->stick = StickOf(*f->mesh);
            g->stickKnown = 1;
        }
        if (g->stick.is) {
            // Thinner than a pixel, its projected triangles would break up
            // into dashes: a ribbon along its axis, at least a pixel wide,
            // laid in short steps on the ground or water each meets.
            const Vec3 p0 = model.MultiplyPoint3x4(g->stick.a), p1 = model.MultiplyPoint3x4(g->stick.b);
            const float scale = (model.MultiplyVector(Vec3{1, 0, 0}).Magnitude() + model.MultiplyVector(Vec3{0, 1, 0}).Magnitude() +
                                 model.MultiplyVector(Vec3{0, 0, 1}).Magnitude()) / 3.0f;
            const auto onto = [&](Vec3 p, float y) { return Vec3{p.x - d.x * (p.y - y) / d.y, y, p.z - d.z * (p.y - y) / d.y}; };
            const int steps = std::clamp(static_cast<int>(std::ceil((p1 - p0).Magnitude() / 0.25f)), 1, 24);
            Vec3 across = Vec3::Cross(onto(p1, h) - onto(p0, h), Vec3::Up()).Normalized();
            if (across.SqrMagnitude() < 0.5f) continue;  // along the sun's rays: no more than a spot
            const uint32_t first = static_cast<uint32_t>(ribbons.positions.size());
            for (int k = 0; k <= steps; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(steps);
                const Vec3 p = p0 + (p1 - p0) * t;
                // Where the ray meets the plane under the middle, then
                // (a few times over) the ground or water found there.
                Vec3 q = onto(p, h);
                const auto under = [&](Vec3 at) {
                    const float y = ground ? DrawnHeight(*ground->terrainData, at.x, at.z) : h;
                    return hasWater ? std::max(y, water + 0.08f) : y;
                };
                for (int pass = 0; pass < 3; ++pass) q = onto(p, under(q));
                // Never under what it lies on (on a bank's slope the steps
                // above can settle a little short).
                q.y = std::max(q.y, under(q));
                const bool wet = hasWater && q.y <= water + 0.081f;
                const Vec3 view = q - v.camPos;
                const float dist = std::max(view.Magnitude(), 0.01f);
                // How much of `across` the eye sees at that spot.
                const Vec3 vd = view / dist;
                const float seen = std::max(0.2f, (across - vd * Vec3::Dot(across, vd)).Magnitude());
                const float radius = (g->stick.ra + (g->stick.rb - g->stick.ra) * t) * scale;
                // A pixel and a half: exactly one would miss pixel centres
                // where the line steps.
                const Vec3 side = across * std::max(radius, 0.75f * v.pixelAngle * dist / seen);
                const Color c{0, 0, 0, wet ? dark * 0.6f : dark};
                ribbons.positions.insert(ribbons.positions.end(), {q - side, q + side});
                ribbons.colors.insert(ribbons.colors.end(), {c, c});
                ribbons.normals.insert(ribbons.normals.end(), {Vec3::Up(), Vec3::Up()});
                if (k > 0) {
                    const uint32_t b = first + static_cast<uint32_t>(2 * k);
                    ribbons.indices.insert(ribbons.indices.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
                }
            }
            continue;
        }
        start();
        I.Model(I.flatShade, w);
        glUniform4f(I.flatShade["uColor"], 0.0f, 0.0f, 0.0f, onWater ? dark * 0.6f : dark);
        const size_t n = g->subs.empty() ? 1 : g->subs.size();
        for (size_t i = 0; i < n; ++i) {
            const Material* m = r->materials.empty() ? nullptr : r->materials[std::min(i, r->materials.size() - 1)].get();
            if (m && (m->shader == "water" || IsTransparent(m))) continue;
            if (g->subs.empty()) I.DrawGpu(*g);
            else I.DrawGpu(*g, static_cast<GLint>(g->subs[i].indexStart), static_cast<GLsizei>(g->subs[i].indexCount));
        }
    }
    if (!ribbons.indices.empty()) {
        start();
        I.Model(I.flatShade, Mat4::Identity());
        glUniform1f(I.flatShade["uVertexAlpha"], 1.0f);
        glUniform4f(I.flatShade["uColor"], 1.0f, 1.0f, 1.0f, 1.0f);
        I.DrawStream(ribbons);
    }
    if (!started) return;
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    I.cullOff = false;
    I.Use(I.lit);
}

// Rain: thin streaks falling in a box that travels with the camera, fading
// towards their tops, none right at the lens; on the water, splashes that
// spread as small rings and fade.
void DrawRain(Impl& I, const View& v, const SceneLists& L) {
    const Vec3 camPos = v.camPos;
    const float pixelAngle = v.pixelAngle;
    Mesh m;
    auto quad = [&m](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb) {
        uint32_t k = static_cast<uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), {a, b, c, d});
        m.colors.insert(m.colors.end(), {ca, ca, cb, cb});
        for (int i = 0; i < 4; ++i) m.normals.push_back(Vec3::Up());
        m.indices.insert(m.indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    };
    const int count = static_cast<int>(1400 * I.rain);
    const float box = 24.0f, fall = 11.0f;
    const Vec3 down = Vec3{0.08f, -1.0f, 0.03f}.Normalized();
    const Color bottom{0.80f, 0.84f, 0.90f, 0.30f}, top{0.80f, 0.84f, 0.90f, 0.0f};
    for (int i = 0; i < count; ++i) {
        float y = mathf::Repeat(Hash01(i, 3) * box - I.time * fall, box);
        Vec3 p{camPos.x + (Hash01(i, 1) - 0.5f) * box, camPos.y - box * 0.5f + y, camPos.z + (Hash01(i, 2) - 0.5f) * box};
        Vec3 view = (p - camPos);
        float d = view.Magnitude();
        if (d < 1.5f) continue;
        // Under a pixel wide: the streak's colour thins instead of widening.
        Vec3 side = Vec3::Cross(down, view / d).Normalized() * (pixelAngle * d * 0.45f);
        Vec3 q = p + down * 0.6f;
        quad(p - side, p + side, q + side, q - side, top, bottom);
    }
    float level = 0;
    if (WaterLevel(L, &level)) {
        const Terrain* ground = L.terrains.empty() ? nullptr : L.terrains.front();
        const float life = 0.55f, radius = 14.0f;
        const int splashes = static_cast<int>(260 * I.rain);
        for (int i = 0; i < splashes; ++i) {
            // Each splash lands at a new spot every cycle of its own phase.
            float t = I.time / life + Hash01(i, 7);
            int cycle = static_cast<int>(std::floor(t));
            float age = t - static_cast<float>(cycle);
            float a = Hash01(i * 31 + cycle, 8) * 2.0f * kPi, r = std::sqrt(Hash01(i * 31 + cycle, 9)) * radius + 1.0f;
            Vec3 c{camPos.x + std::cos(a) * r, level + 0.01f, camPos.z + std::sin(a) * r};
            if (ground && ground->SampleHeight(c) > level - 0.05f) continue;
            if (!v.fr.Sphere(c, 0.2f)) continue;
            float ring = 0.02f + age * 0.16f, w = std::max(0.006f, pixelAngle * (c - camPos).Magnitude() * 0.7f);
            Color col{0.86f, 0.9f, 0.95f, 0.45f * (1.0f - age)};
            const int segs = 8;
            for (int k = 0; k < segs; ++k) {
                float a0 = k * 2.0f * kPi / segs, a1 = (k + 1) * 2.0f * kPi / segs;
                Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
                quad(c + d0 * ring, c + d1 * ring, c + d1 * (ring + w), c + d0 * (ring + w), col, col);
            }
            if (age < 0.3f) {  // the droplets thrown up at the start
                float hgt = age * (1.0f - age / 0.3f) * 0.5f;
                for (int k = 0; k < 3; ++k) {
                    float b = a + k * 2.1f;
                    Vec3 o = c + Vec3{std::cos(b), 0, std::sin(b)} * (age * 0.25f) + Vec3{0, hgt, 0};
                    Vec3 up{0, w * 2.0f, 0}, sd = Vec3{-std::sin(b), 0, std::cos(b)} * w;
                    quad(o - sd, o + sd, o + sd + up, o - sd + up, col, col);
                }
            }
        }
    }
    Material unlit;
    unlit.shader = "unlit";
    unlit.SetFloat("doubleSided", 1.0f);
    I.UseMaterial(&unlit);
    I.DrawStream(m);
}

// Outline glow of the main camera: silhouettes into the stencil, then a
// widened copy drawn only outside them, over everything.
void DrawOutlineGlow(Impl& I, World& world, const View& v, const SceneLists& L) {
    const float pixelAngle = v.pixelAngle;
    OutlineGlow* glow = v.cam->gameObject().GetComponent<OutlineGlow>();
    if (!glow || !glow->enabled()) return;
    std::vector<MeshRenderer*> rs;
    glow->objects.erase(std::remove_if(glow->objects.begin(), glow->objects.end(),
                                       [&](GameObject* o) { return !world.IsAlive(o); }),
                        glow->objects.end());
    for (GameObject* o : glow->objects)
        for (auto* r : o->GetComponentsInChildren<MeshRenderer>()) rs.push_back(r);
    for (auto* r : L.renderers)
        if (r->outline) rs.push_back(r);
    for (auto* r : L.statics)
        if (r->outline) rs.push_back(r);
    if (rs.empty()) return;
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    I.cullOff = true;
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    Material flat;
    flat.shader = "unlit";
    flat.color = glow->color;
    I.UseMaterial(&flat);
    auto drawAll = [&]() {
        for (auto* r : rs) {
            auto* f = r->gameObject().GetComponent<MeshFilter>();
            if (!f || !f->mesh || !r->gameObject().activeInHierarchy()) continue;
            if (GpuMesh* g = I.Gpu(f->mesh)) {
                I.Model(I.blend, LocalToWorldMatrix(r->transform()));
                I.DrawGpu(*g);
            }
        }
    };
    drawAll();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_BLEND);
    glUniform1f(I.blend["uOutline"], glow->width * pixelAngle);
    glUniform1f(I.blend["uFlat"], 1.0f);
    drawAll();
    glUniform1f(I.blend["uFlat"], 0.0f);
    glUniform1f(I.blend["uOutline"], 0.0f);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    I.cullOff = false;
}

// Stretches the scaled scene over the window by a textured triangle: the
// driver's own scaled blit costs several times as much on software rendering.
void PresentScaled(Impl& I, int windowW, int windowH) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowW, windowH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(I.present.id);
    glUniform1i(I.present["uScene"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, I.fboColor);
    glBindVertexArray(I.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    I.stats->drawCalls++;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    I.cullOff = false;
}

void DrawInterface(Impl& I, UISystem& uiSystem, int width, int height) {
    UISystem* ui = &uiSystem;
    RenderStats& stats_ = *I.stats;
    auto items = ui->BuildDrawList();
    stats_.uiItems = static_cast<int>(items.size());
    Vec2 screen = ui->input().screenSize();
    if (screen.x < 1 || screen.y < 1) screen = {static_cast<float>(width), static_cast<float>(height)};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    I.cullOff = true;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(I.ui.id);
    glUniform2f(I.ui["uScreen"], screen.x, screen.y);
    glUniform1i(I.ui["uTex"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(I.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.uiVbo);

    // Each draw costs software rendering on the calling thread, and the
    // widgets alternate between pictures and the font. A run of vertices
    // with one texture, mode and clip joins the latest batch of the same
    // state when nothing drawn in between overlaps it: blending order only
    // matters where pixels overlap, so the picture stays the same.
    struct UiState {
        GLuint tex = 0;
        int mode = 0;
        bool clipped = false;
        Rect clip;
        bool operator==(const UiState& o) const {
            return tex == o.tex && mode == o.mode && clipped == o.clipped && (!clipped || clip == o.clip);
        }
    };
    struct Box {
        float x0, y0, x1, y1;
        bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    struct UiBatch {
        UiState state;
        std::vector<UiVertex> verts;
        std::vector<Box> boxes;  // of the runs in it
        Box all;
    };
    std::vector<UiBatch> batches;
    std::vector<UiVertex> verts;  // the run being laid out
    UiState cur;
    // A pixel's worth of interface units round each run, so runs that
    // only touch are kept in order too.
    const float margin = 1.0f + std::max(screen.x / static_cast<float>(std::max(1, width)), screen.y / static_cast<float>(std::max(1, height)));
    auto place = [&]() {
        if (verts.empty()) return;
        Box b{1e30f, 1e30f, -1e30f, -1e30f};
        for (const UiVertex& v : verts) {
            b.x0 = std::min(b.x0, v.p[0] - margin);
            b.y0 = std::min(b.y0, v.p[1] - margin);
            b.x1 = std::max(b.x1, v.p[0] + margin);
            b.y1 = std::max(b.y1, v.p[1] + margin);
        }
        UiBatch* into = nullptr;
        for (size_t j = batches.size(); j-- > 0;) {
            UiBatch& k = batches[j];
            if (k.state == cur) {
                into = &k;
                break;
            }
            if (k.all.Overlaps(b) && std::any_of(k.boxes.begin(), k.boxes.end(), [&](const Box& o) { return o.Overlaps(b); })) break;
        }
        if (!into) {
            batches.push_back({cur, {}, {}, b});
            into = &batches.back();
        }
        into->verts.insert(into->verts.end(), verts.begin(), verts.end());
        into->boxes.push_back(b);
        into->all = {std::min(into->all.x0, b.x0), std::min(into->all.y0, b.y0), std::max(into->all.x1, b.x1), std::max(into->all.y1, b.y1)};
        verts.clear();
    };
    auto state = [&](GLuint tex, int mode, bool clipped, Rect clip) {
        const UiState next{tex, mode, clipped, clip};
        if (next == cur) return;
        place();
        cur = next;
    };
    auto vtx = [&](Vec2 p, Vec2 uv, Color c) { verts.push_back({{p.x, p.y}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}}); };
    for (const UIDrawItem& it : items) {
        if (it.kind == UIDrawItem::Kind::Image) {
            PicturePtr pic = it.sprite.picture;
            if (!pic && !it.sprite.name.empty()) {
                auto f = I.sprites.find(it.sprite.name);
                if (f != I.sprites.end()) pic = f->second;
                else if (*I.lookup) pic = (*I.lookup)(it.sprite.name);
                if (!pic) {
                    std::string shape = ShapeFor(it.sprite.name);
                    if (!shape.empty()) pic = I.shapes[shape];
                }
            }
            GLuint tex = pic ? I.Texture(pic) : I.white;
            state(tex, 0, it.clipped, it.clip);
            // Sprite region in texture coordinates (pictures are stored top row first).
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            if (pic && it.sprite.picture && it.sprite.rect.width > 0 && it.sprite.rect.height > 0) {
                u0 = it.sprite.rect.x / pic->width;
                u1 = (it.sprite.rect.x + it.sprite.rect.width) / pic->width;
                v0 = it.sprite.rect.y / pic->height;
                v1 = (it.sprite.rect.y + it.sprite.rect.height) / pic->height;
            }
            auto uvAt = [&](Vec2 local01) {  // 0..1 in the rect, y up -> texture
                float u = u0 + (u1 - u0) * local01.x;
                float vUp = v0 + (v1 - v0) * local01.y;
                return Vec2{u, 1.0f - vUp};
            };
            Rect r = it.rect;
            if (it.preserveAspect && pic) {
                float aspect = (u1 - u0) * pic->width / std::max(1e-3f, (v1 - v0) * pic->height);
                if (r.width / std::max(r.height, 1e-3f) > aspect) {
                    float w = r.height * aspect;
                    r.x += (r.width - w) * 0.5f;
                    r.width = w;
                } else {
                    float h = r.width / aspect;
                    r.y += (r.height - h) * 0.5f;
                    r.height = h;
                }
            }
            if (it.fillMethod != FillMethod::None) {
                auto fan = FillFan(r, it.fillMethod, it.fillAmount, it.fillOrigin, it.fillClockwise);
                auto loc = [&](Vec2 p) {
                    return Vec2{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
                };
                for (size_t k = 1; k + 1 < fan.size(); ++k) {
                    vtx(fan[0], uvAt(loc(fan[0])), it.color);
                    vtx(fan[k], uvAt(loc(fan[k])), it.color);
                    vtx(fan[k + 1], uvAt(loc(fan[k + 1])), it.color);
                }
            } else {
                std::array<Vec2, 4> c = it.corners;
                if (it.preserveAspect) c = {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height}, Vec2{r.x + r.width, r.y}};
                Vec2 t0 = uvAt({0, 0}), t1 = uvAt({0, 1}), t2 = uvAt({1, 1}), t3 = uvAt({1, 0});
                vtx(c[0], t0, it.color);
                vtx(c[1], t1, it.color);
                vtx(c[2], t2, it.color);
                vtx(c[0], t0, it.color);
                vtx(c[2], t2, it.color);
                vtx(c[3], t3, it.color);
            }
        } else if (I.font->loaded()) {
            float px = static_cast<float>(it.fontSize) * it.scale;
            TextLayout lay = I.font->FitLayout(it.runs, px, static_cast<float>(it.minFontSize) * it.scale, it.rect, it.alignment,
                                               it.wrap, it.lineSpacing, it.scale);
            for (const GlyphQuad& q : lay.quads) {
                state(I.fontTex[q.face], 1, it.clipped, it.clip);
                Vec2 a{q.x0, q.y0}, b{q.x0 + q.shear, q.y1}, c{q.x1 + q.shear, q.y1}, d{q.x1, q.y0};
                vtx(a, {q.u0, q.v0}, q.color);
                vtx(b, {q.u0, q.v1}, q.color);
                vtx(c, {q.u1, q.v1}, q.color);
                vtx(a, {q.u0, q.v0}, q.color);
                vtx(c, {q.u1, q.v1}, q.color);
                vtx(d, {q.u1, q.v0}, q.color);
            }
        }
    }
    place();
    // One buffer for every batch, each drawn from its own range.
    std::vector<UiVertex> all;
    for (const UiBatch& k : batches) all.insert(all.end(), k.verts.begin(), k.verts.end());
    if (!all.empty())
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(UiVertex)), all.data(), GL_STREAM_DRAW);
    GLint first = 0;
    int mode = -1;
    for (const UiBatch& k : batches) {
        glBindTexture(GL_TEXTURE_2D, k.state.tex);
        if (k.state.mode != mode) glUniform1i(I.ui["uMode"], mode = k.state.mode);
        if (k.state.clipped) {
            glEnable(GL_SCISSOR_TEST);
            const float kx = width / screen.x, ky = height / screen.y;
            const Rect& clip = k.state.clip;
            glScissor(static_cast<GLint>(clip.x * kx), static_cast<GLint>(clip.y * ky),
                      static_cast<GLsizei>(std::max(0.0f, clip.width * kx)), static_cast<GLsizei>(std::max(0.0f, clip.height * ky)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const GLsizei n = static_cast<GLsizei>(k.verts.size());
        glDrawArrays(GL_TRIANGLES, first, n);
        first += n;
        stats_.drawCalls++;
        stats_.triangles += n / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

void GlRenderer::Render(World& world, const RenderSettings* rs, UISystem* ui, int width, int height) {
    auto& I = *impl_;
    stats_ = {};
    ++I.frame;
    I.leaveOut = leaveOut;
    I.time = static_cast<float>(world.time().unscaledTime);
    RenderSettings def;
    const RenderSettings& S = rs ? *rs : def;
    ReadSceneValues(I, world, S);
    SceneLists L = Collect(world);
    RefreshStaticBatches(I, L);

    // The scene may be drawn at fewer pixels than the window and stretched;
    // the interface always gets the window's own pixels.
    const int windowW = width, windowH = height;
    float scale = renderScale > 0.0f ? mathf::Clamp(renderScale, 0.25f, 1.0f) : AutoRenderScale(S.qualityLevel);
    bool scaled = scale < 0.999f;
    if (scaled) {
        width = std::max(1, static_cast<int>(std::lround(windowW * scale)));
        height = std::max(1, static_cast<int>(std::lround(windowH * scale)));
        I.EnsureTarget(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, I.fbo);
    }
    stats_.sceneWidth = width;
    stats_.sceneHeight = height;
    // The sun's map, when it is drawn again, before anything of the frame.
    Camera* mainCam = Camera::main(world);
    bool shadows = false;
    for (Camera* cam : L.cameras) {
        bool redraw = false;
        if (cam != mainCam || !FitShadows(I, *cam, L, &redraw)) continue;
        shadows = true;
        BakeSun(I, L, cam->cullingMask, cam->transform().position(), scaled ? I.fbo : 0);
        if (redraw) DrawShadowMap(I, *cam, L, scaled ? I.fbo : 0);
    }
    ClearScene(I, width, height);

    for (Camera* cam : L.cameras) {
        GLsizei vh = 0;
        if (!StartCamera(I, cam, width, height, &vh)) continue;
        const View v(cam, vh);
        I.shadowing = shadows && cam == mainCam && Shows(I, GlRenderer::kShadowMap);
        I.baked = I.shadowing && I.bakeReady;
        std::vector<Later> transparent = DrawOpaque(I, v, L);
        I.HandOver();
        if (I.baked && Shows(I, GlRenderer::kWater)) DrawWaterShade(I, v, L);
        if (I.shadowing && Shows(I, GlRenderer::kMovingShadows)) DrawMovingShadows(I, v, L);
        I.shadowing = false;
        if (cam->clearFlags == Camera::ClearFlags::Skybox && Shows(I, GlRenderer::kSky)) DrawSky(I, v, SkyHiddenBelow(v, L));
        if (Shows(I, GlRenderer::kSeeThrough)) DrawTransparent(I, v, L, transparent);
        if (Shows(I, GlRenderer::kLines)) DrawLines(I, v, L);
        if (Shows(I, GlRenderer::kTexts)) DrawTexts(I, v, L);
        I.Model(I.blend, Mat4::Identity());
        if (I.rain > 0.0f) DrawRain(I, v, L);
        glEnable(GL_CULL_FACE);
        I.cullOff = false;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        if (cam == mainCam && Shows(I, GlRenderer::kGlow)) DrawOutlineGlow(I, world, v, L);
    }

    glDisable(GL_SCISSOR_TEST);
    if (scaled) PresentScaled(I, windowW, windowH);

    // ---- interface --------------------------------------------------------
    glViewport(0, 0, windowW, windowH);
    if (ui && Shows(I, GlRenderer::kInterface)) DrawInterface(I, *ui, windowW, windowH);
    glBindVertexArray(0);
    if (I.frame % 120 == 0) {
        I.Purge();
        I.PurgeScatters();
        I.PurgeWaterSplits();
    }
}

}  // namespace rw::desktop
