#pragma once
// Everything the UI shows in one frame, as overlay batches in drawing order: images (plain,
// rounded, rings, sprites, cut to their fill), drop shadows, label glyphs and carets. Consecutive
// elements that share a texture and clip go into one batch, so a canvas is usually one draw.
// What an opaque full-screen image (a page, an ad) hides is left out.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/OverlayBatch.hpp"
#include "engine/ui/UiScreen.hpp"

namespace engine {

class UiAtlas;
class World;

struct UiBatch {
  std::vector<OverlayVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::shared_ptr<const Texture> texture;
  OverlayTextureMode mode = OverlayTextureMode::DistanceField;
  std::optional<ScissorRect> clip;

  [[nodiscard]] OverlayBatch View() const { return {vertices, indices, texture, mode, clip}; }
};

struct UiDrawList {
  std::vector<UiBatch> batches;
  // An opaque image covers the whole screen: nothing drawn before it (the 3D world included) shows,
  // so the list starts with it.
  bool coversScreen = false;
  [[nodiscard]] std::size_t TriangleCount() const;
};

// Atlas texture coordinates come out normalised to the atlas's size after every glyph is in it.
[[nodiscard]] UiDrawList BuildUiDrawList(World& world, const UiScreen& screen, UiAtlas& atlas);

}  // namespace engine
