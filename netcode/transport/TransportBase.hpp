#pragma once
// What every transport does alike: it queues the events its work produces and hands them out one per
// Poll(), keeps its state and last error, and closes down the same way. An implementation supplies
// the work (Pump), how its pending reliable messages start flushing (StartClosing) and how its
// connections close at once (Close).

#include <deque>
#include <optional>
#include <string>

#include "netcode/transport/Transport.hpp"

namespace netcode {

class TransportBase : public Transport {
 public:
  std::optional<TransportEvent> Poll() final;
  void Shutdown() final;
  TransportState State() const final { return state_; }
  bool IsServer() const final { return isServer_; }
  std::string LastError() const final { return lastError_; }

 protected:
  // Reports the failure after closing, so it is the one event left.
  void Fail(const std::string& message);
  // For a destructor: shuts down and pumps until the pending reliable messages are out or the flush
  // time-out has passed, then closes.
  void CloseGracefully();

  TransportState state_ = TransportState::Idle;
  bool isServer_ = false;
  std::deque<TransportEvent> events_;
  std::string lastError_;

 private:
  virtual void Pump() = 0;
  virtual void StartClosing() = 0;
  virtual void Close() = 0;
};

}  // namespace netcode
