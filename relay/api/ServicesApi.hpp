#pragma once
// The services API's requests and answers, apart from any socket: routing, validation, session
// tokens, rate limits and the store. ServicesHttpServer feeds it HTTP requests; tests and the fuzzer
// call Handle directly.
//
//   GET  /v1/update                              the update manifest (no token needed)
//   POST /v1/session                             a fresh token for the caller's player
//   POST /v1/leaderboards/{board}/scores         {"score": N, "replay": "<base64>"}: keeps the player's best
//                                                once the replay, played again, reproduces the score
//   GET  /v1/leaderboards/{board}?limit=N        the top N and the caller's own entry
//   POST /v1/analytics                           {"events": [{"time","session","event","params"}, ...]}
//   GET  /healthz                                200 while the store answers and the relay's loop runs, else 503
//   GET  /metrics                                the node's figures, Prometheus text (loopback callers only
//                                                unless the settings open it)
//
// Every call but the manifest, the health check and the metrics carries "Authorization: Bearer <session token>". Answers are JSON; a
// refusal is a 4xx (a 503 when the node cannot judge it now) with {"error": "<why>"} and changes nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "netcode/codec/Clock.hpp"
#include "relay/RelayConfig.hpp"
#include "relay/TokenBucket.hpp"
#include "relay/api/NodeMetrics.hpp"
#include "relay/api/ScoreVerifier.hpp"
#include "relay/api/ServicesSettings.hpp"
#include "relay/api/ServicesStore.hpp"

namespace relay::api {

struct ApiRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;
  std::multimap<std::string, std::string> query;
  std::string authorization;  // the Authorization header, as sent
  std::string remoteAddress;
  std::string body;
};

struct ApiResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  int retryAfterSeconds = 0;  // when above 0, the answer's Retry-After
};

struct ApiStats {
  std::uint64_t requests = 0;
  std::uint64_t refused = 0;
  std::uint64_t rateLimited = 0;
  std::uint64_t scoresSubmitted = 0;
  std::uint64_t replaysRefused = 0;  // played again, they did not make the score they came with
  std::uint64_t eventsAccepted = 0;
};

class ServicesApi {
 public:
  using Reply = std::function<void(ApiResponse)>;

  // metrics, when given, counts every request and serves /metrics; verifier judges the scores' replays
  // (without one, every score is refused). Both must outlive the API.
  ServicesApi(ServicesSettings settings, SigningKey key, ServicesStore& store, const netcode::Clock& clock,
              std::function<std::int64_t()> wallSeconds, NodeMetrics* metrics = nullptr,
              ScoreVerifier* verifier = nullptr);

  // Answers through reply, at once or, for a score whose replay is being judged, later on a thread of
  // the verifier's. Safe to call from several threads at once.
  void HandleAsync(const ApiRequest& request, Reply reply);
  // The same, waiting for the answer.
  ApiResponse Handle(const ApiRequest& request);

  // Whether an Authorization header carries a session token this API takes, for the server to ask
  // before it reads a body as large as a score's.
  bool Authorizes(std::string_view authorization) const;

  ApiStats Stats() const;
  const ServicesSettings& Settings() const { return settings_; }

 private:
  // The answer, or nullopt when it is given to later.
  std::optional<ApiResponse> Route(const ApiRequest& request, const Reply& later);
  ApiResponse Manifest() const;
  ApiResponse Health() const;
  ApiResponse Metrics(const ApiRequest& request) const;
  ApiResponse RefreshSession(const ApiRequest& request);
  std::optional<ApiResponse> SubmitScore(const std::string& player, const std::string& board, const ApiRequest& request,
                                         const Reply& later);
  ApiResponse Judged(const std::string& player, const std::string& board, std::int64_t score, const ScoreVerdict& verdict);
  ApiResponse ReadBoard(const std::string& player, const std::string& board, const ApiRequest& request);
  ApiResponse IngestAnalytics(const std::string& player, const ApiRequest& request);
  std::optional<std::string> BearerToken(const ApiRequest& request) const;
  // kind names the allowance ("address", "player") where the store counts for every node.
  bool TakeToken(std::unordered_map<std::string, TokenBucket>& buckets, std::string_view kind, const std::string& key,
                 double burst, double perSecond);

  ServicesSettings settings_;
  SigningKey key_;
  ServicesStore& store_;
  const netcode::Clock& clock_;
  std::function<std::int64_t()> wallSeconds_;
  NodeMetrics* metrics_;
  ScoreVerifier* verifier_;

  mutable std::mutex mutex_;  // the buckets and the figures
  std::unordered_map<std::string, TokenBucket> addressBuckets_;
  std::unordered_map<std::string, TokenBucket> playerBuckets_;
  std::uint64_t sincePrune_ = 0;
  ApiStats stats_;
};

}  // namespace relay::api
