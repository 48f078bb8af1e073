#pragma once
// GLSL bodies of the renderer's programs, without a version line (see WithVersionLine):
// they stick to what GLSL 3.30 core and GLSL ES 3.00 share.
#include <array>
#include <string_view>

namespace engine::shaders {

struct Source {
  std::string_view name;
  std::string_view vertex;
  std::string_view fragment;
};

extern const Source kLit;         // lit surfaces
extern const Source kLitPattern;  // lit surfaces with a ball pattern
extern const Source kUnlit;       // flat colour (or texture) surfaces
extern const Source kBackground;
extern const Source kShadow;
extern const Source kParticle;
extern const Source kPostProcess;
extern const Source kPostProcessEdges;  // the same, smoothing the scene's edges on the way
extern const Source kOverlay;

// Every program, for checks that compile them all.
[[nodiscard]] std::array<const Source*, 9> All();

}  // namespace engine::shaders
