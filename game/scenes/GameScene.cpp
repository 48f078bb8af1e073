// Objects of the play field, for dressing by name or tag:
//   "Main Camera" (tag "MainCamera": Camera, CameraFollow)
//   "Stage" with "ground" (tag "Stage"), "wall_LT", "wall_RT", "roof"
//   "ScoreManager", "HoopRingCoins" (the bonus coin; its first MeshRenderer shows and hides with it)
//   "BallManager", which creates "Ball" (tag "Ball") from the equipped catalogue entry
//   "HoopManager" with "hoopController" (the moving anchor) and its child "hoopLeg" (the post, a unit
//   length hanging down from its origin, scaled in y); it creates "Hoop" (tag "Hoop") from the
//   equipped backboard, with "Backboard", "torusColliderSet" (the rim, ring radius 0.8 in the x-z
//   plane at the model's origin), "goalBlocker", "rayTarget" and "goalTrigger"
#include "game/scenes/GameScene.hpp"

#include "game/gameplay/ReplayRecorder.hpp"

#include "game/scenes/screens/ButtonClicks.hpp"
#include "game/scenes/screens/FocusRingCanvas.hpp"
#include "game/scenes/screens/GameCards.hpp"
#include "game/scenes/play/GameFeedback.hpp"
#include "game/scenes/screens/GameHud.hpp"
#include "game/scenes/look/GameLook.hpp"
#include "game/scenes/screens/GameMenu.hpp"
#include "game/scenes/play/GameModes.hpp"
#include "game/scenes/screens/GameStatPanel.hpp"
#include "game/scenes/screens/HouseServices.hpp"
#include "game/scenes/Managers.hpp"
#include "game/scenes/play/Playfield.hpp"
#include "game/scenes/look/PostProcessFadeIn.hpp"
#include "game/scenes/screens/ServicesScreens.hpp"
#include "game/scenes/screens/SettingsPage.hpp"
#include "game/scenes/screens/ShopPanels.hpp"

namespace game::scenes {

void BuildGameScene(engine::World& world) {
  AddInitManagers(world);
  AddAnalytics(world);
  const HudRefs hud = BuildGameHud(world);
  AddPlayfield(world, hud);
  DressGameScene(world);
  AddGameFeedback(world, hud);
  AddGameModes(world, hud);
  AddGameMenu(world, hud);
  AddServicesScreens(world, hud);
  AddGameStatPanel(world, hud);
  AddShopPanels(world, hud);
  AddSettingsPage(world, hud);
  AddGameCards(world);
  AddPostProcessFadeIn(world);
  AddButtonClicks(world);
  AddFocusRing(world, hud);
  world.CreateObject("ReplayRecorder").AddComponent<ReplayRecorder>();
}

}  // namespace game::scenes
