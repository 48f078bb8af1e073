/*
 * Implements the two ends of a reliable channel, which meet only through values: sequence and
 * payload go out through SendFn, and NextExpected with AckMask comes back to OnAck. In the sender,
 * Pump moves messages from queued_ to unacked_, where they stay until acknowledged. In the
 * receiver, OnMessage holds early arrivals in buffered_ and moves each unbroken run to ready_.
 * Both rely on their maps being sorted by sequence.
 */
#include "netcode/transport/ReliableChannel.hpp"

#include <algorithm>

namespace netcode {

namespace {
constexpr Duration kInitialRto = std::chrono::milliseconds(250);
constexpr Duration kMinRto = std::chrono::milliseconds(40);
constexpr Duration kMaxRto = std::chrono::seconds(2);
}  // namespace

ReliableSender::ReliableSender(std::size_t window) : window_(window), rto_(kInitialRto) {}

void ReliableSender::Queue(std::vector<std::uint8_t> payload) { queued_.push_back(std::move(payload)); }

void ReliableSender::Pump(TimePoint now, const SendFn& send) {
  for (auto& [sequence, message] : unacked_) {
    if (message.nextSend > now) continue;
    ++message.sendCount;
    ++retransmissions_;
    // Back off per message, so a burst of losses does not become a burst of resends.
    const int shift = static_cast<int>(std::min<std::uint32_t>(message.sendCount - 1, 6));
    // With a 250 ms time-out, the waits after successive sends are 250, 500, 1000 and 2000 ms,
    // then stay at the 2 s cap.
    message.nextSend = now + std::min(kMaxRto, rto_ * (1 << shift));
    send(sequence, message.payload);
  }
  // The second test limits the span, not just the count. With a window of 256, if 0 is missing but
  // 1 to 255 are acknowledged, 256 must wait, or a receiver with the same window would drop it.
  while (!queued_.empty() && unacked_.size() < window_ &&
         (unacked_.empty() || nextSequence_ - unacked_.begin()->first < window_)) {
    const std::uint32_t sequence = nextSequence_++;
    InFlight& message = unacked_[sequence];
    message.payload = std::move(queued_.front());
    queued_.pop_front();
    message.firstSent = now;
    message.nextSend = now + rto_;
    message.sendCount = 1;
    send(sequence, message.payload);
  }
}

// nextExpected itself is still missing, so mask bit 0 stands for the one after it. With
// nextExpected 5 and bits 0 and 2 set, 6 and 8 are acknowledged while 5 and 7 stay. Late or
// repeated acknowledgements find nothing to erase.
void ReliableSender::OnAck(std::uint32_t nextExpected, std::uint64_t mask, TimePoint now) {
  while (!unacked_.empty() && unacked_.begin()->first < nextExpected) {
    Acknowledge(unacked_.begin()->first, now);
  }
  for (int bit = 0; bit < 64 && mask != 0; ++bit) {
    if (mask & (std::uint64_t{1} << bit)) {
      const std::uint32_t sequence = nextExpected + 1 + static_cast<std::uint32_t>(bit);
      if (unacked_.count(sequence)) Acknowledge(sequence, now);
    }
  }
}

void ReliableSender::Acknowledge(std::uint32_t sequence, TimePoint now) {
  auto it = unacked_.find(sequence);
  // Karn: only a message sent once gives an unambiguous round-trip sample.
  if (it->second.sendCount == 1) SampleRtt(now - it->second.firstSent);
  unacked_.erase(it);
}

void ReliableSender::SampleRtt(Duration sample) {
  if (!haveRtt_) {
    srtt_ = sample;
    rttvar_ = sample / 2;
    haveRtt_ = true;
  } else {
    // The error is taken against the old average, so rttvar_ is updated before srtt_. A first
    // sample of 80 ms gives 80 + 4 * 40 = 240 ms; a second of 120 ms gives 85 + 4 * 40 = 245 ms.
    const Duration error = sample > srtt_ ? sample - srtt_ : srtt_ - sample;
    rttvar_ = (rttvar_ * 3 + error) / 4;
    srtt_ = (srtt_ * 7 + sample) / 8;
  }
  rto_ = std::clamp(srtt_ + 4 * rttvar_, kMinRto, kMaxRto);
}

std::uint32_t ReliableSender::WorstSendCount() const {
  std::uint32_t worst = 0;
  for (const auto& [sequence, message] : unacked_) worst = std::max(worst, message.sendCount);
  return worst;
}

ReliableReceiver::ReliableReceiver(std::size_t window) : window_(window) {}

void ReliableReceiver::OnMessage(std::uint32_t sequence, std::span<const std::uint8_t> payload) {
  // Set even for a duplicate, since the earlier acknowledgement may have been lost and the sender
  // would keep resending.
  ackDue_ = true;
  // The first test also keeps the unsigned subtraction from wrapping.
  if (sequence < nextExpected_ || sequence - nextExpected_ >= window_ || buffered_.count(sequence)) return;
  buffered_.emplace(sequence, std::vector<std::uint8_t>(payload.begin(), payload.end()));
  while (!buffered_.empty() && buffered_.begin()->first == nextExpected_) {
    ready_.push_back(std::move(buffered_.begin()->second));
    buffered_.erase(buffered_.begin());
    ++nextExpected_;
  }
}

bool ReliableReceiver::PopReady(std::vector<std::uint8_t>& out) {
  if (ready_.empty()) return false;
  out = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

std::uint64_t ReliableReceiver::AckMask() const {
  std::uint64_t mask = 0;
  for (const auto& [sequence, payload] : buffered_) {
    // OnMessage has drained nextExpected_, so every buffered sequence lies above it and the offset
    // cannot wrap. Expecting 5 with 6 and 8 buffered sets bits 0 and 2.
    const std::uint32_t offset = sequence - nextExpected_ - 1;
    if (offset >= 64) break;
    mask |= std::uint64_t{1} << offset;
  }
  return mask;
}

}  // namespace netcode
