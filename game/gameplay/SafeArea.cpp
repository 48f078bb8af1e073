#include "game/gameplay/SafeArea.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"

namespace game {

void SafeArea::Awake() {
  const auto* render = world().FindSystem<engine::RenderSystem>();
  const engine::Screen fallback;
  const engine::Screen& screen = render != nullptr ? render->screen() : fallback;
  safeArea = screen.safeArea();
  const glm::vec2 size(screen.resolution());
  minAnchor = safeArea.position / size;
  maxAnchor = (safeArea.position + safeArea.size) / size;

  // Without a rectangle of its own the object still fills the safe area through the engine's layout.
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  rectTransform = world().MakeRef(*rect);
  rect->anchorMin = minAnchor;
  rect->anchorMax = maxAnchor;
}

void SafeArea::WriteState(nlohmann::ordered_json& state) const {
  state["minAnchor"] = {minAnchor.x, minAnchor.y};
  state["maxAnchor"] = {maxAnchor.x, maxAnchor.y};
}

}  // namespace game
