/*
 * Answers ray, sphere sweep and overlap queries against a Bullet world, passes particle hits to
 * listener components and hands the other simulation work to detail::PhysicsEngine. A query
 * filters twice: needsCollision turns away whole actors before Bullet does the exact test, then
 * addSingleResult maps a hit back to its ColliderSlot and checks that single collider. Raycast
 * builds on RaycastAll, and SphereCast runs OverlapSphere first to learn which colliders it starts
 * in. The add and remove calls keep the engine's slots, actors and joints in step with the
 * components.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <set>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/ParticleCollisionListener.hpp"
#include "engine/physics/RigidBody.hpp"

#include "detail/BulletMath.hpp"
#include "detail/PhysicsEngine.hpp"

namespace engine {
namespace {

using detail::ActorOf;
using detail::ColliderSlot;
using detail::PhysicsActor;

// What a query may see: colliders on the mask's layers, triggers only when asked.
struct QueryFilter {
  LayerMask layers = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Collide;

  // Coarse test on a whole actor. One shared layer bit is enough to pass, so an actor let through
  // here may still hold colliders the query must not report; Accepts decides those.
  [[nodiscard]] bool MaySee(const PhysicsActor& actor) const {
    if ((actor.layers & layers) == 0) return false;
    return triggers == QueryTriggers::Collide || actor.kind != PhysicsActor::Kind::Trigger;
  }
  // Exact test on the one collider that was hit. A slot with an invalid layer counts as layer 0,
  // so a mask without layer 0 hides it.
  [[nodiscard]] bool Accepts(const ColliderSlot& slot) const {
    if ((LayerBit(IsValidLayer(slot.layer) ? slot.layer : 0) & layers) == 0) return false;
    return triggers == QueryTriggers::Collide || !slot.trigger;
  }
};

// Bullet keeps the collision object in the proxy's m_clientObject. The callers check the result
// for null before they use it.
const PhysicsActor* ActorOfProxy(const btBroadphaseProxy* proxy) {
  return ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// The slot must have a collider, since its body is looked up here; the point and normal must
// already be in world space.
RaycastHit MakeHit(const ColliderSlot& slot, const btVector3& point, const btVector3& normal, float distance) {
  RaycastHit hit;
  hit.collider = slot.collider;
  hit.rigidBody = slot.collider->attachedRigidBody();
  hit.point = detail::ToGlm(point);
  hit.normal = glm::normalize(detail::ToGlm(normal));
  hit.distance = distance;
  return hit;
}

// Gathers the hits along a ray in the order Bullet reports them, which is not sorted by distance;
// RaycastAll sorts them afterwards.
class RayCollector final : public btCollisionWorld::RayResultCallback {
 public:
  RayCollector(const btVector3& from, const btVector3& to, float length, QueryFilter filter)
      : from_(from), to_(to), length_(length), filter_(filter) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsActor* actor = ActorOfProxy(proxy);
    return actor != nullptr && filter_.MaySee(*actor);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const PhysicsActor* actor = ActorOf(result.m_collisionObject);
    // The hit fraction runs from 0 at from_ to 1 at to_, so lerp gives the world point; with a
    // length of 40, a fraction of 0.25 is a distance of 10.
    const btVector3 point = from_.lerp(to_, result.m_hitFraction);
    // For a compound shape Bullet passes the child's index in m_triangleIndex. Without shape info
    // the child is -1, and SlotFor also gets the point to work with.
    const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderSlot* slot = actor != nullptr ? actor->SlotFor(child, point) : nullptr;
    const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // A ray leaving a collider from inside meets its far side facing away; that is not a hit.
    const bool fromInside = normal.dot(to_ - from_) >= 0.0F;
    if (slot != nullptr && filter_.Accepts(*slot) && !fromInside) {
      hits.push_back(MakeHit(*slot, point, normal, result.m_hitFraction * length_));
    }
    // The fraction stays at its starting value of 1. Returning the hit's own fraction would make
    // Bullet drop whatever lies farther along the ray, and RaycastAll would lose hits.
    return m_closestHitFraction;
  }

  std::vector<RaycastHit> hits;

 private:
  btVector3 from_;
  btVector3 to_;
  float length_;
  QueryFilter filter_;
};

// Keeps the nearest acceptable hit of a moving sphere. The colliders in startsInside_ are passed
// over, so one that already surrounds the start cannot hide a collider farther on.
class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepCollector(float length, QueryFilter filter, std::set<const Collider*> startsInside)
      : length_(length), filter_(filter), startsInside_(std::move(startsInside)) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsActor* actor = ActorOfProxy(proxy);
    return actor != nullptr && filter_.MaySee(*actor);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const PhysicsActor* actor = ActorOf(result.m_hitCollisionObject);
    const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    // In a convex sweep Bullet gives m_hitPointLocal in world space despite its name, so it needs
    // no transform here or in MakeHit.
    const ColliderSlot* slot = actor != nullptr ? actor->SlotFor(child, result.m_hitPointLocal) : nullptr;
    if (slot == nullptr || !filter_.Accepts(*slot) || startsInside_.contains(slot->collider)) return m_closestHitFraction;
    const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // This is how far the sphere's centre travels before it touches, not the distance from the
    // origin to the contact point. With a length of 10 and a fraction of 0.3 it is 3.
    const float distance = result.m_hitFraction * length_;
    // The strict comparison keeps the first hit reported when two are equally far.
    if (!nearest || distance < nearest->distance) nearest = MakeHit(*slot, result.m_hitPointLocal, normal, distance);
    return m_closestHitFraction;
  }

  std::optional<RaycastHit> nearest;

 private:
  float length_;
  QueryFilter filter_;
  std::set<const Collider*> startsInside_;
};

// Collects the colliders that touch a probe object. Bullet may report several contact points for
// one collider; the set of ids reduces them to one entry.
class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCollector(const btCollisionObject& probe, QueryFilter filter) : probe_(&probe), filter_(filter) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsActor* actor = ActorOfProxy(proxy);
    return actor != nullptr && filter_.MaySee(*actor);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int /*partId0*/, int index0,
                           const btCollisionObjectWrapper* wrap1, int /*partId1*/, int index1) override {
    // Bullet also reports points that are close but still apart, with a positive distance. Zero,
    // just touching, counts as an overlap.
    if (point.getDistance() > 0.0F) return 0.0F;
    // The probe can be on either side of the pair, so the object, child index and contact point
    // are all taken from the side that is not the probe.
    const bool probeFirst = wrap0->getCollisionObject() == probe_;
    const btCollisionObject* object = probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
    const int child = probeFirst ? index1 : index0;
    const btVector3& where = probeFirst ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
    const PhysicsActor* actor = ActorOf(object);
    const ColliderSlot* slot = actor != nullptr ? actor->SlotFor(child, where) : nullptr;
    if (slot != nullptr && filter_.Accepts(*slot)) found.insert(slot->id);
    return 0.0F;
  }

  std::set<std::uint64_t> found;  // by component id, so the order does not depend on addresses

 private:
  const btCollisionObject* probe_;
  QueryFilter filter_;
};

// A negative distance becomes 0, which the queries answer with no hit; 2.0e5 becomes 1.0e5.
float ClampDistance(float distance) { return std::clamp(distance, 0.0F, PhysicsWorld::kMaxQueryDistance); }

void TellListeners(GameObject& object, GameObject& other) {
  if (object.IsBeingDestroyed()) return;
  // A listener may add or remove components while it runs. The count taken up front leaves out
  // those added meanwhile, and the second bound, read again on each pass, stops the loop from
  // running past a list that has shrunk.
  const std::size_t count = object.components().size();
  for (std::size_t i = 0; i < count && i < object.components().size(); ++i) {
    Component& component = *object.components()[i];
    if (!component.isActiveAndEnabled()) continue;
    if (auto* listener = dynamic_cast<ParticleCollisionListener*>(&component)) listener->OnParticleCollision(other);
  }
}

}  // namespace

// Needs a hit that a query returned; in a default RaycastHit the collider is null.
GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }

PhysicsWorld::PhysicsWorld(World& world) : engine_(std::make_unique<detail::PhysicsEngine>(world)) {}

// Defined here because the header only forward-declares PhysicsEngine, and unique_ptr needs the
// complete type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::For(World& world) {
  if (PhysicsWorld* existing = world.FindSystem<PhysicsWorld>()) return *existing;
  return world.AddSystem<PhysicsWorld>(world);
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  // Bullet hands the new gravity to every body that uses world gravity.
  engine_->simulation.setGravity(detail::ToBullet(gravity));
}

glm::vec3 PhysicsWorld::gravity() const { return detail::ToGlm(engine_->simulation.getGravity()); }

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) { engine_->SetLayersCollide(a, b, collide); }

// An invalid layer gives false without asking the engine.
bool PhysicsWorld::LayersCollide(int a, int b) const { return IsValidLayer(a) && IsValidLayer(b) && engine_->LayersTouch(a, b); }

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask layers,
                                                QueryTriggers triggers) {
  // Gathers and sorts the full list to take its front, so it costs as much as RaycastAll.
  std::vector<RaycastHit> hits = RaycastAll(origin, direction, maxDistance, layers, triggers);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask layers,
                                                 QueryTriggers triggers) {
  const float length = ClampDistance(maxDistance);
  // A zero direction cannot be normalized, so it gives no hits instead of a NaN end point.
  if (length <= 0.0F || glm::length(direction) <= 0.0F) return {};
  const btVector3 from = detail::ToBullet(origin);
  // Direction need not be of unit length: (0, 0, 5) with a maximum distance of 10 ends 10 units
  // away, not 50.
  const btVector3 to = detail::ToBullet(origin + glm::normalize(direction) * length);
  RayCollector collector(from, to, length, {layers, triggers});
  engine_->simulation.rayTest(from, to, collector);
  // The stable sort leaves hits at equal distance in the order Bullet reported them.
  std::stable_sort(collector.hits.begin(), collector.hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  // A member of a local object is not moved implicitly on return, so without std::move the vector
  // would be copied.
  return std::move(collector.hits);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                                   LayerMask layers, QueryTriggers triggers) {
  const float length = ClampDistance(maxDistance);
  if (radius <= 0.0F || length <= 0.0F || glm::length(direction) <= 0.0F) return std::nullopt;
  std::set<const Collider*> startsInside;
  // The overlap uses the same radius, layers and trigger rule as the sweep, so the colliders left
  // out are ones the sweep could otherwise report.
  for (const Collider* collider : OverlapSphere(origin, radius, layers, triggers)) startsInside.insert(collider);
  const btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), detail::ToBullet(origin));
  const btTransform to(btQuaternion::getIdentity(), detail::ToBullet(origin + glm::normalize(direction) * length));
  SweepCollector collector(length, {layers, triggers}, std::move(startsInside));
  engine_->simulation.convexSweepTest(&sphere, from, to, collector);
  return collector.nearest;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask layers, QueryTriggers triggers) {
  if (radius <= 0.0F) return {};
  // Declared before the probe, which keeps a pointer to it, so the shape outlives the probe.
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::ToBullet(center)));
  OverlapCollector collector(probe, {layers, triggers});
  // The probe is tested without being added to the simulation, so it leaves nothing behind to
  // remove.
  engine_->simulation.contactTest(&probe, collector);
  std::vector<Collider*> colliders;
  // The set yields ids in ascending order, which fixes the order of the result; an id without a
  // slot is skipped.
  for (const std::uint64_t id : collector.found) {
    if (const ColliderSlot* slot = engine_->FindSlot(id)) colliders.push_back(slot->collider);
  }
  return colliders;
}

// Tells the particle system's object first, then the hit collider's object, then the body's object
// if that is a different one. A collider on the same object as its body therefore gets one call,
// not two.
void PhysicsWorld::ReportParticleCollision(GameObject& particleSystemObject, Collider& hit) {
  GameObject& hitObject = hit.gameObject();
  TellListeners(particleSystemObject, hitObject);
  TellListeners(hitObject, particleSystemObject);
  if (const RigidBody* body = hit.attachedRigidBody(); body != nullptr && &body->gameObject() != &hitObject) {
    TellListeners(body->gameObject(), particleSystemObject);
  }
}

void PhysicsWorld::SyncTransforms() { engine_->SyncAll(); }

void PhysicsWorld::RestartSimulation() { engine_->Restart(); }

void PhysicsWorld::OnFixedStep(float dt) { engine_->Step(dt); }

void PhysicsWorld::OnObjectDestroyed(GameObject& object) { engine_->ForgetObject(object); }

void PhysicsWorld::AddCollider(Collider& collider) { engine_->AddSlot(collider); }

// A collider without a slot is not in the engine, so there is nothing to erase.
void PhysicsWorld::RemoveCollider(Collider& collider) {
  if (collider.slot_ != nullptr) engine_->EraseSlot(*collider.slot_);
}

void PhysicsWorld::AddBody(RigidBody& body) { engine_->AddBodyActor(body); }

void PhysicsWorld::RemoveBody(RigidBody& body) {
  if (body.actor_ != nullptr) engine_->RemoveBodyActor(*body.actor_);
}

// Does nothing for a body without an actor. A switch between kinematic and dynamic takes its own
// path in the engine; other settings are applied to the existing actor.
void PhysicsWorld::BodySettingsChanged(RigidBody& body, bool typeChanged) {
  if (body.actor_ == nullptr) return;
  if (typeChanged) {
    engine_->ChangeBodyType(*body.actor_);
  } else {
    engine_->ApplyBodySettings(*body.actor_);
  }
}

void PhysicsWorld::AddJoint(ConfigurableJoint& joint) { engine_->AddJoint(joint); }

void PhysicsWorld::RemoveJoint(ConfigurableJoint& joint) { engine_->RemoveJoint(joint); }

void PhysicsWorld::JointChanged(ConfigurableJoint& joint) { engine_->Disconnect(joint); }

}  // namespace engine
