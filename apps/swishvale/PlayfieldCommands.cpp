/*
 * Sets up a sure shot in a match: it finds this phone's ball and the shown hoop, stills the ball
 * and teleports it above the ring. No frame is run here, so the fall and the score come in the
 * frames that follow the answer.
 */
#include "apps/swishvale/PlayfieldCommands.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "game/multiplayer/objects/BallManager_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "netcode/manager/NetworkTransform.hpp"

namespace app {
namespace {

// High enough for the ball's downward look to find the ring before it falls in.
constexpr float kDropHeight = 1.0F;

}  // namespace

void AddPlayfieldCommands(engine::Console& console, engine::World& world) {
  console.Add("shoot", "shoot: in a match, drop this phone's own ball into the shown hoop from just above its ring", [&world](const engine::Console::Arguments&) {
    auto* balls = world.FindFirst<game::BallManager_Network>();
    auto* hoops = world.FindFirst<game::HoopManager_Network>();
    if (balls == nullptr || hoops == nullptr) throw engine::ConsoleError("shoot needs the Game_Network scene");
    game::BallController_Network* ball = balls->LocalBall();
    if (ball == nullptr || !ball->rb) throw engine::ConsoleError("this phone has no ball of its own yet");
    const game::Hoop_Network* hoop = hoops->hoop_network.Get();
    // The ring's position is read only once below, so a moving hoop is refused: it could slide
    // away from under the falling ball.
    if (hoop == nullptr || !hoop->gameObject().activeInHierarchy() || hoop->isHoopMoving) throw engine::ConsoleError("no hoop is shown and at rest");
    auto* sync = ball->gameObject().GetComponent<netcode::NetworkTransform>();
    const glm::vec3 ring = hoop->transform().WorldPosition();
    // Both velocities are cleared so that the ball drops from rest, without drift or spin left
    // from an earlier throw.
    ball->rb->SetVelocity(glm::vec3(0.0F));
    ball->rb->SetAngularVelocity(glm::vec3(0.0F));
    // The quaternion takes w first, so this is no rotation. A ring at (2, 5, 0) puts the ball at
    // (2, 6, 0), one unit straight up.
    if (sync != nullptr) sync->Teleport(ring + glm::vec3(0.0F, kDropHeight, 0.0F), glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    return nlohmann::ordered_json{{"ok", true}, {"ring", {ring.x, ring.y, ring.z}}};
  });
}

}  // namespace app
