#pragma once
// How a surface looks: base colour and alpha, an optional texture, and an optional pattern drawn
// procedurally on the object's own sphere of directions (for balls: seams, stripes, segments).
#include <memory>

#include "engine/core/Color.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

enum class SurfacePattern {
  None,
  Seams,     // basketball: two great circles and two curved seams, with a pebbled grain
  Stripes,   // bands of latitude, patternCount of them
  Segments,  // wedges of longitude alternating base and pattern colour, with pole caps
};

enum class BlendMode { Opaque, Alpha, Additive };

struct Material {
  Color baseColor = kWhite;  // alpha below 1 blends even when Opaque (a surface fading out)
  std::shared_ptr<const Texture> texture;  // multiplied with the base colour when set
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;
  bool doubleSided = false;
  float specular = 0.25F;   // strength of the light's highlight
  float shininess = 32.0F;  // highlight tightness
  float rim = 0.15F;        // soft edge light that lifts silhouettes off the background
  Color emission = kClear;  // added after lighting, rgb times alpha

  SurfacePattern pattern = SurfacePattern::None;
  Color patternColor = kBlack;
  float patternWidth = 0.03F;  // line or cap size, in units of the unit sphere
  int patternCount = 6;        // stripes or segments
};

}  // namespace engine
