#pragma once
// Tweens of UI properties; each ends quietly when its target's object dies.
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

TweenHandle FadeGroup(CanvasGroup& group, float to, TweenSettings settings);
TweenHandle FadeImage(Image& image, float toAlpha, TweenSettings settings);
TweenHandle TintImage(Image& image, Color to, TweenSettings settings);
TweenHandle Fill(Image& image, float toFill, TweenSettings settings);
TweenHandle FadeLabel(Label& label, float toAlpha, TweenSettings settings);
TweenHandle Resize(RectTransform& rect, glm::vec2 toSize, TweenSettings settings);

}  // namespace engine::ui
