#pragma once
// The Bullet side of PhysicsWorld (its engine). Private to engine/physics: outside the include roots.
// Every collider has a slot; slots belong to actors, one per Bullet collision object: a body (its
// solid colliders, one shape or a compound), a static collider, or a trigger (its own object that
// follows the collider's transform, so that it can have no contact response while its body has).
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {
class ConfigurableJoint;
class Transform;
}  // namespace engine

namespace engine::detail {

struct PhysicsActor;
class PhysicsEngine;

struct ColliderSlot {
  Collider* collider = nullptr;
  std::uint64_t id = 0;
  PhysicsActor* actor = nullptr;  // null while waiting to be attached
  int childIndex = -1;            // index in the actor's compound
  std::vector<const Transform*> ancestors;  // at attach time, to notice a new parent
  bool trigger = false;
  int layer = 0;                  // the object's layer as seen at attach time
  ColliderShape shape;            // geometry the Bullet shape was built from
  btTransform pose = btTransform::getIdentity();  // in the actor's frame (bodies) or in the world (others)
  // What shape and pose were worked out from: the collider's centre, the scale its size was taken at,
  // and the local pose of its object and of each ancestor. While these stay the same, so do they.
  struct SeenPose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    friend bool operator==(const SeenPose&, const SeenPose&) = default;
  };
  std::vector<SeenPose> placedFrom;
  glm::vec3 placedCenter{0.0F};
  glm::vec3 placedScale{0.0F};
};

struct PhysicsActor {
  enum class Kind { Body, Static, Trigger };

  Kind kind = Kind::Static;
  GameObject* frameObject = nullptr;  // whose transform is the actor's frame
  RigidBody* body = nullptr;          // Kind::Body
  RigidBody* owner = nullptr;         // the body it moves with: itself, a trigger's body, or none
  std::vector<ColliderSlot*> slots;   // in compound child order
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> emptyShape;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
  btVector3 localInertia{1.0F, 1.0F, 1.0F};
  LayerMask layers = 0;        // layers of its colliders
  LayerMask collidesWith = 0;  // layers any of them may touch
  bool inWorld = false;
  bool needsRebuild = true;
  glm::vec3 writtenPosition{0.0F};  // dynamic bodies: the pose the last step wrote to the transform
  glm::quat writtenRotation{1.0F, 0.0F, 0.0F, 0.0F};

  [[nodiscard]] btRigidBody* rigidBody() const { return kind == Kind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
  [[nodiscard]] bool IsDynamic() const;
  // The collider a contact or hit belongs to: by compound child index, else the child nearest the point.
  [[nodiscard]] ColliderSlot* SlotFor(int childIndex, const btVector3& worldPoint) const;
};

// A pair of colliders in contact, keyed by their component ids, lower first.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

// One side of a touching pair as the step left it: what the receiving collider is told.
struct SideContacts {
  glm::vec3 impulse{0.0F};
  std::vector<ContactPoint> points;
};

struct PairContacts {
  std::uint64_t id0 = 0;  // the lower component id
  std::uint64_t id1 = 0;
  bool trigger = false;
  SideContacts side0;
  SideContacts side1;
};

// Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms, written
// through when made (megabytes resident); a scene of the game has a few dozen colliders, and past the
// pools Bullet takes memory from the heap.
inline btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

// Lets Bullet ask the physics world which pairs may touch and hands it the contacts before solving.
class SimulationWorld final : public btDiscreteDynamicsWorld {
 public:
  SimulationWorld(btDispatcher& dispatcher, btBroadphaseInterface& broadphase, btConstraintSolver& solver,
                  btCollisionConfiguration& configuration, PhysicsEngine& engine)
      : btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &configuration), engine_(&engine) {}

  void solveConstraints(btContactSolverInfo& solverInfo) override;
  [[nodiscard]] bool IsPredictive(const btPersistentManifold* manifold) const;

 protected:
  void integrateTransforms(btScalar timeStep) override;

 private:
  PhysicsEngine* engine_;
};

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(PhysicsEngine& engine) : engine_(&engine) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  PhysicsEngine* engine_;
};

[[nodiscard]] inline PhysicsActor* ActorOf(const btCollisionObject* object) {
  return object != nullptr ? static_cast<PhysicsActor*>(object->getUserPointer()) : nullptr;
}

class PhysicsEngine {
 public:
  explicit PhysicsEngine(World& world);
  PhysicsEngine(const PhysicsEngine&) = delete;
  PhysicsEngine& operator=(const PhysicsEngine&) = delete;
  ~PhysicsEngine();

  // Structure: attach waiting colliders, rebuild changed actors, connect joints.
  void RefreshStructure();
  // Everything: notice moved, resized, re-layered or re-parented colliders, then push body poses.
  void SyncAll();
  void Step(float dt);
  void ForgetObject(const GameObject& object);
  // Out of the simulation and back in, in the order of the objects' paths, the broadphase emptied.
  void Restart();

  // Called by SimulationWorld in the middle of a step.
  void PrepareContacts();
  void ApplySpeculativeBounce(const btAlignedObjectArray<btPersistentManifold*>& predictive);
  [[nodiscard]] bool ShouldPair(const PhysicsActor& a, const PhysicsActor& b) const;
  [[nodiscard]] bool LayersTouch(int a, int b) const;

  void AddSlot(Collider& collider);
  void EraseSlot(ColliderSlot& slot);
  void AddBodyActor(RigidBody& body);
  void RemoveBodyActor(PhysicsActor& actor);
  void ApplyBodySettings(PhysicsActor& actor);
  void ChangeBodyType(PhysicsActor& actor);
  void AddJoint(ConfigurableJoint& joint);
  void RemoveJoint(ConfigurableJoint& joint);
  void Disconnect(ConfigurableJoint& joint);
  void SetLayersCollide(int a, int b, bool collide);

  [[nodiscard]] ColliderSlot* FindSlot(std::uint64_t id) const;
  PairContacts& StepPair(const PairKey& key);
  [[nodiscard]] bool TouchesThisStep(const PairKey& key) const;

  World* world;
  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter pairFilter{*this};
  SimulationWorld simulation{dispatcher, broadphase, solver, configuration, *this};
  // A joint connected to the world is connected to this body, which never moves.
  btRigidBody fixedBody{0.0F, nullptr, nullptr};
  std::array<LayerMask, kLayerCount> layerMatrix{};

  std::vector<std::unique_ptr<ColliderSlot>> slots;  // in registration order
  std::unordered_map<std::uint64_t, ColliderSlot*> slotsById;
  std::vector<std::unique_ptr<PhysicsActor>> actors;
  std::unordered_map<const GameObject*, PhysicsActor*> bodiesByObject;
  std::vector<ConfigurableJoint*> joints;
  std::map<PairKey, bool> touching;  // pairs touching after the last step; true for trigger pairs
  // The last step's pairs, [0, stepPairCount) in use, and the pairs that began and ended touching.
  std::vector<PairContacts> stepPairs;
  std::size_t stepPairCount = 0;
  std::vector<std::pair<PairKey, bool>> stepExits;
  std::vector<const PairContacts*> stepEnters;

  bool structureDirty = false;
  bool attachmentsDirty = false;
  bool layersDirty = false;

 private:
  void MarkForRebuild(PhysicsActor& actor);
  void Detach(ColliderSlot& slot);
  void DisconnectJointsOf(const btRigidBody& body);
  [[nodiscard]] PhysicsActor* NearestBody(const GameObject& object) const;
  void DetectChanges();
  void ResolveAttachments();
  void AttachWaiting();
  void RebuildActors();
  void ReinsertAll();
  void ConnectJoints();
  void PushBodyPoses();
  void WriteBack();
  void RaiseContactEvents();
  void TouchWhatTouchesNow();

  void Attach(ColliderSlot& slot);
  void RebuildBody(PhysicsActor& actor);
  void RebuildSingle(PhysicsActor& actor);
  void Insert(PhysicsActor& actor);
  void Remove(PhysicsActor& actor);
  void UpdateLayers(PhysicsActor& actor);
};

}  // namespace engine::detail
