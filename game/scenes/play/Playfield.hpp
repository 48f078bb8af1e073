#pragma once
// The single-player play field of the scene "Game": camera, stage, ball and hoop managers, the bonus
// coin and the score (tuned by PlayfieldTuning); and the templates of the playing ball and backboard.
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "game/gameplay/PlayfieldTuning.hpp"
#include "game/scenes/screens/GameHud.hpp"
#include "game/shop/BackboardDatabase.hpp"
#include "game/shop/BallsDatabase.hpp"

namespace game::scenes {

// The play field's orthographic camera on an object of the scene: tagged "MainCamera", fitted to the screen.
void AddPlayfieldCamera(engine::GameObject& object);

// The stage: "Stage" with "ground" (tag "Stage"), "wall_LT", "wall_RT" and "roof", and its StageController.
struct PlayfieldStage {
  engine::Ref<engine::Collider> left;
  engine::Ref<engine::Collider> right;
  engine::ObjectHandle ground;
  engine::ObjectHandle wall_LT;
  engine::ObjectHandle wall_RT;
  engine::ObjectHandle roof;
};
PlayfieldStage BuildStage(engine::World& world);

// A catalogue entry's ball as physics sees it, inactive: "Ball", tagged "Ball", at the start point,
// its body kept in the play plane, its collider and the wind's constant force.
engine::GameObject& BuildBallBody(engine::World& world, const BallsDatabase& entry);
// The playing ball of a catalogue entry: the body with its controller, goal ray and feedback.
engine::GameObject& BuildPlayingBall(engine::World& world, const BallsDatabase& entry);
// The playing backboard of a catalogue entry: "Hoop" with its ring, blocker, triggers and post mount.
engine::GameObject& BuildPlayingBackboard(engine::World& world, const BackboardDatabase& entry);

void AddPlayfield(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes
