/*
 * Watches on the server whether each remote player's ball falls through the hoop's ring, and
 * passes what it sees to ClaimJudge_Network. LateUpdate first refreshes the ring through
 * TrackPlacement, then tests the step each ball made since the previous frame against the resting
 * ring and the one just left. The placement number reported with a passage tells the judge which
 * of the two it was.
 */
#include "game/multiplayer/objects/GoalWitness_Network.hpp"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {

std::optional<GoalWitness_Network::Ring> GoalWitness_Network::RestingRing() const {
  const HoopManager_Network* hoops = hoopManager_Network.Get();
  if (hoops == nullptr || !hoops->hoop_network || hoops->hoop_network->isHoopMoving) return std::nullopt;
  const engine::GameObject* model = world().Resolve(hoops->activeHoop);
  if (model == nullptr || !model->activeInHierarchy()) return std::nullopt;
  return Ring{model->transform().WorldPosition(), model->transform().WorldRotation(), placement};
}

void GoalWitness_Network::TrackPlacement(double now) {
  std::optional<Ring> resting = RestingRing();
  // The number rises only when a rest begins, so a hoop swinging in place keeps its number.
  // RestingRing has already copied the number from before this increment, hence the new stamp
  // below.
  if (resting && !current_) ++placement;
  if (resting) {
    // The hoop swings on its joint where it rests: the ring is followed as it moves.
    resting->placement = placement;
  } else if (current_) {
    // Runs only on the frame the rest ends, so leftUntil_ is set once for each departure and is
    // not pushed on while the hoop travels.
    left_ = current_;
    leftUntil_ = now + kLeftPlacementSeconds;
  }
  current_ = resting;
  if (left_ && now > leftUntil_) left_.reset();
}

bool GoalWitness_Network::CameDownThrough(const Ring& ring, const glm::vec3& from, const glm::vec3& to) const {
  // Both ends of the step are brought into the ring's own frame, where its plane is y = 0 even
  // when the hoop is tilted.
  const glm::quat toModel = glm::inverse(ring.rotation);
  const glm::vec3 a = toModel * (from - ring.position);
  const glm::vec3 b = toModel * (to - ring.position);
  // A step must start above the plane and may end on it, so a ball stopping exactly at y = 0
  // counts once and not again on the next frame. This also keeps the divisor below above zero.
  if (a.y <= 0.0F || b.y > 0.0F) return false;
  // The fraction of the step at which the plane is met: from y = 0.3 to y = -0.1 it is 0.3 / 0.4 =
  // 0.75.
  const float t = a.y / (a.y - b.y);
  const glm::vec3 crossing = a + (b - a) * t;
  return glm::length(glm::vec2(crossing.x, crossing.z)) <= ringRadius;
}

void GoalWitness_Network::LateUpdate() {
  const netcode::NetworkManager* net = world().FindSystem<netcode::NetworkManager>();
  ClaimJudge_Network* judge = ClaimJudge_Network::instance;
  if (net == nullptr || !net->IsServer() || judge == nullptr) return;
  TrackPlacement(time().unscaledTime);
  for (const netcode::NetworkClient& client : net->ConnectedClientsList()) {
    const netcode::NetworkObject* ball = client.PlayerObject();
    if (client.clientId == netcode::kServerClientId || ball == nullptr) continue;
    const glm::vec3 now = ball->transform().WorldPosition();
    // A ball seen for the first time is stored with its present position and skipped, as there is
    // no earlier point to draw a step from.
    const auto [last, first] = lastBallPositions_.try_emplace(client.clientId, now);
    const glm::vec3 before = last->second;
    last->second = now;
    if (first) continue;
    // The resting ring is tried first and the loop stops at a hit, so one step of a ball is
    // reported at most once.
    for (const std::optional<Ring>* ring : {&current_, &left_}) {
      if (!*ring || !CameDownThrough(**ring, before, now)) continue;
      judge->RecordPassage(client.clientId, (*ring)->placement);
      break;
    }
  }
}

void GoalWitness_Network::WriteState(nlohmann::ordered_json& state) const {
  state["placement"] = placement;
  state["hoopResting"] = current_.has_value();
}

}  // namespace game
