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
    EXPECT_EQ(hit->rigidBody, nullptr);
  }
}

TEST_F(QueryTest, RaycastAllIsNearestFirstAndRespectsTheDistance) {
  const auto hits = physics.RaycastAll({0.0F, 5.0F, 0.0F}, {0.0F, -2.0F, 0.0F}, 10.0F);
  ASSERT_EQ(hits.size(), 3U);
  EXPECT_EQ(hits[0].gameObject().name(), "Ring");
  EXPECT_EQ(hits[1].gameObject().name(), "Shelf");
  EXPECT_EQ(hits[2].gameObject().name(), "Floor");
  EXPECT_EQ(physics.RaycastAll({0.0F, 5.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 2.5F).size(), 1U);
  EXPECT_FALSE(physics.Raycast({0.0F, 5.0F, 0.0F}, {0.0F, 1.0F, 0.0F}, 10.0F).has_value());
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotHitIt) {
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
  physics.SyncTransforms();
  EXPECT_FALSE(physics.Raycast({0.0F, 5.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 10.0F, LayerBit(4)).has_value());
}

TEST_F(QueryTest, OverlapAndSphereCastFindColliders) {
  GameObject& post = world.CreateObject("Post");
  post.transform().localPosition = {3.0F, 1.0F, 0.0F};
  post.AddComponent<CapsuleCollider>(0.2F, 2.0F);
  Step();
  const auto overlapping = physics.OverlapSphere({0.0F, 2.0F, 0.0F}, 0.5F);
  ASSERT_EQ(overlapping.size(), 1U);
  EXPECT_EQ(overlapping.front()->gameObject().name(), "Shelf");
  EXPECT_TRUE(physics.OverlapSphere({0.0F, 2.0F, 0.0F}, 0.5F, LayerBit(0)).empty());
  const auto cast = physics.SphereCast({0.0F, 1.0F, 0.0F}, 0.25F, {1.0F, 0.0F, 0.0F}, 10.0F);
  ASSERT_TRUE(cast.has_value());
  EXPECT_EQ(cast->gameObject().name(), "Post");
  EXPECT_NEAR(cast->distance, 2.55F, 0.02F);
}

}  // namespace
}  // namespace engine::test
