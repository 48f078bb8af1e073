/*
 * Keeps a token bucket in Redis so that several nodes draw on one allowance. The script refills,
 * checks and takes in one atomic step by Redis's own clock, so node clocks need not agree. A
 * missing key means a full bucket, and a key expires once it would have refilled.
 */
#include "relay/SharedTokenBucket.hpp"

#include <cstdio>

namespace relay {

namespace {

// ARGV: burst, refill per second, 1 to take a token or 0 only to look. Answers 1 when a token was there.
constexpr const char* kBucketScript = R"lua(
local time = redis.call('TIME')
local now = tonumber(time[1]) + tonumber(time[2]) / 1000000
local burst = tonumber(ARGV[1])
local rate = tonumber(ARGV[2])
local state = redis.call('HMGET', KEYS[1], 'tokens', 'stamp')
local tokens = tonumber(state[1]) or burst
local stamp = tonumber(state[2]) or now
tokens = math.min(burst, tokens + math.max(0, now - stamp) * rate)
local available = tokens >= 1
if available and ARGV[3] == '1' then tokens = tokens - 1 end
if tokens < burst then
  redis.call('HSET', KEYS[1], 'tokens', string.format('%.6f', tokens), 'stamp', string.format('%.6f', now))
  redis.call('EXPIRE', KEYS[1], math.ceil((burst - tokens) / rate) + 1)
end
if available then return 1 end
return 0
)lua";

// Nine decimals keep slow rates accurate: 1/3600 becomes 0.000277778, where std::to_string would
// give 0.000278.
std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9f", value);
  return text;
}

}  // namespace

// Separate from running it, so the command can be sent in other ways.
RedisConnection::Command SharedTokenCommand(const std::string& key, double burst, double perSecond, bool take) {
  return {"EVAL", kBucketScript, "1", "swishvale:limit:{" + key + "}", Decimal(burst), Decimal(perSecond),
          take ? "1" : "0"};
}

// Any reply other than the integer 1 counts as no token.
bool SharedTokenWasAvailable(const redisReply& reply) { return reply.type == REDIS_REPLY_INTEGER && reply.integer == 1; }

bool SharedTokenAvailable(RedisConnection& redis, const std::string& key, double burst, double perSecond, bool take) {
  return SharedTokenWasAvailable(*redis.Run(SharedTokenCommand(key, burst, perSecond, take)));
}

}  // namespace relay
