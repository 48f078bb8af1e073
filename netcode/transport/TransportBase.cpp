/*
 * Hands out queued events and steers state_ towards Closed, leaving the real work to the
 * implementation's Pump, StartClosing and Close. Shutdown only begins a flush; later Pump calls
 * have to finish it.
 */
#include "netcode/transport/TransportBase.hpp"

#include <chrono>
#include <thread>

namespace netcode {

std::optional<TransportEvent> TransportBase::Poll() {
  // Pumping waits until the queue is empty, so events from one round are all handed out before new
  // work is done.
  if (events_.empty()) Pump();
  if (events_.empty()) return std::nullopt;
  TransportEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void TransportBase::Shutdown() {
  if (state_ == TransportState::Idle) {
    state_ = TransportState::Closed;
    return;
  }
  if (state_ == TransportState::Closing || state_ == TransportState::Closed) return;
  if (state_ == TransportState::Connecting) {
    Close();
    return;
  }
  state_ = TransportState::Closing;
  events_.clear();
  StartClosing();
}

void TransportBase::Fail(const std::string& message) {
  lastError_ = message;
  Close();
  events_.push_back({TransportEventType::Failure, kServerPeerId, 0, {}, message});
}

void TransportBase::CloseGracefully() {
  if (state_ == TransportState::Running || state_ == TransportState::Closing) {
    Shutdown();
    // Ends only when Pump reaches Closed, so an implementation must bound its own flush. The Close
    // below also runs after this loop and must tolerate a repeated call.
    while (state_ != TransportState::Closed) {
      Pump();
      if (state_ != TransportState::Closed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  Close();
}

}  // namespace netcode
