#pragma once
// The game's view of a game-services platform: sign-in of the local player, leaderboards (report a
// score, read the top entries and the player's own). Every request returns at once; its callback runs
// later inside Poll(), on the game's main thread. ServerGameServices is the desktop implementation.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk::services {

struct LeaderboardEntry {
  std::int64_t rank = 0;
  std::string playerId;
  std::int64_t score = 0;
};

struct LeaderboardPage {
  std::string boardId;
  std::vector<LeaderboardEntry> entries;    // best first
  std::optional<LeaderboardEntry> player;   // the local player's, when it has a score
};

class GameServices {
 public:
  virtual ~GameServices() = default;

  virtual void Authenticate(std::function<void(bool success)> done) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual std::string PlayerId() const = 0;
  // The session token of the signed-in player, for other clients of the same server (analytics).
  virtual std::string SessionToken() const = 0;
  // replay: the text of the replay file of the level that made the score, which the server plays again
  // before it keeps the score (empty when there is none: the server then refuses the score).
  virtual void ReportScore(const std::string& boardId, std::int64_t score, const std::string& replay,
                           std::function<void(bool success)> done) = 0;
  virtual void LoadScores(const std::string& boardId, int count,
                          std::function<void(const std::optional<LeaderboardPage>& page)> done) = 0;
  virtual void Poll() = 0;
};

}  // namespace sdk::services
