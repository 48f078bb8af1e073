/*
 * Carries datagrams between named endpoints through one inbox per destination, sorted by arrival
 * time and then by send order. Loss, duplication and delay are all drawn from the seeded generator
 * at the moment of sending, so the same calls on the same clock meet the same chances. Receiving
 * hands out only what the clock has already reached.
 */
#include "support/netcode/MemoryNetwork.hpp"

namespace netcode {

MemoryNetwork::MemoryNetwork(Clock& clock, std::uint64_t seed, LinkConditions conditions)
    : clock_(clock), conditions_(conditions), random_(seed) {}

bool MemoryNetwork::Bind(const std::string& address) { return bound_.insert(address).second; }

// Datagrams still on their way to the name go with its inbox, so a later endpoint of that name
// does not get them.
void MemoryNetwork::Unbind(const std::string& address) {
  bound_.erase(address);
  inboxes_.erase(address);
}

Duration MemoryNetwork::DrawDelay() {
  if (conditions_.jitter.count() <= 0) return conditions_.delay;
  std::uniform_int_distribution<std::int64_t> spread(-conditions_.jitter.count(), conditions_.jitter.count());
  // Jitter larger than the delay can draw a negative sum: delay 50 with a draw of -70 gives -20,
  // which becomes 0.
  const Duration delay = conditions_.delay + Duration(spread(random_));
  return delay.count() < 0 ? Duration(0) : delay;
}

void MemoryNetwork::Send(const std::string& from, const std::string& to, std::vector<std::uint8_t> bytes) {
  ++stats_.sent;
  stats_.bytesSent += bytes.size();
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  if (chance(random_) < conditions_.lossRate || !bound_.count(to)) {
    ++stats_.dropped;
    return;
  }
  auto& inbox = inboxes_[to];
  if (chance(random_) < conditions_.duplicateRate) {
    ++stats_.duplicated;
    // The copy draws a delay of its own, so with jitter it may arrive before or after the other
    // one.
    inbox.push({clock_.Now() + DrawDelay(), order_++, from, bytes});
  }
  inbox.push({clock_.Now() + DrawDelay(), order_++, from, std::move(bytes)});
}

bool MemoryNetwork::Receive(const std::string& to, std::string& from, std::vector<std::uint8_t>& bytes) {
  auto it = inboxes_.find(to);
  if (it == inboxes_.end() || it->second.empty() || it->second.top().arrival > clock_.Now()) return false;
  // priority_queue::top is const; the datagram is copied out once, which a test network can afford.
  const Datagram& next = it->second.top();
  from = next.from;
  bytes = next.bytes;
  it->second.pop();
  ++stats_.delivered;
  return true;
}

}  // namespace netcode
