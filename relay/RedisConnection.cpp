/*
 * Sends batches of commands over one hiredis connection that is opened on demand. A batch holds
 * the mutex from connecting to its last reply, so replies cannot mix between threads; the Locked
 * methods rely on that lock. Connection failures go through one place, which drops the connection,
 * starts the retry pause and throws, and the next batch after the pause connects afresh.
 */
#include "relay/RedisConnection.hpp"

#include <cerrno>
#include <charconv>

#include <spdlog/spdlog.h>

namespace relay {

namespace {

// After a failure, commands fail at once for this long instead of each waiting for a connect timeout.
constexpr std::chrono::milliseconds kRetryPause{200};

// The pointers refer into the command's own strings, so it must outlive them; the lengths run
// parallel and let an argument contain zero bytes.
std::vector<const char*> ArgumentPointers(const RedisConnection::Command& command, std::vector<std::size_t>& lengths) {
  std::vector<const char*> pointers;
  lengths.clear();
  for (const std::string& argument : command) {
    pointers.push_back(argument.data());
    lengths.push_back(argument.size());
  }
  return pointers;
}

}  // namespace

std::optional<RedisAddress> ParseRedisAddress(const std::string& text) {
  constexpr std::string_view kScheme = "redis://";
  if (!text.starts_with(kScheme)) return std::nullopt;
  const std::string rest = text.substr(kScheme.size());
  const std::size_t colon = rest.rfind(':');
  RedisAddress address;
  address.host = rest.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string port = rest.substr(colon + 1);
    unsigned value = 0;
    const auto parsed = std::from_chars(port.data(), port.data() + port.size(), value);
    // The end-pointer check refuses trailing text, so "6380x" fails although its digits parse; an
    // empty port fails too.
    if (parsed.ec != std::errc{} || parsed.ptr != port.data() + port.size() || value == 0 || value > 65535) {
      return std::nullopt;
    }
    address.port = static_cast<std::uint16_t>(value);
  }
  if (address.host.empty() || address.host.find_first_of("/@?") != std::string::npos) return std::nullopt;
  return address;
}

RedisConnection::RedisConnection(RedisAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisConnection::~RedisConnection() = default;

redisContext& RedisConnection::ConnectedLocked() {
  if (context_) return *context_;
  // This throw bypasses FailLocked, so calls during the pause do not prolong it.
  if (std::chrono::steady_clock::now() < retryAfter_) {
    throw RedisError("Redis at " + address_.host + ":" + std::to_string(address_.port) + " does not answer");
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout_);
  // A timeout of 1500 ms becomes 1 s and 500000 µs.
  const timeval limit{static_cast<time_t>(seconds.count()),
                      static_cast<suseconds_t>(std::chrono::duration_cast<std::chrono::microseconds>(timeout_ - seconds).count())};
  context_.reset(redisConnectWithTimeout(address_.host.c_str(), address_.port, limit));
  if (!context_) FailLocked("cannot allocate a Redis connection");
  if (context_->err != 0) FailLocked(context_->errstr);
  // The limit given on connecting covers only the connect; this one bounds later reads and writes.
  redisSetTimeout(context_.get(), limit);
  redisEnableKeepAlive(context_.get());
  return *context_;
}

void RedisConnection::FailLocked(const std::string& what) {
  // The caller's errstr was copied into the string parameter, so the text survives freeing the
  // context.
  context_.reset();
  retryAfter_ = std::chrono::steady_clock::now() + kRetryPause;
  const std::string message =
      "Redis at " + address_.host + ":" + std::to_string(address_.port) + " does not answer: " + what;
  if (!lost_) {
    lost_ = true;
    spdlog::error("{}; shared state is unavailable until it answers again", message);
  }
  throw RedisError(message);
}

RedisReply RedisConnection::Run(const Command& command) {
  auto replies = RunAll({command});
  return std::move(replies.front());
}

std::vector<RedisReply> RedisConnection::RunAll(const std::vector<Command>& commands) {
  const std::lock_guard lock(mutex_);
  // Noted before ConnectedLocked can open a connection: only one left from an earlier call
  // qualifies for the resend.
  const bool reused = context_ != nullptr;
  std::vector<RedisReply> replies = ExchangeLocked(ConnectedLocked(), commands);
  // A connection Redis closed while idle (it restarted) fails before any reply: nothing ran, so the
  // commands go again once on a new connection.
  if (replies.empty() && reused && ClosedByServer(*context_)) {
    // Dropped without FailLocked, whose pause would make the reconnect below throw at once.
    context_.reset();
    replies = ExchangeLocked(ConnectedLocked(), commands);
  }
  // A partial batch fails as a whole: with two replies to three commands the caller gets an
  // exception, though the first two have run.
  if (replies.size() != commands.size()) FailLocked(context_->errstr);
  if (lost_) {
    lost_ = false;
    spdlog::info("Redis at {}:{} answers again", address_.host, address_.port);
  }
  // All replies have been read by now, so a refusal leaves the connection in step and open for the
  // next batch.
  for (const RedisReply& reply : replies) {
    if (reply->type != REDIS_REPLY_ERROR) continue;
    const std::string refusal(reply->str, reply->len);
    spdlog::error("Redis at {}:{} refused a command: {}", address_.host, address_.port, refusal);
    throw RedisError("Redis refused a command: " + refusal);
  }
  return replies;
}

std::vector<RedisReply> RedisConnection::ExchangeLocked(redisContext& context, const std::vector<Command>& commands) {
  std::vector<std::size_t> lengths;
  for (const Command& command : commands) {
    std::vector<const char*> pointers = ArgumentPointers(command, lengths);
    // hiredis copies the command into its output buffer, so the pointers and lengths can be
    // reused; the first redisGetReply sends what is queued.
    if (redisAppendCommandArgv(&context, static_cast<int>(pointers.size()), pointers.data(), lengths.data()) != REDIS_OK) {
      return {};
    }
  }
  std::vector<RedisReply> replies;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(&context, &raw) != REDIS_OK || raw == nullptr) break;
    replies.emplace_back(static_cast<redisReply*>(raw));
  }
  return replies;
}

// Reads errno as the failed exchange left it, so call it before anything that may change it. A
// timeout does not count, as the server may still be running the commands.
bool RedisConnection::ClosedByServer(const redisContext& context) {
  return context.err == REDIS_ERR_EOF ||
         (context.err == REDIS_ERR_IO && (errno == ECONNRESET || errno == EPIPE));
}

// During the retry pause this returns false without trying to connect.
bool RedisConnection::Answers() {
  try {
    const RedisReply reply = Run({"PING"});
    return reply->type == REDIS_REPLY_STATUS;
  } catch (const RedisError&) {
    return false;
  }
}

}  // namespace relay
