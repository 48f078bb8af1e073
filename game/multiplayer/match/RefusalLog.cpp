/*
 * Keeps a quiet period and a count per kind: warnings at 0, 2, 4 and 6 seconds write lines at 0
 * and 6, the second reporting 2 more.
 */
#include "game/multiplayer/match/RefusalLog.hpp"

#include "engine/core/Log.hpp"

namespace game {

void RefusalLog::Warn(double now, std::string_view kind, std::string_view message) {
  auto found = kinds_.find(kind);
  // A new kind starts with quietUntil at minus infinity, so its first warning passes the test
  // below.
  if (found == kinds_.end()) found = kinds_.emplace(std::string(kind), Kind{}).first;
  Kind& seen = found->second;
  if (now < seen.quietUntil) {
    ++seen.unwritten;
    return;
  }
  seen.quietUntil = now + kPeriodSeconds;
  if (seen.unwritten == 0) {
    engine::log::Warn("{}", message);
    return;
  }
  engine::log::Warn("{} ({} more like it since the last such line)", message, seen.unwritten);
  seen.unwritten = 0;
}

}  // namespace game
