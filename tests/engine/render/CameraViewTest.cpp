/*
 * Checks an orthographic camera's conversions between screen pixels and world space, and its test
 * for boxes in view. All cases start from one portrait camera, whose visible area is small enough
 * to work out by hand. The conversions are tested against known corners, against each other and
 * against the matrices used for drawing, so the three cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/CameraView.hpp"

namespace {

engine::CameraView PortraitCamera() {
  engine::CameraView view;
  view.position = {1.0F, 2.0F, 10.0F};
  // This is half the visible height: the view reaches 5 up and 5 down from y = 2, so from -3 to 7.
  view.orthographicSize = 5.0F;
  view.screenSize = {540.0F, 960.0F};
  return view;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3F);
  EXPECT_NEAR(actual.y, expected.y, 1e-3F);
  EXPECT_NEAR(actual.z, expected.z, 1e-3F);
}

TEST(CameraView, ScreenCornersMapToTheEdgesOfTheView) {
  const engine::CameraView view = PortraitCamera();
  // The width follows from the aspect ratio: 5 * 540 / 960 = 2.8125 to each side of x = 1.
  const float halfWidth = 5.0F * 540.0F / 960.0F;
  // Screen x 0 is the left edge (where the stage's left wall goes), screen height the top.
  ExpectNear(view.ScreenToWorldPoint({0.0F, 0.0F, 0.0F}), {1.0F - halfWidth, 2.0F - 5.0F, 10.0F});
  ExpectNear(view.ScreenToWorldPoint({540.0F, 960.0F, 0.0F}), {1.0F + halfWidth, 2.0F + 5.0F, 10.0F});
  // The third screen value is the distance in front of the camera. It looks along -z, so 10 units
  // from z = 10 ends at z = 0.
  ExpectNear(view.ScreenToWorldPoint({270.0F, 480.0F, 10.0F}), {1.0F, 2.0F, 0.0F});
}

TEST(CameraView, WorldToScreenUndoesScreenToWorldEvenWhenTurned) {
  engine::CameraView view = PortraitCamera();
  // The right factor applies first, so the camera is turned about y and then tilted about x. With
  // both, a mix-up of axes or order cannot cancel out.
  view.rotation = glm::angleAxis(glm::radians(-8.0F), glm::vec3(1.0F, 0.0F, 0.0F)) *
                  glm::angleAxis(glm::radians(20.0F), glm::vec3(0.0F, 1.0F, 0.0F));
  for (const glm::vec3 screen : {glm::vec3(0.0F, 0.0F, 3.0F), glm::vec3(100.0F, 900.0F, 12.5F), glm::vec3(540.0F, 1.0F, 0.5F)}) {
    ExpectNear(view.WorldToScreenPoint(view.ScreenToWorldPoint(screen)), screen);
  }
  // The projection matrix agrees with the conversions.
  const glm::vec3 world = view.ScreenToWorldPoint({135.0F, 720.0F, 4.0F});
  const glm::vec4 clip = view.ProjectionMatrix() * view.ViewMatrix() * glm::vec4(world, 1.0F);
  // Clip coordinates run from -1 to 1 and are scaled to pixels here. Pixel 135 of 540 corresponds
  // to -0.5, and 720 of 960 to 0.5.
  EXPECT_NEAR((clip.x / clip.w + 1.0F) * 0.5F * 540.0F, 135.0F, 1e-2F);
  EXPECT_NEAR((clip.y / clip.w + 1.0F) * 0.5F * 960.0F, 720.0F, 1e-2F);
}

TEST(CameraView, FrustumKeepsBoxesInViewAndRejectsOthers) {
  const engine::Frustum frustum = PortraitCamera().FrustumPlanes();
  struct Case {
    engine::Bounds box;
    bool inside;
  };
  const float halfWidth = 5.0F * 540.0F / 960.0F;
  // The left edge lies at 1 - 2.8125 = -1.8125. One box reaches 0.1 past it and must be kept, the
  // next ends 0.1 short of it and must be dropped.
  const Case cases[] = {
      {{{0.5F, 1.5F, -1.0F}, {1.5F, 2.5F, 1.0F}}, true},                          // in the middle
      {{{1.0F - halfWidth - 1.0F, 0.0F, 0.0F}, {1.0F - halfWidth + 0.1F, 1.0F, 1.0F}}, true},  // straddles the left edge
      {{{1.0F - halfWidth - 2.0F, 0.0F, 0.0F}, {1.0F - halfWidth - 0.1F, 1.0F, 1.0F}}, false},  // just left of it
      {{{0.0F, 7.5F, 0.0F}, {1.0F, 8.0F, 1.0F}}, false},                          // above the top
      {{{0.0F, 2.0F, 9.8F}, {1.0F, 3.0F, 9.9F}}, false},                          // between the camera and its near plane
      {{{0.0F, 2.0F, 20.0F}, {1.0F, 3.0F, 21.0F}}, false},                        // behind the camera
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frustum.Intersects(c.box), c.inside) << c.box.min.x << "," << c.box.min.y << "," << c.box.min.z;
  }
}

}  // namespace
