#pragma once
// ServicesStore in one SQLite file (WAL mode). Every value a client sends is a bound parameter.
// Ranks come from a per-board table of how many players hold each score, so a rank is a sum over the
// distinct scores above it rather than a count over every player; the top entries come from an index
// on (board, score, time of the best).

#include <filesystem>
#include <mutex>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "relay/api/ServicesStore.hpp"

namespace relay::api {

class SqliteServicesStore final : public ServicesStore {
 public:
  // ":memory:" gives a private in-memory database. Throws SQLite::Exception when the file cannot be
  // opened or is not a database of this server.
  explicit SqliteServicesStore(const std::filesystem::path& file);

  SubmitOutcome SubmitScore(const std::string& board, const std::string& playerId, std::int64_t score,
                            std::int64_t nowSeconds) override;
  std::vector<BoardEntry> Top(const std::string& board, std::size_t count) override;
  std::optional<BoardEntry> EntryOf(const std::string& board, const std::string& playerId) override;
  void AppendAnalytics(const std::string& playerId, const std::vector<AnalyticsEvent>& events,
                       std::int64_t nowSeconds) override;
  std::int64_t AnalyticsCount() override;
  bool Reachable() override;

  // Loads many scores in one transaction (benchmarks and seeding).
  void SubmitMany(const std::string& board, const std::vector<std::pair<std::string, std::int64_t>>& scores,
                  std::int64_t nowSeconds);

 private:
  SubmitOutcome SubmitLocked(const std::string& board, const std::string& playerId, std::int64_t score,
                             std::int64_t nowSeconds);
  std::int64_t RankOfLocked(const std::string& board, std::int64_t score);

  std::mutex mutex_;  // the API serves requests on several threads; one connection serves them all
  SQLite::Database db_;
  SQLite::Statement selectBest_;
  SQLite::Statement upsertScore_;
  SQLite::Statement addCount_;
  SQLite::Statement removeCount_;
  SQLite::Statement dropEmptyCount_;
  SQLite::Statement playersAbove_;
  SQLite::Statement top_;
  SQLite::Statement insertEvent_;
};

}  // namespace relay::api
