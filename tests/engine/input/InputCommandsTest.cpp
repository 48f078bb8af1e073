/*
 * Runs the text commands "tap" and "key" through a console and checks what they leave in the input
 * system. A command only queues its input; BeginFrame then turns the queue into the state that can
 * be read.
 */
#include <gtest/gtest.h>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputCommands.hpp"

namespace {

TEST(InputCommands, TapAndKeyQueueScriptedInputAndRefuseBadRequests) {
  engine::World world;
  engine::Console console;
  engine::AddInputCommands(console, world);
  // The commands look up the input system when they run, so they can be registered before it
  // exists.
  EXPECT_TRUE(console.Execute("tap 40 480").contains("error")) << "no input system yet";
  auto& input = world.AddSystem<engine::Input>(glm::ivec2(540, 960));

  EXPECT_EQ(console.Execute("tap 40 480")["ok"], true);
  input.BeginFrame();
  EXPECT_TRUE(input.pointer().wasPressedThisFrame);
  EXPECT_TRUE(input.pointer().wasReleasedThisFrame);
  EXPECT_EQ(input.pointer().position, glm::vec2(40.0F, 480.0F));

  EXPECT_EQ(console.Execute("key Space down")["ok"], true);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(engine::Key::Space));
  EXPECT_TRUE(input.GetKey(engine::Key::Space));
  // The key stays down across frames until this release.
  EXPECT_EQ(console.Execute("key Space up")["ok"], true);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp(engine::Key::Space));

  // In turn: x beyond the width of 540, a missing coordinate, a negative one, one that is not a
  // number, plain text, an unknown key and an unknown action.
  for (const char* bad : {"tap 600 100", "tap 10", "tap -1 5", "tap nan 5", "tap x y", "key Hyper", "key Space twice"}) {
    const auto answer = console.Execute(bad);
    EXPECT_TRUE(answer.contains("error")) << bad;
  }
  input.BeginFrame();
  EXPECT_FALSE(input.pointer().wasPressedThisFrame) << "a refused tap queues nothing";
}

}  // namespace
