#pragma once
// ServicesStore in a Redis server that several nodes share. A leaderboard is a sorted set whose order is
// the board's order (score descending, then the time of the best, then the player), so the top entries
// are one range read and a player's rank one count of the better scores, both O(log N); beside it a hash
// holds each player's best. Both keys carry the board's hash tag, so a Redis Cluster keeps a board on one
// shard. Analytics events go to a stream capped near a fixed length, with a counter of all accepted.
// Request allowances are token buckets in Redis, so posting at several nodes is no faster than at one.
// Every call throws relay::RedisError when Redis cannot be reached.

#include <cstddef>
#include <utility>

#include "relay/RedisConnection.hpp"
#include "relay/api/ServicesStore.hpp"

namespace relay::api {

inline constexpr std::size_t kDefaultAnalyticsStreamLength = 1'000'000;

class RedisServicesStore final : public ServicesStore {
 public:
  // Connects on first use, so a node may start before Redis does.
  explicit RedisServicesStore(RedisAddress address, std::size_t analyticsStreamLength = kDefaultAnalyticsStreamLength);

  SubmitOutcome SubmitScore(const std::string& board, const std::string& playerId, std::int64_t score,
                            std::int64_t nowSeconds) override;
  std::vector<BoardEntry> Top(const std::string& board, std::size_t count) override;
  std::optional<BoardEntry> EntryOf(const std::string& board, const std::string& playerId) override;
  void AppendAnalytics(const std::string& playerId, const std::vector<AnalyticsEvent>& events,
                       std::int64_t nowSeconds) override;
  std::int64_t AnalyticsCount() override;
  bool Reachable() override;
  std::optional<bool> TakeSharedAllowance(const std::string& key, double burst, double perSecond) override;

  // Loads many scores in a few round trips (benchmarks and seeding).
  void SubmitMany(const std::string& board, const std::vector<std::pair<std::string, std::int64_t>>& scores,
                  std::int64_t nowSeconds);

 private:
  RedisConnection redis_;
  const std::size_t analyticsStreamLength_;
};

}  // namespace relay::api
