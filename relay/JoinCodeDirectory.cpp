/*
 * Keeps join codes in Redis, one key per code, whose value names the node and the allocation that
 * hold it. A claim expires by itself, so Refresh has to be called in time to keep it; Release
 * removes it early, and Find or LookUpJoin reads it back. LookUpJoin also asks about shared token
 * buckets in the same round of commands.
 */
#include "relay/JoinCodeDirectory.hpp"

#include "relay/SharedTokenBucket.hpp"

namespace relay {

namespace {

// In a Redis cluster only the text in braces picks the slot, here the code itself.
std::string CodeKey(const std::string& code) { return "swishvale:code:{" + code + "}"; }

// Compares and deletes in one step, since a script runs atomically: between a separate GET and DEL
// the claim could expire and pass to another node, whose claim would then be deleted.
constexpr const char* kReleaseScript = R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
)lua";

std::string Seconds(std::chrono::seconds seconds) { return std::to_string(seconds.count()); }

bool IsOk(const redisReply& reply) { return reply.type == REDIS_REPLY_STATUS; }

// A claim's value is "HOST:PORT ALLOCATION".
std::optional<DirectoryEntry> EntryOf(const redisReply& reply) {
  // A missing key answers nil, not a string, so an unknown code ends here.
  if (reply.type != REDIS_REPLY_STRING) return std::nullopt;
  const std::string value(reply.str, reply.len);
  const std::size_t space = value.find(' ');
  if (space == std::string::npos) return std::nullopt;
  return DirectoryEntry{value.substr(0, space), value.substr(space + 1)};
}

}  // namespace

// Commands to Redis run on the relay's own thread: a short timeout keeps a Redis that stalls from
// stalling the forwarding of every match for long.
JoinCodeDirectory::JoinCodeDirectory(RedisAddress redis, std::string nodeAddress)
    : redis_(std::move(redis), std::chrono::milliseconds(200)), nodeAddress_(std::move(nodeAddress)) {}

bool JoinCodeDirectory::Claim(const std::string& code, const std::string& allocationId) {
  // NX sets the key only if it does not exist; otherwise Redis answers nil instead of a status,
  // and the claim returns false.
  const RedisReply reply =
      redis_.Run({"SET", CodeKey(code), ValueOf(allocationId), "NX", "EX", Seconds(kClaimLifetime)});
  return IsOk(*reply);
}

void JoinCodeDirectory::Refresh(const std::vector<std::pair<std::string, std::string>>& claims) {
  if (claims.empty()) return;
  std::vector<RedisConnection::Command> extend;
  for (const auto& [code, allocationId] : claims) extend.push_back({"EXPIRE", CodeKey(code), Seconds(kClaimLifetime)});
  const std::vector<RedisReply> extended = redis_.RunAll(extend);
  // A claim Redis no longer has (it restarted without its data) is made again, unless another node
  // took the code meanwhile.
  std::vector<RedisConnection::Command> reclaim;
  for (std::size_t i = 0; i < claims.size(); ++i) {
    // EXPIRE answers 1 when the key exists and 0 when it does not.
    if (extended[i]->type == REDIS_REPLY_INTEGER && extended[i]->integer == 1) continue;
    reclaim.push_back(
        {"SET", CodeKey(claims[i].first), ValueOf(claims[i].second), "NX", "EX", Seconds(kClaimLifetime)});
  }
  if (!reclaim.empty()) redis_.RunAll(reclaim);
}

void JoinCodeDirectory::Release(const std::string& code, const std::string& allocationId) {
  redis_.Run({"EVAL", kReleaseScript, "1", CodeKey(code), ValueOf(allocationId)});
}

std::optional<DirectoryEntry> JoinCodeDirectory::Find(const std::string& code) {
  return EntryOf(*redis_.Run({"GET", CodeKey(code)}));
}

JoinLookup JoinCodeDirectory::LookUpJoin(const std::string& code, const std::vector<SharedBucket>& buckets) {
  std::vector<RedisConnection::Command> commands;
  for (const SharedBucket& bucket : buckets) {
    commands.push_back(SharedTokenCommand(bucket.key, bucket.burst, bucket.perSecond, false));
  }
  commands.push_back({"GET", CodeKey(code)});
  const std::vector<RedisReply> replies = redis_.RunAll(commands);
  JoinLookup lookup;
  // The GET was added last, so its reply is the last one and those before it match the buckets by
  // index.
  for (std::size_t i = 0; i < buckets.size(); ++i) lookup.anyBucketEmpty |= !SharedTokenWasAvailable(*replies[i]);
  lookup.entry = EntryOf(*replies.back());
  return lookup;
}

void JoinCodeDirectory::TakeShared(const std::vector<SharedBucket>& buckets) {
  std::vector<RedisConnection::Command> commands;
  for (const SharedBucket& bucket : buckets) {
    commands.push_back(SharedTokenCommand(bucket.key, bucket.burst, bucket.perSecond, true));
  }
  redis_.RunAll(commands);
}

}  // namespace relay
