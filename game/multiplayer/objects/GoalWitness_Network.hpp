#pragma once
// The host's eyes for its claim judge: every frame it follows the other players' balls as the host
// shows them (their owners' synced poses) and reports each one that comes down through the ring, its
// centre crossing the ring's plane downward within the ring's radius. Each time the host's hoop comes
// to rest somewhere is a new placement. The other phone moves its hoop a transit later than the host,
// so the place the host's hoop has just left still counts for a while.
#include <cstdint>
#include <map>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace game {

class HoopManager_Network;

class GoalWitness_Network : public engine::Component {
 public:
  // The other phone's hoop leaves a place about two transits after the host's (half a second after
  // each phone hears of the move), and the host shows that phone's ball a transit and an
  // interpolation later still; a resent move message adds more.
  static constexpr double kLeftPlacementSeconds = 2.0;

  engine::Ref<HoopManager_Network> hoopManager_Network;
  // The centre line of the rim's tube, in the model's plane.
  float ringRadius = 0.8F;
  // Hoop placements seen on the host so far; the one the hoop rests at now, while it rests.
  std::uint32_t placement = 0;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void LateUpdate() override;

 private:
  struct Ring {
    glm::vec3 position{0.0F};
    glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
    std::uint32_t placement = 0;
  };

  // The hoop at rest on the host now, or none while it is hidden or moving.
  [[nodiscard]] std::optional<Ring> RestingRing() const;
  void TrackPlacement(double now);
  [[nodiscard]] bool CameDownThrough(const Ring& ring, const glm::vec3& from, const glm::vec3& to) const;

  std::optional<Ring> current_;
  std::optional<Ring> left_;
  double leftUntil_ = 0;
  std::map<std::uint64_t, glm::vec3> lastBallPositions_;
};

}  // namespace game
