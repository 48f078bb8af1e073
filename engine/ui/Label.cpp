/*
 * Turns a label's fields into a text layout, shrinking text that overflows its box, and keeps the
 * latest result. Layout collects the settings and fonts, compares them with the stored key and
 * calls Fit only on a mismatch. The key holds copies of the values, so callers may change the text
 * or style fields directly without marking anything dirty. PreferredSize goes past both the cache
 * and Fit.
 */
#include "engine/ui/Label.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/FontLibrary.hpp"

namespace engine {
namespace {

// A setting missing from this comparison could change without the cached layout being redone.
bool SameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
  return a.style.size == b.style.size && a.style.color == b.style.color && a.style.bold == b.style.bold && a.markup == b.markup &&
         a.wrap == b.wrap && a.lineSpacing == b.lineSpacing && a.alignment == b.alignment && a.verticalAlignment == b.verticalAlignment && a.scale == b.scale;
}

}  // namespace

TextLayoutSettings Label::LayoutSettings() const {
  return {.style = {fontSize, color, bold}, .markup = richText, .wrap = wrap, .lineSpacing = lineSpacing, .alignment = alignment,
          .verticalAlignment = verticalAlignment};
}

bool Label::CacheMatches(const TextLayoutSettings& settings, const UiRect& box, const FontFace* face) const {
  return cached_ && cacheKey_.face == face && cacheKey_.text == text && SameSettings(cacheKey_.settings, settings) &&
         cacheKey_.box.min == box.min && cacheKey_.box.max == box.max;
}

// The result refers to the label's own member, so a later call that lays out again overwrites it.
const TextLayoutResult& Label::Layout(const UiRect& box) {
  FontLibrary& fonts = FontLibrary::For(world());
  const TextFonts faces{fonts.Face(false), fonts.Face(true)};
  const TextLayoutSettings settings = LayoutSettings();
  if (CacheMatches(settings, box, faces.bold)) return layout_;
  layout_ = Fit(settings, box, faces);
  cacheKey_ = {text, settings, box, faces.bold};
  cached_ = true;
  return layout_;
}

TextLayoutResult Label::Fit(const TextLayoutSettings& settings, const UiRect& box, const TextFonts& faces) const {
  TextLayoutResult whole = LayoutText(text, settings, box, faces);
  if (minFitScale >= 1.0F || TextFits(whole, box)) return whole;
  TextLayoutSettings trial = settings;
  trial.scale = minFitScale;
  // The smallest size goes first: if even that overflows, no size between needs trying, and
  // wrapping is the last resort, returned whether it fits or not.
  TextLayoutResult smallest = LayoutText(text, trial, box, faces);
  if (!TextFits(smallest, box)) {
    if (trial.wrap) return smallest;
    trial.wrap = true;
    return LayoutText(text, trial, box, faces);
  }
  // The largest size that fits, to within a few per cent.
  constexpr int kSteps = 6;
  // The search keeps `smallest` as the layout made at `fits`, while `overflows` is a scale that
  // failed. From 0.6 and 1 it tries 0.8, then 0.9 if that fits or 0.7 if not; six halvings narrow
  // the 0.4 range to about 0.006.
  float fits = minFitScale;
  float overflows = 1.0F;
  for (int step = 0; step < kSteps; ++step) {
    trial.scale = (fits + overflows) * 0.5F;
    TextLayoutResult candidate = LayoutText(text, trial, box, faces);
    if (TextFits(candidate, box)) {
      fits = trial.scale;
      smallest = std::move(candidate);
    } else {
      overflows = trial.scale;
    }
  }
  return smallest;
}

glm::vec2 Label::PreferredSize() {
  FontLibrary& fonts = FontLibrary::For(world());
  TextLayoutSettings settings = LayoutSettings();
  // Wrapping must be off because the box passed below is empty and gives no width to wrap to.
  settings.wrap = false;
  return LayoutText(text, settings, UiRect{}, {fonts.Face(false), fonts.Face(true)}).size;
}

bool Label::IsVisible() const { return isActiveAndEnabled() && color.a > 0.0F && GroupAlpha(gameObject()) > 0.0F; }

void Label::WriteState(nlohmann::ordered_json& state) const {
  if (!IsVisible()) return;
  state["object"] = gameObject().name();
  state["text"] = text;
}

}  // namespace engine
