#include "game/ui/LabelBacking.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

void LabelBacking::Awake() {
  if (const auto* rect = gameObject().GetComponent<engine::RectTransform>()) builtWidth_ = rect->sizeDelta.x;
}

void LabelBacking::LateUpdate() {
  engine::Label* shown = label.Get();
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (shown == nullptr || rect == nullptr) return;
  // Measuring lays the text out; only a new text needs it.
  if (hasMeasured_ && shown->text == measured_) return;
  measured_ = shown->text;
  hasMeasured_ = true;
  rect->sizeDelta.x = std::max(builtWidth_, shown->PreferredSize().x + padding);
}

}  // namespace game
