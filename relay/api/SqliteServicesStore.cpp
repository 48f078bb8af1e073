/*
 * Keeps scores and analytics in one SQLite connection whose prepared statements are reused by
 * every call. Each public method takes the mutex first, because a statement holds its bindings and
 * cursor between steps; the helpers ending in Locked expect it to be held already and must not
 * take it again. A submission writes the player's row and the per-score player counts in one
 * transaction, and a rank is later summed from those counts. The two tables must therefore change
 * together, or ranks drift from the scores.
 */
#include "relay/api/SqliteServicesStore.hpp"

#include <SQLiteCpp/Transaction.h>
#include <spdlog/spdlog.h>

namespace relay::api {

namespace {

constexpr int kSchemaVersion = 1;

SQLite::Database OpenDatabase(const std::filesystem::path& file) {
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec("PRAGMA journal_mode=WAL");
  // WAL with NORMAL syncing survives a crash of the server; only a power cut may lose the last commits.
  db.exec("PRAGMA synchronous=NORMAL");
  // Waits up to 5000 ms for a lock another connection holds, instead of failing at once.
  db.exec("PRAGMA busy_timeout=5000");
  const int version = db.execAndGet("PRAGMA user_version").getInt();
  // SQLite reports user_version 0 for a file that never set it, so 0 is taken as new and gets the
  // schema below. Any other version is refused before a table is touched.
  if (version != 0 && version != kSchemaVersion) {
    throw SQLite::Exception("the services database has schema version " + std::to_string(version) +
                            ", this server knows version " + std::to_string(kSchemaVersion));
  }
  // IF NOT EXISTS lets an existing file pass through unchanged. The scores_order index has the
  // same column order as the ORDER BY of top_, so the best entries are read straight from it
  // without a sort.
  db.exec(
      "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
      " achieved INTEGER NOT NULL, PRIMARY KEY(board, player)) WITHOUT ROWID;"
      "CREATE INDEX IF NOT EXISTS scores_order ON scores(board, score DESC, achieved, player);"
      "CREATE TABLE IF NOT EXISTS score_counts(board TEXT NOT NULL, score INTEGER NOT NULL,"
      " players INTEGER NOT NULL, PRIMARY KEY(board, score)) WITHOUT ROWID;"
      "CREATE TABLE IF NOT EXISTS analytics(id INTEGER PRIMARY KEY, player TEXT NOT NULL, received INTEGER NOT NULL,"
      " time TEXT NOT NULL, session TEXT NOT NULL, event TEXT NOT NULL, params TEXT NOT NULL);"
      "PRAGMA user_version=1;");
  return db;
}

}  // namespace

// The statements are prepared against tables OpenDatabase has just created, so db_ must stay
// declared before them in the class; that order also destroys them before the connection.
SqliteServicesStore::SqliteServicesStore(const std::filesystem::path& file)
    : db_(OpenDatabase(file)),
      selectBest_(db_, "SELECT score FROM scores WHERE board = ?1 AND player = ?2"),
      upsertScore_(db_,
                   "INSERT INTO scores(board, player, score, achieved) VALUES(?1, ?2, ?3, ?4)"
                   " ON CONFLICT(board, player) DO UPDATE SET score = excluded.score, achieved = excluded.achieved"),
      addCount_(db_,
                "INSERT INTO score_counts(board, score, players) VALUES(?1, ?2, 1)"
                " ON CONFLICT(board, score) DO UPDATE SET players = players + 1"),
      removeCount_(db_, "UPDATE score_counts SET players = players - 1 WHERE board = ?1 AND score = ?2"),
      dropEmptyCount_(db_, "DELETE FROM score_counts WHERE board = ?1 AND score = ?2 AND players <= 0"),
      playersAbove_(db_, "SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE board = ?1 AND score > ?2"),
      top_(db_, "SELECT player, score FROM scores WHERE board = ?1 ORDER BY score DESC, achieved, player LIMIT ?2"),
      insertEvent_(db_,
                   "INSERT INTO analytics(player, received, time, session, event, params)"
                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6)") {}

SubmitOutcome SqliteServicesStore::SubmitScore(const std::string& board, const std::string& playerId,
                                               std::int64_t score, std::int64_t nowSeconds) {
  const std::lock_guard lock(mutex_);
  // Rolls back when destroyed without a commit, so an exception between the score row and its
  // counts leaves neither changed.
  SQLite::Transaction transaction(db_);
  const SubmitOutcome outcome = SubmitLocked(board, playerId, score, nowSeconds);
  transaction.commit();
  return outcome;
}

void SqliteServicesStore::SubmitMany(const std::string& board,
                                     const std::vector<std::pair<std::string, std::int64_t>>& scores,
                                     std::int64_t nowSeconds) {
  const std::lock_guard lock(mutex_);
  SQLite::Transaction transaction(db_);
  // A player listed twice is handled as two submissions in turn, and the higher score stays.
  for (const auto& [player, score] : scores) SubmitLocked(board, player, score, nowSeconds);
  transaction.commit();
}

SubmitOutcome SqliteServicesStore::SubmitLocked(const std::string& board, const std::string& playerId,
                                                std::int64_t score, std::int64_t nowSeconds) {
  // SQLite refuses to bind a statement that has been stepped and not reset, so each use starts
  // with a reset, which also clears up after a call that threw midway.
  selectBest_.reset();
  selectBest_.bind(1, board);
  selectBest_.bind(2, playerId);
  std::optional<std::int64_t> old;
  if (selectBest_.executeStep()) old = selectBest_.getColumn(0).getInt64();
  selectBest_.reset();
  // An equal score stops here too, which keeps the earlier achieved time and with it the place
  // among ties.
  if (old && *old >= score) return {*old, false};

  upsertScore_.reset();
  upsertScore_.bind(1, board);
  upsertScore_.bind(2, playerId);
  upsertScore_.bind(3, score);
  upsertScore_.bind(4, nowSeconds);
  upsertScore_.exec();
  // Moves the player from the old score's count to the new one's. Going from 500 to 800 when three
  // players hold 500 leaves 2 there and adds 1 at 800; a sole holder's row falls to 0 and is
  // deleted, which is why the decrement runs first.
  if (old) {
    for (SQLite::Statement* statement : {&removeCount_, &dropEmptyCount_}) {
      statement->reset();
      statement->bind(1, board);
      statement->bind(2, *old);
      statement->exec();
    }
  }
  addCount_.reset();
  addCount_.bind(1, board);
  addCount_.bind(2, score);
  addCount_.exec();
  return {score, true};
}

// One more than the number of players with a strictly higher score. With 900, 700, 700 and 500 on
// the board, 700 has 1 above and ranks 2, while 500 has 3 above and ranks 4. With nobody above,
// COALESCE turns the empty sum into 0, giving rank 1.
std::int64_t SqliteServicesStore::RankOfLocked(const std::string& board, std::int64_t score) {
  playersAbove_.reset();
  playersAbove_.bind(1, board);
  playersAbove_.bind(2, score);
  playersAbove_.executeStep();
  const std::int64_t above = playersAbove_.getColumn(0).getInt64();
  playersAbove_.reset();
  return above + 1;
}

std::vector<BoardEntry> SqliteServicesStore::Top(const std::string& board, std::size_t count) {
  const std::lock_guard lock(mutex_);
  std::vector<BoardEntry> entries;
  top_.reset();
  top_.bind(1, board);
  top_.bind(2, static_cast<std::int64_t>(count));
  while (top_.executeStep()) {
    BoardEntry entry;
    entry.playerId = top_.getColumn(0).getString();
    entry.score = top_.getColumn(1).getInt64();
    const bool tied = !entries.empty() && entries.back().score == entry.score;
    // The list starts at the best score, so the entries already collected are the players ahead:
    // 900, 700, 700, 500 get 1, 2, 2, 4, the same ranks RankOfLocked computes.
    entry.rank = tied ? entries.back().rank : static_cast<std::int64_t>(entries.size()) + 1;
    entries.push_back(std::move(entry));
  }
  top_.reset();
  return entries;
}

std::optional<BoardEntry> SqliteServicesStore::EntryOf(const std::string& board, const std::string& playerId) {
  const std::lock_guard lock(mutex_);
  selectBest_.reset();
  selectBest_.bind(1, board);
  selectBest_.bind(2, playerId);
  if (!selectBest_.executeStep()) {
    selectBest_.reset();
    return std::nullopt;
  }
  BoardEntry entry;
  entry.playerId = playerId;
  entry.score = selectBest_.getColumn(0).getInt64();
  // Ends the read before the rank query. The mutex stays held across both, so the score and its
  // rank describe the same state of the board.
  selectBest_.reset();
  entry.rank = RankOfLocked(board, entry.score);
  return entry;
}

void SqliteServicesStore::AppendAnalytics(const std::string& playerId, const std::vector<AnalyticsEvent>& events,
                                          std::int64_t nowSeconds) {
  const std::lock_guard lock(mutex_);
  // If one insert throws, none of the batch is kept.
  SQLite::Transaction transaction(db_);
  for (const AnalyticsEvent& event : events) {
    insertEvent_.reset();
    insertEvent_.bind(1, playerId);
    insertEvent_.bind(2, nowSeconds);
    insertEvent_.bind(3, event.time);
    insertEvent_.bind(4, event.session);
    insertEvent_.bind(5, event.name);
    insertEvent_.bind(6, event.paramsJson);
    insertEvent_.exec();
  }
  transaction.commit();
}

std::int64_t SqliteServicesStore::AnalyticsCount() {
  const std::lock_guard lock(mutex_);
  return db_.execAndGet("SELECT COUNT(*) FROM analytics").getInt64();
}

bool SqliteServicesStore::Reachable() {
  const std::lock_guard lock(mutex_);
  try {
    // The count cannot be negative, so the result depends only on whether the query throws.
    return db_.execAndGet("SELECT COUNT(*) FROM sqlite_master").getInt64() >= 0;
  } catch (const SQLite::Exception& e) {
    spdlog::warn("the services database does not answer: {}", e.what());
    return false;
  }
}

}  // namespace relay::api
