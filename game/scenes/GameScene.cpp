#include "game/scenes/GameScene.hpp"

#include "game/scenes/GameFeedback.hpp"
#include "game/scenes/GameHud.hpp"
#include "game/scenes/Managers.hpp"

namespace game::scenes {

void BuildGameScene(engine::World& world) {
  AddInitManagers(world);
  world.CreateObject("Main Camera").tag = "MainCamera";
  const HudRefs hud = BuildGameHud(world);
  AddGameFeedback(world, hud);
}

}  // namespace game::scenes
