#pragma once
// A world-wide service hooked into the frame: physics, tweens, input, rendering, audio.
#include <string>

namespace engine {

class GameObject;

class System {
 public:
  virtual ~System() = default;
  virtual void OnPreFrame() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnPostUpdate(float /*dt*/, float /*realDt*/) {}
  virtual void OnRender() {}
  virtual void OnAudio() {}
  virtual void OnSceneLoaded(const std::string& /*sceneName*/) {}
  virtual void OnObjectDestroyed(GameObject& /*object*/) {}
  // The world is ending: its objects are still whole and are destroyed next.
  virtual void OnWorldEnding() {}
};

}  // namespace engine
