/*
 * Polls the GameManager each frame and redraws the badge only when the level or experience has
 * changed. A rise in level sets momentDue_, which waits until InView holds, and then LevelUpMoment
 * plays under momentRunning_. The two flags keep a rise from being lost while the badge is covered
 * and keep two moments from overlapping.
 */
#include "game/ui/PlayerLevelBadge.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/GameManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/services/GoogleAdsManager.hpp"

namespace game {
namespace {

constexpr const char* kPopTween = "levelBadgePop";
constexpr float kPopScale = 1.2F;
constexpr float kFadeSeconds = 0.2F;

}  // namespace

void PlayerLevelBadge::Update() {
  const GameManager* game = GameManager::instance;
  if (game == nullptr) return;
  const std::int32_t level = game->PlayerLevel();
  // A shown level of 0 means nothing has been drawn yet, so a player who arrives at level 5 gets
  // no moment. This has to run before ShowLevel, which overwrites the level compared here.
  if (shownLevel_ != 0 && level > shownLevel_) momentDue_ = true;
  if (level != shownLevel_ || game->LevelXP() != shownExperience_) ShowLevel(level, game->LevelXP());
  if (!momentDue_ || momentRunning_ || !InView()) return;
  // One flag covers however many levels were gained while waiting, so they share a single moment.
  momentDue_ = false;
  StartSequence(LevelUpMoment(), "LevelUpMoment");
}

void PlayerLevelBadge::ShowLevel(std::int32_t level, std::int32_t experience) {
  shownLevel_ = level;
  shownExperience_ = experience;
  // Experience counts from 1, so 1 gives 0 rewards and 3 gives "2 of 4 rewards" with the bar at
  // 0.5. The clamp keeps an experience of 0 at 0 and anything above 5 at 4.
  const std::int32_t claimed = std::clamp(experience - 1, 0, kRewardsPerLevel);
  if (levelLabel) levelLabel->text = "Level " + std::to_string(level);
  if (progressLabel) progressLabel->text = std::to_string(claimed) + " of " + std::to_string(kRewardsPerLevel) + " rewards";
  if (progressBar) progressBar->fillAmount = static_cast<float>(claimed) / static_cast<float>(kRewardsPerLevel);
}

bool PlayerLevelBadge::InView() const {
  if (!gameObject().activeInHierarchy() || engine::GroupAlpha(gameObject()) < 1.0F) return false;
  // A menu still fading counts as out of view, so the moment does not start half seen.
  if (menuGroup && menuGroup->alpha < 1.0F) return false;
  const GoogleAdsManager* ads = GoogleAdsManager::instance;
  // Without an ads manager nothing can be covering the badge.
  return ads == nullptr || std::string_view(ads->adOnScreen()) == "none";
}

engine::Sequence PlayerLevelBadge::LevelUpMoment() {
  momentRunning_ = true;
  if (auto* group = levelUpGroup.Get()) engine::ui::FadeGroup(*group, 1.0F, {.duration = kFadeSeconds, .realTime = true});
  if (!SaveManager::IsMotionReduced()) {
    engine::TweenManager& tweens = engine::TweenManager::For(world());
    engine::Transform& badge = transform();
    const engine::ObjectHandle guard = gameObject().handle();
    // Both halves of the pop, 0.15 seconds up and 0.35 back, run under this id, so one Kill stops
    // whichever is playing.
    tweens.Kill(kPopTween);
    tweens.LocalScale(badge, glm::vec3(kPopScale, kPopScale, 1.0F),
                      {.duration = 0.15F, .ease = engine::Ease::OutQuint, .realTime = true, .id = kPopTween, .guard = guard, .onComplete = [&tweens, &badge, guard] {
                         tweens.LocalScale(badge, glm::vec3(1.0F), {.duration = 0.35F, .ease = engine::Ease::OutBack, .realTime = true, .id = kPopTween, .guard = guard});
                       }});
  }
  // The fade in runs inside this wait: 1.4 seconds here and 0.2 for the fade out make up the 1.6
  // of kMomentSeconds. Real time keeps the count independent of the game's time scale.
  co_await engine::RealSeconds(kMomentSeconds - kFadeSeconds);
  if (auto* group = levelUpGroup.Get()) engine::ui::FadeGroup(*group, 0.0F, {.duration = kFadeSeconds, .realTime = true});
  co_await engine::RealSeconds(kFadeSeconds);
  // Cleared only after the fade out, so the next moment cannot start while this one still shows.
  momentRunning_ = false;
}

void PlayerLevelBadge::WriteState(nlohmann::ordered_json& state) const {
  state["level"] = levelLabel ? levelLabel->text : "";
  state["progress"] = progressLabel ? progressLabel->text : "";
  state["isLevelUpShowing"] = momentRunning_;
}

}  // namespace game
