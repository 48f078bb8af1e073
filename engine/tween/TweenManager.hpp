#pragma once
// Runs tweens once a frame after Update and the timed sequences. A tween can carry a text id
// (starting one stops its namesake), a delay, an ease, scaled or real time, a completion callback,
// and a guard object: when the guard dies the tween ends quietly, without its callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/System.hpp"
#include "engine/tween/Ease.hpp"

namespace engine {

class Transform;
class World;

using TweenHandle = std::uint64_t;

struct TweenSettings {
  float duration = 0.0F;
  float delay = 0.0F;
  Ease ease = Ease::Linear;
  bool realTime = false;        // runs while the time scale is 0
  std::string id;               // empty: no id
  ObjectHandle guard;           // null: no guard
  std::function<void()> onComplete;
};

class TweenManager final : public System {
 public:
  explicit TweenManager(World& world) : world_(&world) {}

  // The world's tween manager, added on first use.
  static TweenManager& For(World& world);

  // The core form: begin() runs when the delay is over (to capture the start value),
  // then apply(easedProgress) every frame until progress 1.
  TweenHandle Start(TweenSettings settings, std::function<void()> begin, std::function<void(float)> apply);

  TweenHandle Number(float from, float to, TweenSettings settings, std::function<void(float)> apply);
  TweenHandle Colour(Color from, Color to, TweenSettings settings, std::function<void(Color)> apply);
  TweenHandle Position(Transform& target, glm::vec3 to, TweenSettings settings);
  TweenHandle LocalScale(Transform& target, glm::vec3 to, TweenSettings settings);

  // Stops without calling completion callbacks.
  void Kill(const std::string& id);
  void Kill(TweenHandle handle);
  void KillGuarded(ObjectHandle guard);
  [[nodiscard]] bool IsActive(const std::string& id) const;
  [[nodiscard]] bool IsActive(TweenHandle handle) const;
  [[nodiscard]] std::size_t ActiveCount() const;

  void OnPostUpdate(float dt, float realDt) override;

 private:
  struct Tween {
    TweenHandle handle;
    TweenSettings settings;
    std::function<void()> begin;
    std::function<void(float)> apply;
    float elapsed = 0.0F;
    bool begun = false;
    bool dead = false;
  };

  bool Advance(Tween& tween, float dt);

  World* world_;
  std::vector<std::unique_ptr<Tween>> tweens_;
  TweenHandle lastHandle_ = 0;
};

}  // namespace engine
