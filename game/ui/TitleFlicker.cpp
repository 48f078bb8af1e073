/*
 * Starts the title's flicker animation after a delay, run as a sequence that waits and then plays
 * the state.
 */
#include "game/ui/TitleFlicker.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace game {

void TitleFlicker::Start() {
  if (!titleAnimator) {
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>(true)) titleAnimator = world().MakeRef(*animator);
  }
  if (!titleAnimator) engine::log::Error("TitleFlicker on '{}': no title animator found; the title will not flicker", gameObject().name());
  StartFlicker(kFirstDelay);
}

engine::Sequence TitleFlicker::FlickerTitle(float delayStart) {
  co_await engine::Seconds(delayStart);
  // The reference is resolved after the wait, so an animator that has gone by then is skipped.
  if (auto* animator = titleAnimator.Get()) animator->Play(kFlickerState);
}

void TitleFlicker::StartFlicker(float delayStart) { StartSequence(FlickerTitle(delayStart), "FlickerTitle"); }

}  // namespace game
