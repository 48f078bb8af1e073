#pragma once
// The main menu of the scene "Game": a first page choosing one or two players, then a mode page with
// Challenge, TimeTrail and Practice. A mode choice hides the menu and runs a short spoken lead-in
// before the level starts. Before the tutorial is done, any choice plays the tutorial as a Practice
// level first, and the chosen mode follows once it is complete.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/ClickBindings.hpp"
#include "game/base/GameTypes.hpp"
#include "game/core/MainMenu.hpp"
#include "game/gameplay/StageController.hpp"
#include "game/ui/TitleFlicker.hpp"

namespace game {

class AchievementGenerator;
class AchievementItem;
class ShopPanel;

enum class ShopKind { Ball, Backboard };

class MenuManager : public MainMenu {
 public:
  static engine::WorldInstance<MenuManager> instance;

  static constexpr float kMenuFadeSeconds = 0.2F;
  static constexpr float kModePageFadeSeconds = 0.25F;
  // The offer of a card follows its banner once the banner's words are up, not a second later.
  static constexpr float kOfferAfterBannerSeconds = 0.35F;
  static constexpr float kLeaveFadeSeconds = 0.35F;
  static constexpr float kGroundLowerSeconds = 0.45F;
  static constexpr float kMultiplayerLoadDelay = 0.5F;

  engine::Ref<engine::CanvasGroup> cg_foreground;
  engine::Ref<engine::CanvasGroup> cg_background;
  engine::Ref<engine::CanvasGroup> cg_multiPlayer;
  engine::Ref<engine::CanvasGroup> cg_singlePlayer;
  engine::Ref<engine::Button> singlePlayerButton;
  engine::Ref<engine::Button> multiPlayerButton;
  engine::Ref<engine::Button> challengeButton;
  engine::Ref<engine::Button> timeTrailButton;
  engine::Ref<engine::Button> practiceButton;
  engine::Ref<engine::Button> modeBackButton;  // the mode page's way back to the first page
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
  // The back key (Escape, the phone's back button) in the menu: the first open overlay that takes it
  // closes, else the mode page goes back to the first page. False when there was nowhere to go back to.
  bool GoBack();
  // An overlay of the menu (settings, credits, a shop) that closes on the back key when open: the
  // handler closes it and returns true, or returns false when it is not open. Later ones go first.
  void AddBackStep(std::function<bool()> closeIfOpen);
  // Fades the menu away while a page that shows the play field through it (a shop) is open.
  void ShowForeground(bool shown);
  // Takes the player to an item of a shop (a promo's "See it in the shop"): the deck closes, an end
  // panel goes home first, and the shop opens on the item. False, doing nothing, while a level runs or
  // when the shop has no item of that name.
  bool ShowShopItem(ShopKind kind, const std::string& name);
  // The first open card of the deck for the current mode and the equipped ball; none if no card fits.
  [[nodiscard]] AchievementItem* AnyChallengesForthisGameMode() const;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Fades the group under its own name as the tween id; it takes input exactly when it is not fading to 0.
  void ToggleCanvasGroup(const engine::Ref<engine::CanvasGroup>& group, float alpha, float fadeDuration) const;
  void Wire(const engine::Ref<engine::Button>& button, std::function<void()> onClick);
  void FlickerTitle() const;
  engine::Sequence ModeStartSequence(GameModes gameMode);
  engine::Sequence OpenShopWhenHome(engine::Ref<ShopPanel> shop);

  engine::ClickBindings clicks_;
  // Set by a menu choice made before the tutorial was done: that choice follows the tutorial. A level
  // started another way (the console's `mode`) has no choice to follow.
  bool choiceAwaitsTutorial_ = false;
  std::vector<std::function<bool()>> backSteps_;
};

}  // namespace game
