#pragma once
// The local wall clock, as ticks of 100 ns since midnight, 1 January of year 1 (local time, not UTC).
#include <cstdint>

namespace engine::platform {

using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 10'000'000;

[[nodiscard]] Ticks LocalTicksNow();

}  // namespace engine::platform
