/*
 * Pairs each scene name with its builder function; the builders are only handed to the world here
 * and not called.
 */
#include "game/scenes/Scenes.hpp"

#include "game/core/SceneLoader.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/Managers.hpp"
#include "game/scenes/NetworkScene.hpp"
#include "game/scenes/SplashScene.hpp"

namespace game::scenes {

void RegisterAll(engine::World& world) {
  world.RegisterScene(kSplashScene, BuildSplashScene);
  world.RegisterScene(kGameScene, BuildGameScene);
  world.RegisterScene(kNetworkScene, BuildNetworkScene);
}

}  // namespace game::scenes
