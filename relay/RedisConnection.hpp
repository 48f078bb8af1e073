#pragma once
// One connection to a Redis server, shared by the threads of a node: commands go one at a time, each
// argument passed as bytes (never formatted into a command line). A lost connection is opened again by
// a later command, so a node recovers by itself once Redis is back; the loss and the recovery are each
// logged once.

#include <hiredis/hiredis.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace relay {

// Redis cannot be reached, or refused a command.
class RedisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RedisAddress {
  std::string host;
  std::uint16_t port = 6379;
};

// "redis://HOST:PORT" (the port may be left out), or nullopt when the text is not such an address.
std::optional<RedisAddress> ParseRedisAddress(const std::string& text);

struct RedisReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyDeleter>;

class RedisConnection {
 public:
  using Command = std::vector<std::string>;

  explicit RedisConnection(RedisAddress address,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;
  ~RedisConnection();

  // The reply to one command. Throws RedisError when Redis cannot be reached or answers with an error.
  RedisReply Run(const Command& command);
  // The replies to several commands sent together, in order; throws as Run.
  std::vector<RedisReply> RunAll(const std::vector<Command>& commands);
  // Whether Redis answers a PING now; never throws.
  bool Answers();

  const RedisAddress& Address() const { return address_; }

 private:
  struct ContextDeleter {
    void operator()(redisContext* context) const { redisFree(context); }
  };

  redisContext& ConnectedLocked();
  // Sends the commands and reads their replies; fewer replies than commands when the connection failed.
  static std::vector<RedisReply> ExchangeLocked(redisContext& context, const std::vector<Command>& commands);
  static bool ClosedByServer(const redisContext& context);
  [[noreturn]] void FailLocked(const std::string& what);

  const RedisAddress address_;
  const std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::unique_ptr<redisContext, ContextDeleter> context_;
  std::chrono::steady_clock::time_point retryAfter_{};
  bool lost_ = false;  // the loss was logged; the next success logs the recovery
};

}  // namespace relay
