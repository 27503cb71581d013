#pragma once
// GLSL 3.30 sources of the desktop renderer.

namespace rw::desktop::shaders {

// Lighting and fog are worked out per vertex: with software rendering the
// pixel shader is the cost that counts, and low-poly faces carry one
// normal anyway.
inline constexpr const char* kFogGLSL = R"(
uniform int uFogMode;      // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // density, start, end
float fogFactor(float dist) {   // 1 clear .. 0 all fog
    if (uFogMode == 0) return 1.0;
    if (uFogMode == 1) return clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFogParams.x * dist);
    float d = uFogParams.x * dist;
    return exp(-d * d);
}
)";

inline constexpr const char* kLitVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec3 uCamPos;
uniform float uOutline;   // world metres per metre of distance to push along the normal
uniform vec4 uColor;
uniform vec3 uSunDir;     // direction the light travels
uniform vec3 uSunColor;   // colour x intensity
uniform vec3 uAmbient;
uniform int uLit;         // 0 unlit, 1 lit
uniform float uFlat;      // 1: ignore vertex colours (outline glow)
#ifdef SHADOWS
uniform mat4 uShadowVP;     // world to the sun's shadow map (clip space)
uniform vec4 uShadowBall;   // xyz centre, w radius of the ground the map covers
out vec4 vShadow;           // xyz shadow-map position and depth, w how far the shadow has faded
#endif
#ifdef BAKED
uniform vec4 uBakeRect;     // xy the baked ground's corner (x, z), zw 1 / its size
out vec2 vBake;             // where in the ground's baked share of the sun
#endif
#if defined(SHADOWS) || defined(BAKED)
out vec3 vSun;              // the sunlit share of the colour, kept apart for the shadow
#endif
out vec4 vColor;
out vec2 vUV;
out float vFog;
FOG_GLSL
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
    vec4 c = uColor * mix(aColor, vec4(1.0), uFlat);
    if (uOutline > 0.0) w.xyz += n * uOutline * length(w.xyz - uCamPos);
#if defined(SHADOWS) || defined(BAKED)
    vSun = uLit == 1 ? c.rgb * uSunColor * max(dot(n, -uSunDir), 0.0) : vec3(0.0);
    if (uLit == 1) c.rgb *= uAmbient;
#ifdef SHADOWS
    vShadow = vec4((uShadowVP * w).xyz * 0.5 + 0.5, clamp(length(w.xyz - uShadowBall.xyz) / uShadowBall.w * 5.0 - 4.0, 0.0, 1.0));
#endif
#ifdef BAKED
    vBake = (w.xz - uBakeRect.xy) * uBakeRect.zw;
#endif
#else
    if (uLit == 1) c.rgb *= uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
#endif
    vColor = c;
    vUV = aUV;
    vFog = fogFactor(length(w.xyz - uCamPos));
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFS = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
in float vFog;
uniform int uTexMode;     // 0 none, 1 rgba, 2 alpha atlas
uniform sampler2D uTex;
uniform vec3 uFogColor;
#if defined(SHADOWS) || defined(BAKED)
in vec3 vSun;
#endif
#ifdef SHADOWS
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef BAKED
in vec2 vBake;
uniform sampler2D uSunSeen;   // the ground's share of the sun, 0 in shade
#endif
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef SHADOWS
    // Towards the edge of the covered ground the shadows fade out, so the
    // map's end is never a line.
    c.rgb += vSun * mix(texture(uShadowMap, vShadow.xyz), 1.0, vShadow.w);
#endif
#ifdef BAKED
    c.rgb += vSun * texture(uSunSeen, vBake).r;
#endif
#ifdef ALPHA_TEST
    if (uTexMode == 1) c *= texture(uTex, vUV);
    else if (uTexMode == 2) c.a *= texture(uTex, vUV).r;
    if (c.a < 0.004) discard;
#elif defined(TEXTURED)
    if (uTexMode == 1) c *= texture(uTex, vUV);
#endif
    fragColor = vec4(mix(uFogColor, c.rgb, vFog), c.a);
}
)";

// Depth seen from the sun, for the shadow map.
inline constexpr const char* kShadowVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kShadowFS = R"(#version 330 core
void main() {}
)";

// A moving thing's shadow laid flat on the ground or water: one colour
// (the vertex's alpha scales it), fogged like what it darkens.
inline constexpr const char* kFlatShadeVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec3 uCamPos;
uniform float uVertexAlpha;   // 1: the vertices' alpha scales the shadow
out float vAlpha;
out float vFog;
FOG_GLSL
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vAlpha = mix(1.0, aColor.a, uVertexAlpha);
    vFog = fogFactor(length(w.xyz - uCamPos));
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kFlatShadeFS = R"(#version 330 core
in float vAlpha;
in float vFog;
uniform vec4 uColor;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() { fragColor = vec4(uFogColor * (1.0 - vFog), uColor.a * vAlpha); }
)";

// The scenery's baked shade over the water, laid on after it (on its very
// surface, so the ground in front hides it) where the bake says some shade
// falls: the colour under it is scaled down to `uFloor`
// in full shade (the sky it reflects stays, so not to black), fading with
// the fog.
inline constexpr const char* kWaterShadeVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec3 uCamPos;
uniform vec4 uBakeRect;
uniform float uTime;
uniform vec3 uWave;       // the water's long waves, as it moves with them
out vec2 vBake;
out float vFog;
FOG_GLSL
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    float k = uWave.y, t = uTime * uWave.z, h = uWave.x;
    float a1 = w.x * k * 1.0 + w.z * k * 0.6 + t * 1.3;
    float a2 = w.x * k * -0.7 + w.z * k * 1.3 + t * 1.7;
    w.y += h * (sin(a1) + 0.6 * sin(a2));
    vBake = (w.xz - uBakeRect.xy) * uBakeRect.zw;
    vFog = fogFactor(length(w.xyz - uCamPos));
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kWaterShadeFS = R"(#version 330 core
in vec2 vBake;
in float vFog;
uniform sampler2D uSunSeen;
uniform float uFloor;
out vec4 fragColor;
void main() {
    float k = mix(uFloor, 1.0, texture(uSunSeen, vBake).r);
    fragColor = vec4(vec3(mix(1.0, k, vFog)), 1.0);
}
)";

// The ground's share of the sun, baked once per fishery into a texture
// over the terrain, a tile at a time: the ground's own triangles seen from
// straight above, each pixel looking up the sun's shadow map (fitted to the
// tile) where the ground is, or where the water's surface is over it.
inline constexpr const char* kSunBakeVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;   // the tile seen from straight above
uniform mat4 uModel;
uniform float uWaterLevel;
out vec3 vAt;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vAt = vec3(w.x, max(w.y, uWaterLevel), w.z);
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kSunBakeFS = R"(#version 330 core
in vec3 vAt;
uniform mat4 uShadowVP;
uniform sampler2DShadow uShadowMap;
uniform float uTexel;       // one map texel
uniform vec3 uToSun;        // m towards the sun the ground is looked up from
out vec4 fragColor;
void main() {
    vec3 s = (uShadowVP * vec4(vAt + uToSun, 1.0)).xyz * 0.5 + 0.5;
    // A soft edge: the sun is a disc, not a point.
    float lit = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) lit += texture(uShadowMap, vec3(s.xy + vec2(i, j) * uTexel, s.z));
    fragColor = vec4(lit / 9.0, 0.0, 0.0, 1.0);
}
)";

// Long waves move the vertices; the ripples are one scrolling sample of a
// tiling normal map per pixel, which sets the Fresnel mix of the water's
// body with the sky it reflects and the sun's glint. With ground below
// (GROUND), its depth gives the shallows' tint and the foam along the
// shore; open water too deep for foam (OPEN) reads that depth per vertex
// instead of per pixel; a river (RIVER) adds foam streaks drifting down its
// channel.
// Software rendering runs every line of a pixel shader for every pixel,
// whichever way its branches go, so the kinds of water are separate
// programs and what holds across a triangle (the long waves' slope, how
// much ripple a distance keeps, the fog) is worked out per vertex. Water
// whose reflection cannot meet the sun from where the camera stands takes
// the program without the glint (DULL). Colour differences that hold for
// the whole surface come in as uniforms: the driver does not hoist them.
inline constexpr const char* kWaterVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform float uTime;
uniform vec3 uWave;       // height, scale (1/m), speed
uniform vec4 uFlow;       // speed m/s, meander m, 2 pi / meander length, x where the meander starts
uniform vec3 uCamPos;
uniform vec4 uGroundRect; // origin x, origin z, size x, size z
uniform vec3 uGroundRes;  // samples x, samples z, origin y
uniform float uRippleStrength;
out vec4 vRipple;         // xy normal-map position, zw foam position (drifting with the current)
out vec4 vSlope;          // slope = texel.xy * z + xy: the long waves' plus the ripples' kept at this distance
out vec4 vToEye;          // xyz towards the eye, w fog
out vec3 vGround;         // xy ground-texture position, z the height above its origin
#ifdef OPEN
uniform sampler2D uGround;
out float vDepth;         // m of water over the ground
#endif
FOG_GLSL
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    float k = uWave.y, t = uTime * uWave.z, h = uWave.x;
    float a1 = w.x * k * 1.0 + w.z * k * 0.6 + t * 1.3;
    float a2 = w.x * k * -0.7 + w.z * k * 1.3 + t * 1.7;
    w.y += h * (sin(a1) + 0.6 * sin(a2));
    float dx = h * k * (cos(a1) * 1.0 + 0.6 * cos(a2) * -0.7);
    float dz = h * k * (cos(a1) * 0.6 + 0.6 * cos(a2) * 1.3);
    // Down the channel: along x, turned by the meander's slope.
    vec2 dir = normalize(vec2(1.0, uFlow.y * uFlow.z * cos((w.x - uFlow.w) * uFlow.z)));
    vec2 drift = dir * uFlow.x * uTime;
    vec2 across = vec2(-dir.y, dir.x);
    // Turned off the axes so the tiling does not line up with the shore.
    vRipple.xy = vec2(dot(w.xz, vec2(0.6, 0.8)), dot(w.xz, vec2(-0.8, 0.6))) * 0.3 + vec2(uTime * 0.013, uTime * 0.006) - drift * 0.3;
    // Foam streaks stretched along the current.
    vRipple.zw = vec2(dot(w.xz - drift, dir) * 0.08, dot(w.xz, across) * 0.5);
    float dist = length(uCamPos - w.xyz);
    // Far off the ripples flatten out rather than sparkle between pixels.
    float ripple = uRippleStrength * clamp(35.0 / dist, 0.2, 1.0);
    vSlope = vec4(-dx - ripple, -dz - ripple, 2.0 * ripple, clamp(dist * 0.4 - 0.5, 0.0, 1.0));
    vToEye = vec4(uCamPos - w.xyz, fogFactor(dist));
    vec2 g = (w.xz - uGroundRect.xy) / max(uGroundRect.zw, vec2(0.001));
    vGround = vec3((g * (uGroundRes.xy - 1.0) + 0.5) / max(uGroundRes.xy, vec2(1.0)), w.y - uGroundRes.z);
#ifdef OPEN
    vDepth = vGround.z - textureLod(uGround, vGround.xy, 0.0).r;
#endif
    gl_Position = uViewProj * w;
}
)";

// Colours arrive lit and tinted by the water's colour.
inline constexpr const char* kWaterFS = R"(#version 330 core
in vec4 vRipple;
in vec4 vSlope;
in vec4 vToEye;
in vec3 vGround;
#ifdef OPEN
in float vDepth;
#endif
uniform vec3 uDeep;
uniform vec3 uShallow;
uniform vec3 uDeepening;    // deep - shallow
uniform vec3 uRim;          // foam
uniform vec3 uSkyHorizon;
uniform vec3 uSkyRise;      // sky top - horizon
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform float uRiverFoam;   // share of the surface a river's foam covers
uniform sampler2D uGround;  // ground heights (m above the origin's height)
uniform sampler2D uRipples; // rgb normal, a foam noise
out vec4 fragColor;
void main() {
    vec4 r1 = texture(uRipples, vRipple.xy);
    // The normal is (a.x, 1, a.y) / len, left unnormalised until the dots.
    vec2 a = r1.xy * vSlope.z + vSlope.xy;
    float rs = inversesqrt(1.0 + dot(a, a));
    vec3 v = vToEye.xyz * inversesqrt(dot(vToEye.xyz, vToEye.xyz));
    float nv = max((v.y + dot(v.xz, a)) * rs, 0.0);
    float c0 = 1.0 - nv, c2 = c0 * c0;
    float fresnel = min(0.03 + 0.97 * c2 * c2 * c0, 0.85);
    // The reflected ray: its height picks the sky's colour, its line to
    // the sun the glint (a sharp spot in a broad sheen).
    float k = 2.0 * nv * rs;
    vec3 sky = uSkyHorizon + uSkyRise * sqrt(clamp(k - v.y, 0.0, 1.0));
#ifdef OPEN
    float depth = vDepth;
    vec3 body = uShallow + uDeepening * clamp(depth * 0.4, 0.0, 1.0);
#elif defined(GROUND)
    float depth = vGround.z - texture(uGround, vGround.xy).r;
    vec3 body = uShallow + uDeepening * clamp(depth * 0.4, 0.0, 1.0);
#else
    vec3 body = uDeep;
#endif
    vec3 c = body + (sky - body) * fresnel;
#ifndef DULL
    float s = max(dot(v, uSunDir) - k * (dot(uSunDir.xz, a) + uSunDir.y), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16 * s16 * s16;
    c += uSunColor * (s64 * s64 * 3.0 + s16 * 0.08);
#endif
    float foam = 0.0;
#if defined(GROUND) && !defined(OPEN)
    // Where the water thins out over the shore, broken up by the noise.
    float shore = clamp(1.0 - depth * 3.3, 0.0, 1.0);
    foam = clamp(shore * (0.55 + r1.a) * 2.5 - 0.875, 0.0, 1.0) + shore * 0.25;
#endif
#ifdef RIVER
    float streak = texture(uRipples, vRipple.zw).a * (0.55 + r1.a * 0.75);
    foam += smoothstep(1.0 - uRiverFoam, 1.04 - uRiverFoam, streak) * 0.5 * vSlope.w;
#endif
    c = mix(c, uRim, min(foam, 0.9));
    fragColor = vec4(mix(uFogColor, c, vToEye.w), 1.0);
}
)";

// The sky is a dome around the camera, drawn at the far plane: colour,
// sun glow and haze per vertex, so a sky pixel costs one cloud lookup and
// two mixes. The sun's disc is a small fan (uPart 1) added on top. Where
// no cloud can be (a clear sky, below the horizon, the sun's disc) the
// program without CLOUDS skips the lookup: software rendering would pay
// for it whichever way the branch went.
inline constexpr const char* kSkyVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;  // dome: direction; sun fan: x, y in disc radii, z glow
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uRadius;    // m: beyond the near plane
uniform int uPart;        // 0 dome, 1 sun disc
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uClouds;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uFlash;
uniform float uTime;
uniform int uFogMode;
uniform vec3 uFogColor;
out vec3 vBase;   // colour under the clouds
out vec3 vAdd;    // sun glow, haze and flash over them
out float vKeep;  // how much of the clouded colour survives the haze
out vec2 vQ;      // cloud texture position
out float vCover; // 0 where no cloud can be
void main() {
    vec3 d;
    if (uPart == 0) {
        d = aPos;
    } else {
        vec3 f = -uSunDir;
        vec3 r = normalize(cross(abs(f.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), f));
        vec3 u = cross(f, r);
        d = normalize(f + (r * aPos.x + u * aPos.y) * 0.1);
    }
    float haze = uFogMode != 0 ? clamp(1.0 - abs(d.y) * 6.0, 0.0, 1.0) * 0.8 : 0.0;
    vKeep = 1.0 - haze;
    if (uPart == 0) {
        vBase = d.y >= 0.0 ? mix(uHorizon, uTop, sqrt(d.y)) : mix(uHorizon, uGround, clamp(-d.y * 4.0, 0.0, 1.0));
        float s = max(dot(d, -uSunDir), 0.0);
        float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
        vAdd = uSunColor * (s8 * s4 * 0.12) * (1.0 - uClouds * 0.8) * vKeep + uFogColor * haze + vec3(uFlash);
        vCover = d.y > 0.0 && uClouds > 0.0 ? min(d.y * 7.0, 1.0) : 0.0;
        vQ = d.xz / (max(d.y, 0.0) + 0.12) * 0.2 + vec2(uTime * 0.002, uTime * 0.0008);
    } else {
        vBase = vec3(0.0);
        vAdd = uSunColor * (2.0 * aPos.z) * (1.0 - uClouds * 0.8) * vKeep;
        vCover = 0.0;
        vQ = vec2(0.0);
    }
    gl_Position = (uViewProj * vec4(uCamPos + d * uRadius, 1.0)).xyww;
}
)";

inline constexpr const char* kSkyFS = R"(#version 330 core
in vec3 vBase;
in vec3 vAdd;
in float vKeep;
in vec2 vQ;
in float vCover;
uniform float uClouds;
uniform vec3 uCloudColor;
uniform sampler2D uCloudTex;
out vec4 fragColor;
void main() {
    vec3 c = vBase;
#ifdef CLOUDS
    if (vCover > 0.0) {
        float n = texture(uCloudTex, vQ).r;
        c = mix(c, uCloudColor, smoothstep(1.0 - uClouds, 1.35 - uClouds, n) * vCover * 0.85);
    }
#endif
    fragColor = vec4(c * vKeep + vAdd, 1.0);
}
)";

// The scene drawn at fewer pixels, stretched over the window.
inline constexpr const char* kPresentVS = R"(#version 330 core
const vec2 P[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
out vec2 vUV;
void main() {
    vUV = P[gl_VertexID] * 0.5 + 0.5;
    gl_Position = vec4(P[gl_VertexID], 0.0, 1.0);
}
)";

inline constexpr const char* kPresentFS = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUV).rgb, 1.0); }
)";

inline constexpr const char* kUiVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;   // 0 rgba picture, 1 alpha atlas
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUV);
    fragColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
    if (fragColor.a < 0.002) discard;
}
)";

}  // namespace rw::desktop::shaders
