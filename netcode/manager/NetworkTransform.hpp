#pragma once
// Keeps a networked object's pose the same on every device. One device drives it (the object's owner,
// as for a player's ball, or the host, as for the asteroids); it sends the pose at a fixed rate, only
// when it has changed, and once more reliably when the object comes to rest, so a lost update never
// leaves the others showing a stale resting pose. The other devices show the pose through a
// TransformInterpolator, a little in the past, so that latency and jitter do not show as jumps.

#include <cstdint>

#include "netcode/codec/NetMessages.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/TransformInterpolator.hpp"
#include "netcode/transport/Transport.hpp"

namespace netcode {

enum class TransformAuthority : std::uint8_t { Owner, Server };

struct NetworkTransformSettings {
  TransformAuthority authority = TransformAuthority::Owner;
  float sendRate = 30.0F;            // updates per second at most
  float positionThreshold = 0.001F;  // world units a position must move to count as changed
  float rotationThreshold = 0.1F;    // degrees
  float scaleThreshold = 0.001F;
  bool syncScale = false;
  bool interpolate = true;  // false: the receiving devices jump to each pose as it arrives
  InterpolationSettings interpolation;
};

class NetworkTransform final : public NetworkBehaviour {
 public:
  explicit NetworkTransform(NetworkTransformSettings settings = {});

  [[nodiscard]] const NetworkTransformSettings& Settings() const { return settings_; }
  [[nodiscard]] TransformAuthority AuthorityMode() const { return settings_.authority; }
  // Whether this device drives the object now.
  [[nodiscard]] bool IsAuthority() const;

  // On the driving device: moves the object, and the others jump to the new pose without interpolating.
  void Teleport(const glm::vec3& position, const glm::quat& rotation);

  // A pose from the driving device, handed over by the manager with the way it travelled.
  void ReceiveSync(const TransformSyncMessage& message, Delivery delivery);

  void OnNetworkSpawn() override;

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] TransformPose CurrentPose() const;
  void Apply(const TransformPose& pose);
  [[nodiscard]] std::uint8_t ChangedFields(const TransformPose& pose) const;
  void SendPose(const TransformPose& pose, std::uint8_t fields, Delivery delivery);
  [[nodiscard]] std::uint32_t NextSequence();

  NetworkTransformSettings settings_;
  TransformInterpolator interpolator_;
  // Driving side.
  TransformPose lastSent_;
  double nextSendAt_ = 0;
  bool resting_ = true;
  std::uint32_t lastSequence_ = 0;
  // Receiving side.
  TransformPose received_;
  std::uint32_t lastReceived_ = 0;
  bool haveReceived_ = false;
};

}  // namespace netcode
