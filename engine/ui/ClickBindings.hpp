#pragma once
// A component's subscriptions to buttons' clicks, dropped only from buttons still alive: when a scene
// is torn down a button may go before the component that listens to it.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"

namespace engine {

class ClickBindings {
 public:
  // Nothing when the button is unset.
  void Add(const Ref<Button>& button, std::function<void()> onClick) {
    if (Button* live = button.Get()) clicks_.emplace_back(button, live->onClick.Subscribe(std::move(onClick)));
  }
  // Call from the owner's OnDestroy, while the world still resolves its references.
  void Clear() {
    for (const auto& [button, token] : clicks_) {
      if (Button* live = button.Get()) live->onClick.Unsubscribe(token);
    }
    clicks_.clear();
  }

 private:
  std::vector<std::pair<Ref<Button>, SubscriptionToken>> clicks_;
};

}  // namespace engine
