/*
 * Moves through a list of states and writes the current state's clip onto scene objects. Each
 * LateUpdate adds scaled time to stateTime_, takes at most one transition through NextState and
 * Enter, then has Apply sample the tracks and set the values. current_ is -1 until a state is
 * entered, and Apply indexes with it unchecked, so Enter must come first. Target objects are found
 * by path and cached until the world's structure version changes.
 */
#include "engine/ui/Animator.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {
namespace {

// Needs at least one key, in time order; ApplyTrack turns empty tracks away. The early returns
// leave a time strictly between first and last, so upper_bound finds a later key with another
// before it. Keys of 10 at 0 s and 20 at 2 s give, at 0.5 s, t = 0.25 and 12.5.
glm::vec4 Sample(const std::vector<Keyframe>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& b = *after;
  const Keyframe& a = *(after - 1);
  const float span = b.time - a.time;
  const float t = span > 0.0F ? (time - a.time) / span : 1.0F;
  return a.value + (b.value - a.value) * t;
}

void SetColor(GameObject& target, const glm::vec4& color) {
  if (auto* image = target.GetComponent<Image>()) {
    image->color = color;
  } else if (auto* label = target.GetComponent<Label>()) {
    label->color = color;
  }
}

void SetAlpha(GameObject& target, float alpha) {
  if (auto* group = target.GetComponent<CanvasGroup>()) {
    group->alpha = alpha;
  } else if (auto* image = target.GetComponent<Image>()) {
    image->color.a = alpha;
  } else if (auto* label = target.GetComponent<Label>()) {
    label->color.a = alpha;
  }
}

}  // namespace

// Applying at once puts the entry state's first pose on the objects before the first LateUpdate.
// With no states yet, current_ stays -1 and LateUpdate enters state 0 once some exist.
void Animator::Awake() {
  if (states.empty()) return;
  Enter(0);
  Apply();
}

void Animator::SetTrigger(const std::string& name) { triggers_.insert(name); }
void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

void Animator::SetBool(const std::string& name, bool value) {
  if (value) {
    trueBools_.insert(name);
  } else {
    trueBools_.erase(name);
  }
}

bool Animator::GetBool(const std::string& name) const { return trueBools_.contains(name); }

void Animator::Play(const std::string& stateName) {
  const int index = IndexOf(stateName);
  if (index < 0) {
    log::Warn("Animator on '{}' has no state '{}'", gameObject().name(), stateName);
    return;
  }
  Enter(index);
  Apply();
}

const std::string& Animator::currentState() const {
  static const std::string none;
  return current_ < 0 ? none : states[static_cast<std::size_t>(current_)].name;
}

void Animator::LateUpdate() {
  if (current_ < 0) {
    if (states.empty()) return;
    Enter(0);
  }
  const AnimatorState& state = states[static_cast<std::size_t>(current_)];
  // Time moves before the transitions are checked, so a clip that ends in this frame is left in
  // this frame. Enter drops the overshoot: at 0.98 plus 0.05 of a 1 s clip, the next state starts
  // at 0, not 0.03.
  stateTime_ += time().deltaTime * speed * state.speed;
  if (const int next = NextState(); next >= 0) Enter(next);
  Apply();
}

int Animator::NextState() {
  const AnimatorState& state = states[static_cast<std::size_t>(current_)];
  // List order is priority: the first transition that holds wins. A trigger is spent only by the
  // transition that takes it, and one naming an unknown state is passed over before it can spend
  // any.
  for (const AnimatorTransition& transition : transitions) {
    if (!transition.from.empty() && transition.from != state.name) continue;
    const int target = IndexOf(transition.to);
    if (target < 0) continue;
    if (!transition.trigger.empty()) {
      if (!triggers_.contains(transition.trigger)) continue;
      triggers_.erase(transition.trigger);
      return target;
    }
    if (!transition.boolName.empty()) {
      // A bool keeps holding, so it must not restart the state it already led to.
      if (GetBool(transition.boolName) == transition.boolValue && target != current_) return target;
      continue;
    }
    // stateTime_ is not wrapped for loops, so a looping clip also leaves here, after its first
    // pass.
    if (stateTime_ >= state.clip.length) return target;
  }
  return -1;
}

void Animator::Enter(int index) {
  current_ = index;
  stateTime_ = 0.0F;
}

void Animator::Apply() const {
  const auto state = static_cast<std::size_t>(current_);
  const AnimationClip& clip = states[state].clip;
  float clipTime = stateTime_;
  // 2.5 s into a looping 1 s clip samples at 0.5; a zero length would make fmod return NaN.
  if (clip.loop && clip.length > 0.0F) clipTime = std::fmod(stateTime_, clip.length);
  const std::vector<GameObject*>& targets = TargetsOf(state);
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) ApplyTrack(clip.tracks[i], targets[i], clipTime);
}

const std::vector<GameObject*>& Animator::TargetsOf(std::size_t state) const {
  const std::uint64_t version = world().structureVersion();
  if (targetsVersion_ != version || targets_.size() != states.size()) {
    targets_.assign(states.size(), {});
    targetsVersion_ = version;
  }
  std::vector<GameObject*>& found = targets_[state];
  const std::vector<AnimationTrack>& tracks = states[state].clip.tracks;
  // Filled per state on first use, one entry per track in track order, so Apply can pair them by
  // index. A path that leads nowhere is stored as null, which ApplyTrack skips.
  if (found.size() != tracks.size()) {
    found.clear();
    for (const AnimationTrack& track : tracks) found.push_back(Target(track.path));
  }
  return found;
}

void Animator::ApplyTrack(const AnimationTrack& track, GameObject* target, float time) {
  if (track.keys.empty() || target == nullptr) return;
  const glm::vec4 value = Sample(track.keys, time);
  switch (track.property) {
    case AnimatedProperty::Position:
      if (auto* rect = target->GetComponent<RectTransform>()) {
        rect->anchoredPosition = glm::vec2(value);
      } else {
        target->transform().localPosition = glm::vec3(value);
      }
      break;
    case AnimatedProperty::Scale:
      target->transform().localScale = glm::vec3(value);
      break;
    case AnimatedProperty::Rotation:
      // Keys blend as angles, not quaternions, so 0 to 360 degrees is a full turn, passing 180
      // halfway.
      target->transform().localRotation = glm::quat(glm::radians(glm::vec3(value)));
      break;
    case AnimatedProperty::Color:
      SetColor(*target, value);
      break;
    case AnimatedProperty::Alpha:
      SetAlpha(*target, value.x);
      break;
  }
}

// An empty path yields no parts, so the loop never runs and the animator's own object is returned;
// a missing child ends the walk with null.
GameObject* Animator::Target(const std::string& path) const {
  Transform* node = &gameObject().transform();
  std::istringstream parts(path);
  std::string name;
  while (node != nullptr && std::getline(parts, name, '/')) node = node->Find(name);
  return node == nullptr ? nullptr : &node->gameObject();
}

int Animator::IndexOf(const std::string& stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

void Animator::WriteState(nlohmann::ordered_json& state) const {
  state["object"] = gameObject().name();
  state["state"] = currentState();
  state["stateTime"] = stateTime_;
  state["triggers"] = std::vector<std::string>(triggers_.begin(), triggers_.end());
}

}  // namespace engine
