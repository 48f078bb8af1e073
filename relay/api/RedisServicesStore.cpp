/*
 * Turns store calls into Redis commands and checks the shape of a reply before reading it,
 * throwing RedisError on one it cannot use. A submission changes a board's order set and best hash
 * in one script, which Redis runs without interleaving other commands, so the two agree. Top reads
 * the set alone, while EntryOf takes the score from the hash and counts better ones in the set.
 * Analytics events and their counter are written in one transaction.
 */
#include "relay/api/RedisServicesStore.hpp"

#include <charconv>
#include <cstdio>

#include "relay/SharedTokenBucket.hpp"

namespace relay::api {

namespace {

// The order set's members are "TIME:PLAYER" with the time zero-padded, and its scores the negated best,
// so Redis's own order (score ascending, then member bytes) is the board's. The best hash holds
// "SCORE MEMBER" per player, so a better score can replace the old member in the same script.
constexpr const char* kSubmitScript = R"lua(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old then
  local space = string.find(old, ' ', 1, true)
  local oldScore = string.sub(old, 1, space - 1)
  if tonumber(oldScore) >= tonumber(ARGV[2]) then return {0, oldScore} end
  redis.call('ZREM', KEYS[1], string.sub(old, space + 1))
end
local member = ARGV[3] .. ':' .. ARGV[1]
redis.call('ZADD', KEYS[1], -tonumber(ARGV[2]), member)
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2] .. ' ' .. member)
return {1, ARGV[2]}
)lua";

// A player's best and the count of players above it, in one round trip. The negation is done on the
// text, so a whole number of any length is compared exactly (Lua's numbers would round it).
constexpr const char* kEntryScript = R"lua(
local best = redis.call('HGET', KEYS[2], ARGV[1])
if not best then return false end
local score = string.sub(best, 1, string.find(best, ' ', 1, true) - 1)
local negated = string.sub(score, 1, 1) == '-' and string.sub(score, 2) or ('-' .. score)
return {score, redis.call('ZCOUNT', KEYS[1], '-inf', '(' .. negated)}
)lua";

// The shared {analytics} tag puts both keys in one cluster slot, which the transaction in
// AppendAnalytics needs.
constexpr const char* kAnalyticsStream = "swishvale:{analytics}:events";
constexpr const char* kAnalyticsCount = "swishvale:{analytics}:accepted";

std::string OrderKey(const std::string& board) { return "swishvale:board:{" + board + "}:order"; }
std::string BestKey(const std::string& board) { return "swishvale:board:{" + board + "}:best"; }

// Ties are ordered by member bytes, where "9" would sort after "10"; the padding makes byte order
// follow time for times from zero up. 1700000000 becomes "00000000001700000000".
std::string PaddedTime(std::int64_t seconds) {
  char text[24];
  std::snprintf(text, sizeof text, "%020lld", static_cast<long long>(seconds));
  return text;
}

// Only for replies that carry text, so check the type first. The length is passed on, so a zero
// byte inside does not cut the text short.
std::string Text(const redisReply& reply) { return std::string(reply.str, reply.len); }

// Reads the leading number and ignores what follows it. Throws when the text does not begin with a
// number or the number does not fit 64 bits.
std::int64_t Number(std::string_view text) {
  std::int64_t value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  if (parsed.ec != std::errc{}) throw RedisError("Redis answered a number that is not one: " + std::string(text));
  return value;
}

// A score Redis wrote as a floating-point number ("-12" or "-12.0"); boards hold whole numbers only.
std::int64_t NegatedScore(const redisReply& reply) {
  const std::string text = Text(reply);
  return -Number(text.substr(0, text.find('.')));
}

// An error reply has a type of its own, so a command that Redis rejected fails this check as well.
void Expect(const redisReply& reply, int type, const char* what) {
  if (reply.type != type) throw RedisError(std::string("Redis answered ") + what + " with an unexpected reply");
}

RedisConnection::Command SubmitCommand(const std::string& board, const std::string& playerId, std::int64_t score,
                                       std::int64_t nowSeconds) {
  // "2" tells EVAL that the next two arguments are KEYS and the rest ARGV. Their order must match
  // the script: player, score, padded time.
  return {"EVAL", kSubmitScript, "2", OrderKey(board), BestKey(board), playerId, std::to_string(score),
          PaddedTime(nowSeconds)};
}

SubmitOutcome OutcomeOf(const redisReply& reply) {
  Expect(reply, REDIS_REPLY_ARRAY, "a submission");
  // The script answers a flag and the best as text. With 50 stored, submitting 40 gives {0, "50"}:
  // best 50, not improved. An equal score is no improvement either and keeps its earlier time.
  if (reply.elements != 2 || reply.element[1]->type != REDIS_REPLY_STRING) {
    throw RedisError("Redis answered a submission with an unexpected reply");
  }
  return {Number(Text(*reply.element[1])), reply.element[0]->integer == 1};
}

}  // namespace

RedisServicesStore::RedisServicesStore(RedisAddress address, std::size_t analyticsStreamLength)
    : redis_(std::move(address)), analyticsStreamLength_(analyticsStreamLength) {}

SubmitOutcome RedisServicesStore::SubmitScore(const std::string& board, const std::string& playerId,
                                              std::int64_t score, std::int64_t nowSeconds) {
  return OutcomeOf(*redis_.Run(SubmitCommand(board, playerId, score, nowSeconds)));
}

void RedisServicesStore::SubmitMany(const std::string& board,
                                    const std::vector<std::pair<std::string, std::int64_t>>& scores,
                                    std::int64_t nowSeconds) {
  // Bounds how much is queued for one round trip: 2500 scores go as 1000, 1000 and 500.
  constexpr std::size_t kBatch = 1000;
  for (std::size_t first = 0; first < scores.size(); first += kBatch) {
    std::vector<RedisConnection::Command> commands;
    for (std::size_t i = first; i < std::min(scores.size(), first + kBatch); ++i) {
      commands.push_back(SubmitCommand(board, scores[i].first, scores[i].second, nowSeconds));
    }
    redis_.RunAll(commands);
  }
}

std::vector<BoardEntry> RedisServicesStore::Top(const std::string& board, std::size_t count) {
  // With zero, count - 1 below would wrap round to the largest size_t.
  if (count == 0) return {};
  // The end index is inclusive, so ten entries are 0 to 9.
  const RedisReply reply = redis_.Run({"ZRANGE", OrderKey(board), "0", std::to_string(count - 1), "WITHSCORES"});
  Expect(*reply, REDIS_REPLY_ARRAY, "a top read");
  std::vector<BoardEntry> entries;
  // Members and scores alternate in one flat list, hence the step of two.
  for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
    const std::string member = Text(*reply->element[i]);
    BoardEntry entry;
    // The time has no colon, so cutting at the first one leaves a player id that contains colons
    // whole.
    entry.playerId = member.substr(member.find(':') + 1);
    entry.score = NegatedScore(*reply->element[i + 1]);
    const bool tied = !entries.empty() && entries.back().score == entry.score;
    // Equal scores share a rank and the next score skips ahead: 100, 90, 90, 80 rank 1, 2, 2, 4.
    // This agrees with EntryOf, which counts strictly better scores.
    entry.rank = tied ? entries.back().rank : static_cast<std::int64_t>(entries.size()) + 1;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<BoardEntry> RedisServicesStore::EntryOf(const std::string& board, const std::string& playerId) {
  const RedisReply reply = redis_.Run({"EVAL", kEntryScript, "2", OrderKey(board), BestKey(board), playerId});
  // The script's false arrives as nil and means the player has no score on this board.
  if (reply->type == REDIS_REPLY_NIL) return std::nullopt;
  Expect(*reply, REDIS_REPLY_ARRAY, "a player's best");
  if (reply->elements != 2 || reply->element[0]->type != REDIS_REPLY_STRING ||
      reply->element[1]->type != REDIS_REPLY_INTEGER) {
    throw RedisError("Redis answered a player's best with an unexpected reply");
  }
  BoardEntry entry;
  entry.playerId = playerId;
  entry.score = Number(Text(*reply->element[0]));
  // Players above are those whose negated score is strictly lower.
  entry.rank = reply->element[1]->integer + 1;
  return entry;
}

void RedisServicesStore::AppendAnalytics(const std::string& playerId, const std::vector<AnalyticsEvent>& events,
                                         std::int64_t nowSeconds) {
  if (events.empty()) return;
  std::vector<RedisConnection::Command> commands{{"MULTI"}};
  const std::string received = std::to_string(nowSeconds);
  for (const AnalyticsEvent& event : events) {
    // "~" lets Redis trim in whole blocks, which is cheaper but may leave the stream somewhat over
    // its length. "*" has Redis assign the id.
    commands.push_back({"XADD", kAnalyticsStream, "MAXLEN", "~", std::to_string(analyticsStreamLength_), "*",
                        "player", playerId, "received", received, "time", event.time, "session", event.session,
                        "event", event.name, "params", event.paramsJson});
  }
  // Trimming does not lower this counter, so it goes on past the stream's length.
  commands.push_back({"INCRBY", kAnalyticsCount, std::to_string(events.size())});
  commands.push_back({"EXEC"});
  const std::vector<RedisReply> replies = redis_.RunAll(commands);
  // The replies before EXEC's only acknowledge queueing; an array here shows that the transaction
  // ran.
  if (replies.back()->type != REDIS_REPLY_ARRAY) throw RedisError("Redis did not store the analytics events");
}

std::int64_t RedisServicesStore::AnalyticsCount() {
  const RedisReply reply = redis_.Run({"GET", kAnalyticsCount});
  // The key does not exist until the first batch is stored.
  if (reply->type == REDIS_REPLY_NIL) return 0;
  Expect(*reply, REDIS_REPLY_STRING, "the analytics count");
  return Number(Text(*reply));
}

bool RedisServicesStore::Reachable() { return redis_.Answers(); }

// Yields an answer or throws, never nullopt, so a caller learns of a lost Redis by the exception.
// The prefix keeps these buckets apart from other keys.
std::optional<bool> RedisServicesStore::TakeSharedAllowance(const std::string& key, double burst, double perSecond) {
  return SharedTokenAvailable(redis_, "api:" + key, burst, perSecond, true);
}

}  // namespace relay::api
