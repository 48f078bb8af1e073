#pragma once
// The player's level on the menu's first page: "Level N", a bar of the rewards claimed towards the
// next level with their count, and a short level-up moment once the menu is in view again after the
// level rose (an interstitial may cover the rise itself). With reduced motion the moment only fades.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"

namespace game {

class PlayerLevelBadge : public engine::Component {
 public:
  // Claimed rewards from one level to the next: experience runs 1 to 4 and the fifth raises the level.
  static constexpr std::int32_t kRewardsPerLevel = 4;
  static constexpr const char* kLevelUpText = "Level up!";
  static constexpr float kMomentSeconds = 1.6F;

  engine::Ref<engine::Label> levelLabel;
  engine::Ref<engine::Label> progressLabel;
  engine::Ref<engine::Image> progressBar;  // filled by the share of the rewards claimed
  engine::Ref<engine::CanvasGroup> levelUpGroup;
  // The menu's own group: the moment waits until the menu is fully in view.
  engine::Ref<engine::CanvasGroup> menuGroup;

  [[nodiscard]] bool IsLevelUpShowing() const { return momentRunning_; }
  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Update() override;

 private:
  void ShowLevel(std::int32_t level, std::int32_t experience);
  [[nodiscard]] bool InView() const;
  engine::Sequence LevelUpMoment();

  std::int32_t shownLevel_ = 0;
  std::int32_t shownExperience_ = 0;
  bool momentDue_ = false;
  bool momentRunning_ = false;
};

}  // namespace game
