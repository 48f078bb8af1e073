#pragma once
// The desktop vibrator: rumbles the first connected SDL game controller, or only logs when there is none.
#include <memory>

#include "sdk/vibration/Vibrator.hpp"

struct _SDL_GameController;

namespace sdk {

class ControllerVibrator final : public Vibrator {
 public:
  ControllerVibrator();
  ~ControllerVibrator() override;

  void Vibrate(std::int64_t milliseconds) override;
  // A controller plays no patterns: it rumbles once for the pattern's total on-time.
  void Vibrate(std::span<const std::int64_t> pattern, std::int32_t repeat) override;
  void Cancel() override;

 private:
  // The open controller, reopened when it was unplugged; nullptr when none is connected.
  _SDL_GameController* Controller();

  struct ControllerCloser {
    void operator()(_SDL_GameController* controller) const;
  };
  bool subsystemReady_ = false;
  std::unique_ptr<_SDL_GameController, ControllerCloser> controller_;
};

}  // namespace sdk
