/*
 * Keeps a Bullet simulation in step with the scene's colliders, rigid bodies and joints, and turns
 * Bullet's contacts into collision and trigger callbacks. A collider becomes a slot, and slots are
 * grouped under actors: one per simulated body, and one for each static or trigger collider.
 * Changes mostly just set dirty flags, which SyncAll works off by detaching, attaching, rebuilding
 * actors and then connecting joints, before poses are pushed to Bullet. Step syncs, simulates,
 * writes dynamic poses back to transforms and raises events last, so handlers see the new
 * positions. Touching pairs are kept by collider id from step to step, which tells an enter from a
 * contact that goes on.
 */
#include "detail/PhysicsEngine.hpp"

#include <algorithm>
#include <numbers>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/RigidBody.hpp"

#include "detail/BulletMath.hpp"

namespace engine::detail {
namespace {

// Bullet cannot build shapes of size zero, which objects scaled down to nothing would ask for.
constexpr float kMinShapeSize = 1.0e-4F;
// A continuous body sweeps once it moves more than this share of its smallest half size in a step,
// with a sphere of this share of that size.
constexpr float kCcdMotionShare = 0.5F;
constexpr float kCcdSweptShare = 0.9F;
constexpr float kDefaultGravity = -9.81F;

// A capsule's size.x is its radius and size.y its full height with the caps, while Bullet wants
// only the cylinder between them. Radius 0.5 and height 2 give a cylinder of 1; height 0.8 would
// give -0.2 and is held at 0, which leaves a sphere. Axis 0 is X, 2 is Z, and other values give Y.
std::unique_ptr<btConvexShape> BuildShape(const ColliderShape& shape) {
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBullet(glm::max(shape.size, glm::vec3(kMinShapeSize))));
    case ColliderShape::Kind::Capsule: {
      const float radius = std::max(shape.size.x, kMinShapeSize);
      const float cylinder = std::max(shape.size.y - 2.0F * radius, 0.0F);
      if (shape.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (shape.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ColliderShape::Kind::Sphere:
      break;
  }
  return std::make_unique<btSphereShape>(std::max(shape.size.x, kMinShapeSize));
}

// Box sizes are half extents, hence the factor 8: (0.5, 0.5, 0.5) gives 1. A capsule is its
// cylinder plus one full sphere for the two caps. Sizes are not raised to the minimum here, so a
// flattened box has volume 0 and CompoundInertia must cope with a total of 0.
float Volume(const ColliderShape& shape) {
  constexpr float kPi = std::numbers::pi_v<float>;
  const float radius = shape.size.x;
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      return 8.0F * shape.size.x * shape.size.y * shape.size.z;
    case ColliderShape::Kind::Capsule:
      return kPi * radius * radius * std::max(shape.size.y - 2.0F * radius, 0.0F) + 4.0F / 3.0F * kPi * radius * radius * radius;
    case ColliderShape::Kind::Sphere:
      break;
  }
  return 4.0F / 3.0F * kPi * radius * radius * radius;
}

struct PlacedShape {
  btTransform pose;  // in the frame's rigid pose
  ColliderShape shape;
  glm::vec3 scale;   // the collider's scale in the frame, its shape's size taken at it
};

// Where a collider sits relative to the rigid pose (position and rotation) of `frame`, an object at or
// above it, with its geometry scaled by everything in between. Built from local transforms only, so a
// frame that moves does not change the result.
PlacedShape PlaceInFrame(const Collider& collider, const GameObject& frame) {
  // The walk stops below the frame, whose own world scale is then applied in front. With a frame
  // of world scale 2 and a child at local (1, 0, 0) with scale 0.5, the collider ends up at (2, 0,
  // 0) with scale 1. A collider on the frame itself skips the loop and gets just the frame's
  // scale.
  glm::mat4 chain(1.0F);
  for (const Transform* t = &collider.transform(); t != nullptr && t != &frame.transform(); t = t->parent()) {
    chain = t->LocalMatrix() * chain;
  }
  const glm::mat4 relative = glm::scale(glm::mat4(1.0F), frame.transform().WorldScale()) * chain;
  glm::vec3 scale(0.0F);
  glm::mat3 basis(1.0F);
  bool degenerate = false;
  // A column's length is the scale along that axis, and dividing by it leaves the rotation. An
  // axis scaled to almost nothing has no usable direction, so one such axis makes the whole
  // rotation fall back to identity instead of dividing by zero.
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 column(relative[i]);
    scale[i] = glm::length(column);
    if (scale[i] < kMinShapeSize) {
      degenerate = true;
    } else {
      basis[i] = column / scale[i];
    }
  }
  const glm::quat rotation = degenerate ? glm::quat(1.0F, 0.0F, 0.0F, 0.0F) : glm::normalize(glm::quat_cast(basis));
  const glm::vec3 position(relative * glm::vec4(collider.center, 1.0F));
  return {ToBullet(rotation, position), collider.Shape(scale), scale};
}

// Notes what a slot's shape and pose were just worked out from.
void RememberPlacement(ColliderSlot& slot, const PlacedShape& placed) {
  // The whole chain up to the root is stored, also above a body's frame, because the frame's world
  // scale goes into the shape and depends on the objects above it.
  slot.placedFrom.clear();
  for (const Transform* t = &slot.collider->transform(); t != nullptr; t = t->parent()) {
    slot.placedFrom.push_back({t->localPosition, t->localRotation, t->localScale});
  }
  slot.placedCenter = slot.collider->center;
  slot.placedScale = placed.scale;
}

// Whether the slot's shape and pose are still what its collider and transforms give. A body's
// colliders are placed relative to its frame, so above the frame only the scale counts.
bool PlacementStillHolds(const ColliderSlot& slot, const Transform* frame) {
  const Collider& collider = *slot.collider;
  // An empty record means the collider has not been placed yet, so there is nothing to compare
  // with.
  if (slot.placedFrom.empty() || !(collider.center == slot.placedCenter)) return false;
  bool aboveFrame = false;
  std::size_t i = 0;
  for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent(), ++i) {
    if (i == slot.placedFrom.size()) return false;
    const ColliderSlot::SeenPose& seen = slot.placedFrom[i];
    // The frame itself already counts as above: its position and rotation move the body, not the
    // collider within it. With a null frame, as for static and trigger actors, this stays false
    // and full poses are compared up to the root.
    aboveFrame = aboveFrame || t == frame;
    if (!(t->localScale == seen.scale)) return false;
    if (!aboveFrame && !(t->localPosition == seen.position && t->localRotation == seen.rotation)) return false;
  }
  // Equal transforms are not enough, since the collider's own dimensions may have been edited.
  // Asking for its shape at the remembered scale shows that without working out the matrices
  // again.
  return i == slot.placedFrom.size() && collider.Shape(slot.placedScale) == slot.shape;
}

btTransform RigidPose(const GameObject& object) {
  const Transform& t = object.transform();
  return ToBullet(t.WorldRotation(), t.WorldPosition());
}

int EffectiveLayer(int layer) { return IsValidLayer(layer) ? layer : 0; }

// The diagonal of the inertia tensor about the body origin of solid children sharing the mass by volume.
btVector3 CompoundInertia(const std::vector<ColliderSlot*>& slots, const std::vector<std::unique_ptr<btCollisionShape>>& shapes, float mass) {
  // Each child gets mass by its share of the volume, and its own inertia is turned into body axes
  // and moved to the body origin by the parallel axis rule. Two equal shapes at x = -1 and x = 1
  // sharing mass 2 each add 1 * (1 - 1) = 0 about X and 1 * (1 - 0) = 1 about Y and Z. Only the
  // diagonal is returned, the form in which Bullet takes a body's local inertia.
  float totalVolume = 0.0F;
  for (const ColliderSlot* slot : slots) totalVolume += Volume(slot->shape);
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // With no volume at all the mass is split evenly, which avoids dividing by zero. Both lists
    // must run in the same order, since shapes[i] is the shape built for slots[i].
    const float share = totalVolume > 0.0F ? Volume(slots[i]->shape) / totalVolume : 1.0F / static_cast<float>(slots.size());
    const float childMass = mass * share;
    btVector3 principal;
    shapes[i]->calculateLocalInertia(childMass, principal);
    const btMatrix3x3& rotation = slots[i]->pose.getBasis();
    const btMatrix3x3 diagonal(principal.x(), 0, 0, 0, principal.y(), 0, 0, 0, principal.z());
    const btMatrix3x3 rotated = rotation * diagonal * rotation.transpose();
    const btVector3& offset = slots[i]->pose.getOrigin();
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const float parallelAxis = childMass * ((r == c ? offset.length2() : 0.0F) - offset[r] * offset[c]);
        tensor[r][c] += rotated[r][c] + parallelAxis;
      }
    }
  }
  return {tensor[0][0], tensor[1][1], tensor[2][2]};
}

}  // namespace

// The kind is tested first because only Body actors have their body pointer set.
bool PhysicsActor::IsDynamic() const { return kind == Kind::Body && !body->isKinematic(); }

// Returns null only for an actor without colliders. The child index is meaningful just for
// compounds, where it equals the slot's position in the list, as RebuildBody assigns it.
ColliderSlot* PhysicsActor::SlotFor(int childIndex, const btVector3& worldPoint) const {
  if (slots.empty()) return nullptr;
  if (!compound) return slots.front();
  if (childIndex >= 0 && childIndex < static_cast<int>(slots.size())) return slots[static_cast<std::size_t>(childIndex)];
  // Contacts Bullet makes for continuous collision carry no child index.
  ColliderSlot* nearest = slots.front();
  // The fallback compares squared distances to the children's origins, not to their surfaces. Slot
  // poses are relative to the body here, so they go through the body's world transform first.
  float best = std::numeric_limits<float>::max();
  for (ColliderSlot* slot : slots) {
    const float distance = (object->getWorldTransform() * slot->pose.getOrigin()).distance2(worldPoint);
    if (distance < best) {
      best = distance;
      nearest = slot;
    }
  }
  return nearest;
}

// Layers start out all colliding with each other. The pair callback is set before anything is
// inserted, so it decides about each pair from the start.
PhysicsEngine::PhysicsEngine(World& world) : world(&world) {
  layerMatrix.fill(kAllLayers);
  simulation.setGravity(btVector3(0.0F, kDefaultGravity, 0.0F));
  // Static colliders are refreshed by hand when they move.
  simulation.setForceUpdateAllAabbs(false);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
}

// Constraints refer to Bullet bodies, so they leave the world before the actors that own those
// bodies.
PhysicsEngine::~PhysicsEngine() {
  for (ConfigurableJoint* joint : joints) Disconnect(*joint);
  for (auto& actor : actors) Remove(*actor);
}

void PhysicsEngine::Step(float dt) {
  SyncAll();
  // Zero substeps make Bullet advance once by exactly dt instead of cutting the time into fixed
  // steps and interpolating the rest.
  simulation.stepSimulation(dt, 0, dt);
  WriteBack();
  RaiseContactEvents();
}

// The order matters: changes found first leave slots without an actor or actors marked for
// rebuild, the refresh settles these, and only then are poses pushed, since bodies outside the
// Bullet world are skipped there.
void PhysicsEngine::SyncAll() {
  DetectChanges();
  RefreshStructure();
  PushBodyPoses();
}

void PhysicsEngine::RefreshStructure() {
  if (!structureDirty) return;
  // Cleared before the work, so whatever gets marked during the passes below is still noted for
  // the next sync. Each pass feeds the next: resolving detaches slots, attaching gives them actors
  // and marks those, rebuilding puts the actors in the world, and joints need their bodies to be
  // there.
  structureDirty = false;
  if (attachmentsDirty) ResolveAttachments();
  AttachWaiting();
  RebuildActors();
  if (layersDirty) ReinsertAll();
  ConnectJoints();
}

void PhysicsEngine::MarkForRebuild(PhysicsActor& actor) {
  actor.needsRebuild = true;
  structureDirty = true;
}

// --- colliders -------------------------------------------------------------------------------------

void PhysicsEngine::AddSlot(Collider& collider) {
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &collider;
  slot->id = collider.id();
  collider.slot_ = slot.get();
  slotsById[slot->id] = slot.get();
  slots.push_back(std::move(slot));
  structureDirty = true;
}

void PhysicsEngine::EraseSlot(ColliderSlot& slot) {
  // Detaching comes first because it takes the slot out of its actor's list. The last line of this
  // method destroys the slot, so the reference must not be used after it.
  Detach(slot);
  // Its contacts end without an exit event, and a re-enabled collider starts afresh.
  std::erase_if(touching, [&slot](const auto& entry) { return entry.first.first == slot.id || entry.first.second == slot.id; });
  slot.collider->slot_ = nullptr;
  slotsById.erase(slot.id);
  std::erase_if(slots, [&slot](const auto& owned) { return owned.get() == &slot; });
}

void PhysicsEngine::Detach(ColliderSlot& slot) {
  PhysicsActor* actor = slot.actor;
  if (actor == nullptr) return;
  std::erase(actor->slots, &slot);
  // The actor is not changed in Bullet right away. The rebuild drops the collider's shape from a
  // body, and removes a static or trigger actor left without its slot.
  MarkForRebuild(*actor);
  slot.actor = nullptr;
  slot.childIndex = -1;
}

PhysicsActor* PhysicsEngine::NearestBody(const GameObject& object) const {
  // The search starts at the object itself, so a body on the collider's own object wins over one
  // on a parent.
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (const auto it = bodiesByObject.find(&t->gameObject()); it != bodiesByObject.end()) return it->second;
  }
  return nullptr;
}

// Contact events hold ids rather than pointers and look them up here, because a handler may remove
// a collider between two callbacks; null then means it is gone.
ColliderSlot* PhysicsEngine::FindSlot(std::uint64_t id) const {
  const auto it = slotsById.find(id);
  return it == slotsById.end() ? nullptr : it->second;
}

void PhysicsEngine::ResolveAttachments() {
  attachmentsDirty = false;
  for (auto& slot : slots) {
    if (slot->actor == nullptr) continue;
    const PhysicsActor* nearest = NearestBody(slot->collider->gameObject());
    const RigidBody* wanted = nearest != nullptr ? nearest->body : nullptr;
    // The owner is null for a static collider, the body itself for a solid part of a body, and the
    // nearest body for a trigger, so one comparison covers a body added, removed or now nearer. A
    // detached slot is attached afresh right after this pass.
    if (wanted != slot->actor->owner) Detach(*slot);
  }
}

void PhysicsEngine::AttachWaiting() {
  for (auto& slot : slots) {
    if (slot->actor == nullptr) Attach(*slot);
  }
}

void PhysicsEngine::Attach(ColliderSlot& slot) {
  Collider& collider = *slot.collider;
  GameObject& object = collider.gameObject();
  slot.trigger = collider.isTrigger;
  // The layer is stored as it is, even out of range. If it were replaced by 0 here, DetectChanges
  // would see a difference on each sync, detach the slot again and log the error again.
  slot.layer = object.layer;
  if (!IsValidLayer(slot.layer)) {
    log::Error("'{}' is on layer {}; layers are 0..31, so its colliders act as layer 0", object.Path(), slot.layer);
  }
  slot.ancestors.clear();
  for (const Transform* up = object.transform().parent(); up != nullptr; up = up->parent()) slot.ancestors.push_back(up);

  PhysicsActor* body = NearestBody(object);
  // Solid colliders join the nearest body and share its Bullet object. Triggers get an object of
  // their own even under a body, because the flag that turns off contact response belongs to a
  // whole object; the owner records which body they ride.
  if (!slot.trigger && body != nullptr) {
    slot.actor = body;
    body->slots.push_back(&slot);
    MarkForRebuild(*body);
    return;
  }
  auto actor = std::make_unique<PhysicsActor>();
  actor->kind = slot.trigger ? PhysicsActor::Kind::Trigger : PhysicsActor::Kind::Static;
  actor->frameObject = &object;
  actor->owner = slot.trigger && body != nullptr ? body->body : nullptr;
  actor->slots.push_back(&slot);
  slot.actor = actor.get();
  MarkForRebuild(*actor);
  actors.push_back(std::move(actor));
}

void PhysicsEngine::DetectChanges() {
  for (auto& owned : slots) {
    ColliderSlot& slot = *owned;
    if (slot.actor == nullptr) continue;
    const Collider& collider = *slot.collider;
    const GameObject& object = collider.gameObject();
    bool sameAncestors = true;
    const Transform* up = object.transform().parent();
    // Compares the remembered parents with the current ones from the bottom up. If the chain has
    // become shorter, up is null when it meets a remembered parent and the loop stops before
    // following it; if it has grown, up is still set afterwards and the test below catches that.
    for (const Transform* expected : slot.ancestors) {
      if (up != expected) {
        sameAncestors = false;
        break;
      }
      up = up->parent();
    }
    if (collider.isTrigger != slot.trigger || object.layer != slot.layer || !sameAncestors || up != nullptr) {
      Detach(slot);
      continue;
    }
    PhysicsActor& actor = *slot.actor;
    // An actor waiting for its rebuild has its placements worked out again there, so checking them
    // now would be wasted.
    if (actor.needsRebuild) continue;
    const bool body = actor.kind == PhysicsActor::Kind::Body;
    if (PlacementStillHolds(slot, body ? &actor.frameObject->transform() : nullptr)) continue;
    const PlacedShape placed = PlaceInFrame(collider, *actor.frameObject);
    // A changed shape needs new Bullet shapes and, for a body, new inertia, so it takes the full
    // rebuild. A changed pose alone can be handled more cheaply below.
    if (!(placed.shape == slot.shape)) {
      MarkForRebuild(actor);
      continue;
    }
    if (body) {
      if (placed.pose == slot.pose) {
        RememberPlacement(slot, placed);
        continue;
      }
      // A body with one centred collider has a plain shape with no room for an offset, so moving
      // the collider off centre needs a rebuild into a compound.
      if (!actor.compound) {
        MarkForRebuild(actor);
        continue;
      }
      slot.pose = placed.pose;
      RememberPlacement(slot, placed);
      actor.compound->updateChildTransform(slot.childIndex, slot.pose, true);
      continue;
    }
    RememberPlacement(slot, placed);
    // Static and trigger slots keep a world pose, unlike body slots, whose pose is relative to the
    // body. The bounds are refreshed by hand because the world does not update those of resting
    // objects by itself.
    const btTransform world = RigidPose(object) * placed.pose;
    if (world == slot.pose) continue;
    slot.pose = world;
    actor.object->setWorldTransform(world);
    simulation.updateSingleAabb(actor.object.get());
  }
}

// --- actors ----------------------------------------------------------------------------------------

void PhysicsEngine::RebuildActors() {
  for (auto& actor : actors) {
    if (!actor->needsRebuild) continue;
    actor->needsRebuild = false;
    if (actor->kind == PhysicsActor::Kind::Body) {
      RebuildBody(*actor);
    } else if (!actor->slots.empty()) {
      RebuildSingle(*actor);
    } else {
      Remove(*actor);
    }
  }
  // Destroying actors waits until the loop is over, since erasing inside it would disturb the
  // iteration. Body actors stay even without colliders, because their RigidBody is still
  // simulated.
  std::erase_if(actors, [](const auto& actor) { return actor->kind != PhysicsActor::Kind::Body && actor->slots.empty(); });
}

void PhysicsEngine::RebuildBody(PhysicsActor& actor) {
  // The btRigidBody is kept and only its shape changes, so constraints that refer to it, its
  // velocity and its user pointer survive the rebuild. It leaves the world first, so that Bullet
  // drops the pairs and contacts made with the old shape.
  btRigidBody& body = *actor.rigidBody();
  Remove(actor);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  for (std::size_t i = 0; i < actor.slots.size(); ++i) {
    ColliderSlot& slot = *actor.slots[i];
    const PlacedShape placed = PlaceInFrame(*slot.collider, *actor.frameObject);
    slot.shape = placed.shape;
    slot.pose = placed.pose;
    RememberPlacement(slot, placed);
    slot.childIndex = static_cast<int>(i);
    shapes.push_back(BuildShape(placed.shape));
  }
  std::unique_ptr<btCompoundShape> compound;
  const float mass = actor.body->mass();
  // The test is exact: a collider with even a small offset or rotation goes into a compound, which
  // also means no continuous collision for the body.
  const bool single = actor.slots.size() == 1 && actor.slots.front()->pose == btTransform::getIdentity();
  if (actor.slots.empty()) {
    body.setCollisionShape(actor.emptyShape.get());
    actor.localInertia = btVector3(1.0F, 1.0F, 1.0F) * mass;
  } else if (single) {
    // One centred shape stays a plain convex shape, which Bullet can sweep for continuous collision.
    body.setCollisionShape(shapes.front().get());
    shapes.front()->calculateLocalInertia(mass, actor.localInertia);
  } else {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
    for (std::size_t i = 0; i < shapes.size(); ++i) compound->addChildShape(actor.slots[i]->pose, shapes[i].get());
    body.setCollisionShape(compound.get());
    actor.localInertia = CompoundInertia(actor.slots, shapes, mass);
  }
  // The body already points at its new shape here, so the old compound and children can be freed.
  // The settings follow because they use the new inertia and the new shape's bounds, and insertion
  // comes last because pairing reads the new layers.
  actor.compound = std::move(compound);
  actor.childShapes = std::move(shapes);
  UpdateLayers(actor);
  ApplyBodySettings(actor);
  Insert(actor);
}

void PhysicsEngine::RebuildSingle(PhysicsActor& actor) {
  Remove(actor);
  ColliderSlot& slot = *actor.slots.front();
  const GameObject& object = slot.collider->gameObject();
  const PlacedShape placed = PlaceInFrame(*slot.collider, object);
  slot.shape = placed.shape;
  slot.pose = RigidPose(object) * placed.pose;
  RememberPlacement(slot, placed);
  slot.childIndex = 0;
  std::unique_ptr<btConvexShape> shape = BuildShape(placed.shape);
  if (!actor.object) {
    actor.object = std::make_unique<btCollisionObject>();
    actor.object->setUserPointer(&actor);
  }
  // The new shape is set before the old one is freed, so the object never points at a destroyed
  // shape.
  actor.object->setCollisionShape(shape.get());
  actor.childShapes.clear();
  actor.childShapes.push_back(std::move(shape));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (actor.kind == PhysicsActor::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  actor.object->setCollisionFlags(flags);
  actor.object->setWorldTransform(slot.pose);
  // Bullet looks closer only at pairs with an awake side: a trigger that rides a body must stay awake,
  // or it would never hear the static colliders it is moved into.
  const bool ridesABody = actor.kind == PhysicsActor::Kind::Trigger && actor.owner != nullptr;
  actor.object->forceActivationState(ridesABody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  UpdateLayers(actor);
  Insert(actor);
}

void PhysicsEngine::UpdateLayers(PhysicsActor& actor) {
  actor.layers = 0;
  actor.collidesWith = 0;
  // An actor's masks are the union over its colliders: layers 0 and 3 give 1 | 8 = 9. That is
  // enough to choose pairs of actors, but a body can mix layers, so the contact events check
  // layers again for the two colliders that meet.
  for (const ColliderSlot* slot : actor.slots) {
    const int layer = EffectiveLayer(slot->layer);
    actor.layers |= LayerBit(layer);
    actor.collidesWith |= layerMatrix[static_cast<std::size_t>(layer)];
  }
}

void PhysicsEngine::Insert(PhysicsActor& actor) {
  if (actor.inWorld) return;
  // The pair filter decides who meets whom; Bullet's group and mask let everything through.
  constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
  constexpr int kMask = btBroadphaseProxy::AllFilter;
  if (btRigidBody* body = actor.rigidBody()) {
    simulation.addRigidBody(body, kGroup, kMask);
  } else {
    simulation.addCollisionObject(actor.object.get(), kGroup, kMask);
  }
  actor.inWorld = true;
}

void PhysicsEngine::Remove(PhysicsActor& actor) {
  // The inWorld flag lets callers remove an actor without knowing whether it was added, and keeps
  // Bullet from being asked to remove an unknown object.
  if (!actor.inWorld) return;
  if (btRigidBody* body = actor.rigidBody()) {
    simulation.removeRigidBody(body);
  } else {
    simulation.removeCollisionObject(actor.object.get());
  }
  actor.inWorld = false;
}

// Puts the Bullet world into a state that depends on the scene and not on how it got there:
// everything is taken out, caches are reset, and objects and joints go back in sorted by path,
// since Bullet's results can depend on insertion order. Syncing first brings pending changes in.
// Constraints leave before the bodies they hold and return after them.
void PhysicsEngine::Restart() {
  SyncAll();
  for (ConfigurableJoint* joint : joints) {
    if (joint->constraint_) simulation.removeConstraint(joint->constraint_.get());
  }
  std::vector<PhysicsActor*> inWorld;
  for (auto& actor : actors) {
    if (!actor->inWorld) continue;
    inWorld.push_back(actor.get());
    Remove(*actor);
  }
  // Empty, the broadphase forgets its tree and its pair cache starts afresh.
  broadphase.resetPool(&dispatcher);
  solver.reset();
  // Paths name the same objects in every world of the same scene; registration order breaks ties
  // (objects of one name built in one order).
  std::vector<std::pair<std::string, PhysicsActor*>> ordered;
  ordered.reserve(inWorld.size());
  for (PhysicsActor* actor : inWorld) ordered.emplace_back(actor->frameObject != nullptr ? actor->frameObject->Path() : std::string(), actor);
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : ordered) Insert(*entry.second);
  std::vector<std::pair<std::string, btTypedConstraint*>> orderedJoints;
  for (ConfigurableJoint* joint : joints) {
    if (joint->constraint_) orderedJoints.emplace_back(joint->gameObject().Path(), joint->constraint_.get());
  }
  std::stable_sort(orderedJoints.begin(), orderedJoints.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : orderedJoints) simulation.addConstraint(entry.second, true);
  for (const auto& entry : ordered) {
    btRigidBody* body = entry.second->rigidBody();
    if (body == nullptr) continue;
    // Where a body moves from is where it is; a resting body wakes with its rest clock at zero.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setInterpolationLinearVelocity(body->getLinearVelocity());
    body->setInterpolationAngularVelocity(body->getAngularVelocity());
    if (entry.second->IsDynamic()) body->activate(true);
  }
  TouchWhatTouchesNow();
}

// Bullet asks the pair filter when two bounds begin to overlap and keeps the answer with the pair.
// Taking each actor out and back in drops its pairs, so overlapping objects are judged again by
// the new layers.
void PhysicsEngine::ReinsertAll() {
  layersDirty = false;
  for (auto& actor : actors) {
    UpdateLayers(*actor);
    if (!actor->inWorld) continue;
    Remove(*actor);
    Insert(*actor);
  }
}

void PhysicsEngine::SetLayersCollide(int a, int b, bool collide) {
  if (!IsValidLayer(a) || !IsValidLayer(b)) {
    log::Error("SetLayersCollide({}, {}): layers are 0..31", a, b);
    return;
  }
  // Both rows are written so the matrix stays symmetric, as LayersTouch reads just one of them.
  // Turning off layers 1 and 3 clears bit 3 in row 1 and bit 1 in row 3. The change takes effect
  // at the next sync.
  auto set = [collide](LayerMask& row, int layer) { row = collide ? row | LayerBit(layer) : row & ~LayerBit(layer); };
  set(layerMatrix[static_cast<std::size_t>(a)], b);
  set(layerMatrix[static_cast<std::size_t>(b)], a);
  layersDirty = true;
  structureDirty = true;
}

bool PhysicsEngine::LayersTouch(int a, int b) const {
  return (layerMatrix[static_cast<std::size_t>(EffectiveLayer(a))] & LayerBit(EffectiveLayer(b))) != 0;
}

// --- bodies ----------------------------------------------------------------------------------------

void PhysicsEngine::AddBodyActor(RigidBody& component) {
  GameObject& object = component.gameObject();
  if (bodiesByObject.contains(&object)) {
    log::Error("'{}' has more than one RigidBody; only the first one is simulated", object.Path());
    return;
  }
  auto actor = std::make_unique<PhysicsActor>();
  actor->kind = PhysicsActor::Kind::Body;
  actor->frameObject = &object;
  actor->body = &component;
  actor->owner = &component;
  actor->emptyShape = std::make_unique<btEmptyShape>();
  // The body begins with the empty shape; its colliders' shapes come with the rebuild, which also
  // puts it in the world. The written pose is set to the current one so the next push does not
  // take it for a teleport.
  auto body = std::make_unique<btRigidBody>(component.mass(), nullptr, actor->emptyShape.get(), actor->localInertia);
  body->setUserPointer(actor.get());
  const btTransform pose = RigidPose(object);
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  actor->writtenPosition = object.transform().WorldPosition();
  actor->writtenRotation = object.transform().WorldRotation();
  component.body_ = body.get();
  component.actor_ = actor.get();
  actor->object = std::move(body);
  ApplyBodySettings(*actor);
  bodiesByObject[&object] = actor.get();
  MarkForRebuild(*actor);
  actors.push_back(std::move(actor));
  // Colliders at or below this object may now belong to a static actor or to a body further up,
  // and have to be checked again.
  attachmentsDirty = true;
}

void PhysicsEngine::RemoveBodyActor(PhysicsActor& actor) {
  // Joints go first because their constraints refer to this body. They stay in the list and can
  // connect again when a body is available.
  DisconnectJointsOf(*actor.rigidBody());
  Remove(actor);
  // The colliders outlive the body: without an actor they count as waiting, and the next sync
  // gives them to a body further up or makes them static.
  for (ColliderSlot* slot : actor.slots) {
    slot->actor = nullptr;
    slot->childIndex = -1;
  }
  // Triggers that rode this body hold a pointer to its component, which must be cleared before
  // that component goes away. The actor itself is destroyed by the erase below, so it must not be
  // used after that.
  for (auto& other : actors) {
    if (other->kind == PhysicsActor::Kind::Trigger && other->owner == actor.body) other->owner = nullptr;
  }
  actor.body->body_ = nullptr;
  actor.body->actor_ = nullptr;
  bodiesByObject.erase(actor.frameObject);
  std::erase_if(actors, [&actor](const auto& owned) { return owned.get() == &actor; });
  attachmentsDirty = true;
  structureDirty = true;
}

void PhysicsEngine::ApplyBodySettings(PhysicsActor& actor) {
  const RigidBodySettings& settings = actor.body->settings();
  btRigidBody& body = *actor.rigidBody();
  body.setDamping(settings.linearDamping, settings.angularDamping);
  body.setLinearFactor(ToBullet(settings.linearFactor));
  body.setAngularFactor(ToBullet(settings.angularFactor));
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (settings.isKinematic) {
    body.setMassProps(0.0F, btVector3(0.0F, 0.0F, 0.0F));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    body.setMassProps(settings.mass, actor.localInertia);
  }
  // setMassProps marks a massless body static; a kinematic one must stay movable.
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  const bool gravity = settings.useGravity && !settings.isKinematic;
  // Bullet gives a dynamic body the world's gravity whenever it is added, unless this flag is set.
  // Without it, a body that wants no gravity would get it back on the next insertion.
  body.setFlags(gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(gravity ? simulation.getGravity() : btVector3(0.0F, 0.0F, 0.0F));
  const btCollisionShape* shape = body.getCollisionShape();
  // Only convex shapes can be swept, so compounds are left out. With a smallest half size of 0.5
  // the body is swept once it moves more than 0.25 in a step, using a sphere of radius 0.45; zeros
  // turn sweeping off.
  if (settings.continuousCollision && shape->isConvex()) {
    btVector3 low;
    btVector3 high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5F;
    const float smallest = half[half.minAxis()];
    body.setCcdMotionThreshold(smallest * kCcdMotionShare);
    body.setCcdSweptSphereRadius(smallest * kCcdSweptShare);
  } else {
    body.setCcdMotionThreshold(0.0F);
    body.setCcdSweptSphereRadius(0.0F);
  }
  // Sleeping bodies would miss triggers and colliders moved onto them.
  body.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsEngine::ChangeBodyType(PhysicsActor& actor) {
  btRigidBody& body = *actor.rigidBody();
  const bool wasInWorld = actor.inWorld;
  // Whether a body is dynamic decides which pairs ShouldPair accepts, so it has to leave the world
  // and come back for its pairs to be judged again. A body that was not in the world is left for
  // its rebuild to insert.
  Remove(actor);
  ApplyBodySettings(actor);
  body.setLinearVelocity(btVector3(0.0F, 0.0F, 0.0F));
  body.setAngularVelocity(btVector3(0.0F, 0.0F, 0.0F));
  body.clearForces();
  // Start from where the transform is, with no motion carried over from before the switch.
  const btTransform pose = RigidPose(*actor.frameObject);
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  body.setInterpolationLinearVelocity(btVector3(0.0F, 0.0F, 0.0F));
  body.setInterpolationAngularVelocity(btVector3(0.0F, 0.0F, 0.0F));
  actor.writtenPosition = actor.frameObject->transform().WorldPosition();
  actor.writtenRotation = actor.frameObject->transform().WorldRotation();
  if (wasInWorld) Insert(actor);
}

void PhysicsEngine::PushBodyPoses() {
  for (auto& actor : actors) {
    if (actor->kind != PhysicsActor::Kind::Body || !actor->inWorld) continue;
    const Transform& t = actor->frameObject->transform();
    const glm::vec3 position = t.WorldPosition();
    const glm::quat rotation = t.WorldRotation();
    btRigidBody& body = *actor->rigidBody();
    if (actor->body->isKinematic()) {
      // Bullet derives the kinematic body's velocity from this move.
      body.setWorldTransform(ToBullet(rotation, position));
      continue;
    }
    // An exact comparison with what WriteBack last stored tells a move made by code from the
    // simulation's own result.
    if (position == actor->writtenPosition && rotation == actor->writtenRotation) continue;
    // Moved by code since the last step: teleport, keeping its velocity.
    const btTransform pose = ToBullet(rotation, position);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    actor->writtenPosition = position;
    actor->writtenRotation = rotation;
    simulation.updateSingleAabb(&body);
  }
}

void PhysicsEngine::WriteBack() {
  for (auto& actor : actors) {
    if (!actor->inWorld || !actor->IsDynamic()) continue;
    const btTransform& pose = actor->rigidBody()->getWorldTransform();
    Transform& t = actor->frameObject->transform();
    t.SetWorldPosition(ToGlm(pose.getOrigin()));
    t.SetWorldRotation(ToGlm(pose.getRotation()));
    // The pose is read back from the transform instead of copied from Bullet, because going
    // through the parents can change the last digits. A difference that small would look like a
    // move by code and cause a teleport on each step.
    actor->writtenPosition = t.WorldPosition();
    actor->writtenRotation = t.WorldRotation();
  }
}

// --- joints ----------------------------------------------------------------------------------------

void PhysicsEngine::AddJoint(ConfigurableJoint& joint) {
  joints.push_back(&joint);
  structureDirty = true;
}

void PhysicsEngine::RemoveJoint(ConfigurableJoint& joint) {
  Disconnect(joint);
  std::erase(joints, &joint);
}

void PhysicsEngine::Disconnect(ConfigurableJoint& joint) {
  if (!joint.constraint_) return;
  // The constraint leaves the world before it is destroyed. The dirty flag makes a joint that is
  // still listed try to connect again at the next sync.
  simulation.removeConstraint(joint.constraint_.get());
  joint.constraint_.reset();
  structureDirty = true;
}

void PhysicsEngine::DisconnectJointsOf(const btRigidBody& body) {
  for (ConfigurableJoint* joint : joints) {
    if (!joint->constraint_) continue;
    if (&joint->constraint_->getRigidBodyA() == &body || &joint->constraint_->getRigidBodyB() == &body) Disconnect(*joint);
  }
}

void PhysicsEngine::ConnectJoints() {
  for (ConfigurableJoint* joint : joints) {
    if (joint->constraint_) continue;
    const auto own = bodiesByObject.find(&joint->gameObject());
    // A joint whose body is absent or not yet in the world is passed over and stays in the list.
    // It is tried again the next time the structure is refreshed.
    if (own == bodiesByObject.end() || !own->second->inWorld) continue;
    btRigidBody* other = &fixedBody;
    // A joint meant for another body waits until that body is simulated and is not tied to the
    // fixed body in the meantime. One that names no body is held to the fixed body.
    if (joint->wantsConnectedBody_) {
      const RigidBody* connected = joint->connectedBody();
      if (connected == nullptr || connected->actor_ == nullptr || !connected->actor_->inWorld) continue;
      if (connected->actor_ == own->second) {
        log::Error("ConfigurableJoint on '{}' is connected to its own body", joint->gameObject().Path());
        continue;
      }
      other = connected->actor_->rigidBody();
    }
    // The last argument turns off collision between the two joined bodies. Restart passes the same
    // value when it adds the constraints again.
    simulation.addConstraint(&joint->Build(*own->second->rigidBody(), *other), true);
  }
}

// --- contacts --------------------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const PhysicsActor* a = ActorOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const PhysicsActor* b = ActorOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  if (a == nullptr || b == nullptr) return false;
  return engine_->ShouldPair(*a, *b);
}

bool PhysicsEngine::ShouldPair(const PhysicsActor& a, const PhysicsActor& b) const {
  if (&a == &b) return false;
  // The test runs both ways, since each side's masks are unions over its colliders. An actor
  // without colliders has 0 in both masks and is refused here.
  if ((a.layers & b.collidesWith) == 0 || (b.layers & a.collidesWith) == 0) return false;
  using Kind = PhysicsActor::Kind;
  const bool aTrigger = a.kind == Kind::Trigger;
  const bool bTrigger = b.kind == Kind::Trigger;
  if (aTrigger && bTrigger) return false;
  if (aTrigger || bTrigger) {
    const PhysicsActor& trigger = aTrigger ? a : b;
    const PhysicsActor& other = aTrigger ? b : a;
    // A body does not trigger its own trigger; a trigger riding a body also notices static colliders.
    if (other.kind == Kind::Body) return other.body != trigger.owner;
    // So a trigger that is not under a body ignores static colliders and reacts just to bodies,
    // kinematic ones included.
    return trigger.owner != nullptr;
  }
  // Between solid actors at least one must be dynamic: static and kinematic ones cannot be pushed,
  // so a contact between them would change nothing.
  return a.IsDynamic() || b.IsDynamic();
}

void SimulationWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  // This is the point where the step's contacts exist but are not yet solved, so friction and
  // bounce written into them now are what the solver uses.
  engine_->PrepareContacts();
  btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

bool SimulationWorld::IsPredictive(const btPersistentManifold* manifold) const {
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
    if (m_predictiveManifolds[i] == manifold) return true;
  }
  return false;
}

void SimulationWorld::integrateTransforms(btScalar timeStep) {
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
  // Runs after the solve, because the bounce is computed from the impulses the solver applied to
  // the predictive contacts.
  engine_->ApplySpeculativeBounce(m_predictiveManifolds);
}

namespace {

struct TouchingSlots {
  ColliderSlot* slot0 = nullptr;
  ColliderSlot* slot1 = nullptr;
};

TouchingSlots SlotsOf(const btPersistentManifold& manifold, const btManifoldPoint& point) {
  const PhysicsActor* actor0 = ActorOf(manifold.getBody0());
  const PhysicsActor* actor1 = ActorOf(manifold.getBody1());
  if (actor0 == nullptr || actor1 == nullptr) return {};
  // A slot can still be null when an actor has no colliders, so callers check both before using
  // them.
  return {actor0->SlotFor(point.m_index0, point.getPositionWorldOnA()), actor1->SlotFor(point.m_index1, point.getPositionWorldOnB())};
}

float CombinedRestitution(const ColliderSlot& a, const ColliderSlot& b) {
  // Materials are read from the colliders at each use, so a changed bounciness counts from the
  // next step without a rebuild.
  const PhysicsMaterial& ma = a.collider->material;
  const PhysicsMaterial& mb = b.collider->material;
  return CombineMaterial(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
}

float CombinedFriction(const ColliderSlot& a, const ColliderSlot& b) {
  const PhysicsMaterial& ma = a.collider->material;
  const PhysicsMaterial& mb = b.collider->material;
  return CombineMaterial(ma.friction, ma.frictionCombine, mb.friction, mb.frictionCombine);
}

}  // namespace

void PhysicsEngine::PrepareContacts() {
  for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
    btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
    // A predictive contact of a fast body has not touched yet; it bounces after the solve instead.
    const bool predictive = simulation.IsPredictive(&manifold);
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
      btManifoldPoint& point = manifold.getContactPoint(p);
      const TouchingSlots touching = SlotsOf(manifold, point);
      if (touching.slot0 == nullptr || touching.slot1 == nullptr) continue;
      point.m_combinedFriction = CombinedFriction(*touching.slot0, *touching.slot1);
      point.m_combinedRestitution = predictive ? 0.0F : CombinedRestitution(*touching.slot0, *touching.slot1);
    }
  }
}

// Bullet's own version of this uses the bodies' restitution, not the colliders' materials.
void PhysicsEngine::ApplySpeculativeBounce(const btAlignedObjectArray<btPersistentManifold*>& predictive) {
  for (int m = 0; m < predictive.size(); ++m) {
    const btPersistentManifold& manifold = *predictive[m];
    btRigidBody* body0 = btRigidBody::upcast(const_cast<btCollisionObject*>(manifold.getBody0()));
    btRigidBody* body1 = btRigidBody::upcast(const_cast<btCollisionObject*>(manifold.getBody1()));
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold.getContactPoint(p);
      // Without an impulse the fast body was not stopped at this point, so there is nothing to
      // bounce back from.
      if (point.m_appliedImpulse == 0.0F) continue;
      const TouchingSlots touching = SlotsOf(manifold, point);
      if (touching.slot0 == nullptr || touching.slot1 == nullptr) continue;
      const float restitution = CombinedRestitution(*touching.slot0, *touching.slot1);
      if (restitution <= 0.0F) continue;
      // The solver ran these contacts with restitution 0, so its impulse only stops the approach,
      // and the bounce is a share of it added on top: an impulse of 10 with restitution 0.5 adds
      // another 5.
      const btVector3 impulse = -point.m_normalWorldOnB * point.m_appliedImpulse * restitution;
      if (body0 != nullptr) body0->applyImpulse(impulse, point.getPositionWorldOnA() - body0->getWorldTransform().getOrigin());
      if (body1 != nullptr) body1->applyImpulse(-impulse, point.getPositionWorldOnB() - body1->getWorldTransform().getOrigin());
    }
  }
}

namespace {

// A pair starts touching when the surfaces meet or the solver pushed them apart, and keeps touching
// while they stay within this gap, so a resting or sliding contact does not flicker.
constexpr float kKeepTouchingGap = 0.02F;

// Calls the contact callback on the receiving collider's object and on its body's object, unless a
// handler has removed either collider since the step.
void RaiseOnSide(const PhysicsEngine& engine, std::uint64_t receiverId, std::uint64_t otherId, bool trigger, bool enter,
                 const SideContacts* contacts) {
  const ColliderSlot* receiver = engine.FindSlot(receiverId);
  const ColliderSlot* other = engine.FindSlot(otherId);
  if (receiver == nullptr || other == nullptr) return;
  Collider& own = *receiver->collider;
  Collider& them = *other->collider;
  Collision collision;
  if (!trigger) {
    collision.gameObject = &them.gameObject();
    collision.collider = &them;
    collision.rigidBody = them.attachedRigidBody();
    collision.thisCollider = &own;
    if (contacts != nullptr) {
      collision.impulse = contacts->impulse;
      collision.contacts = contacts->points;
    }
  }
  // The body's object is added only when it differs from the collider's own, so a component is not
  // told twice when both sit on one object.
  GameObject* receivers[2] = {&own.gameObject(), nullptr};
  if (const RigidBody* body = own.attachedRigidBody(); body != nullptr && &body->gameObject() != receivers[0]) receivers[1] = &body->gameObject();
  for (GameObject* object : receivers) {
    if (object == nullptr || object->IsBeingDestroyed()) continue;
    const std::size_t count = object->components().size();
    // The count is taken before the first call, so components added by a handler are not told
    // about this event, while the current size is checked too in case a handler removes some. Both
    // colliders are looked up again before each call, as a handler may have removed either.
    for (std::size_t i = 0; i < count && i < object->components().size(); ++i) {
      if (engine.FindSlot(receiverId) == nullptr || engine.FindSlot(otherId) == nullptr) return;
      Component& component = *object->components()[i];
      if (!component.isActiveAndEnabled()) continue;
      if (trigger && enter) {
        component.OnTriggerEnter(them);
      } else if (trigger) {
        component.OnTriggerExit(them);
      } else if (enter) {
        component.OnCollisionEnter(collision);
      } else {
        component.OnCollisionExit(collision);
      }
    }
  }
}

}  // namespace

// This step's record of a touching pair, reusing the memory an earlier step's pair left.
PairContacts& PhysicsEngine::StepPair(const PairKey& key) {
  for (std::size_t i = 0; i < stepPairCount; ++i) {
    if (stepPairs[i].id0 == key.first && stepPairs[i].id1 == key.second) return stepPairs[i];
  }
  // Growing the list can move its entries, so the returned reference holds only until the next
  // call. The trigger flag is left for the caller to set, since a reused record still carries an
  // older one.
  if (stepPairCount == stepPairs.size()) stepPairs.emplace_back();
  PairContacts& pair = stepPairs[stepPairCount++];
  pair.id0 = key.first;
  pair.id1 = key.second;
  for (SideContacts* side : {&pair.side0, &pair.side1}) {
    side->impulse = glm::vec3(0.0F);
    side->points.clear();
  }
  return pair;
}

bool PhysicsEngine::TouchesThisStep(const PairKey& key) const {
  // Only the first stepPairCount entries belong to this step; those behind them are leftovers kept
  // for their memory.
  return std::any_of(stepPairs.begin(), stepPairs.begin() + static_cast<std::ptrdiff_t>(stepPairCount),
                     [&key](const PairContacts& pair) { return pair.id0 == key.first && pair.id1 == key.second; });
}

// The buffers are kept from step to step, so a steady contact costs no allocation.
void PhysicsEngine::RaiseContactEvents() {
  stepPairCount = 0;
  for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
    const bool predictive = simulation.IsPredictive(&manifold);
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold.getContactPoint(p);
      const bool pushed = point.m_appliedImpulse > 0.0F;
      // Starting needs a distance of 0 or less, or a push, while staying allows a gap of 0.02. At
      // 0.01 a known pair goes on touching but a new one does not begin, and at 0.03 without a
      // push a known pair ends. Predictive contacts count only once they have pushed, since the
      // body may not get there.
      const bool meets = pushed || (!predictive && point.getDistance() <= 0.0F);
      const bool near = pushed || (!predictive && point.getDistance() <= kKeepTouchingGap);
      if (!near) continue;
      TouchingSlots slots = SlotsOf(manifold, point);
      if (slots.slot0 == nullptr || slots.slot1 == nullptr || slots.slot0 == slots.slot1) continue;
      if (!LayersTouch(slots.slot0->layer, slots.slot1->layer)) continue;
      // The smaller id comes first, so a pair has one key whichever way Bullet orders its bodies.
      // With ids 7 and 3 the key is (3, 7) and body 0, which holds 7, is written to side1.
      const bool swapped = slots.slot1->id < slots.slot0->id;
      const PairKey key = swapped ? PairKey{slots.slot1->id, slots.slot0->id} : PairKey{slots.slot0->id, slots.slot1->id};
      if (!meets && !touching.contains(key)) continue;
      PairContacts& pair = StepPair(key);
      pair.trigger = slots.slot0->trigger || slots.slot1->trigger;
      // Bullet's normal points from body 1 to body 0, and the impulse pushes body 0 along it.
      const glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
      const glm::vec3 midpoint = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5F);
      SideContacts& onBody0 = swapped ? pair.side1 : pair.side0;
      SideContacts& onBody1 = swapped ? pair.side0 : pair.side1;
      onBody0.impulse += normal * point.m_appliedImpulse;
      onBody1.impulse -= normal * point.m_appliedImpulse;
      onBody0.points.push_back({midpoint, normal, point.getDistance(), point.m_appliedImpulse});
      onBody1.points.push_back({midpoint, -normal, point.getDistance(), point.m_appliedImpulse});
    }
  }

  // Exits and enters are worked out in full and touching is brought up to date before the first
  // callback. Handlers may remove colliders, which erases entries from touching, so calling them
  // while walking the map would break the iteration.
  stepExits.clear();
  for (const auto& [key, trigger] : touching) {
    if (!TouchesThisStep(key)) stepExits.emplace_back(key, trigger);
  }
  for (const auto& [key, trigger] : stepExits) touching.erase(key);
  stepEnters.clear();
  for (std::size_t i = 0; i < stepPairCount; ++i) {
    const PairContacts& pair = stepPairs[i];
    // Only a newly added key counts as an enter. For a known pair just the trigger flag is
    // refreshed, which later decides the kind of exit event it gets.
    const auto [at, added] = touching.try_emplace({pair.id0, pair.id1}, pair.trigger);
    at->second = pair.trigger;
    if (added) stepEnters.push_back(&pair);
  }
  // In the order of the pairs' keys, as the pairs were always told.
  std::sort(stepEnters.begin(), stepEnters.end(),
            [](const PairContacts* a, const PairContacts* b) { return std::pair(a->id0, a->id1) < std::pair(b->id0, b->id1); });

  for (const auto& [key, trigger] : stepExits) {
    RaiseOnSide(*this, key.first, key.second, trigger, false, nullptr);
    RaiseOnSide(*this, key.second, key.first, trigger, false, nullptr);
  }
  for (const PairContacts* pair : stepEnters) {
    // Each side gets its own contacts, with normals and impulse pointing its way. The pointers
    // into stepPairs hold because no records are added once the enters are collected.
    RaiseOnSide(*this, pair->id0, pair->id1, pair->trigger, true, &pair->side0);
    RaiseOnSide(*this, pair->id1, pair->id0, pair->trigger, true, &pair->side1);
  }
}

// The pairs in contact are those the current poses put within the keep-touching gap: what touched
// before, and how closely, is forgotten. No event is raised, since nothing began or ended.
void PhysicsEngine::TouchWhatTouchesNow() {
  simulation.performDiscreteCollisionDetection();
  std::map<PairKey, bool> now;
  for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold.getContactPoint(p);
      // No solve has run, so distance alone decides here. Pairs within 0.02 are recorded as
      // touching already and raise no enter event on the next step if they stay that close.
      if (point.getDistance() > kKeepTouchingGap) continue;
      const TouchingSlots slots = SlotsOf(manifold, point);
      if (slots.slot0 == nullptr || slots.slot1 == nullptr || slots.slot0 == slots.slot1) continue;
      if (!LayersTouch(slots.slot0->layer, slots.slot1->layer)) continue;
      const PairKey key = slots.slot1->id < slots.slot0->id ? PairKey{slots.slot1->id, slots.slot0->id} : PairKey{slots.slot0->id, slots.slot1->id};
      now[key] = slots.slot0->trigger || slots.slot1->trigger;
    }
  }
  touching = std::move(now);
}

// --- objects ---------------------------------------------------------------------------------------

void PhysicsEngine::ForgetObject(const GameObject& object) {
  // The joints and slots to drop are gathered first, because removing them changes the very lists
  // being walked. The body goes before the colliders, so slots that belonged to it have no actor
  // left and need no further detaching.
  std::vector<ConfigurableJoint*> doomedJoints;
  for (ConfigurableJoint* joint : joints) {
    if (&joint->gameObject() == &object) doomedJoints.push_back(joint);
  }
  for (ConfigurableJoint* joint : doomedJoints) RemoveJoint(*joint);
  if (const auto body = bodiesByObject.find(&object); body != bodiesByObject.end()) RemoveBodyActor(*body->second);
  std::vector<ColliderSlot*> doomedSlots;
  for (auto& slot : slots) {
    if (&slot->collider->gameObject() == &object) doomedSlots.push_back(slot.get());
  }
  for (ColliderSlot* slot : doomedSlots) EraseSlot(*slot);
}

}  // namespace engine::detail
