#pragma once
// Reliable, ordered delivery over a link that loses, duplicates and reorders datagrams: the sender
// numbers messages, keeps each until it is acknowledged and sends it again on a timeout that follows
// the measured round trip (RFC 6298 style, with back-off); the receiver delivers in sequence order,
// drops duplicates, and acknowledges with the next sequence it expects plus a mask of the 64 after it.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "netcode/codec/Clock.hpp"

namespace netcode {

class ReliableSender {
 public:
  using SendFn = std::function<void(std::uint32_t sequence, std::span<const std::uint8_t> payload)>;

  explicit ReliableSender(std::size_t window = 256);

  void Queue(std::vector<std::uint8_t> payload);
  // Sends every message that is new (within the window) or whose retransmission time has come.
  void Pump(TimePoint now, const SendFn& send);
  void OnAck(std::uint32_t nextExpected, std::uint64_t mask, TimePoint now);

  bool Idle() const { return unacked_.empty() && queued_.empty(); }
  std::size_t Pending() const { return unacked_.size() + queued_.size(); }
  // The most times any unacknowledged message has been sent: a dead link shows here.
  std::uint32_t WorstSendCount() const;
  Duration RetransmitTimeout() const { return rto_; }
  std::uint64_t Retransmissions() const { return retransmissions_; }

 private:
  struct InFlight {
    std::vector<std::uint8_t> payload;
    TimePoint firstSent{};
    TimePoint nextSend{};
    std::uint32_t sendCount = 0;
  };
  void Acknowledge(std::uint32_t sequence, TimePoint now);
  void SampleRtt(Duration sample);

  std::size_t window_;
  std::uint32_t nextSequence_ = 0;
  std::map<std::uint32_t, InFlight> unacked_;
  std::deque<std::vector<std::uint8_t>> queued_;
  bool haveRtt_ = false;
  Duration srtt_{};
  Duration rttvar_{};
  Duration rto_;
  std::uint64_t retransmissions_ = 0;
};

class ReliableReceiver {
 public:
  explicit ReliableReceiver(std::size_t window = 1024);

  // Takes a datagram's message; duplicates and messages too far ahead are dropped. Either way an
  // acknowledgement becomes due.
  void OnMessage(std::uint32_t sequence, std::span<const std::uint8_t> payload);
  // The next message in order, if it has arrived.
  bool PopReady(std::vector<std::uint8_t>& out);

  std::uint32_t NextExpected() const { return nextExpected_; }
  std::uint64_t AckMask() const;
  bool AckDue() const { return ackDue_; }
  void AckSent() { ackDue_ = false; }

 private:
  std::size_t window_;
  std::uint32_t nextExpected_ = 0;
  std::map<std::uint32_t, std::vector<std::uint8_t>> buffered_;
  std::deque<std::vector<std::uint8_t>> ready_;
  bool ackDue_ = false;
};

}  // namespace netcode
