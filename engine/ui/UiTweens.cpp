/*
 * Each function here names one property of a UI component by a pair of small read and write
 * functions and hands them to TweenProperty, which starts the tween in the manager of the target's
 * world. The start value is taken from the component when the tween's first callback runs, so
 * callers give only the end value.
 */
#include "engine/ui/UiTweens.hpp"

#include <memory>

#include <glm/common.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace engine::ui {
namespace {

// The manager gets two callbacks: the first records the start value, the second writes the blend
// for progress k. From 1 to 0, k = 0.25 writes 0.75; glm::mix does not clamp, so a k above 1 goes
// past the end value.
template <class Target, class Value, class Read, class Write>
TweenHandle TweenProperty(Target& target, Value to, TweenSettings settings, Read read, Write write) {
  // The callbacks hold a bare pointer to the target, so the tween is tied to its object here. This
  // replaces a guard set by the caller.
  settings.guard = target.gameObject().handle();
  // Shared because both callbacks outlive this call and must see the same value.
  auto from = std::make_shared<Value>();
  Target* t = &target;
  return TweenManager::For(target.world())
      .Start(std::move(settings), [t, from, read] { *from = read(*t); }, [t, from, to, write](float k) { write(*t, glm::mix(*from, to, k)); });
}

}  // namespace

TweenHandle FadeGroup(CanvasGroup& group, float to, TweenSettings settings) {
  return TweenProperty(
      group, to, std::move(settings), [](const CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float v) { g.alpha = v; });
}

// Writes alpha alone, leaving red, green and blue to whatever else sets them.
TweenHandle FadeImage(Image& image, float toAlpha, TweenSettings settings) {
  return TweenProperty(
      image, toAlpha, std::move(settings), [](const Image& i) { return i.color.a; }, [](Image& i, float v) { i.color.a = v; });
}

// Writes the whole colour, alpha included, so running it beside FadeImage on one image makes both
// write alpha.
TweenHandle TintImage(Image& image, Color to, TweenSettings settings) {
  return TweenProperty(
      image, to, std::move(settings), [](const Image& i) { return i.color; }, [](Image& i, Color v) { i.color = v; });
}

TweenHandle Fill(Image& image, float toFill, TweenSettings settings) {
  return TweenProperty(
      image, toFill, std::move(settings), [](const Image& i) { return i.fillAmount; }, [](Image& i, float v) { i.fillAmount = v; });
}

TweenHandle FadeLabel(Label& label, float toAlpha, TweenSettings settings) {
  return TweenProperty(
      label, toAlpha, std::move(settings), [](const Label& l) { return l.color.a; }, [](Label& l, float v) { l.color.a = v; });
}

TweenHandle Resize(RectTransform& rect, glm::vec2 toSize, TweenSettings settings) {
  return TweenProperty(
      rect, toSize, std::move(settings), [](const RectTransform& r) { return r.sizeDelta; }, [](RectTransform& r, glm::vec2 v) { r.sizeDelta = v; });
}

}  // namespace engine::ui
