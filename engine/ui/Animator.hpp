#pragma once
// A small state machine of keyframed clips. Each state plays one clip that animates the position,
// scale, rotation, colour or alpha of the animator's object or of objects below it; triggers, bools
// and the end of a clip move it from state to state. It advances by scaled time after Update, so a
// trigger set anywhere in a frame shows in that frame, and it holds still while the time scale is 0.
#include <set>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.hpp"

namespace engine {

class GameObject;

enum class AnimatedProperty {
  Position,  // a RectTransform's anchored position when there is one, else the local position
  Scale,     // local scale
  Rotation,  // local rotation as Euler angles in degrees
  Color,     // an Image's colour, else a Label's
  Alpha,     // a CanvasGroup's alpha, else the alpha of an Image's or a Label's colour
};

struct Keyframe {
  float time = 0.0F;
  glm::vec4 value{0.0F};  // x, y, z for vectors, x for alpha, r, g, b, a for colours
};

struct AnimationTrack {
  std::string path;  // a path of child names below the animator's object ("Arrows/Left"); empty: the object
  AnimatedProperty property = AnimatedProperty::Alpha;
  std::vector<Keyframe> keys;  // by time; linear between keys, held before the first and after the last
};

struct AnimationClip {
  float length = 1.0F;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1.0F;
};

// Leaves `from` (empty: any state) for `to` when its trigger is set, when its bool has the wanted value,
// or, with neither, once the clip has played to its end.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::string trigger;
  std::string boolName;
  bool boolValue = true;
};

class Animator : public Component {
 public:
  std::vector<AnimatorState> states;  // the first is the entry state
  std::vector<AnimatorTransition> transitions;
  float speed = 1.0F;

  // A trigger stays set until a transition takes it.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  [[nodiscard]] bool GetBool(const std::string& name) const;
  // Enters a state at once, from its start; an unknown name is logged and ignored.
  void Play(const std::string& stateName);

  [[nodiscard]] const std::string& currentState() const;
  [[nodiscard]] float stateTime() const { return stateTime_; }

  // The state, its time, and the triggers waiting.
  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] int IndexOf(const std::string& stateName) const;
  [[nodiscard]] int NextState();
  void Enter(int index);
  void Apply() const;
  static void ApplyTrack(const AnimationTrack& track, GameObject* target, float time);
  [[nodiscard]] GameObject* Target(const std::string& path) const;
  // The objects a state's tracks animate, found by path once per change of the world's objects.
  [[nodiscard]] const std::vector<GameObject*>& TargetsOf(std::size_t state) const;

  int current_ = -1;
  float stateTime_ = 0.0F;
  std::set<std::string> triggers_;
  std::set<std::string> trueBools_;
  mutable std::vector<std::vector<GameObject*>> targets_;  // by state, then track; empty until first needed
  mutable std::uint64_t targetsVersion_ = 0;                // the world's structure version they were found at
};

}  // namespace engine
