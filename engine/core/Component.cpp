/*
 * Gives a component its sequences, event bindings and idle flags, all tied to whether it is
 * enabled. StartSequence appends an entry and runs its first step, and ResumeSequences advances
 * the entries on later passes. Stopping only marks an entry, because erasing happens solely at the
 * end of ResumeSequences. The accessors dereference owner_ unchecked, so the component must be
 * attached to an object first.
 */
#include "engine/core/Component.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const Time& Component::time() const { return owner_->world().time(); }

void Component::FixedUpdate() { BecomeIdle(idle_.fixedUpdate); }
void Component::Update() { BecomeIdle(idle_.update); }
void Component::LateUpdate() { BecomeIdle(idle_.lateUpdate); }

// An override that calls its base version lands here too and marks itself idle; nothing here
// clears the flag again.
void Component::BecomeIdle(bool& kind) {
  kind = true;
  owner_->world().NoteWorkChanged();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ != nullptr && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Brings on OnEnable or OnDisable before this call returns, unless the object is already queued
  // for destruction.
  owner_->RefreshActivation();
}

std::string Component::TypeName() const {
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free as the deleter.
  const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(*this).name();
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Component::StartSequence(Sequence sequence, std::string name) {
  if (!isActiveAndEnabled()) {
    log::Warn("{} on '{}' cannot start a sequence while inactive", TypeName(), owner_->name());
    return;
  }
  if (!name.empty()) StopSequence(name);
  if (sequences_.empty()) owner_->world().NoteWorkChanged();
  auto entry = std::make_unique<RunningSequence>();
  entry->name = std::move(name);
  entry->sequence = std::move(sequence);
  // The reference stays valid if the first step starts another sequence and the vector
  // reallocates, since entries live on the heap.
  RunningSequence& running = *entry;
  sequences_.push_back(std::move(entry));
  // While this is set, a stop request from inside the step only marks the entry; replacing the
  // sequence would destroy it in mid-execution.
  running.running = true;
  running.sequence.Resume(time());
  running.running = false;
  if (running.sequence.Done()) running.stopped = true;
}

void Component::StopSequence(const std::string& name) {
  for (auto& entry : sequences_) {
    if (entry->stopped || entry->name != name) continue;
    entry->stopped = true;
    if (!entry->running) entry->sequence = Sequence{};
  }
}

void Component::StopAllSequences() {
  for (auto& entry : sequences_) {
    entry->stopped = true;
    // A sequence that stops its own owner finishes its current step first; it is dropped right after.
    if (!entry->running) entry->sequence = Sequence{};
  }
}

bool Component::IsSequenceRunning(const std::string& name) const {
  return std::any_of(sequences_.begin(), sequences_.end(), [&name](const auto& e) { return !e->stopped && e->name == name; });
}

std::size_t Component::RunningSequenceCount() const {
  return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(), [](const auto& e) { return !e->stopped; }));
}

void Component::ResumeSequences(const Time& time) {
  // Sequences started during the pass wait for the next one: with two entries, a third added by
  // the first is not visited.
  const std::size_t count = sequences_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RunningSequence& entry = *sequences_[i];
    if (entry.stopped || !entry.sequence.Ready(time)) continue;
    entry.running = true;
    entry.sequence.Resume(time);
    entry.running = false;
    if (entry.sequence.Done()) entry.stopped = true;
  }
  std::erase_if(sequences_, [](const auto& e) { return e->stopped && !e->running; });
}

void Component::SetSubscribed(bool subscribed) {
  if (subscribed_ == subscribed) return;
  subscribed_ = subscribed;
  for (auto& binding : bindings_) {
    if (subscribed) {
      binding.token = binding.subscribe();
    } else {
      binding.unsubscribe(binding.token);
    }
  }
  // Bindings made in OnEnable go, as the next OnEnable makes them anew; those from Awake stay.
  if (!subscribed) std::erase_if(bindings_, [](const Binding& b) { return b.untilDisable; });
}

}  // namespace engine
