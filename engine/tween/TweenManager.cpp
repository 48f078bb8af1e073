/*
 * Keeps a list of running tweens and advances them in OnPostUpdate. The typed starters wrap their
 * start and end values in a function of eased progress and hand it to Start, which gives the tween
 * a handle and appends it. Killing or finishing a tween only marks it dead; the list shrinks at
 * the end of OnPostUpdate, so callbacks can kill or start tweens while the loop runs.
 */
#include "engine/tween/TweenManager.hpp"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

TweenManager& TweenManager::For(World& world) {
  if (auto* existing = world.FindSystem<TweenManager>()) return *existing;
  return world.AddSystem<TweenManager>(world);
}

TweenHandle TweenManager::Start(TweenSettings settings, std::function<void()> begin, std::function<void(float)> apply) {
  // Runs before the new tween is appended, or the new tween would be killed along with its
  // namesakes.
  if (!settings.id.empty()) Kill(settings.id);
  auto tween = std::make_unique<Tween>();
  tween->handle = ++lastHandle_;
  tween->settings = std::move(settings);
  tween->begin = std::move(begin);
  tween->apply = std::move(apply);
  const TweenHandle handle = tween->handle;
  tweens_.push_back(std::move(tween));
  return handle;
}

TweenHandle TweenManager::Number(float from, float to, TweenSettings settings, std::function<void(float)> apply) {
  return Start(std::move(settings), nullptr, [from, to, apply = std::move(apply)](float t) { apply(from + (to - from) * t); });
}

TweenHandle TweenManager::Colour(Color from, Color to, TweenSettings settings, std::function<void(Color)> apply) {
  return Start(std::move(settings), nullptr, [from, to, apply = std::move(apply)](float t) { apply(glm::mix(from, to, t)); });
}

TweenHandle TweenManager::Position(Transform& target, glm::vec3 to, TweenSettings settings) {
  // Guarding by the target's own object by default ends the tween once that object is gone, before
  // the raw Transform pointer captured below is used again.
  if (settings.guard.IsNull()) settings.guard = target.gameObject().handle();
  // Shared by the two functions: begin fills it once the delay is over, and apply blends from it.
  auto from = std::make_shared<glm::vec3>();
  Transform* t = &target;
  return Start(
      std::move(settings), [t, from] { *from = t->localPosition; },
      [t, from, to](float k) { t->localPosition = glm::mix(*from, to, k); });
}

TweenHandle TweenManager::LocalScale(Transform& target, glm::vec3 to, TweenSettings settings) {
  if (settings.guard.IsNull()) settings.guard = target.gameObject().handle();
  auto from = std::make_shared<glm::vec3>();
  Transform* t = &target;
  return Start(
      std::move(settings), [t, from] { *from = t->localScale; }, [t, from, to](float k) { t->localScale = glm::mix(*from, to, k); });
}

void TweenManager::Kill(const std::string& id) {
  for (auto& tween : tweens_) {
    if (tween->settings.id == id) tween->dead = true;
  }
}

void TweenManager::Kill(TweenHandle handle) {
  for (auto& tween : tweens_) {
    if (tween->handle == handle) tween->dead = true;
  }
}

void TweenManager::KillGuarded(ObjectHandle guard) {
  for (auto& tween : tweens_) {
    if (tween->settings.guard == guard) tween->dead = true;
  }
}

bool TweenManager::IsActive(const std::string& id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&id](const auto& t) { return !t->dead && t->settings.id == id; });
}

bool TweenManager::IsActive(TweenHandle handle) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [handle](const auto& t) { return !t->dead && t->handle == handle; });
}

std::size_t TweenManager::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->dead; }));
}

void TweenManager::OnPostUpdate(float dt, float realDt) {
  // Index loop: callbacks may start new tweens, which wait for the next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Each tween sits behind its own pointer, so this reference survives a callback that grows the
    // vector.
    Tween& tween = *tweens_[i];
    if (tween.dead) continue;
    if (!tween.settings.guard.IsNull() && world_->Resolve(tween.settings.guard) == nullptr) {
      tween.dead = true;
      continue;
    }
    if (Advance(tween, tween.settings.realTime ? realDt : dt)) {
      // Marked dead before the callback, so IsActive is already false for this tween inside
      // onComplete.
      tween.dead = true;
      if (tween.settings.onComplete) {
        const auto onComplete = std::move(tween.settings.onComplete);
        onComplete();
      }
    }
  }
  std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

bool TweenManager::Advance(Tween& tween, float dt) {
  tween.elapsed += dt;
  if (tween.elapsed + 1e-4F < tween.settings.delay) return false;
  if (!tween.begun) {
    tween.begun = true;
    if (tween.begin) tween.begin();
  }
  // Summed float frame times fall a hair short of round durations; count that as done.
  constexpr float kEpsilon = 1e-4F;
  // A delay of 0.5, a duration of 2 and an elapsed time of 1.5 give active 1 and progress 0.5.
  const float active = tween.elapsed - tween.settings.delay;
  // With a duration of 0 this is already true once the delay is over, so the division below is
  // skipped.
  const bool finished = active + kEpsilon >= tween.settings.duration;
  const float progress = finished ? 1.0F : active / tween.settings.duration;
  tween.apply(Evaluate(tween.settings.ease, progress));
  return progress >= 1.0F;
}

}  // namespace engine
