// The reference for the running level's frame: the level's physics built straight in Bullet and stepped
// with nothing around it. Ground, walls and roof, a ball with continuous collision kept in its plane, a
// hoop of 16 rim spheres and a blocker on a 6-DoF spring joint to a kinematic anchor, three triggers
// (ray target, goal, coin), the ball's downward ray and a scan of the contacts every step. The ball
// is kicked up towards the hoop every second, as a player taps.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Passed to Bullet as the whole step, so one call of Frame moves the level on by a sixtieth of a
// second.
constexpr float kFrame = 1.0F / 60.0F;
constexpr float kBallRadius = 0.4F;
constexpr float kRingRadius = 0.8F;
constexpr float kRimTube = 0.07F;
constexpr int kRimPieces = 16;
constexpr float kRayDistance = 1.3F;
// Bit 8 (256) lies above Bullet's built-in filter groups, so a ray masked with it meets just the
// objects put in this group.
constexpr int kRayLayer = 1 << 8;

// CPU time of the calling thread, not wall time, so time spent descheduled does not count. 2 s and
// 500,000 ns give 2,000,500.
double ThreadMicros() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

class RawLevel {
 public:
  // Sizes are half extents: the walls' inner faces stand at x = -3.375 and 3.375, the ground's top
  // at y = -5.5 and the roof's underside at y = 6. The last trigger's pointer is not kept because
  // it stays where it is put.
  RawLevel() {
    world_.setGravity(btVector3(0.0F, -9.81F, 0.0F));
    world_.setForceUpdateAllAabbs(false);
    Static({20.0F, 0.5F, 2.0F}, {0.0F, -6.0F, 0.0F}, 0.5F);
    Static({0.5F, 30.0F, 2.0F}, {-3.875F, 0.0F, 0.0F}, 0.6F);
    Static({0.5F, 30.0F, 2.0F}, {3.875F, 0.0F, 0.0F}, 0.6F);
    Static({20.0F, 0.5F, 2.0F}, {0.0F, 6.5F, 0.0F}, 0.0F);
    BuildHoop({1.2F, 2.0F, 0.0F});
    BuildBall({0.0F, -4.0F, 0.0F});
    Trigger(std::make_unique<btSphereShape>(0.35F), {1.2F, 2.6F, 0.0F}, 1);
  }

  // The world holds raw pointers into this object's members, which a copy would share.
  RawLevel(const RawLevel&) = delete;
  RawLevel& operator=(const RawLevel&) = delete;

  // world_ is declared before the objects and so outlives them. Everything is taken out of it
  // here, while still alive, or its own destructor would walk freed objects. The joint goes first,
  // as it refers to two of the bodies.
  ~RawLevel() {
    world_.removeConstraint(joint_.get());
    for (auto& object : objects_) {
      // The cast gives null for the plain collision objects, which are the static boxes and the
      // triggers.
      if (auto* body = btRigidBody::upcast(object.get())) {
        world_.removeRigidBody(body);
      } else {
        world_.removeCollisionObject(object.get());
      }
    }
  }

  // One frame of one fixed step, the way the game's frame runs its physics.
  void Frame() {
    // Kicks fall on frames 0, 60, 120 and so on, with the sideways part changing sign each time:
    // +0.6, -0.6, +0.6. The ball's mass is 1, so the impulse equals the change in velocity.
    if (frames_ % 60 == 0) {
      ball_->activate(true);
      ball_->applyCentralImpulse(btVector3(frames_ % 120 == 0 ? 0.6F : -0.6F, 8.0F, 0.0F));
    }
    ++frames_;
    // Triggers follow the hoop, as the game's trigger objects follow their body.
    const btTransform& hoop = hoop_->getWorldTransform();
    // The offset is in the hoop's own frame, so the trigger tilts with it. The hoop's pose is the
    // one the previous step left, so during this step the triggers trail it by one step.
    rayTarget_->setWorldTransform(hoop * btTransform(btQuaternion::getIdentity(), btVector3(0.0F, -0.08F, 0.0F)));
    goal_->setWorldTransform(hoop * btTransform(btQuaternion::getIdentity(), btVector3(0.0F, -0.25F, 0.0F)));
    // Setting a transform does not move the object's box in the broadphase; this call does.
    world_.updateSingleAabb(rayTarget_);
    world_.updateSingleAabb(goal_);
    // With zero substeps allowed, Bullet takes the time given as one single step, with no
    // accumulator and no interpolation.
    world_.stepSimulation(kFrame, 0, kFrame);
    ScanContacts();
    CastRay();
  }

  [[nodiscard]] float BallHeight() const { return ball_->getWorldTransform().getOrigin().y(); }
  [[nodiscard]] int contactsSeen() const { return contactsSeen_; }

 private:
  // Takes ownership. The reference stays valid as the vector grows, since only the pointers move
  // and not the objects.
  btCollisionObject& Keep(std::unique_ptr<btCollisionObject> object) {
    objects_.push_back(std::move(object));
    return *objects_.back();
  }

  btCollisionShape& KeepShape(std::unique_ptr<btCollisionShape> shape) {
    shapes_.push_back(std::move(shape));
    return *shapes_.back();
  }

  void Static(btVector3 halfSize, btVector3 at, float bounciness) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(&KeepShape(std::make_unique<btBoxShape>(halfSize)));
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    // Bullet multiplies the two restitutions: the ball's 0.55 on the ground's 0.5 gives 0.275, and
    // the roof's 0 kills the bounce.
    object->setRestitution(bounciness);
    world_.addCollisionObject(&Keep(std::move(object)), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  }

  btCollisionObject* Trigger(std::unique_ptr<btCollisionShape> shape, btVector3 at, int group) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(&KeepShape(std::move(shape)));
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    // Without contact response the solver pushes nothing, but manifolds are still made, so
    // ScanContacts sees these overlaps too.
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    object->setActivationState(DISABLE_DEACTIVATION);
    btCollisionObject& kept = Keep(std::move(object));
    world_.addCollisionObject(&kept, group, btBroadphaseProxy::AllFilter);
    return &kept;
  }

  void BuildHoop(btVector3 at) {
    auto compound = std::make_unique<btCompoundShape>();
    // One sphere serves all the rim's children. A compound does not own its child shapes, so
    // shapes_ must keep them alive.
    auto& rim = KeepShape(std::make_unique<btSphereShape>(kRimTube));
    for (int i = 0; i < kRimPieces; ++i) {
      // Spreads the spheres evenly in the hoop's XZ plane: piece 4 has an angle of pi/2 and sits
      // at (0, 0, 0.8).
      const float angle = 2.0F * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(kRimPieces);
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(kRingRadius * std::cos(angle), 0.0F, kRingRadius * std::sin(angle))), &rim);
    }
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.0F, -0.08F, 0.0F)),
                            &KeepShape(std::make_unique<btBoxShape>(btVector3(0.75F, 0.02F, 0.75F))));
    btCollisionShape& hoopShape = KeepShape(std::move(compound));
    btVector3 inertia;
    // Left at its zero default, the inertia would keep the body from rotating at all.
    hoopShape.calculateLocalInertia(1.0F, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0F, nullptr, &hoopShape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    info.m_linearDamping = 0.2F;
    info.m_angularDamping = 0.5F;
    info.m_restitution = 0.45F;
    auto hoop = std::make_unique<btRigidBody>(info);
    hoop->setActivationState(DISABLE_DEACTIVATION);
    // The raw pointer is taken before ownership moves to objects_; the body's address does not
    // change.
    hoop_ = hoop.get();
    world_.addRigidBody(hoop_, 1, btBroadphaseProxy::AllFilter);
    Keep(std::move(hoop));

    btRigidBody::btRigidBodyConstructionInfo anchorInfo(0.0F, nullptr, &KeepShape(std::make_unique<btEmptyShape>()));
    anchorInfo.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    auto anchor = std::make_unique<btRigidBody>(anchorInfo);
    anchor->setCollisionFlags(anchor->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    anchor->setActivationState(DISABLE_DEACTIVATION);
    btRigidBody* anchorBody = anchor.get();
    // An empty mask lets the anchor collide with nothing; it is there to hold the joint's other
    // end.
    world_.addRigidBody(anchorBody, 2, 0);
    Keep(std::move(anchor));

    // Both frames are identity and both bodies start at the same place, so the joint begins
    // without error. Axes 0 to 2 are linear, 3 to 5 angular.
    joint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*anchorBody, *hoop_, btTransform::getIdentity(), btTransform::getIdentity(), RO_XYZ);
    // Equal limits lock an axis. That leaves the hoop a slide of 0.08 either way along y and a
    // tilt of 0.35 radians, about 20 degrees, about x.
    joint_->setLimit(0, 0.0F, 0.0F);
    joint_->setLimit(1, -0.08F, 0.08F);
    joint_->setLimit(2, 0.0F, 0.0F);
    joint_->setBounce(1, 0.2F);
    joint_->setLimitReversed(3, -0.35F, 0.35F);
    joint_->setLimit(4, 0.0F, 0.0F);
    joint_->setLimit(5, 0.0F, 0.0F);
    const float stiffness[] = {0.0F, 60.0F, 0.0F, 20.0F, 0.0F, 0.0F};
    const float damping[] = {0.0F, 4.0F, 0.0F, 2.0F, 0.0F, 0.0F};
    // Just axes 1 and 3, the two left free, have a stiffness above zero and get a spring.
    for (int i = 0; i < 6; ++i) {
      joint_->enableSpring(i, stiffness[i] > 0.0F);
      joint_->setStiffness(i, stiffness[i]);
      joint_->setDamping(i, damping[i]);
      joint_->setEquilibriumPoint(i, 0.0F);
    }
    // The flag turns off collisions between the two linked bodies.
    world_.addConstraint(joint_.get(), true);

    // Both triggers start at the hoop's origin; Frame moves them to their offsets before the first
    // step.
    rayTarget_ = Trigger(std::make_unique<btBoxShape>(btVector3(0.7F, 0.02F, 0.7F)), at, kRayLayer);
    goal_ = Trigger(std::make_unique<btBoxShape>(btVector3(0.45F, 0.1F, 0.45F)), at, 1);
  }

  void BuildBall(btVector3 at) {
    btCollisionShape& shape = KeepShape(std::make_unique<btSphereShape>(kBallRadius));
    btVector3 inertia;
    shape.calculateLocalInertia(1.0F, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0F, nullptr, &shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    info.m_angularDamping = 0.3F;
    info.m_restitution = 0.55F;
    info.m_friction = 0.4F;
    auto ball = std::make_unique<btRigidBody>(info);
    // The sweep starts once the ball moves more than 0.2 in a step, which is 12 units a second at
    // this frame rate. The swept sphere, 0.36, is kept smaller than the ball.
    ball->setCcdMotionThreshold(kBallRadius * 0.5F);
    ball->setCcdSweptSphereRadius(kBallRadius * 0.9F);
    // A zero factor on z cancels linear motion out of the plane; spin stays free on all axes.
    ball->setLinearFactor(btVector3(1.0F, 1.0F, 0.0F));
    ball->setActivationState(DISABLE_DEACTIVATION);
    ball_ = ball.get();
    world_.addRigidBody(ball_, 1, btBroadphaseProxy::AllFilter);
    Keep(std::move(ball));
  }

  // What the game does with the contacts after a step: every manifold's touching points, read once.
  void ScanContacts() {
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
      const btPersistentManifold& manifold = *dispatcher_.getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold.getNumContacts(); ++p) {
        // A manifold can also hold points that are near but still apart, with a positive distance.
        // A lasting touch is counted again on every step.
        if (manifold.getContactPoint(p).getDistance() <= 0.0F) ++contactsSeen_;
      }
    }
  }

  // The ball's look down for the hoop's ray target.
  void CastRay() {
    const btVector3 from = ball_->getWorldTransform().getOrigin();
    // The ray starts at the ball's centre, so it reaches 0.9 below the ball's underside.
    const btVector3 to = from - btVector3(0.0F, kRayDistance, 0.0F);
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    hit.m_collisionFilterMask = kRayLayer;
    world_.rayTest(from, to, hit);
    // Ray hits go into the same total as contact points.
    if (hit.hasHit()) ++contactsSeen_;
  }

  // Declaration order matters: the world is built from pointers to the four members above it, and
  // on destruction the joint goes before the bodies, and the bodies before their shapes.
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::unique_ptr<btGeneric6DofSpring2Constraint> joint_;
  // These four point into objects_ and own nothing.
  btRigidBody* ball_ = nullptr;
  btRigidBody* hoop_ = nullptr;
  btCollisionObject* rayTarget_ = nullptr;
  btCollisionObject* goal_ = nullptr;
  int frames_ = 0;
  int contactsSeen_ = 0;
};

void BM_RawBulletLevelFrame(benchmark::State& state) {
  std::vector<double> micros;
  // Room for every sample up front, so that no reallocation happens inside the measured loop.
  micros.reserve(static_cast<std::size_t>(state.max_iterations));
  RawLevel level;
  // Two seconds of play, two kicks included, before measuring. Their contacts stay in the total
  // reported at the end.
  for (int i = 0; i < 120; ++i) level.Frame();
  float lowest = level.BallHeight();
  float highest = lowest;
  for (auto _ : state) {
    const double start = ThreadMicros();
    level.Frame();
    micros.push_back(ThreadMicros() - start);
    lowest = std::min(lowest, level.BallHeight());
    highest = std::max(highest, level.BallHeight());
  }
  std::sort(micros.begin(), micros.end());
  // Takes the sample at the rank rounded down: for 36,000 samples, 0.99 gives index 35,639. It
  // needs at least one sample.
  const auto at = [&micros](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
  // Shows the ball was in play the whole time, so the figure is not that of a ball at rest.
  state.counters["ball_low"] = lowest;
  state.counters["ball_high"] = highest;
  state.counters["contacts"] = level.contactsSeen();
}
// A fixed count, ten minutes of game time, gives every run the same number of samples and kicks.
BENCHMARK(BM_RawBulletLevelFrame)->Iterations(36000)->Unit(benchmark::kMicrosecond);

}  // namespace
