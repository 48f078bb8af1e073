// Refused messages: counted, and logged only while few or now and then.
#include "netcode/manager/NetworkManager.hpp"

#include "engine/core/Log.hpp"

namespace netcode {

namespace {

// A flood of bad messages must not become a flood of log lines.
constexpr std::uint64_t kDropsLoggedInFull = 50;
constexpr std::uint64_t kDropLogInterval = 1000;

}  // namespace

void NetworkManager::Drop(const std::string& why) {
  if (CountDrop()) engine::log::Warn("Dropped {} ({} dropped so far)", why, traffic_.messagesDropped);
}

// A peer decides how many messages are refused, so only the first ones and then one in every interval
// are logged: a flood must not overwrite the log.
bool NetworkManager::CountDrop() {
  ++traffic_.messagesDropped;
  return traffic_.messagesDropped <= kDropsLoggedInFull || traffic_.messagesDropped % kDropLogInterval == 0;
}

}  // namespace netcode
