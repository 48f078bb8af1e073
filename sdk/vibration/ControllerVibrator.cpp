/*
 * Turns vibration requests into SDL controller rumbles. Both Vibrate forms end in one timed
 * rumble, and each request looks the controller up again, so one plugged in later is picked up.
 * Without a controller or the SDL subsystem, requests are only logged.
 */
#include "sdk/vibration/ControllerVibrator.hpp"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "engine/core/Log.hpp"

namespace sdk {
namespace {

constexpr Uint16 kLowRumble = 0x7FFF;
constexpr Uint16 kHighRumble = 0xBFFF;

// Keeps the 64-bit duration within SDL's 32-bit range: -5 becomes 0 instead of wrapping to a huge
// value.
Uint32 ClampDuration(std::int64_t milliseconds) {
  return static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, std::numeric_limits<Uint32>::max()));
}

}  // namespace

void ControllerVibrator::ControllerCloser::operator()(_SDL_GameController* controller) const { SDL_GameControllerClose(controller); }

ControllerVibrator::ControllerVibrator() {
  subsystemReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!subsystemReady_) engine::log::Warn("Vibration: no game controller support ({}); vibrations are only logged", SDL_GetError());
}

ControllerVibrator::~ControllerVibrator() {
  // The controller must be closed before its subsystem is shut down; member destruction would come
  // too late.
  controller_.reset();
  if (subsystemReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

_SDL_GameController* ControllerVibrator::Controller() {
  if (!subsystemReady_) return nullptr;
  // Nobody may pump events while headless; this keeps the device list current.
  SDL_GameControllerUpdate();
  if (controller_ && SDL_GameControllerGetAttached(controller_.get()) == SDL_TRUE) return controller_.get();
  // Closes a detached controller before looking for another, so the result is null if none opens.
  controller_.reset();
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_IsGameController(index) != SDL_TRUE) continue;
    controller_.reset(SDL_GameControllerOpen(index));
    if (controller_) {
      engine::log::Info("Vibration: using game controller '{}'", SDL_GameControllerName(controller_.get()) ? SDL_GameControllerName(controller_.get()) : "unnamed");
      break;
    }
  }
  return controller_.get();
}

void ControllerVibrator::Vibrate(std::int64_t milliseconds) {
  _SDL_GameController* controller = Controller();
  if (controller == nullptr) {
    engine::log::Debug("Vibrate {} ms (no game controller)", milliseconds);
    return;
  }
  if (SDL_GameControllerRumble(controller, kLowRumble, kHighRumble, ClampDuration(milliseconds)) != 0) {
    engine::log::Debug("Vibrate {} ms: the controller cannot rumble ({})", milliseconds, SDL_GetError());
  }
}

void ControllerVibrator::Vibrate(std::span<const std::int64_t> pattern, std::int32_t repeat) {
  std::int64_t onTime = 0;
  // Odd indices hold the on-times: {0, 100, 50, 200} gives one rumble of 300 ms. Negative entries
  // count as 0, and an empty pattern gives 0.
  for (std::size_t i = 1; i < pattern.size(); i += 2) onTime += std::max<std::int64_t>(pattern[i], 0);
  engine::log::Debug("Vibrate a pattern of {} steps (repeat {}) as one rumble of {} ms", pattern.size(), repeat, onTime);
  Vibrate(onTime);
}

void ControllerVibrator::Cancel() {
  // Uses the controller already held, since one that was never opened has no rumble to stop.
  if (controller_) SDL_GameControllerRumble(controller_.get(), 0, 0, 0);
}

}  // namespace sdk
