#pragma once
// Where the services API keeps its data: one best score per player per leaderboard, and the analytics
// events it has accepted. SqliteServicesStore is the embedded implementation; a database shared by
// several servers can implement the same interface.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace relay::api {

struct BoardEntry {
  std::int64_t rank = 0;  // 1 for the best; equal scores share a rank
  std::string playerId;
  std::int64_t score = 0;
};

struct SubmitOutcome {
  std::int64_t best = 0;  // the player's best on the board after the submission
  bool improved = false;  // the submission raised (or set) the best
};

struct AnalyticsEvent {
  std::string time;
  std::string session;
  std::string name;
  std::string paramsJson;
};

class ServicesStore {
 public:
  virtual ~ServicesStore() = default;
  // Keeps the higher of the stored best and the score; the first of equal scores keeps its place.
  virtual SubmitOutcome SubmitScore(const std::string& board, const std::string& playerId, std::int64_t score,
                                    std::int64_t nowSeconds) = 0;
  // The best `count` entries, best first.
  virtual std::vector<BoardEntry> Top(const std::string& board, std::size_t count) = 0;
  // The player's entry, or nullopt when the player has no score on the board.
  virtual std::optional<BoardEntry> EntryOf(const std::string& board, const std::string& playerId) = 0;
  // Stores every event in one transaction.
  virtual void AppendAnalytics(const std::string& playerId, const std::vector<AnalyticsEvent>& events,
                               std::int64_t nowSeconds) = 0;
  virtual std::int64_t AnalyticsCount() = 0;
  // Whether the store answers at all, for the health check; never throws.
  virtual bool Reachable() = 0;
  // For a store several nodes share: takes one request from the allowance `key` (a burst, then
  // perSecond) counted across every node, and says whether there was one. A store of one node has no
  // such allowances (nullopt): the node counts its requests itself.
  virtual std::optional<bool> TakeSharedAllowance(const std::string& key, double burst, double perSecond) {
    (void)key;
    (void)burst;
    (void)perSecond;
    return std::nullopt;
  }
};

}  // namespace relay::api
