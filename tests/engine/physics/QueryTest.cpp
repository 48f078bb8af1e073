/*
 * Asks the physics world what rays, spheres and sphere casts meet in a fixed stack of colliders,
 * and checks names, order and distances. SetUp builds the stack and steps once; tests that add or
 * move an object step or call SyncTransforms before they query, so that the query sees the new
 * pose. The last test needs no stack and reads bounds straight from the colliders.
 */
#include "PhysicsFixture.hpp"
#include "engine/physics/CapsuleCollider.hpp"

namespace engine::test {
namespace {

// Three colliders stacked under a downward ray: a trigger on layer 1, a box on layer 2, a floor on 0.
class QueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    GameObject& ring = Box("Ring", {0.0F, 3.0F, 0.0F}, {1.0F, 0.2F, 1.0F});
    ring.layer = 1;
    ring.GetComponent<BoxCollider>()->isTrigger = true;
    GameObject& shelf = Box("Shelf", {0.0F, 2.0F, 0.0F}, {1.0F, 0.2F, 1.0F});
    shelf.layer = 2;
    Floor().layer = 0;
    // One step brings the new colliders into the physics world before a test queries them.
    Step();
  }
};

TEST_F(QueryTest, RaycastHonoursLayerMasksAndTriggers) {
  struct Case {
    LayerMask layers;
    QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  // The ray starts at y = 5 and distances run to the top faces: Ring at 3.1 gives 1.9, Shelf at
  // 2.1 gives 2.9, the floor at 0 gives 5. Ignoring triggers removes Ring, and a mask without a
  // matching layer gives no hit.
  const Case cases[] = {
      {kAllLayers, QueryTriggers::Collide, "Ring", 1.9F},
      {kAllLayers, QueryTriggers::Ignore, "Shelf", 2.9F},
      {LayerBit(2) | LayerBit(0), QueryTriggers::Collide, "Shelf", 2.9F},
      {LayerBit(0), QueryTriggers::Collide, "Floor", 5.0F},
      {LayerBit(7), QueryTriggers::Collide, nullptr, 0.0F},
  };
  for (const Case& c : cases) {
    const auto hit = physics.Raycast({0.0F, 5.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 10.0F, c.layers, c.triggers);
    if (c.expected == nullptr) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value()) << c.expected;
    EXPECT_EQ(hit->gameObject().name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3F);
    EXPECT_NEAR(hit->normal.y, 1.0F, 1e-4F);
    EXPECT_NEAR(hit->point.y, 5.0F - c.distance, 1e-3F);
    // The stack consists of static colliders, so a hit has no body to name.
    EXPECT_EQ(hit->rigidBody, nullptr);
  }
}

TEST_F(QueryTest, RaycastAllIsNearestFirstAndRespectsTheDistance) {
  // The direction has length 2 on purpose: callers need not normalise it. Ring among the hits
  // shows that triggers count by default.
  const auto hits = physics.RaycastAll({0.0F, 5.0F, 0.0F}, {0.0F, -2.0F, 0.0F}, 10.0F);
  ASSERT_EQ(hits.size(), 3U);
  EXPECT_EQ(hits[0].gameObject().name(), "Ring");
  EXPECT_EQ(hits[1].gameObject().name(), "Shelf");
  EXPECT_EQ(hits[2].gameObject().name(), "Floor");
  // A reach of 2.5 ends at y = 2.5, below Ring but short of Shelf, so one hit remains.
  EXPECT_EQ(physics.RaycastAll({0.0F, 5.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 2.5F).size(), 1U);
  EXPECT_FALSE(physics.Raycast({0.0F, 5.0F, 0.0F}, {0.0F, 1.0F, 0.0F}, 10.0F).has_value());
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotHitIt) {
  // The start lies inside Shelf, which spans y from 1.9 to 2.1. The ray passes out of it and
  // reports the floor.
  const auto hit = physics.Raycast({0.0F, 2.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 10.0F);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject().name(), "Floor");
}

TEST_F(QueryTest, RaysSeeBodiesAndMovedObjectsAfterSync) {
  GameObject& ball = Ball("Ball", {0.0F, 4.0F, 0.0F}, 0.25F, {.isKinematic = true});
  ball.layer = 4;
  Step();
  auto hit = physics.Raycast({0.0F, 5.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 10.0F, LayerBit(4));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->rigidBody, &Body(ball));
  ball.transform().localPosition.x = 3.0F;
  // No step runs after the move; the sync alone must carry the new position into the queries.
  physics.SyncTransforms();
  EXPECT_FALSE(physics.Raycast({0.0F, 5.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 10.0F, LayerBit(4)).has_value());
}

TEST_F(QueryTest, OverlapAndSphereCastFindColliders) {
  GameObject& post = world.CreateObject("Post");
  post.transform().localPosition = {3.0F, 1.0F, 0.0F};
  post.AddComponent<CapsuleCollider>(0.2F, 2.0F);
  Step();
  // The sphere covers y from 1.5 to 2.5. Ring's underside at 2.9 and the floor at 0 are out of
  // reach, which leaves Shelf.
  const auto overlapping = physics.OverlapSphere({0.0F, 2.0F, 0.0F}, 0.5F);
  ASSERT_EQ(overlapping.size(), 1U);
  EXPECT_EQ(overlapping.front()->gameObject().name(), "Shelf");
  EXPECT_TRUE(physics.OverlapSphere({0.0F, 2.0F, 0.0F}, 0.5F, LayerBit(0)).empty());
  const auto cast = physics.SphereCast({0.0F, 1.0F, 0.0F}, 0.25F, {1.0F, 0.0F, 0.0F}, 10.0F);
  ASSERT_TRUE(cast.has_value());
  EXPECT_EQ(cast->gameObject().name(), "Post");
  // The cast stops when the surfaces touch: 3 to the post's axis, less its radius 0.2 and the
  // sphere's 0.25, is 2.55.
  EXPECT_NEAR(cast->distance, 2.55F, 0.02F);
}

// The world box around each shape as placed, which the ball's ring ray starts from.
TEST_F(PhysicsTest, ColliderBoundsFollowPoseAndScale) {
  GameObject& object = world.CreateObject("Shape");
  object.transform().localPosition = {1.0F, 2.0F, 0.0F};
  object.transform().localScale = glm::vec3(2.0F);
  auto& sphere = object.AddComponent<SphereCollider>(0.5F);
  sphere.center = {0.0F, 0.5F, 0.0F};
  // The scale of 2 applies to the offset and the radius: 0.5 becomes 1 in both, so the centre is
  // at y = 2 + 1 = 3.
  EXPECT_EQ(sphere.bounds().center, glm::vec3(1.0F, 3.0F, 0.0F));
  EXPECT_EQ(sphere.bounds().extents, glm::vec3(1.0F));
  object.transform().localScale = glm::vec3(1.0F);
  // A quarter turn about z swaps x and y. The box's half sizes 1 and 0.5 trade places, and the
  // capsule, built along y, lies along x with half its height of 2 there and its radius across.
  object.transform().localRotation = glm::angleAxis(glm::radians(90.0F), glm::vec3(0.0F, 0.0F, 1.0F));
  auto& box = object.AddComponent<BoxCollider>(glm::vec3(2.0F, 1.0F, 1.0F));
  auto& capsule = object.AddComponent<CapsuleCollider>(0.25F, 2.0F, CapsuleCollider::Direction::Y);
  const glm::vec3 boxExtents = box.bounds().extents;
  const glm::vec3 capsuleExtents = capsule.bounds().extents;
  EXPECT_NEAR(boxExtents.x, 0.5F, 1e-5F);
  EXPECT_NEAR(boxExtents.y, 1.0F, 1e-5F);
  EXPECT_NEAR(capsuleExtents.x, 1.0F, 1e-5F);
  EXPECT_NEAR(capsuleExtents.y, 0.25F, 1e-5F);
  EXPECT_NEAR(capsuleExtents.z, 0.25F, 1e-5F);
}

}  // namespace
}  // namespace engine::test
