#pragma once
// The looks of the play field's objects: meshes, materials and particles added as child objects, sized
// from the colliders of the objects that play, in the theme's field colours.
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "game/shop/BackboardDatabase.hpp"
#include "game/shop/BallsDatabase.hpp"

namespace game::scenes {

// Meshes and materials for a ball of the given radius as a child "BallLook" of ball.
engine::GameObject& AddBallLook(engine::World& world, engine::GameObject& ball, const BallLook& look, float radius);
// Board, frame, square, rim and net as a child "BackboardLook" of the backboard model; positions are
// in the model's own axes, the ring lying in its x-z plane.
engine::GameObject& AddBackboardLook(engine::World& world, engine::GameObject& model, const BackboardLook& look,
                                     const glm::vec3& ringCenter, float ringRadius, const glm::vec3& boardCenter);
// The post under the hoop: a unit length hanging below the leg's origin, so its y scale is its length.
engine::GameObject& AddPostLook(engine::World& world, engine::GameObject& leg, float radius);
// The coin: a gold disc facing the camera with a raised face, turning and bobbing, with a sparkle.
engine::GameObject& AddCoinLook(engine::World& world, engine::GameObject& coin, float radius);
// The court under a ground collider, and a wall's pillar at a wall collider.
void AddGroundLook(engine::World& world, engine::GameObject& ground);
void AddWallLook(engine::World& world, engine::GameObject& wall);
// The soft shadow on the floor at floorHeight (world y) under a ball of that radius.
void AddBallShadow(engine::GameObject& ballLook, float radius, float floorHeight);
// The far skyline and drifting clouds as a child "Backdrop" of the camera: it rides with the camera,
// so it stays put on screen as the camera pans and reads as distant.
void AddBackdrop(engine::World& world, engine::Camera& camera);

}  // namespace game::scenes
