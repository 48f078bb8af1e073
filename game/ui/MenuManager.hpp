#pragma once
// The main menu of the scene "Game": a first page choosing one or two players, then a mode page with
// Challenge, TimeTrail and Practice. A mode choice hides the menu and runs a short spoken lead-in
// before the level starts. Before the tutorial is done, any choice plays the tutorial as a Practice
// level first, and the chosen mode follows once it is complete.
// Stand-in until the game has its end screens: kMenuAfterLevelSeconds after a level ends, the menu
// shows again so the player can play on.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/base/GameTypes.hpp"
#include "game/core/MainMenu.hpp"
#include "game/gameplay/StageController.hpp"
#include "game/ui/TitleFlicker.hpp"

namespace game {

class AchievementGenerator;
class AchievementItem;

class MenuManager : public MainMenu {
 public:
  static engine::WorldInstance<MenuManager> instance;

  static constexpr float kMenuFadeSeconds = 0.2F;
  static constexpr float kModePageFadeSeconds = 0.25F;
  static constexpr float kLeaveFadeSeconds = 0.35F;
  static constexpr float kGroundLowerSeconds = 0.45F;
  static constexpr float kMultiplayerLoadDelay = 0.5F;
  static constexpr float kMenuAfterLevelSeconds = 2.0F;

  engine::Ref<engine::CanvasGroup> cg_foreground;
  engine::Ref<engine::CanvasGroup> cg_background;
  engine::Ref<engine::CanvasGroup> cg_multiPlayer;
  engine::Ref<engine::CanvasGroup> cg_singlePlayer;
  engine::Ref<engine::Button> singlePlayerButton;
  engine::Ref<engine::Button> multiPlayerButton;
  engine::Ref<engine::Button> challengeButton;
  engine::Ref<engine::Button> timeTrailButton;
  engine::Ref<engine::Button> practiceButton;
  engine::Ref<TitleFlicker> titleFlicker;
  engine::Ref<StageController> stageController;
  // Its achievementitems is the deck, searched for a card that fits the chosen mode.
  engine::Ref<AchievementGenerator> achievementGenerator;

  bool isMenuShowing = true;

  void StartGame(GameModes gameMode) override;
  void ShowMenu();
  void HideMenu() override;
  void ShowSinglePlayer();
  void ShowMultiplayer();
  void PromptGameModeDecision(GameModes gameMode);
  void OnTutorialComplete();
  // The first open card of the deck for the current mode and the equipped ball; none if no card fits.
  [[nodiscard]] AchievementItem* AnyChallengesForthisGameMode() const;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Fades the group under its own name as the tween id; it takes input exactly when it is not fading to 0.
  void ToggleCanvasGroup(const engine::Ref<engine::CanvasGroup>& group, float alpha, float fadeDuration) const;
  void Wire(const engine::Ref<engine::Button>& button, std::function<void()> onClick);
  void FlickerTitle() const;
  engine::Sequence ModeStartSequence(GameModes gameMode);
  engine::Sequence MenuAfterLevel();

  std::vector<std::pair<engine::Ref<engine::Button>, engine::SubscriptionToken>> clicks_;
  // Set by a menu choice made before the tutorial was done: that choice follows the tutorial. A level
  // started another way (the console's `mode`) has no choice to follow.
  bool choiceAwaitsTutorial_ = false;
};

}  // namespace game
