/*
 * Adds the zone offset that holds at this very instant to the system clock's UTC time, so daylight
 * saving is already included.
 */
#include "engine/platform/WallClock.hpp"

#include <chrono>
#include <ctime>

namespace engine::platform {
namespace {
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr Ticks kUnixEpochTicks = 719'162LL * 86'400LL * kTicksPerSecond;
}  // namespace

Ticks LocalTicksNow() {
  const auto now = std::chrono::system_clock::now();
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  const auto seconds = static_cast<std::time_t>(sinceEpoch / 1'000'000);
  std::tm local{};
  localtime_r(&seconds, &local);
  const Ticks offset = static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond;
  // A microsecond is ten ticks; a zone two hours east adds 72,000,000,000 of them.
  return kUnixEpochTicks + static_cast<Ticks>(sinceEpoch) * 10 + offset;
}

}  // namespace engine::platform
