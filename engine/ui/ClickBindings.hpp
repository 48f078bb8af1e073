#pragma once
// A component's subscriptions to buttons' clicks (and refusals), dropped only from buttons still alive:
// when a scene is torn down a button may go before the component that listens to it.
#include <functional>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"

namespace engine {

class ClickBindings {
 public:
  // Nothing when the button is unset.
  void Add(const Ref<Button>& button, std::function<void()> onClick) {
    if (Button* live = button.Get()) clicks_.push_back({button, live->onClick.Subscribe(std::move(onClick)), false});
  }
  // A press the button refused, being switched off (see Button::onRefused).
  void AddRefused(const Ref<Button>& button, std::function<void()> onRefused) {
    if (Button* live = button.Get()) clicks_.push_back({button, live->onRefused.Subscribe(std::move(onRefused)), true});
  }
  // Call from the owner's OnDestroy, while the world still resolves its references.
  void Clear() {
    for (const Binding& binding : clicks_) {
      Button* live = binding.button.Get();
      if (live == nullptr) continue;
      (binding.refusal ? live->onRefused : live->onClick).Unsubscribe(binding.token);
    }
    clicks_.clear();
  }

 private:
  struct Binding {
    Ref<Button> button;
    SubscriptionToken token = 0;
    bool refusal = false;
  };
  std::vector<Binding> clicks_;
};

}  // namespace engine
