/*
 * Fits a backing image to the text of a label. Awake keeps the width the rect was built with, and
 * LateUpdate uses it as a floor whenever the label's text differs from the last text measured.
 */
#include "game/ui/LabelBacking.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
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
  // Without this flag a label that starts out empty would match the empty measured_ and its pill
  // would never be switched off.
  hasMeasured_ = true;
  if (auto* pill = gameObject().GetComponent<engine::Image>()) pill->SetEnabled(!measured_.empty());
  // With a built width of 120 and padding 60, text 90 wide gives 150, while text 40 wide stays at
  // 120.
  rect->sizeDelta.x = std::max(builtWidth_, shown->PreferredSize().x + padding);
}

void LabelBacking::WriteState(nlohmann::ordered_json& state) const {
  const auto* pill = gameObject().GetComponent<engine::Image>();
  state["pillShown"] = pill != nullptr && pill->enabled();
}

}  // namespace game
