/*
 * Keeps objects in generation-counted slots and drives them through a fixed frame order: pre-frame
 * hooks, pending Starts, fixed steps, Update, sequences, post-update hooks, LateUpdate, rendering,
 * audio, then queued destruction and a requested scene load. Structural changes raise
 * structureVersion_ and set dirty flags; the object order, typed component lists and work lists
 * are remade from those when next asked for. Destroy and LoadScene only record a request, which
 * EndOfFrame carries out. A per-thread record of living and entered worlds decides which world is
 * current.
 */
#include "engine/core/World.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace engine {
namespace {
// Frame times are floats; a fixed step that is due within this margin runs.
constexpr double kStepEpsilon = 1e-7;

// Parents come before their children here. DestroyNow relies on this when it walks the result
// backwards to free children first.
void AppendDepthFirst(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform().children()) AppendDepthFirst(child->gameObject(), out);
}

// Set once the thread's bookkeeping below is destroyed (thread-local objects go before statics at exit):
// a world torn down after that, a static one, is made current through a plain pointer instead.
thread_local bool threadWorldsGone = false;
thread_local const World* lateWorld = nullptr;

// This thread's worlds: those alive in creation order, and those entered, innermost last.
struct ThreadWorlds {
  ThreadWorlds() = default;
  ThreadWorlds(const ThreadWorlds&) = delete;
  ThreadWorlds& operator=(const ThreadWorlds&) = delete;
  ~ThreadWorlds() { threadWorldsGone = true; }

  std::vector<const World*> alive;
  std::vector<const World*> entered;
  const World* current = nullptr;

  // Must follow each change to alive or entered, because World::Current reads only the cached
  // pointer.
  void Refresh() {
    if (!entered.empty()) {
      current = entered.back();
    } else {
      current = alive.empty() ? nullptr : alive.front();
    }
  }
};

thread_local ThreadWorlds threadWorlds;
}  // namespace

const World* World::Current() { return threadWorldsGone ? lateWorld : threadWorlds.current; }

World::Scope::Scope(const World& world) : world_(&world) {
  if (threadWorldsGone) {
    outer_ = lateWorld;
    lateWorld = world_;
    return;
  }
  threadWorlds.entered.push_back(world_);
  threadWorlds.Refresh();
}

World::Scope::~Scope() {
  if (threadWorldsGone) {
    lateWorld = outer_;
    return;
  }
  // The world may have gone first (and taken its entries with it).
  auto& entered = threadWorlds.entered;
  // The search runs from the innermost entry because a world can be entered more than once. With
  // entries A, B, A, leaving A removes the last one; next(last).base() turns the reverse iterator
  // into a forward one on that same element.
  const auto last = std::find(entered.rbegin(), entered.rend(), world_);
  if (last != entered.rend()) entered.erase(std::next(last).base());
  threadWorlds.Refresh();
}

World::World(std::uint32_t seed) : random_(seed) {
  // Only the first living world on the thread takes the waiting values, so this check has to come
  // before the world adds itself to the list.
  if (threadWorlds.alive.empty()) locals_.TakeOverWaiting();
  threadWorlds.alive.push_back(this);
  threadWorlds.Refresh();
}

World::~World() {
  tearingDown_ = true;
  {
    // The inner block ends this scope before the world is taken off the thread's lists below,
    // while all teardown callbacks still run with this world current.
    const Scope entered(*this);
    ForEachSystem([](System& system) { system.OnWorldEnding(); });
    // Components see a consistent world while they are torn down: disable all, then destroy.
    std::vector<ObjectHandle> roots;
    // Handles are collected first because DestroyNow marks the ordered list for rebuilding; a root
    // already gone by its turn fails to resolve and is skipped.
    for (GameObject* object : Ordered()) {
      if (object->transform().parent() == nullptr) roots.push_back(object->handle());
    }
    for (const ObjectHandle root : roots) {
      if (GameObject* object = Resolve(root)) DestroyNow(*object);
    }
    // Systems go next, still in this world, then every world-scoped value with whatever it still holds.
    systemIndex_.clear();
    // The index is emptied before the systems are freed, so a FindSystem call from a system's
    // destructor gets null instead of a pointer to a freed system.
    systems_.clear();
    locals_.Clear();
  }
  // The thread's lists no longer exist at this point, so they must not be touched.
  if (threadWorldsGone) return;
  if (std::erase(threadWorlds.alive, this) == 0) log::Error("A world was destroyed on another thread than the one that made it");
  std::erase(threadWorlds.entered, this);
  threadWorlds.Refresh();
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  SWISH_EXPECT(!tearingDown_, "CreateObject is called while the world is torn down");
  std::uint32_t index = 0;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  // A reused slot keeps its raised generation: after the object with handle {3, 1} dies, the next
  // one in slot 3 gets {3, 2}, and the old handle no longer resolves.
  const ObjectHandle handle{index, slot.generation};
  slot.object = std::make_unique<GameObject>(*this, handle, std::move(name));
  creationOrder_.push_back(handle);
  ++liveObjects_;
  orderDirty_ = true;
  StructureChanged();
  // Stamped after the version went up, so an object made during Update is newer than
  // sequenceEpoch_: with an epoch of 40 it gets at least 41, and RunSequences passes it over this
  // frame.
  slot.object->createdAt_ = structureVersion_;
  GameObject& object = *slot.object;
  if (parent != nullptr) object.transform().SetParent(parent, false);
  return object;
}

// Only queues the handle; the object stays in memory until EndOfFrame, so pointers to its
// components in the running pass's list stay valid. An object already marked is not queued again.
void World::Destroy(GameObject& object) {
  SWISH_EXPECT(&object.world() == this, "Destroy is given an object of another world");
  if (object.pendingDestroy_) return;
  destroyQueue_.push_back(object.handle());
  // Marked now so later passes of this frame skip it; children go with it.
  std::vector<GameObject*> subtree;
  AppendDepthFirst(object, subtree);
  for (GameObject* doomed : subtree) doomed->MarkDoomed();
}

void World::DontDestroyOnLoad(GameObject& object) {
  // The flag goes on the root because LoadPendingScene looks at roots only and destroys whole
  // trees.
  Transform* root = &object.transform();
  while (root->parent() != nullptr) root = root->parent();
  if (root != &object.transform()) log::Warn("'{}' is not a root object; its root '{}' now survives scene loads", object.name(), root->gameObject().name());
  root->gameObject().survivesLoad_ = true;
}

GameObject* World::Resolve(ObjectHandle handle) const {
  if (handle.IsNull() || handle.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[handle.index];
  // Both tests matter: the generation rejects handles to earlier occupants of the slot, and the
  // pointer test rejects a slot that is empty.
  if (slot.generation != handle.generation || !slot.object) return nullptr;
  return slot.object.get();
}

GameObject* World::Find(const std::string& nameOrPath) const {
  GameObject* inactiveMatch = nullptr;
  for (GameObject* object : Ordered()) {
    if (object->IsBeingDestroyed()) continue;
    // A slash selects comparison with the full path; without one, an object at any depth can match
    // by name. The first inactive match is kept as a fallback in case no active one follows.
    const bool matches = nameOrPath.find('/') == std::string::npos ? object->name() == nameOrPath : object->Path() == nameOrPath;
    if (!matches) continue;
    if (object->activeInHierarchy()) return object;
    if (inactiveMatch == nullptr) inactiveMatch = object;
  }
  return inactiveMatch;
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

std::vector<std::string> World::SceneNames() const {
  std::vector<std::string> names;
  // The map is ordered by key, so the names come out sorted rather than in registration order.
  for (const auto& [name, builder] : scenes_) names.push_back(name);
  return names;
}

bool World::LoadScene(const std::string& name) {
  if (!scenes_.contains(name)) {
    log::Error("Scene '{}' is not registered", name);
    return false;
  }
  // A later request in the same frame replaces this one; only the last scene asked for is loaded.
  pendingScene_ = name;
  return true;
}

// The result refers to a shared cache that the next call after a structural change rewrites. Code
// that may create or destroy objects while walking it must take a copy or collect what it needs
// first.
const std::vector<GameObject*>& World::Ordered() const {
  if (!orderDirty_) return ordered_;
  ordered_.clear();
  for (const ObjectHandle handle : creationOrder_) {
    GameObject* object = Resolve(handle);
    if (object != nullptr && object->transform().parent() == nullptr) AppendDepthFirst(*object, ordered_);
  }
  orderDirty_ = false;
  return ordered_;
}

const std::vector<World::TypedComponent>& World::ComponentsOfType(const std::type_info& type, TypeCast cast) const {
  TypeList& list = typeLists_[&type];
  // A new list has version 0 while structureVersion_ starts at 1, so its first use builds it.
  // Disabled and inactive components are listed too; ForEach filters them on each visit, since
  // toggling them need not remake the list.
  if (list.version == structureVersion_) return list.matches;
  list.version = structureVersion_;
  list.matches.clear();
  for (GameObject* object : Ordered()) {
    for (const auto& component : object->components()) {
      if (void* typed = cast(*component)) list.matches.push_back({component.get(), typed});
    }
  }
  return list.matches;
}

// The offset is learned once per pair of dynamic class and target. If a component at address 1000
// casts to 1016, 16 is stored, and another of the same class at 5000 gives 5016. A failed cast is
// stored as an empty offset, so it is not tried again either.
void* World::CastComponent(Component& component, const std::type_info& target, TypeCast cast) const {
  const CastKey key{&typeid(component), &target};
  const auto slot = (reinterpret_cast<std::uintptr_t>(key.from) / 16U ^ reinterpret_cast<std::uintptr_t>(key.to) / 64U) % kRecentCasts;
  // Pairs that share a table slot overwrite each other here; casts_ still holds the result, so a
  // collision costs a map lookup and not a new cast.
  RecentCast& recent = recentCasts_[slot];
  if (!(recent.key == key)) {
    auto found = casts_.find(key);
    if (found == casts_.end()) {
      void* typed = cast(component);
      std::optional<std::ptrdiff_t> offset;
      if (typed != nullptr) offset = static_cast<char*>(typed) - reinterpret_cast<char*>(&component);
      found = casts_.emplace(key, offset).first;
    }
    recent = {key, found->second};
  }
  if (!recent.offset) return nullptr;
  return reinterpret_cast<char*>(&component) + *recent.offset;
}

// Changes made during a pass only set the dirty flag. The lists are rewritten in place at the next
// call, so this must not be called while one of them is being walked.
const World::WorkLists& World::Work() {
  if (!workListsDirty_) return work_;
  workListsDirty_ = false;
  work_.fixedUpdate.clear();
  work_.update.clear();
  work_.lateUpdate.clear();
  work_.sequences.clear();
  // Only started components can run; nothing starts during a pass (see RunStarts), so a component
  // never shown (a hidden screen's) costs no frame anything.
  for (GameObject* object : Ordered()) {
    for (const auto& owned : object->components_) {
      Component& component = *owned;
      // Placed before the started check because a component can hold sequences before its Start
      // has run.
      if (!component.sequences_.empty()) work_.sequences.push_back(&component);
      if (!component.started_) continue;
      if (!component.idle_.fixedUpdate) work_.fixedUpdate.push_back(&component);
      if (!component.idle_.update) work_.update.push_back(&component);
      if (!component.idle_.lateUpdate) work_.lateUpdate.push_back(&component);
    }
  }
  return work_;
}

void World::Frame(float dt) {
  const Scope entered(*this);
  inFrame_ = true;
  time_.unscaledDeltaTime = dt;
  // At a time scale of 0.5, a frame of 0.02 real seconds advances game time by 0.01; at 0, fixed
  // steps stop accumulating while Update still runs.
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  ForEachSystem([&](System& system) { system.OnPreFrame(); });
  RunStarts();
  RunFixedSteps();
  // Objects made during Update wait for the next frame's sequences, as they wait for their Start.
  sequenceEpoch_ = structureVersion_;
  RunPass(Work().update, [](Component& component) { component.Update(); });
  RunSequences();
  ForEachSystem([&](System& system) { system.OnPostUpdate(time_.deltaTime, time_.unscaledDeltaTime); });
  RunPass(Work().lateUpdate, [](Component& component) { component.LateUpdate(); });
  ForEachSystem([&](System& system) { system.OnRender(); });
  ForEachSystem([&](System& system) { system.OnAudio(); });
  EndOfFrame();
  inFrame_ = false;
}

// Only after a component was enabled: a steady frame has nothing to start.
void World::RunStarts() {
  if (!startsPending_) return;
  // Cleared before the loop, so a component enabled by some Start sets it again and is picked up
  // next frame.
  startsPending_ = false;
  // A copy, because Start may create objects and cause the cached order to be rebuilt. Objects
  // created here are not in it and wait for the next frame.
  const std::vector<GameObject*> snapshot = Ordered();
  for (GameObject* object : snapshot) {
    if (object->pendingDestroy_) continue;
    // The size is read again each turn, so components that a Start adds to this same object are
    // started in this pass.
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
      Component& component = *object->components_[i];
      if (!component.enabledState_ || component.started_) continue;
      component.started_ = true;
      workListsDirty_ = true;
      component.Start();
    }
  }
}

void World::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  // With the default step of 1/60, a frame of 0.05 seconds runs three steps. Float rounding leaves
  // the third a few billionths short, and the margin lets it run now instead of a frame late.
  while (fixedAccumulator_ + kStepEpsilon >= step && steps < time_.maxFixedStepsPerFrame) {
    RunPass(Work().fixedUpdate, [](Component& component) { component.FixedUpdate(); });
    ForEachSystem([&](System& system) { system.OnFixedStep(time_.fixedDeltaTime); });
    time_.fixedTime += step;
    fixedAccumulator_ -= step;
    ++steps;
  }
  // A long stall drops its backlog instead of spiralling.
  if (steps == time_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, step);
}


void World::RunSequences() {
  // A sequence started in Update on an object that was already there is resumed this frame.
  for (Component* component : Work().sequences) {
    // Checked again here because a sequence resumed earlier in this loop may have destroyed this
    // owner or stopped its sequences.
    if (component->ownerDoomed_ || component->sequences_.empty()) continue;
    if (component->owner_->createdAt_ > sequenceEpoch_) continue;
    component->ResumeSequences(time_);
  }
}

void World::EndOfFrame() {
  // OnDestroy may queue more objects; they go in this same pass.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    // Indexing survives growth of the queue, and a queued child already destroyed with its parent
    // no longer resolves.
    if (GameObject* object = Resolve(destroyQueue_[i])) DestroyNow(*object);
  }
  destroyQueue_.clear();
  // The queue is already cleared, so objects queued while the scene loads wait for the end of the
  // next frame.
  if (!pendingScene_.empty()) LoadPendingScene();
}

void World::DestroyNow(GameObject& object) {
  std::vector<GameObject*> subtree;
  AppendDepthFirst(object, subtree);
  for (GameObject* doomed : subtree) doomed->MarkDoomed();
  // The whole subtree is disabled before the first OnDestroy, so no OnDestroy meets a relative
  // that is still enabled. Components already disabled get no second OnDisable.
  for (GameObject* doomed : subtree) {
    for (auto& component : doomed->components_) {
      if (!component->enabledState_) continue;
      component->enabledState_ = false;
      component->StopAllSequences();
      component->OnDisable();
      component->SetSubscribed(false);
    }
  }
  for (GameObject* doomed : subtree) {
    for (auto& component : doomed->components_) {
      if (component->awoken_) component->OnDestroy();
    }
    ForEachSystem([&](System& system) { system.OnObjectDestroyed(*doomed); });
  }
  // Only the top object needs unlinking, as the links below it go with the subtree; without this
  // the surviving parent would keep a pointer to a freed transform.
  if (Transform* parent = object.transform().parent()) std::erase(parent->children_, &object.transform());
  object.transform().parent_ = nullptr;
  for (GameObject* doomed : subtree) {
    // References stop resolving only now, after the callbacks, so OnDestroy can still reach other
    // components of the subtree through a Ref.
    for (auto& component : doomed->components_) UnregisterComponent(*component);
    const ObjectHandle handle = doomed->handle();
    std::erase(creationOrder_, handle);
    Slot& slot = slots_[handle.index];
    ++slot.generation;
    freeSlots_.push_back(handle.index);
    --liveObjects_;
  }
  orderDirty_ = true;
  StructureChanged();
  // Free the objects last: children hold pointers into their parents' transforms until now.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    slots_[(*it)->handle().index].object.reset();
  }
}

void World::LoadPendingScene() {
  // Emptied before the builder runs, so a LoadScene call made while building stays pending and is
  // served by the next frame.
  const std::string name = std::exchange(pendingScene_, {});
  std::vector<GameObject*> doomed;
  for (GameObject* object : Ordered()) {
    if (object->transform().parent() == nullptr && !object->survivesLoad_) doomed.push_back(object);
  }
  for (GameObject* object : doomed) DestroyNow(*object);
  log::Info("Loading scene '{}'", name);
  activeScene_ = name;
  scenes_.at(name)(*this);
  // Systems hear of the scene before sceneLoaded listeners do; RunStarts reaches the new
  // components in the next frame.
  ForEachSystem([&](System& system) { system.OnSceneLoaded(name); });
  sceneLoaded.Raise(name);
}

nlohmann::ordered_json World::Snapshot() const {
  const Scope entered(*this);
  nlohmann::ordered_json state;
  state["scene"] = activeScene_;
  state["frame"] = time_.frameCount;
  state["time"] = time_.time;
  state["timeScale"] = time_.timeScale;
  for (GameObject* object : Ordered()) {
    if (object->IsBeingDestroyed()) continue;
    for (const auto& component : object->components()) {
      nlohmann::ordered_json fields;
      component->WriteState(fields);
      // A component that writes nothing leaves its fields null and is left out; inactive objects
      // are still included.
      if (fields.is_null()) continue;
      std::string key = component->TypeName();
      // The first component of a type keeps the plain key; a later one adds its path, as in
      // Door[House/Door].
      if (state.contains(key)) key += "[" + object->Path() + "]";
      state[key] = std::move(fields);
    }
  }
  return state;
}

void World::RegisterComponent(Component& component) {
  // Ids start at 1 and are not handed out again, so a default Ref with id 0 stays empty and a
  // stale one cannot match a newer component.
  component.id_ = nextComponentId_++;
  if (liveComponents_.size() <= component.id_) liveComponents_.resize(component.id_ + 1, false);
  liveComponents_[component.id_] = true;
  StructureChanged();
}

void World::UnregisterComponent(const Component& component) {
  if (component.id_ < liveComponents_.size()) liveComponents_[component.id_] = false;
}

bool IsComponentAlive(const World& world, std::uint64_t componentId) { return world.IsComponentAlive(componentId); }

}  // namespace engine
