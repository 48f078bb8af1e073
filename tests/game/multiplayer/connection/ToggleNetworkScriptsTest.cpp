/*
 * Checks that ToggleNetworkScripts enables the script list that fits the game's multiplayer flag
 * and disables the other, both when it is created and when GameManager broadcasts a change. Each
 * test builds a small world with one script for each case and reads their enabled flags.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/core/GameManager.hpp"
#include "game/multiplayer/connection/ToggleNetworkScripts.hpp"

namespace game {
namespace {

// Has no behaviour, as only its enabled flag is looked at.
struct Script : engine::Component {};

// One single-player script, one two-player script and one in both lists.
struct Scene {
  engine::World world;
  Script* single = nullptr;
  Script* network = nullptr;
  Script* both = nullptr;
  ToggleNetworkScripts* toggle = nullptr;

  // Both the manager and the toggle stay inactive while their fields are filled in, so that they
  // wake with the flag and the lists already set. The manager comes first because the toggle
  // follows its flag.
  explicit Scene(bool isMultiplayer) {
    engine::GameObject& managerObject = world.CreateObject("GameManager");
    managerObject.SetActive(false);
    managerObject.AddComponent<GameManager>().isMultiplayer = isMultiplayer;
    managerObject.SetActive(true);
    engine::GameObject& scripts = world.CreateObject("Scripts");
    single = &scripts.AddComponent<Script>();
    network = &scripts.AddComponent<Script>();
    both = &scripts.AddComponent<Script>();
    engine::GameObject& object = world.CreateObject("ToggleNetworkScripts");
    object.SetActive(false);
    toggle = &object.AddComponent<ToggleNetworkScripts>();
    toggle->nonNetworkScripts = {world.MakeRef<engine::Component>(*single), world.MakeRef<engine::Component>(*both)};
    toggle->networkScripts = {world.MakeRef<engine::Component>(*network), world.MakeRef<engine::Component>(*both)};
    object.SetActive(true);
  }
};

// Starting with true, the network script is on and the single-player one off, and the broadcast of
// false swaps them. The script in both lists stays on either way.
TEST(ToggleNetworkScripts, AppliesTheFlagAtCreationAndFollowsItsBroadcast) {
  for (const bool atCreation : {true, false}) {
    Scene scene(atCreation);
    EXPECT_EQ(scene.network->enabled(), atCreation);
    EXPECT_EQ(scene.single->enabled(), !atCreation);
    EXPECT_TRUE(scene.both->enabled());
    GameManager::instance->IsMultiplayer(!atCreation);
    EXPECT_EQ(scene.network->enabled(), !atCreation);
    EXPECT_EQ(scene.single->enabled(), atCreation);
    EXPECT_TRUE(scene.both->enabled());
  }
}

TEST(ToggleNetworkScripts, StopsFollowingWhileDisabled) {
  Scene scene(true);
  // Once disabled, the toggle must ignore the broadcast of false, so the scripts keep the state
  // they were given at creation.
  scene.toggle->SetEnabled(false);
  GameManager::instance->IsMultiplayer(false);
  EXPECT_TRUE(scene.network->enabled());
  EXPECT_FALSE(scene.single->enabled());
}

}  // namespace
}  // namespace game
