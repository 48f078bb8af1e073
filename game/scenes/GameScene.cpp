#include "game/scenes/GameScene.hpp"

#include "game/scenes/Managers.hpp"

namespace game::scenes {

void BuildGameScene(engine::World& world) {
  AddInitManagers(world);
  world.CreateObject("Main Camera").tag = "MainCamera";
}

}  // namespace game::scenes
