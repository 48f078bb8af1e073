#pragma once
// Owns every GameObject, the clocks, the scenes, the shared random generator, the frame systems and the
// values of world-scoped statics (WorldInstance, WorldBroadcast), and runs one frame at a time (see Frame).
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Broadcast.hpp"
#include "engine/core/Contract.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/System.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/WorldLocals.hpp"

namespace engine {

// A builder for one scene: creates its objects and components.
using SceneBuilder = std::function<void(World&)>;
// A template that creates one object (and its children) on demand.
using Prefab = std::function<GameObject&(World&)>;

class World {
 public:
  explicit World(std::uint32_t seed = 1);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // The world that world-scoped statics resolve in on this thread: the innermost entered world (a
  // Scope; the world itself enters while it runs a frame, builds a scene, wakes, enables or disables
  // components, writes its snapshot, and is destroyed), else the oldest world alive on this thread,
  // else null (the statics then wait for the next world made on this thread; see WorldLocals).
  [[nodiscard]] static const World* Current();

  // Makes a world current until the scope ends; scopes nest.
  class Scope {
   public:
    explicit Scope(const World& world);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

   private:
    const World* world_;
    const World* outer_ = nullptr;  // the world entered before, for a world torn down at program exit
  };

  // The values of world-scoped statics; they are the world's own even where the world is read-only.
  [[nodiscard]] WorldLocals& locals() const { return locals_; }

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Takes effect at the end of the frame, with the object's children.
  void Destroy(GameObject& object);
  void DontDestroyOnLoad(GameObject& object);
  [[nodiscard]] GameObject* Resolve(ObjectHandle handle) const;
  [[nodiscard]] bool IsComponentAlive(std::uint64_t componentId) const {
    return componentId < liveComponents_.size() && liveComponents_[componentId];
  }

  template <class T>
  [[nodiscard]] Ref<T> MakeRef(T& component) {
    SWISH_EXPECT(&component.gameObject().world() == this, "MakeRef is given a component of another world");
    return Ref<T>(this, component.gameObject().handle(), &component, component.id());
  }

  // By name, or by a path of names from a root ("Canvas/Menu/playButton"); active objects first.
  [[nodiscard]] GameObject* Find(const std::string& nameOrPath) const;

  // Visits live components of type T on active objects, parents before children, in creation order.
  // The components of each type asked for are kept in a list that is made again only after objects,
  // components or the hierarchy change, so a steady frame casts nothing.
  template <class T, class F>
  void ForEach(F&& visit) const {
    const std::vector<TypedComponent>& matches = ComponentsOfType(typeid(T), [](Component& component) -> void* {
      return const_cast<void*>(static_cast<const void*>(dynamic_cast<T*>(&component)));
    });
    for (std::size_t i = 0; i < matches.size(); ++i) {
      const TypedComponent entry = matches[i];
      const GameObject& object = entry.component->gameObject();
      if (object.IsBeingDestroyed() || !object.activeInHierarchy() || !entry.component->enabled()) continue;
      visit(*static_cast<T*>(entry.typed));
    }
  }

  template <class T>
  [[nodiscard]] T* FindFirst() const {
    T* found = nullptr;
    ForEach<T>([&found](T& c) {
      if (found == nullptr) found = &c;
    });
    return found;
  }

  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] const Time& time() const { return time_; }
  [[nodiscard]] Random& random() { return random_; }

  void RegisterScene(const std::string& name, SceneBuilder builder);
  [[nodiscard]] bool HasScene(const std::string& name) const { return scenes_.contains(name); }
  [[nodiscard]] std::vector<std::string> SceneNames() const;
  // Loads at the end of the current (or next) frame; false with an error logged for an unknown scene.
  bool LoadScene(const std::string& name);
  [[nodiscard]] const std::string& activeScene() const { return activeScene_; }
  [[nodiscard]] bool IsSceneLoadPending() const { return !pendingScene_.empty(); }
  // Raised after a scene's objects are built, with its name.
  Broadcast<const std::string&> sceneLoaded;

  template <class T, class... A>
  T& AddSystem(A&&... args) {
    auto system = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *system;
    systemIndex_[&typeid(T)] = &ref;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  [[nodiscard]] T* FindSystem() const {
    const auto it = systemIndex_.find(&typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // One frame of dt real seconds.
  void Frame(float dt);
  // Drops the part of a fixed step the frames so far have left over, so the next fixed step comes a
  // whole step of frame time later however the frames before ran (a replayed level starts so).
  void RestartFixedSteps() { fixedAccumulator_ = 0.0; }
  [[nodiscard]] bool InFrame() const { return inFrame_; }

  // Every component's WriteState grouped by type name, with the scene and clock.
  [[nodiscard]] nlohmann::ordered_json Snapshot() const;
  [[nodiscard]] std::size_t ObjectCount() const { return liveObjects_; }
  // Changes whenever an object or component comes or goes, an object is renamed or the hierarchy
  // changes: what was looked up by name or path before is still right while it stays the same.
  [[nodiscard]] std::uint64_t structureVersion() const { return structureVersion_; }

 private:
  friend class GameObject;
  friend class Component;

  struct Slot {
    std::unique_ptr<GameObject> object;
    std::uint32_t generation = 1;
  };

  // A component and the same component cast to the type a ForEach asked for.
  struct TypedComponent {
    Component* component;
    void* typed;
  };
  struct TypeList {
    std::uint64_t version = 0;
    std::vector<TypedComponent> matches;
  };
  using TypeCast = void* (*)(Component&);

  // The per-frame lists: the components that have work of each kind, in the order the frame runs them.
  struct WorkLists {
    std::vector<Component*> fixedUpdate;
    std::vector<Component*> update;
    std::vector<Component*> lateUpdate;
    std::vector<Component*> sequences;
  };

  [[nodiscard]] const std::vector<GameObject*>& Ordered() const;
  [[nodiscard]] const std::vector<TypedComponent>& ComponentsOfType(const std::type_info& type, TypeCast cast) const;
  // The cast of a component to a class, by what the same cast gave for its class before: the offset
  // between the two pointers is fixed for a given pair of classes.
  [[nodiscard]] void* CastComponent(Component& component, const std::type_info& target, TypeCast cast) const;
  struct CastKey {
    const std::type_info* from;
    const std::type_info* to;
    bool operator==(const CastKey&) const = default;
  };
  struct CastKeyHash {
    std::size_t operator()(const CastKey& key) const {
      return std::hash<const void*>{}(key.from) * 31U + std::hash<const void*>{}(key.to);
    }
  };
  void StructureChanged() {
    ++structureVersion_;
    workListsDirty_ = true;
  }
  const WorkLists& Work();
  void RunStarts();
  void RunFixedSteps();
  // The list is the one made when the pass began: whatever a component changes takes effect in the
  // next pass, and the checks below see disables and destructions at once.
  template <class F>
  static void RunPass(const std::vector<Component*>& components, F&& work) {
    for (std::size_t i = 0; i < components.size(); ++i) {
      Component& component = *components[i];
      if (component.ownerDoomed_ || !component.enabledState_ || !component.started_) continue;
      work(component);
    }
  }
  void RunSequences();
  void EndOfFrame();
  void DestroyNow(GameObject& object);
  void LoadPendingScene();
  void RegisterComponent(Component& component);
  void UnregisterComponent(const Component& component);
  void MarkHierarchyDirty() {
    orderDirty_ = true;
    StructureChanged();
  }
  // A component was enabled, or found to have no work of a kind, or started its first sequence.
  void NoteEnabled() { startsPending_ = true; }
  void NoteWorkChanged() { workListsDirty_ = true; }

  // First, so the values of world-scoped statics outlast everything else the world owns.
  mutable WorldLocals locals_;
  Time time_;
  Random random_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<ObjectHandle> creationOrder_;
  std::size_t liveObjects_ = 0;
  mutable std::vector<GameObject*> ordered_;
  mutable bool orderDirty_ = true;
  // Bumped whenever an object or component comes or goes or the hierarchy changes.
  std::uint64_t structureVersion_ = 1;
  mutable std::unordered_map<const std::type_info*, TypeList> typeLists_;
  // For a pair of classes, the offset from the component to the cast result, or none: no such base;
  // the recent pairs in a small table in front, as a hash map's lookup costs more than the cast saves.
  mutable std::unordered_map<CastKey, std::optional<std::ptrdiff_t>, CastKeyHash> casts_;
  struct RecentCast {
    CastKey key{nullptr, nullptr};
    std::optional<std::ptrdiff_t> offset;
  };
  static constexpr std::size_t kRecentCasts = 64;
  mutable std::array<RecentCast, kRecentCasts> recentCasts_{};
  WorkLists work_;
  bool workListsDirty_ = true;
  bool startsPending_ = true;
  // The structure version when this frame's Update began.
  std::uint64_t sequenceEpoch_ = 0;
  std::vector<ObjectHandle> destroyQueue_;
  // By component id: ids are handed out in order, so a bit each says whether it still lives, and a
  // reference's check is a look at one bit rather than a hash lookup.
  std::vector<bool> liveComponents_;
  std::uint64_t nextComponentId_ = 1;
  std::map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  // By index: a system may add another while they are being visited; the newcomer joins at once.
  template <class F>
  void ForEachSystem(F&& visit) {
    for (std::size_t i = 0; i < systems_.size(); ++i) visit(*systems_[i]);
  }

  std::vector<std::unique_ptr<System>> systems_;
  // By the address of the system's type_info: the game is one program of static libraries, so each
  // type has one, and a lookup hashes a pointer rather than the type's name.
  std::unordered_map<const std::type_info*, System*> systemIndex_;
  double fixedAccumulator_ = 0.0;
  bool inFrame_ = false;
  bool tearingDown_ = false;  // from the start of ~World: nothing new may be made
};

}  // namespace engine
