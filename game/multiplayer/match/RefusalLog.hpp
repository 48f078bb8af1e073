#pragma once
// Warnings about calls the host refused, few enough that a flood of forged calls cannot fill the log:
// for each kind of refusal the first is written at once, then at most one a period, telling how many
// went unwritten meanwhile. The kinds are the refusing code's own reasons, so they are few.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace game {

class RefusalLog {
 public:
  static constexpr double kPeriodSeconds = 5.0;

  void Warn(double now, std::string_view kind, std::string_view message);

 private:
  struct Kind {
    double quietUntil = -std::numeric_limits<double>::infinity();
    std::int32_t unwritten = 0;
  };
  std::map<std::string, Kind, std::less<>> kinds_;
};

}  // namespace game
