#pragma once
// A headless world for gameplay components: null audio and renderer, tweens, a 540x960 screen,
// stepped at a fixed 1/60 s.
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/tween/TweenManager.hpp"

namespace testsupport {

constexpr float kFrame = 1.0F / 60.0F;

struct GameplayTestWorld {
  explicit GameplayTestWorld(glm::ivec2 screenSize = {540, 960})
      : render(world.AddSystem<engine::RenderSystem>(world, std::make_unique<engine::NullRenderBackend>(), screenSize)),
        audio(world.AddSystem<engine::AudioSystem>(world, engine::AudioOutput::Null)) {
    engine::TweenManager::For(world);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(kFrame);
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

  // What the mixer plays next, straight from the mixer (the null device pulls nothing).
  std::vector<float> Mix(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    audio.mixer().Render(out);
    return out;
  }
  // The left sample a little way in, past the mixer's short gain ramp.
  float Heard() { return Mix(128)[200]; }

  engine::World world;
  engine::RenderSystem& render;
  engine::AudioSystem& audio;
};

// A clip that holds one level, so a mixed sample reads back the volume it was played at.
inline std::shared_ptr<engine::AudioClip> Level(float level, int frames = 4800) {
  return std::make_shared<engine::AudioClip>("level", 48000, 1, std::vector<float>(static_cast<std::size_t>(frames), level));
}

}  // namespace testsupport
