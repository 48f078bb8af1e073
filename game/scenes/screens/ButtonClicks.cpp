/*
 * Gives every button below the scene's canvases, or below one object, an audio source and a click
 * component. The clip is looked up once per call, then the tree is walked from parent to children
 * without asking whether an object is active.
 */
#include "game/scenes/screens/ButtonClicks.hpp"

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/ui/ButtonClickAudio.hpp"

namespace game::scenes {
namespace {

std::shared_ptr<const engine::AudioClip> ClickClip(const engine::World& world) {
  const auto* audio = world.FindSystem<engine::AudioSystem>();
  // Without an audio system the clip is null, yet the buttons still get their components.
  return audio != nullptr ? audio->Clip("buttonClick") : nullptr;
}

void AddClickUnder(engine::Transform& transform, const std::shared_ptr<const engine::AudioClip>& click) {
  engine::GameObject& object = transform.gameObject();
  // A button that already has its click is skipped, so walking the same branch twice adds nothing.
  if (object.GetComponent<engine::Button>() != nullptr && object.GetComponent<ButtonClickAudio>() == nullptr) {
    object.AddComponent<engine::AudioSource>();
    object.AddComponent<ButtonClickAudio>().buttonClickAudioClip = click;
  }
  for (engine::Transform* child : transform.children()) AddClickUnder(*child, click);
}

}  // namespace

void AddButtonClicks(engine::World& world, engine::GameObject& object) { AddClickUnder(object.transform(), ClickClip(world)); }

void AddButtonClicks(engine::World& world) {
  const std::shared_ptr<const engine::AudioClip> click = ClickClip(world);
  // Gathered first, so that components are added after the world's iteration has ended.
  std::vector<engine::Transform*> canvases;
  world.ForEach<engine::Canvas>([&canvases](engine::Canvas& canvas) { canvases.push_back(&canvas.transform()); });
  for (engine::Transform* canvas : canvases) AddClickUnder(*canvas, click);
}

}  // namespace game::scenes
