#include "relay/api/ServicesApi.hpp"

#include <charconv>
#include <chrono>
#include <string_view>

#include <SQLiteCpp/Exception.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "netcode/codec/JsonNesting.hpp"
#include "relay/RedisConnection.hpp"
#include "relay/SessionTokens.hpp"

namespace relay::api {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kBoardsPrefix = "/v1/leaderboards/";
constexpr std::string_view kScoresSuffix = "/scores";
constexpr std::size_t kMaxEventTextBytes = 64;
constexpr std::size_t kMaxEventNameBytes = 40;
constexpr std::size_t kDefaultTopEntries = 10;
// Idle buckets are forgotten after this many requests, so a stream of new addresses cannot grow them.
constexpr std::uint64_t kPruneEvery = 4096;

ApiResponse Answer(int status, const Json& body) { return {status, body.dump(), "application/json"}; }
ApiResponse Refuse(int status, std::string_view why) { return Answer(status, Json{{"error", why}}); }

// The body as an object, or nullopt with the reason it is refused. The depth is checked first: the
// checks and the store walk what is parsed, recursing once a level.
std::optional<Json> ParseObject(const std::string& body, std::string& why) {
  if (!netcode::JsonNestsWithin(body)) {
    why = "malformed JSON: nested deeper than " + std::to_string(netcode::kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  Json parsed = Json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    why = "malformed JSON: expected an object";
    return std::nullopt;
  }
  return parsed;
}

bool IsEventName(std::string_view name) {
  if (name.empty() || name.size() > kMaxEventNameBytes) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool IsShortText(const Json& value) { return value.is_string() && value.get_ref<const std::string&>().size() <= kMaxEventTextBytes; }

// The reason the event is refused, or empty when it is sound.
std::string CheckEvent(const Json& event, std::size_t maxEventBytes, AnalyticsEvent& out) {
  if (!event.is_object()) return "is not an object";
  const auto time = event.find("time");
  const auto session = event.find("session");
  const auto name = event.find("event");
  const auto params = event.find("params");
  if (time == event.end() || !IsShortText(*time)) return "needs \"time\" as text";
  if (session == event.end() || !IsShortText(*session)) return "needs \"session\" as text";
  if (name == event.end() || !name->is_string() || !IsEventName(name->get_ref<const std::string&>())) {
    return "needs \"event\" as a name of letters, digits and underscores";
  }
  if (params != event.end() && !params->is_object()) return "has \"params\" that is not an object";
  out.time = time->get<std::string>();
  out.session = session->get<std::string>();
  out.name = name->get<std::string>();
  out.paramsJson = params == event.end() ? "{}" : params->dump(-1, ' ', false, Json::error_handler_t::replace);
  if (out.paramsJson.size() > maxEventBytes) return "has \"params\" over the size limit";
  return {};
}

Json EntryJson(const BoardEntry& entry) {
  return Json{{"rank", entry.rank}, {"player", entry.playerId}, {"score", entry.score}};
}

}  // namespace

ServicesApi::ServicesApi(ServicesSettings settings, SigningKey key, ServicesStore& store, const netcode::Clock& clock,
                         std::function<std::int64_t()> wallSeconds, NodeMetrics* metrics)
    : settings_(std::move(settings)),
      key_(key),
      store_(store),
      clock_(clock),
      wallSeconds_(std::move(wallSeconds)),
      metrics_(metrics) {}

ApiStats ServicesApi::Stats() const {
  const std::lock_guard lock(mutex_);
  return stats_;
}

ApiResponse ServicesApi::Handle(const ApiRequest& request) {
  {
    const std::lock_guard lock(mutex_);
    ++stats_.requests;
  }
  const auto started = std::chrono::steady_clock::now();
  ApiResponse response;
  try {
    response = Route(request);
  } catch (const SQLite::Exception& e) {
    spdlog::error("services storage failed: {}", e.what());
    response = Refuse(503, "storage unavailable");
  } catch (const RedisError&) {
    // The connection logs the loss once; a refusal per request would flood the log.
    response = Refuse(503, "storage unavailable");
  }
  if (response.status >= 400) {
    const std::lock_guard lock(mutex_);
    ++stats_.refused;
    if (response.status == 429) ++stats_.rateLimited;
  }
  if (metrics_ != nullptr) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    metrics_->CountRequest(RouteOf(request.path), response.status, took.count());
  }
  return response;
}

bool ServicesApi::TakeToken(std::unordered_map<std::string, TokenBucket>& buckets, std::string_view kind,
                            const std::string& key, double burst, double perSecond) {
  try {
    if (const auto shared = store_.TakeSharedAllowance(std::string(kind) + ":" + key, burst, perSecond)) return *shared;
  } catch (const RedisError&) {
    // While the shared store is away, the node counts for itself: what needs no store still works.
  }
  const netcode::TimePoint now = clock_.Now();
  const std::lock_guard lock(mutex_);
  if (++sincePrune_ >= kPruneEvery) {
    sincePrune_ = 0;
    for (auto* map : {&addressBuckets_, &playerBuckets_}) {
      std::erase_if(*map, [now](auto& entry) { return entry.second.Full(now); });
    }
  }
  auto [bucket, added] = buckets.try_emplace(key, burst, perSecond, now);
  return bucket->second.TryTake(now);
}

std::optional<std::string> ServicesApi::BearerToken(const ApiRequest& request) const {
  constexpr std::string_view kBearer = "Bearer ";
  const std::string_view header = request.authorization;
  if (header.substr(0, kBearer.size()) != kBearer) return std::nullopt;
  return std::string(header.substr(kBearer.size()));
}

ApiResponse ServicesApi::Route(const ApiRequest& request) {
  const ServicesLimits& limits = settings_.limits;
  // Watchers are answered ahead of the callers' limits, so a flood cannot make a node look dead.
  if (request.path == "/healthz") return request.method == "GET" ? Health() : Refuse(405, "use GET");
  if (request.path == "/metrics") return request.method == "GET" ? Metrics(request) : Refuse(405, "use GET");
  if (!TakeToken(addressBuckets_, "address", request.remoteAddress, limits.addressBurst, limits.addressPerSecond)) {
    return Refuse(429, "too many requests from this address");
  }
  if (request.body.size() > limits.maxBodyBytes) return Refuse(413, "request body too large");

  const std::string_view path = request.path;
  const bool isGet = request.method == "GET";
  const bool isPost = request.method == "POST";
  if (path == "/v1/update") return isGet ? Manifest() : Refuse(405, "use GET");
  const bool isSession = path == "/v1/session";
  const bool isAnalytics = path == "/v1/analytics";
  const bool isBoard = path.substr(0, kBoardsPrefix.size()) == kBoardsPrefix;
  if (!isSession && !isAnalytics && !isBoard) return Refuse(404, "no such endpoint");

  const std::optional<std::string> token = BearerToken(request);
  if (!token) return Refuse(401, "missing session token");
  if (isSession) return isPost ? RefreshSession(request) : Refuse(405, "use POST");
  const std::optional<std::string> player =
      VerifyToken(key_, *token, wallSeconds_(), settings_.tokenLifetime.count());
  if (!player) return Refuse(401, "invalid or expired session token");
  if (!TakeToken(playerBuckets_, "player", *player, limits.playerBurst, limits.playerPerSecond)) {
    return Refuse(429, "too many requests from this player");
  }
  if (isAnalytics) return isPost ? IngestAnalytics(*player, request) : Refuse(405, "use POST");

  std::string_view board = path.substr(kBoardsPrefix.size());
  const bool scores = board.size() > kScoresSuffix.size() && board.ends_with(kScoresSuffix);
  if (scores) board.remove_suffix(kScoresSuffix.size());
  if (board.size() > limits.maxBoardIdBytes || !settings_.boards.contains(std::string(board))) {
    return Refuse(404, "unknown leaderboard");
  }
  if (scores) return isPost ? SubmitScore(*player, std::string(board), request) : Refuse(405, "use POST");
  return isGet ? ReadBoard(*player, std::string(board), request) : Refuse(405, "use GET");
}

ApiResponse ServicesApi::Manifest() const {
  return Answer(200, Json{{"latestVersion", settings_.latestVersion}, {"downloadUrl", settings_.downloadUrl}});
}

ApiResponse ServicesApi::Health() const {
  const bool storeReachable = store_.Reachable();
  const bool loopRunning = metrics_ == nullptr || metrics_->RelayLoopRunning();
  const bool healthy = storeReachable && loopRunning;
  return Answer(healthy ? 200 : 503, Json{{"status", healthy ? "ok" : "unavailable"},
                                          {"store", storeReachable ? "ok" : "unreachable"},
                                          {"relayLoop", loopRunning ? "ok" : "stopped"}});
}

ApiResponse ServicesApi::Metrics(const ApiRequest& request) const {
  if (metrics_ == nullptr) return Refuse(404, "no such endpoint");
  if (!settings_.metricsFromAnyAddress && !IsLoopbackAddress(request.remoteAddress)) {
    return Refuse(403, "metrics are readable from this machine only");
  }
  return {200, metrics_->PrometheusText(), "text/plain; version=0.0.4; charset=utf-8"};
}

ApiResponse ServicesApi::RefreshSession(const ApiRequest& request) {
  const std::int64_t now = wallSeconds_();
  const std::optional<std::string> player = VerifyToken(key_, *BearerToken(request), now, settings_.refreshWindow.count());
  if (!player) return Refuse(401, "invalid or expired session token");
  if (!TakeToken(playerBuckets_, "player", *player, settings_.limits.playerBurst, settings_.limits.playerPerSecond)) {
    return Refuse(429, "too many requests from this player");
  }
  return Answer(200, Json{{"playerId", *player}, {"token", IssueToken(key_, *player, now)}});
}

ApiResponse ServicesApi::SubmitScore(const std::string& player, const std::string& board, const ApiRequest& request) {
  std::string why;
  const std::optional<Json> body = ParseObject(request.body, why);
  if (!body) return Refuse(400, why);
  const auto score = body->find("score");
  if (score == body->end() || !score->is_number_integer()) return Refuse(400, "\"score\" must be a whole number");
  const bool inRange = score->is_number_unsigned() ? score->get<std::uint64_t>() <= static_cast<std::uint64_t>(settings_.limits.maxScore)
                                                   : score->get<std::int64_t>() >= 0 && score->get<std::int64_t>() <= settings_.limits.maxScore;
  if (!inRange) return Refuse(400, "\"score\" must be from 0 to " + std::to_string(settings_.limits.maxScore));
  const std::int64_t value = score->get<std::int64_t>();
  const SubmitOutcome outcome = store_.SubmitScore(board, player, value, wallSeconds_());
  const std::optional<BoardEntry> entry = store_.EntryOf(board, player);
  {
    const std::lock_guard lock(mutex_);
    ++stats_.scoresSubmitted;
  }
  return Answer(200, Json{{"board", board},
                          {"best", outcome.best},
                          {"improved", outcome.improved},
                          {"rank", entry ? entry->rank : 0}});
}

ApiResponse ServicesApi::ReadBoard(const std::string& player, const std::string& board, const ApiRequest& request) {
  std::size_t count = kDefaultTopEntries;
  if (const auto limit = request.query.find("limit"); limit != request.query.end()) {
    const std::string& text = limit->second;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), count);
    if (parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() || count < 1 ||
        count > settings_.limits.maxTopEntries) {
      return Refuse(400, "\"limit\" must be from 1 to " + std::to_string(settings_.limits.maxTopEntries));
    }
  }
  Json entries = Json::array();
  for (const BoardEntry& entry : store_.Top(board, count)) entries.push_back(EntryJson(entry));
  const std::optional<BoardEntry> own = store_.EntryOf(board, player);
  return Answer(200, Json{{"board", board}, {"entries", std::move(entries)}, {"player", own ? EntryJson(*own) : Json()}});
}

ApiResponse ServicesApi::IngestAnalytics(const std::string& player, const ApiRequest& request) {
  std::string why;
  const std::optional<Json> body = ParseObject(request.body, why);
  if (!body) return Refuse(400, why);
  const auto events = body->find("events");
  if (events == body->end() || !events->is_array()) return Refuse(400, "\"events\" must be a list");
  if (events->size() > settings_.limits.maxEventsPerBatch) {
    return Refuse(413, "more than " + std::to_string(settings_.limits.maxEventsPerBatch) + " events in one batch");
  }
  std::vector<AnalyticsEvent> accepted(events->size());
  for (std::size_t i = 0; i < events->size(); ++i) {
    const std::string why = CheckEvent((*events)[i], settings_.limits.maxEventBytes, accepted[i]);
    if (!why.empty()) return Refuse(400, "event " + std::to_string(i) + " " + why);
  }
  store_.AppendAnalytics(player, accepted, wallSeconds_());
  {
    const std::lock_guard lock(mutex_);
    stats_.eventsAccepted += accepted.size();
  }
  return Answer(200, Json{{"accepted", accepted.size()}});
}

}  // namespace relay::api
