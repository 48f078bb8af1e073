/*
 * Picks a smaller resolution from the screen's width and applies it once at start, if the world
 * has a renderer.
 */
#include "game/gameplay/DynamicRenderScale.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"

namespace game {

glm::ivec2 DynamicRenderScale::ScaledResolution(glm::ivec2 screen) {
  // Narrow screens must leave here: the loop below would take the factor under 1 and enlarge them.
  if (screen.x <= kTargetWidth) return screen;
  const auto width = static_cast<float>(screen.x);
  const auto height = static_cast<float>(screen.y);
  // Stepped in single precision on purpose: 2.1 - 6 x 0.1 lands just below 1.5, so 1080 gives exactly 720.
  float factor = 2.1F;
  // The first factor tried is about 2, which is also the largest, so a 2160 wide screen renders at
  // about 1080 rather than 720. Smaller screens step down until the width reaches the target.
  do {
    factor -= 0.1F;
  } while (width / factor < static_cast<float>(kTargetWidth));
  return {static_cast<int>(width / factor), static_cast<int>(height / factor)};
}

void DynamicRenderScale::Start() {
  auto* render = world().FindSystem<engine::RenderSystem>();
  if (render == nullptr) {
    engine::log::Info("DynamicRenderScale on {}: the world has no renderer, the resolution stays as it is", gameObject().name());
    return;
  }
  engine::Screen& screen = render->screen();
  // Noted before the change, so the state reports the screen's own size even when it is not
  // scaled.
  nativeScreenRes = screen.resolution();
  if (nativeScreenRes.x <= kTargetWidth) return;
  screen.SetResolution(ScaledResolution(nativeScreenRes));
}

void DynamicRenderScale::WriteState(nlohmann::ordered_json& state) const {
  state["nativeScreenRes"] = {nativeScreenRes.x, nativeScreenRes.y};
}

}  // namespace game
