#pragma once
// A token bucket kept in Redis and run on Redis's own clock, so every node that shares the Redis takes
// from one allowance: asking at several nodes is no faster than asking at one. An untouched bucket
// is full and takes no memory; a used one expires once it would be full again.

#include <string>

#include "relay/RedisConnection.hpp"

namespace relay {

// Whether the bucket `key` held a token (a burst, then perSecond); takes it when `take`.
// Throws RedisError when Redis cannot be reached.
bool SharedTokenAvailable(RedisConnection& redis, const std::string& key, double burst, double perSecond, bool take);

// The same question as a command, to send with others in one round trip, and its answer from the reply.
RedisConnection::Command SharedTokenCommand(const std::string& key, double burst, double perSecond, bool take);
bool SharedTokenWasAvailable(const redisReply& reply);

}  // namespace relay
