/*
 * Adds one object that carries both the scene's grade and vignette and the tweener that works on
 * them.
 */
#include "game/scenes/look/PostProcessFadeIn.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "game/ui/PostProcessTweener.hpp"
#include "game/ui/Theme.hpp"

namespace game::scenes {

void AddPostProcessFadeIn(engine::World& world) {
  engine::GameObject& object = world.CreateObject("PostProcessVolume");
  auto& volume = object.AddComponent<engine::PostProcessVolume>();
  volume.grade.contrast = 1.05F;
  volume.grade.saturation = 1.05F;
  volume.grade.warmth = 0.06F;
  volume.vignette.intensity = 0.22F;
  volume.vignette.smoothness = 0.7F;
  volume.vignette.color = Theme::Game().field.fadeInVignette;
  // The volume is filled in before the tweener is given a reference to it, so the values above are
  // already in place.
  object.AddComponent<PostProcessTweener>().volume = world.MakeRef(volume);
}

}  // namespace game::scenes
