#pragma once
// A rich-text label (see RichText.hpp for the markup) laid out in its rectangle.
#include <string>

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/ui/TextLayout.hpp"

namespace engine {

class Label final : public Component {
 public:
  std::string text;
  float fontSize = 60.0F;  // canvas units per em
  Color color = kWhite;
  bool bold = true;
  bool richText = true;
  bool wrap = true;
  float lineSpacing = 1.0F;
  // Text that would run out of its box shrinks, down to this share of its size; a line that still
  // does not fit then wraps. 1 keeps the size whatever the box.
  float minFitScale = 0.6F;
  HorizontalAlignment alignment = HorizontalAlignment::Center;
  VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
  // Text seldom should stop a tap reaching the game, so labels let the pointer through by default.
  bool raycastTarget = false;
  // A text cursor after the last character (an input field in focus sets it).
  bool caretVisible = false;

  [[nodiscard]] TextLayoutSettings LayoutSettings() const;
  // Laid out again only when the text, its settings or the box change; shrunk to fit (see minFitScale).
  [[nodiscard]] const TextLayoutResult& Layout(const UiRect& box);
  // The room the text takes unwrapped (only its own line breaks), in canvas units: for a backing
  // that must hold it.
  [[nodiscard]] glm::vec2 PreferredSize();
  // Active and not faded out: its own colour and every enclosing group.
  [[nodiscard]] bool IsVisible() const;
  // The text of a label a player can see; hidden labels write nothing.
  void WriteState(nlohmann::ordered_json& state) const override;

 private:
  struct CacheKey {
    std::string text;
    TextLayoutSettings settings;
    UiRect box;
    const FontFace* face = nullptr;
  };
  [[nodiscard]] TextLayoutResult Fit(const TextLayoutSettings& settings, const UiRect& box, const TextFonts& faces) const;
  [[nodiscard]] bool CacheMatches(const TextLayoutSettings& settings, const UiRect& box, const FontFace* face) const;

  CacheKey cacheKey_;
  bool cached_ = false;
  TextLayoutResult layout_;
};

}  // namespace engine
