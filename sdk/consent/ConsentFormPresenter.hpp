#pragma once
// How the privacy form reaches the screen: the game builds the panel with its UI kit and reports
// the player's choice or the close.
#include <functional>

#include "sdk/consent/ConsentSdk.hpp"

namespace sdk::consent {

class ConsentFormPresenter {
 public:
  struct Controls {
    std::function<void(AdPersonalisation)> choose;
    std::function<void()> close;
  };

  virtual ~ConsentFormPresenter() = default;
  virtual void Open(AdPersonalisation current, Controls controls) = 0;
  virtual void Dismiss() = 0;
};

}  // namespace sdk::consent
