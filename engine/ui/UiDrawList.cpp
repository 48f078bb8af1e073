/*
 * Turns the visible UI into batches of textured triangles in screen space. BuildUiDrawList walks
 * the tree and hands each node to Builder, which draws its shadows, image and label in that order,
 * so later shapes paint over earlier ones. Shapes and glyphs without a sprite share the atlas and
 * join the previous batch when texture, mode and clip agree. Their uvs stay in texels until
 * Finish, which must come last because the atlas may grow while nodes are visited.
 */
#include "engine/ui/UiDrawList.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/FontFace.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/SpriteLibrary.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "engine/ui/UiGeometry.hpp"
#include "engine/ui/UiTraversal.hpp"

namespace engine {
namespace {

constexpr float kCaretWidthPerEm = 0.07F;

// A colour running from `bottom` at one height to `top` at another (one colour when they match).
struct Shade {
  Color top = kWhite;
  Color bottom = kWhite;
  float low = 0.0F;
  float high = 1.0F;

  [[nodiscard]] Color At(glm::vec2 position) const {
    // Also keeps the division below from dividing by zero; Flat sets both heights to 0 to take
    // this path.
    if (high <= low) return top;
    return glm::mix(bottom, top, std::clamp((position.y - low) / (high - low), 0.0F, 1.0F));
  }
  static Shade Flat(Color color) { return {color, color, 0.0F, 0.0F}; }
};

Color WithAlpha(Color color, float alpha) {
  color.a *= alpha;
  return color;
}

std::optional<ScissorRect> ToScissor(const std::optional<UiRect>& clip) {
  if (!clip) return std::nullopt;
  // Rounds outward so that partly covered edge pixels are kept: 10.4 to 20.2 becomes origin 10,
  // size 11. An inverted clip gets size 0, which Visit drops.
  const glm::vec2 low = glm::floor(clip->min);
  const glm::vec2 high = glm::ceil(clip->max);
  return ScissorRect{glm::ivec2(low), glm::ivec2(glm::max(high - low, glm::vec2(0.0F)))};
}

bool SameClip(const std::optional<ScissorRect>& a, const std::optional<ScissorRect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->origin == b->origin && a->size == b->size);
}

// Whether every pixel of the screen is inside the image's opaque body: its colour solid at both ends,
// no fill cut or band, and its rectangle, less its rounded corners, holding all four screen corners.
bool CoversScreen(const UiNode& node, const std::optional<ScissorRect>& clip, const Image& image, const Shade& shade, glm::vec2 screen) {
  constexpr float kOpaque = 0.999F;
  if (shade.top.a < kOpaque || shade.bottom.a < kOpaque) return false;
  if (image.outlineWidth > 0.0F || (image.fillMethod != FillMethod::None && image.fillAmount < 1.0F)) return false;
  // A clip that starts inside the screen or ends short of its far edges leaves pixels uncovered.
  if (clip && (glm::any(glm::greaterThan(clip->origin, glm::ivec2(0))) ||
               glm::any(glm::lessThan(glm::vec2(clip->origin + clip->size), screen)))) {
    return false;
  }
  const UiRect& rect = node.placement.rect;
  // Shrinking the rectangle by the radius on all sides is stricter than the rounded shape needs,
  // but it spares a test against the curves. The rectangle is convex, so holding the four screen
  // corners means holding everything between them, even when rotated.
  const glm::vec2 inset(std::max(image.cornerRadius, 0.0F));
  for (const glm::vec2 corner : {glm::vec2(0.0F), glm::vec2(screen.x, 0.0F), glm::vec2(0.0F, screen.y), screen}) {
    const std::optional<glm::vec2> local = node.placement.ToLocal(corner);
    if (!local || glm::any(glm::lessThan(*local, rect.min + inset)) || glm::any(glm::greaterThan(*local, rect.max - inset))) return false;
  }
  return true;
}

class Builder {
 public:
  Builder(World& world, UiAtlas& atlas, glm::vec2 screen) : world_(world), atlas_(atlas), screen_(screen) {}

  void Visit(const UiNode& node) {
    const std::optional<ScissorRect> clip = ToScissor(node.clip);
    if (clip && (clip->size.x <= 0 || clip->size.y <= 0)) return;
    auto* image = node.object.GetComponent<Image>();
    auto* label = node.object.GetComponent<Label>();
    const bool drawImage = image != nullptr && image->enabled();
    const bool drawLabel = label != nullptr && label->enabled() && !label->text.empty();
    // Both shadows go down before the image and the label; otherwise the label's shadow would be
    // hidden by, or the image's shadow would darken, what belongs above it.
    if (const auto* shadow = node.object.GetComponent<Shadow>(); shadow != nullptr && shadow->enabled()) {
      if (drawImage) DrawImage(node, clip, *image, shadow);
      if (drawLabel) DrawLabel(node, clip, *label, shadow);
    }
    if (drawImage) DrawImage(node, clip, *image, nullptr);
    if (drawLabel) DrawLabel(node, clip, *label, nullptr);
  }

  // Texel 256 in an atlas 1024 wide becomes uv 0.25. Sprite batches already carry 0 to 1 uvs and
  // are skipped. The list is moved out, so this can be called once per Builder.
  UiDrawList Finish() {
    const glm::vec2 atlasSize(atlas_.size());
    for (std::size_t i = 0; i < list_.batches.size(); ++i) {
      if (!fromAtlas_[i]) continue;
      UiBatch& batch = list_.batches[i];
      batch.texture = atlas_.texture();
      for (OverlayVertex& vertex : batch.vertices) vertex.uv /= atlasSize;
    }
    return std::move(list_);
  }

 private:
  // The atlas's texture may still grow this frame, so its batches take it (and their uvs) at the end.
  UiBatch& BatchFor(std::shared_ptr<const Texture> texture, OverlayTextureMode mode, const std::optional<ScissorRect>& clip) {
    // A null texture stands for the atlas, and stays null in the batch until Finish fills it in.
    const bool atlas = texture == nullptr;
    if (!list_.batches.empty()) {
      UiBatch& last = list_.batches.back();
      // Only the newest batch can be extended: adding to an older one would slip this shape
      // beneath what was drawn in between.
      if (fromAtlas_.back() == atlas && last.texture == texture && last.mode == mode && SameClip(last.clip, clip)) return last;
    }
    // Adding a batch may move the others in memory, so a reference returned earlier must not be
    // used after another call to BatchFor.
    list_.batches.push_back({{}, {}, std::move(texture), mode, clip});
    fromAtlas_.push_back(atlas);
    return list_.batches.back();
  }

  static void Emit(UiBatch& batch, const std::vector<ShapePiece>& pieces, const UiPlacement& placement, glm::vec2 offset, const Shade& shade) {
    for (const ShapePiece& piece : pieces) {
      // A piece with no opacity at any corner blends to nothing, yet still costs its whole area to fill
      // (a faded-out panel spans the screen).
      const bool invisible = std::ranges::all_of(piece, [&shade](const ShapeVertex& vertex) { return shade.At(vertex.position).a <= 0.0F; });
      if (invisible) continue;
      const auto base = static_cast<std::uint32_t>(batch.vertices.size());
      for (const ShapeVertex& vertex : piece) {
        // The shade is read at the position before the offset, because its low and high are
        // heights of the unshifted rectangle.
        batch.vertices.push_back({placement.ToScreen(vertex.position + offset), vertex.uv, shade.At(vertex.position)});
      }
      // Fans out from the first corner, which needs convex pieces: four corners give triangles
      // 0-1-2 and 0-2-3, numbered from base because the batch may already hold other shapes.
      for (std::uint32_t i = 1; i + 1 < piece.size(); ++i) batch.indices.insert(batch.indices.end(), {base, base + i, base + i + 1});
    }
  }

  void DrawImage(const UiNode& node, const std::optional<ScissorRect>& clip, const Image& image, const Shadow* shadow) {
    const UiRect& rect = node.placement.rect;
    Shade shade{image.color * image.tint, image.bottomColor.value_or(image.color) * image.tint, rect.min.y, rect.max.y};
    shade.top.a *= node.alpha;
    shade.bottom.a *= node.alpha;
    // Both ends must be clear before the image is skipped, since a gradient can fade out at one
    // end only.
    if (shade.top.a <= 0.0F && shade.bottom.a <= 0.0F) return;
    glm::vec2 offset(0.0F);
    if (shadow != nullptr) {
      offset = shadow->offset;
      // The shadow takes the stronger of the two ends, node fade included: a shadow alpha of 0.35
      // under an image at 0.5 gives 0.175.
      shade = Shade::Flat(WithAlpha(shadow->color, std::max(shade.top.a, shade.bottom.a)));
    }

    // With no sprite named or none found this is null, and the atlas shape further down is drawn
    // instead.
    std::shared_ptr<const Texture> sprite = image.sprite.empty() ? nullptr : SpriteLibrary::For(world_).Find(image.sprite);
    if (sprite != nullptr) {
      const UiRect box = image.preserveAspect ? FitAspect(rect, glm::vec2(sprite->size())) : rect;
      const std::vector<ShapePiece> pieces =
          ApplyFill({QuadPiece(box, glm::vec2(0.0F), glm::vec2(1.0F))}, box, image.fillMethod, image.fillAmount, image.fillReversed);
      // Read before the sprite is moved into the batch on the next line.
      const auto mode = sprite->format() == TextureFormat::Alpha8 ? OverlayTextureMode::AlphaMask : OverlayTextureMode::Rgba;
      Emit(BatchFor(std::move(sprite), mode, clip), pieces, node.placement, offset, shade);
      return;
    }
    // Whatever was collected so far lies under an opaque full-screen image, so it is thrown away
    // to save filling it. Both vectors are cleared together because fromAtlas_ is indexed by
    // batch. A shadow pass never counts as a cover.
    if (shadow == nullptr && CoversScreen(node, clip, image, shade, screen_)) {
      list_.batches.clear();
      fromAtlas_.clear();
      list_.coversScreen = true;
    }
    const std::vector<ShapePiece> pieces =
        ApplyFill(AtlasShape(rect, image.cornerRadius, image.outlineWidth, atlas_), rect, image.fillMethod, image.fillAmount, image.fillReversed);
    Emit(BatchFor(nullptr, OverlayTextureMode::DistanceField, clip), pieces, node.placement, offset, shade);
  }

  void DrawLabel(const UiNode& node, const std::optional<ScissorRect>& clip, Label& label, const Shadow* shadow) {
    const TextLayoutResult& layout = label.Layout(node.placement.rect);
    const glm::vec2 offset = shadow != nullptr ? shadow->offset : glm::vec2(0.0F);
    // Kept across the whole loop, which is sound because Emit adds to this batch without creating
    // new ones.
    UiBatch& batch = BatchFor(nullptr, OverlayTextureMode::DistanceField, clip);
    constexpr float kBakeSize = UiAtlas::kGlyphPixelsPerEm;
    for (const LaidGlyph& glyph : layout.glyphs) {
      if (glyph.face == nullptr) continue;
      const auto region = atlas_.Glyph(*glyph.face, glyph.codepoint);
      // A glyph the atlas can't supply is left out, but the others keep their places because the
      // layout has already set their pens.
      if (!region) continue;
      // At size 32 the scale is 32 / 64 = 0.5, so a baked region 40 texels wide covers 20 canvas
      // units.
      const float scale = glyph.size / kBakeSize;
      const glm::vec2 low = glyph.pen + region->bitmapOrigin * scale;
      const UiRect box{low, low + glm::vec2(region->region.size) * scale};
      // The shadow follows each glyph's own opacity, so text made fainter by markup casts a
      // fainter shadow.
      const Color color = shadow != nullptr ? WithAlpha(shadow->color, glyph.color.a) : glyph.color;
      Emit(batch, {QuadPiece(box, glm::vec2(region->region.origin), glm::vec2(region->region.origin + region->region.size))}, node.placement,
           offset, Shade::Flat(WithAlpha(color, node.alpha)));
    }
    if (shadow == nullptr && label.caretVisible) {
      // A font size of 60 gives a caret 4.2 units wide; the floor of 2 keeps it visible in small
      // text. Half its width is left as a gap after the last character.
      const float width = std::max(label.fontSize * kCaretWidthPerEm, 2.0F);
      const glm::vec2 foot = layout.caretFoot + glm::vec2(width * 0.5F, 0.0F);
      const glm::vec2 solid = atlas_.Solid().center();
      // Both uv corners are the centre of the solid patch, so the whole caret samples one filled
      // spot.
      Emit(batch, {QuadPiece({foot, foot + glm::vec2(width, layout.caretHeight)}, solid, solid)}, node.placement, glm::vec2(0.0F),
           Shade::Flat(WithAlpha(label.color, node.alpha)));
    }
  }

  World& world_;
  UiAtlas& atlas_;
  glm::vec2 screen_;
  UiDrawList list_;
  // Runs parallel to list_.batches: true where the batch draws from the atlas. The two must grow
  // and be cleared together, or Finish would rescale the wrong uvs.
  std::vector<bool> fromAtlas_;
};

}  // namespace

std::size_t UiDrawList::TriangleCount() const {
  std::size_t count = 0;
  for (const UiBatch& batch : batches) count += batch.indices.size() / 3;
  return count;
}

UiDrawList BuildUiDrawList(World& world, const UiScreen& screen, UiAtlas& atlas) {
  Builder builder(world, atlas, screen.size);
  // The order of these visits is the painting order, since Builder appends and does not sort.
  VisitUi(world, screen, true, [&builder](const UiNode& node) { builder.Visit(node); });
  return builder.Finish();
}

}  // namespace engine
