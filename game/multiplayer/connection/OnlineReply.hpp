#pragma once
// Where an online-services answer lands while a timed sequence waits for it. The answer's slot is
// shared with the callback, so a sequence that dies first (its component destroyed) leaves nothing
// dangling behind in the services.
#include <memory>
#include <optional>

#include "sdk/online/OnlineServices.hpp"

namespace game {

template <class T>
class OnlineReply {
 public:
  [[nodiscard]] sdk::online::OnlineServices::Callback<T> Receiver() const {
    return [slot = slot_](const sdk::online::OnlineResult<T>& result) { *slot = result; };
  }
  [[nodiscard]] bool Arrived() const { return slot_->has_value(); }
  [[nodiscard]] const sdk::online::OnlineResult<T>& Result() const { return **slot_; }

 private:
  std::shared_ptr<std::optional<sdk::online::OnlineResult<T>>> slot_ =
      std::make_shared<std::optional<sdk::online::OnlineResult<T>>>();
};

}  // namespace game
