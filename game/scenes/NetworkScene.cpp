#include "game/scenes/NetworkScene.hpp"

#include "game/scenes/Managers.hpp"

namespace game::scenes {

void BuildNetworkScene(engine::World& world) {
  AddInitManagers(world);
  world.CreateObject("Main Camera").tag = "MainCamera";
}

}  // namespace game::scenes
