/*
 * Both ends of pose replication run here, split by IsAuthority. On the driving device LateUpdate
 * compares the current pose with lastSent_ and passes changes through SendPose to the manager. On
 * the others ReceiveSync merges each message into received_ and feeds the interpolator, which
 * Update samples into the transform. OnNetworkSpawn has to run before either path, because it
 * seeds both baselines from the pose at spawn.
 */
#include "netcode/manager/NetworkTransform.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace netcode {

namespace {

Vec3 ToWire(const glm::vec3& v) { return {v.x, v.y, v.z}; }
Quat ToWire(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 FromWire(const Vec3& v) { return {v.x, v.y, v.z}; }
// The glm constructor takes w first, unlike the wire order. Normalizing keeps a slightly
// off-length quaternion from distorting the rotation.
glm::quat FromWire(const Quat& q) { return glm::normalize(glm::quat(q.w, q.x, q.y, q.z)); }

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, hence the absolute value. The cap at 1 stops rounding from
  // making acos return NaN. A dot of 0.5 gives 2 * 60 = 120 degrees.
  const float dot = std::min(1.0F, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0F * std::acos(dot));
}

}  // namespace

NetworkTransform::NetworkTransform(NetworkTransformSettings settings) : settings_(settings) {
  // One send interval, about 0.033 s at 30 updates per second. Rates below 1 count as 1, which
  // also rules out division by zero.
  settings_.interpolation.restGap = 1.0 / std::max(1.0F, settings_.sendRate);
  interpolator_ = TransformInterpolator(settings_.interpolation);
}

bool NetworkTransform::IsAuthority() const {
  if (!IsSpawned()) return false;
  return settings_.authority == TransformAuthority::Server ? IsServer() : IsOwner();
}

void NetworkTransform::OnNetworkSpawn() {
  lastSent_ = CurrentPose();
  received_ = lastSent_;
  resting_ = true;
  // Forgets the previous spawn's sequence, so the first message of this one is accepted whatever
  // its number.
  haveReceived_ = false;
  interpolator_ = TransformInterpolator(settings_.interpolation);
  if (const NetworkManager* manager = networkManager()) nextSendAt_ = manager->Now();
}

TransformPose NetworkTransform::CurrentPose() const {
  return {transform().WorldPosition(), transform().WorldRotation(), transform().localScale};
}

void NetworkTransform::Apply(const TransformPose& pose) {
  transform().SetWorldPosition(pose.position);
  transform().SetWorldRotation(pose.rotation);
  if (settings_.syncScale) transform().localScale = pose.scale;
}

// Measures against the last sent pose, not the last frame's, so slow drift adds up until it passes
// a threshold.
std::uint8_t NetworkTransform::ChangedFields(const TransformPose& pose) const {
  std::uint8_t fields = 0;
  if (glm::length(pose.position - lastSent_.position) > settings_.positionThreshold) {
    fields |= TransformSyncMessage::kPosition;
  }
  if (AngleDegrees(pose.rotation, lastSent_.rotation) > settings_.rotationThreshold) {
    fields |= TransformSyncMessage::kRotation;
  }
  if (settings_.syncScale && glm::length(pose.scale - lastSent_.scale) > settings_.scaleThreshold) {
    fields |= TransformSyncMessage::kScale;
  }
  return fields;
}

std::uint32_t NetworkTransform::NextSequence() {
  // Milliseconds of the sender's clock, so the receiver can place each pose in time.
  const NetworkManager* manager = networkManager();
  const auto now = static_cast<std::uint32_t>(manager->Now() * 1000.0);
  // Strictly increasing even for two sends in one millisecond: with 5000 already used and the
  // clock at 5000, the result is 5001.
  lastSequence_ = std::max(lastSequence_ + 1, now);
  return lastSequence_;
}

void NetworkTransform::SendPose(const TransformPose& pose, std::uint8_t fields, Delivery delivery) {
  TransformSyncMessage message;
  message.objectId = networkObject()->Id();
  message.sequence = NextSequence();
  message.flags = fields;
  message.position = ToWire(pose.position);
  message.rotation = ToWire(pose.rotation);
  message.scale = ToWire(pose.scale);
  // Only fields that were sent move their baseline; the rest keep accumulating their difference.
  if (fields & TransformSyncMessage::kPosition) lastSent_.position = pose.position;
  if (fields & TransformSyncMessage::kRotation) lastSent_.rotation = pose.rotation;
  if (fields & TransformSyncMessage::kScale) lastSent_.scale = pose.scale;
  networkManager()->SendTransform(*networkObject(), message, delivery);
}

void NetworkTransform::Teleport(const glm::vec3& position, const glm::quat& rotation) {
  transform().SetWorldPosition(position);
  transform().SetWorldRotation(rotation);
  if (!IsAuthority()) return;
  std::uint8_t fields = TransformSyncMessage::kPosition | TransformSyncMessage::kRotation | TransformSyncMessage::kTeleport;
  if (settings_.syncScale) fields |= TransformSyncMessage::kScale;
  SendPose(CurrentPose(), fields, Delivery::Reliable);
  // The reliable message already carried the full pose, so LateUpdate owes no closing one.
  resting_ = true;
}

void NetworkTransform::LateUpdate() {
  if (!IsAuthority()) return;
  const double now = networkManager()->Now();
  // The small tolerance keeps rounding in the summed times from delaying a send by a frame.
  if (now + 1e-6 < nextSendAt_) return;
  const double interval = 1.0 / std::max(1.0F, settings_.sendRate);
  nextSendAt_ += interval;
  // After a stall the schedule restarts from now instead of sending a burst. With an interval of
  // 0.1, a due time of 1.0 and now at 1.5, 1.1 has passed, so the next send is at 1.6.
  if (nextSendAt_ <= now) nextSendAt_ = now + interval;
  const TransformPose pose = CurrentPose();
  const std::uint8_t changed = ChangedFields(pose);
  if (changed != 0) {
    SendPose(pose, changed, Delivery::Unreliable);
    resting_ = false;
    return;
  }
  if (resting_) return;
  // Every synced field goes out, since the lost update may have held any of them.
  std::uint8_t all = TransformSyncMessage::kPosition | TransformSyncMessage::kRotation;
  if (settings_.syncScale) all |= TransformSyncMessage::kScale;
  SendPose(pose, all, Delivery::Reliable);
  resting_ = true;
}

void NetworkTransform::ReceiveSync(const TransformSyncMessage& message, Delivery delivery) {
  // Drops duplicates and messages overtaken by a newer one, which is possible because poses travel
  // both reliably and unreliably.
  if (haveReceived_ && message.sequence <= lastReceived_) return;
  haveReceived_ = true;
  lastReceived_ = message.sequence;
  // Fields missing from the message keep their last received value, so received_ stays a complete
  // pose.
  if (message.flags & TransformSyncMessage::kPosition) received_.position = FromWire(message.position);
  if (message.flags & TransformSyncMessage::kRotation) received_.rotation = FromWire(message.rotation);
  if (message.flags & TransformSyncMessage::kScale) received_.scale = FromWire(message.scale);
  if ((message.flags & TransformSyncMessage::kTeleport) || !settings_.interpolate) {
    interpolator_.Reset(received_);
    Apply(received_);
    return;
  }
  // Only a resting pose travels reliably; the ball is not carried on past it.
  interpolator_.Add(message.sequence / 1000.0, networkManager()->Now(), received_, delivery == Delivery::Reliable);
}

void NetworkTransform::Update() {
  if (!IsSpawned() || IsAuthority()) return;
  TransformPose pose;
  if (interpolator_.Sample(networkManager()->Now(), pose)) Apply(pose);
}

}  // namespace netcode
