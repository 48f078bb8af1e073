/*
 * Sets the group's alpha once on waking, then lets the level broadcasts fade it between 0 and 1.
 */
#include "game/gameplay/LevelOnlyGroup.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/GameManager.hpp"

namespace game {

void LevelOnlyGroup::Awake() {
  if (!group) {
    if (auto* own = gameObject().GetComponent<engine::CanvasGroup>()) group = world().MakeRef(*own);
  }
  // A group that wakes in mid-level starts visible, since no start broadcast may follow.
  const bool levelRunning = GameManager::instance != nullptr && !GameManager::instance->isGameOver;
  if (group) group->alpha = levelRunning ? 1.0F : 0.0F;
  Bind(GameManager::LevelStartedBroadcast, [this] { Fade(1.0F); });
  Bind(GameManager::LevelContinuedBroadcast, [this] { Fade(1.0F); });
  Bind(GameManager::LevelEndedBroadcast, [this] { Fade(0.0F); });
}

void LevelOnlyGroup::Fade(float alpha) {
  if (!group) return;
  const std::string& id = gameObject().name();
  // Ends a fade still running under this id, so two fades never pull alpha opposite ways.
  engine::TweenManager::For(world()).Kill(id);
  engine::ui::FadeGroup(*group, alpha, {.duration = kFadeSeconds, .id = id});
}

}  // namespace game
