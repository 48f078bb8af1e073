/*
 * Holds the GLSL text of the renderer's programs and pairs vertex with fragment bodies into named
 * Source constants. Some fragment bodies serve several programs: a #define joined in front at
 * compile time switches on lighting, patterns or the edge filter. The bodies carry no version
 * line, since ShaderProgram prepends one per dialect. Attribute locations, uniform names and mode
 * numbers are a contract with the code that feeds the programs, so both sides have to change
 * together.
 */
#include "engine/render/ShaderSources.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine::shaders {
namespace {

// A full-screen triangle from gl_VertexID alone: no vertex buffer needed.
constexpr std::string_view kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Serves the lit, patterned and unlit programs, so one vertex layout fits them all. Normals have
// their own matrix because uModel would tilt them under uneven scaling. The object-space position
// is passed on untransformed, which keeps patterns fixed to the surface as the object moves and
// turns.
constexpr std::string_view kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldNormal;
out vec3 vObjectPosition;
out vec2 vUv;
void main() {
  vWorldNormal = uNormalMatrix * aNormal;
  vObjectPosition = aPosition;
  vUv = aUv;
  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// One body, three programs: a software rasteriser runs every branch of a shader under a mask, so
// surfaces pay only for the lighting and patterns they use.
constexpr std::string_view kSurfaceFragment = R"(
in vec3 vWorldNormal;
in vec3 vObjectPosition;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform vec4 uBaseColor;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uViewDirection;
uniform float uSpecular;
uniform float uShininess;
uniform float uRim;
uniform vec4 uEmission;
#ifdef SURFACE_PATTERNS
uniform int uPattern;
uniform vec4 uPatternColor;
uniform float uPatternWidth;
uniform float uPatternCount;

float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float ValueNoise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(Hash(i), Hash(i + vec3(1.0, 0.0, 0.0)), f.x),
                 mix(Hash(i + vec3(0.0, 1.0, 0.0)), Hash(i + vec3(1.0, 1.0, 0.0)), f.x), f.y),
             mix(mix(Hash(i + vec3(0.0, 0.0, 1.0)), Hash(i + vec3(1.0, 0.0, 1.0)), f.x),
                 mix(Hash(i + vec3(0.0, 1.0, 1.0)), Hash(i + vec3(1.0, 1.0, 1.0)), f.x), f.y), f.z);
}

// 1 on a line of half-width w around distance 0, antialiased over one pixel.
float Line(float distance, float w) {
  float aa = max(fwidth(distance), 1e-4);
  return 1.0 - smoothstep(w - aa, w + aa, distance);
}

// A square wave of unit period, 1 around whole values, antialiased over aa.
float Band(float value, float aa) {
  return clamp((abs(fract(value) - 0.5) - 0.25) / max(aa, 1e-4) + 0.5, 0.0, 1.0);
}

vec4 ApplyPattern(vec4 base, vec3 d) {
  float w = uPatternWidth;
  if (uPattern == 1) {
    float grain = ValueNoise(d * 55.0);
    base.rgb *= 0.9 + 0.14 * grain;
    float seams = max(Line(abs(d.y), w), Line(abs(d.x), w));
    float curved = abs(abs(d.x) - 0.66 * (1.0 - 0.5 * d.y * d.y));
    seams = max(seams, Line(curved, w));
    return mix(base, vec4(uPatternColor.rgb, base.a), seams * uPatternColor.a);
  }
  if (uPattern == 2) {
    float bands = (d.y * 0.5 + 0.5) * uPatternCount * 0.5;
    float stripe = Band(bands, fwidth(bands));
    return mix(base, vec4(uPatternColor.rgb, base.a), stripe * uPatternColor.a);
  }
  if (uPattern == 3) {
    float around = (atan(d.z, d.x) / 6.2831853 + 0.5) * uPatternCount * 0.5;
    // atan jumps at the back seam, so the antialiasing width comes from the direction instead.
    float aa = length(fwidth(d.xz)) / max(length(d.xz), 1e-3) * uPatternCount * 0.5 / 6.2831853;
    float segment = Band(around, aa);
    vec4 color = mix(base, vec4(uPatternColor.rgb, base.a), segment * uPatternColor.a);
    float cap = 1.0 - smoothstep(1.0 - w - 0.01, 1.0 - w, abs(d.y));
    return mix(vec4(1.0, 1.0, 1.0, base.a), color, cap);
  }
  return base;
}
#endif

void main() {
  vec4 base = uBaseColor;
  if (uHasTexture == 1) base *= texture(uTexture, vUv);
#ifdef SURFACE_PATTERNS
  float len = length(vObjectPosition);
  base = ApplyPattern(base, len > 0.0 ? vObjectPosition / len : vec3(0.0, 1.0, 0.0));
#endif
  vec3 color = base.rgb;
#ifdef LIGHTING
  {
    vec3 n = normalize(vWorldNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -uLightDirection;
    vec3 toEye = -uViewDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 halfway = normalize(toLight + toEye);
    float highlight = pow(max(dot(n, halfway), 0.0), uShininess) * uSpecular * step(0.0, dot(n, toLight));
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * uRim;
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    color = base.rgb * (ambient + uLightColor * diffuse) + uLightColor * highlight + vec3(rim);
  }
#endif
  color += uEmission.rgb * uEmission.a;
  fragColor = vec4(color, base.a);
}
)";

// Two texts joined at compile time, so each program's text is a constant like the others.
template <const std::string_view& kHead, const std::string_view& kBody>
struct Joined {
  // Built by a lambda that runs at compile time. The template takes its texts by reference, so
  // they must be constants with static storage, and the static array keeps the joined characters
  // alive for the whole program.
  static constexpr std::array<char, kHead.size() + kBody.size()> kText = [] {
    std::array<char, kHead.size() + kBody.size()> text{};
    std::copy(kHead.begin(), kHead.end(), text.begin());
    // The body starts right behind the head: at index 17 for "#define LIGHTING\n". The cast gives
    // the iterator the signed offset it works with.
    std::copy(kBody.begin(), kBody.end(), text.begin() + static_cast<std::ptrdiff_t>(kHead.size()));
    return text;
  }();
  // The length is given explicitly because the array has no terminating zero; kView.data() must
  // not be used as a C string.
  static constexpr std::string_view kView{kText.data(), kText.size()};
};

constexpr std::string_view kLightingDefine = "#define LIGHTING\n";
// Patterns only change the base colour, so LIGHTING is defined as well to keep the surface shaded.
// The newline between the two directives is required.
constexpr std::string_view kPatternDefines = "#define LIGHTING\n#define SURFACE_PATTERNS\n";
// With neither define, main() reduces to base colour times texture plus emission. The lighting
// uniforms then go unused, and ShaderProgram::Set skips the ones the compiler dropped.
constexpr std::string_view kUnlitFragment = kSurfaceFragment;
// Back faces flip their normal, so open meshes are lit on both sides. Ambient runs from 1.0 of
// uAmbient on surfaces facing up to 0.7 on those facing down. The step() removes the highlight
// where the surface faces away from the light. Highlight and rim are added after the base colour
// is multiplied in, so the surface does not tint them. One uViewDirection serves the whole draw,
// as if all sight lines were parallel.
constexpr std::string_view kLitFragment = Joined<kLightingDefine, kSurfaceFragment>::kView;
// Patterns depend only on the direction from the object's origin, so they suit round meshes
// centred there. uPatternCount counts coloured and plain bands together, hence the factor 0.5. In
// pattern 3 it should be even: with 6, the value at the back seam jumps from 3 to 0, both whole
// and both coloured, while 5 would jump from 2.5 to 0 and show a break. Unlisted pattern numbers
// leave the base colour as it is.
constexpr std::string_view kPatternFragment = Joined<kPatternDefines, kSurfaceFragment>::kView;

// The smoothstep flattens the gradient towards both ends: a quarter of the way up, the top
// colour's share is about 0.16. The dither shifts a channel by at most half an 8-bit step and
// depends only on the pixel, so it does not flicker.
constexpr std::string_view kBackgroundFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform vec4 uTop;
uniform vec4 uBottom;
// Ordered dither so gentle gradients do not band in 8 bits.
float Dither(vec2 pixel) {
  return (fract(52.9829189 * fract(dot(pixel, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}
void main() {
  float t = smoothstep(0.0, 1.0, clamp(vUv.y, 0.0, 1.0));
  vec3 color = mix(uBottom.rgb, uTop.rgb, t);
  fragColor = vec4(color + Dither(gl_FragCoord.xy), 1.0);
}
)";

constexpr std::string_view kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uCenter;
uniform float uRadius;
uniform vec3 uAxisU;
uniform vec3 uAxisV;
out vec2 vLocal;
void main() {
  vLocal = aCorner * 2.0;
  gl_Position = uViewProjection * vec4(uCenter + (uAxisU * vLocal.x + uAxisV * vLocal.y) * uRadius, 1.0);
}
)";

// Full strength up to r = 0.15 and nothing from 1 on, so the quad's corners stay invisible.
// Squaring softens the rim: halfway, at r = 0.575, a is 0.5 and the shadow has a quarter of its
// alpha.
constexpr std::string_view kShadowFragment = R"(
in vec2 vLocal;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
void main() {
  float r = length(vLocal);
  float a = 1.0 - smoothstep(0.15, 1.0, r);
  fragColor = vec4(uColor.rgb, uColor.a * a * a);
}
)";

// The corner is rotated before the camera axes are applied, so a particle spins in the plane
// facing the camera. uToWorld moves only the centre; a scale in it spreads the particles apart
// without enlarging them. vLocal keeps the unrotated corner, so the shape drawn by the fragment
// shader turns with the quad.
constexpr std::string_view kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRotation;
uniform mat4 uViewProjection;
uniform mat4 uToWorld;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
  float c = cos(aRotation);
  float s = sin(aRotation);
  vec2 corner = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
  vec3 center = (uToWorld * vec4(aCenterSize.xyz, 1.0)).xyz;
  vec3 world = center + (uCameraRight * corner.x + uCameraUp * corner.y) * aCenterSize.w;
  vLocal = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The uLook numbers follow the order of ParticleLook, with the ring as the final else. r reaches 1
// at the middle of the quad's sides when corners lie at 0.5. The star's outline swings between
// 0.44 and 1.0 five times around, and the ring covers about 0.66 to 0.90. Fragments with almost no
// alpha are discarded, so they neither blend nor write depth.
constexpr std::string_view kParticleFragment = R"(
in vec2 vLocal;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform int uLook;
void main() {
  float r = length(vLocal) * 2.0;
  float aa = max(fwidth(r), 1e-3);
  float a = 1.0;
  if (uLook == 0) {
    a = 1.0 - smoothstep(0.0, 1.0, r);
    a *= a;
  } else if (uLook == 1) {
    vec2 q = abs(vLocal) * 2.0;
    float edge = max(q.x, q.y);
    a = 1.0 - smoothstep(1.0 - aa * 2.0, 1.0, edge);
  } else if (uLook == 2) {
    float angle = atan(vLocal.y, vLocal.x);
    float starRadius = 0.72 + 0.28 * cos(5.0 * angle + 1.5708);
    a = 1.0 - smoothstep(starRadius - aa, starRadius + aa, r);
  } else {
    a = 1.0 - smoothstep(0.12 - aa, 0.12 + aa, abs(r - 0.78));
  }
  fragColor = vec4(vColor.rgb, vColor.a * a);
  if (fragColor.a <= 0.002) discard;
}
)";

// The grade runs in a fixed order, and reordering changes the look: exposure (+1 doubles),
// contrast around 0.5, saturation, filter, warmth, vignette. Clamping comes last, so steps in
// between may leave 0..1. Weight 0 gives back the scene, still edge-filtered if that is compiled
// in, and dithered. The vignette's distance is scaled to 1 at the corners of a centred one; with
// smoothness 0.5 it fades in from 0.5 to 1.125, so a corner gets about 0.9 of the intensity.
constexpr std::string_view kPostProcessFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uScene;
uniform float uWeight;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uColorFilter;
uniform float uWarmth;
uniform float uVignetteIntensity;
uniform float uVignetteSmoothness;
uniform vec4 uVignetteColor;
uniform vec2 uVignetteCenter;
// Ordered dither so gentle gradients do not band in 8 bits.
float Dither(vec2 pixel) {
  return (fract(52.9829189 * fract(dot(pixel, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}
#ifdef EDGE_FILTER
// The scene has the screen's size and is sampled at texel centres without filtering, which a software
// rasteriser reads faster than texelFetch; its edge clamps reads beyond the border.
vec3 SceneAt(vec2 uv) { return texture(uScene, uv).rgb; }
// Brightness, and warm against cool: an orange ball and a blue sky can be equally bright.
vec2 Keys(vec3 color) { return vec2(dot(color, vec3(0.299, 0.587, 0.114)), 0.5 + 0.5 * (color.r - color.b)); }

// Smooths the stair-steps along polygon edges of a scene drawn without multisampling. Where the
// contrast around a pixel marks an edge, it finds which way the edge runs and how far the current
// step of it reaches either way, and blends the pixel with its neighbour across the edge by how much
// of the pixel a straight edge through the step's middle would cover. A pixel unlike all around it
// (a thin line, a lone dot) is also blended towards its surroundings.
vec3 EdgeFiltered(vec2 p) {
  vec2 texel = 1.0 / vec2(textureSize(uScene, 0));
  vec3 centre = SceneAt(p);
  vec3 north = SceneAt(p + vec2(0.0, texel.y));
  vec3 south = SceneAt(p - vec2(0.0, texel.y));
  vec3 east = SceneAt(p + vec2(texel.x, 0.0));
  vec3 west = SceneAt(p - vec2(texel.x, 0.0));
  vec2 mKeys = Keys(centre);
  vec2 nKeys = Keys(north);
  vec2 sKeys = Keys(south);
  vec2 eKeys = Keys(east);
  vec2 wKeys = Keys(west);
  vec2 highestKeys = max(max(max(nKeys, sKeys), max(eKeys, wKeys)), mKeys);
  vec2 ranges = highestKeys - min(min(min(nKeys, sKeys), min(eKeys, wKeys)), mKeys);
  // The rest of the filter follows whichever of the two changes more here.
  vec2 pick = ranges.x >= ranges.y ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
  float range = dot(ranges, pick);
  // Flat areas and faint gradients (most of the screen) are left alone.
  if (range < max(0.05, dot(highestKeys, pick) * 0.125)) return centre;
  float m = dot(mKeys, pick);
  float n = dot(nKeys, pick);
  float s = dot(sKeys, pick);
  float e = dot(eKeys, pick);
  float w = dot(wKeys, pick);

  float ring = 0.25 * (n + s + e + w);
  float lone = smoothstep(0.0, 1.0, clamp(abs(ring - m) / range, 0.0, 1.0));
  float subpixel = lone * lone * 0.75;

  // An edge along the rows changes most from row to row.
  bool alongRows = abs(n - m) + abs(s - m) >= abs(e - m) + abs(w - m);
  vec2 along = alongRows ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
  vec2 across = alongRows ? vec2(0.0, texel.y) : vec2(texel.x, 0.0);
  float before = alongRows ? s : w;
  float after = alongRows ? n : e;
  vec3 neighbour = alongRows ? north : east;
  // The neighbour across the edge is the one that differs most.
  if (abs(before - m) > abs(after - m)) {
    across = -across;
    after = before;
    neighbour = alongRows ? south : west;
  }
  float threshold = 0.25 * abs(after - m);
  float edgeKey = 0.5 * (after + m);

  // Walk both ways along the pair of rows the edge runs between until their average leaves the edge's.
  int reachBack = 0;
  int reachForward = 0;
  float endBack = 0.0;
  float endForward = 0.0;
  bool doneBack = false;
  bool doneForward = false;
  for (int i = 0; i < 10; ++i) {
    int stride = i < 5 ? 1 : (i < 8 ? 2 : 4);
    if (!doneBack) {
      reachBack += stride;
      vec2 q = p - along * float(reachBack);
      endBack = 0.5 * dot(Keys(SceneAt(q)) + Keys(SceneAt(q + across)), pick) - edgeKey;
      doneBack = abs(endBack) >= threshold;
    }
    if (!doneForward) {
      reachForward += stride;
      vec2 q = p + along * float(reachForward);
      endForward = 0.5 * dot(Keys(SceneAt(q)) + Keys(SceneAt(q + across)), pick) - edgeKey;
      doneForward = abs(endForward) >= threshold;
    }
    if (doneBack && doneForward) break;
  }
  bool backNearer = reachBack < reachForward;
  float nearest = float(min(reachBack, reachForward));
  float span = float(reachBack + reachForward);
  // Only the end where the step turns towards this pixel's side shapes it.
  bool turnsHere = ((backNearer ? endBack : endForward) < 0.0) != (m < edgeKey);
  float stepBlend = turnsHere ? 0.5 - nearest / span : 0.0;
  return mix(centre, neighbour, max(stepBlend, subpixel));
}
#endif
void main() {
#ifdef EDGE_FILTER
  vec3 scene = EdgeFiltered(vUv);
#else
  vec3 scene = texture(uScene, vUv).rgb;
#endif
  vec3 graded = scene * exp2(uExposure);
  graded = (graded - 0.5) * uContrast + 0.5;
  float luma = dot(graded, vec3(0.2126, 0.7152, 0.0722));
  graded = mix(vec3(luma), graded, uSaturation);
  graded *= uColorFilter;
  graded += vec3(0.06, 0.01, -0.06) * uWarmth;
  float corner = length(vUv - uVignetteCenter) * 1.41421356;
  float smoothness = max(uVignetteSmoothness, 0.01);
  float vignette = smoothstep(1.0 - smoothness, 1.0 + smoothness * 0.25, corner) * uVignetteIntensity;
  graded = mix(graded, uVignetteColor.rgb, clamp(vignette, 0.0, 1.0));
  vec3 color = mix(scene, clamp(graded, 0.0, 1.0), clamp(uWeight, 0.0, 1.0));
  fragColor = vec4(color + Dither(gl_FragCoord.xy), 1.0);
}
)";

// The edge search looks at most 19 pixels each way: five strides of 1, three of 2, two of 4. The
// blend is 0.5 minus the nearer end's share of the span. Ends 1 back and 3 forward give 0.5 - 1/4
// = 0.25, while a pixel in the middle of its step gets 0, as does one that finds no end either
// way.
constexpr std::string_view kEdgeFilterDefine = "#define EDGE_FILTER\n";
constexpr std::string_view kPostProcessEdgesFragment = Joined<kEdgeFilterDefine, kPostProcessFragment>::kView;

// Maps pixels to clip space, so on a 540-pixel-wide screen x = 270 lands at 0. Both have y
// pointing up, so nothing is flipped. Depth is constant, which leaves stacking to the draw order.
constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The uMode numbers run one ahead of OverlayTextureMode, leaving 0 for plain vertex colour without
// a texture read. The distance field's softening follows fwidth, so glyph edges stay about a pixel
// wide at any scale; the 1e-3 floor keeps the two smoothstep edges apart, as equal ones are
// undefined.
constexpr std::string_view kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uMode;
void main() {
  vec4 color = vColor;
  if (uMode == 1) {
    color *= texture(uTexture, vUv);
  } else if (uMode == 2) {
    color.a *= texture(uTexture, vUv).r;
  } else if (uMode == 3) {
    float distance = texture(uTexture, vUv).r;
    float aa = max(fwidth(distance) * 0.75, 1e-3);
    color.a *= smoothstep(0.5 - aa, 0.5 + aa, distance);
  }
  fragColor = color;
}
)";

}  // namespace

const Source kLit{"lit", kLitVertex, kLitFragment};
const Source kLitPattern{"lit pattern", kLitVertex, kPatternFragment};
const Source kUnlit{"unlit", kLitVertex, kUnlitFragment};
const Source kBackground{"background", kFullScreenVertex, kBackgroundFragment};
const Source kShadow{"shadow", kShadowVertex, kShadowFragment};
const Source kParticle{"particle", kParticleVertex, kParticleFragment};
const Source kPostProcess{"postprocess", kFullScreenVertex, kPostProcessFragment};
const Source kOverlay{"overlay", kOverlayVertex, kOverlayFragment};
const Source kPostProcessEdges{"postprocess edge filter", kFullScreenVertex, kPostProcessEdgesFragment};

// A new Source must be added here by hand and the count raised in the return type. A count larger
// than the list would leave null pointers at the end.
std::array<const Source*, 9> All() {
  return {&kLit, &kLitPattern, &kUnlit, &kBackground, &kShadow, &kParticle, &kPostProcess, &kPostProcessEdges, &kOverlay};
}

}  // namespace engine::shaders
