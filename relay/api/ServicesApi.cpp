/*
 * Answers the node's HTTP services. HandleAsync wraps the caller's reply in a callback that also
 * counts the outcome, and Route then checks limits, path and token in a fixed order before it
 * picks a handler. Most answers return straight up through Route; a score submission instead
 * passes the callback to the verifier and is answered from Judged once the verdict arrives. The
 * mutex covers the statistics and the node's own token buckets, and is not held across a store
 * call or a reply.
 */
#include "relay/api/ServicesApi.hpp"

#include <charconv>
#include <chrono>
#include <future>
#include <string_view>

#include <SQLiteCpp/Exception.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "netcode/codec/Base64.hpp"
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
// A refusal for now: the caller may send the same request again after that many seconds.
ApiResponse Later(std::string_view why, int retryAfterSeconds) {
  ApiResponse response = Refuse(503, why);
  response.retryAfterSeconds = retryAfterSeconds;
  return response;
}
constexpr int kRetryWhenBusySeconds = 2;
constexpr int kRetryWhenFailedSeconds = 5;

// The strict size test demands a board name between prefix and suffix, so
// "/v1/leaderboards//scores" is no scores path. Route uses this to choose the body limit before it
// has looked at the board.
bool IsScoresPath(std::string_view path) {
  return path.substr(0, kBoardsPrefix.size()) == kBoardsPrefix && path.size() > kBoardsPrefix.size() + kScoresSuffix.size() &&
         path.ends_with(kScoresSuffix);
}

// A missing key and a value that is not text both give the empty string.
std::string TextOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The body as an object, or nullopt with the reason it is refused. The depth is checked first: the
// checks and the store walk what is parsed, recursing once a level.
std::optional<Json> ParseObject(const std::string& body, std::string& why) {
  if (!netcode::JsonNestsWithin(body)) {
    why = "malformed JSON: nested deeper than " + std::to_string(netcode::kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  // The false turns exceptions off: a syntax error gives a discarded value, which the next test
  // catches.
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
    // Plain ASCII ranges, so the answer does not depend on the process's locale.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The limit counts bytes, so text outside ASCII reaches it with fewer characters.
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
  // Every field has passed its check by now, so these reads cannot meet a wrong type.
  out.time = time->get<std::string>();
  out.session = session->get<std::string>();
  out.name = name->get<std::string>();
  // Absent params are stored as an empty object. The replace handler substitutes invalid UTF-8,
  // where the default would throw.
  out.paramsJson = params == event.end() ? "{}" : params->dump(-1, ' ', false, Json::error_handler_t::replace);
  // Measured on the compact form written above, so spacing in the request does not count towards
  // the limit.
  if (out.paramsJson.size() > maxEventBytes) return "has \"params\" over the size limit";
  return {};
}

// fn's answer, or the refusal of a store that failed under it.
template <class Fn>
auto Guarded(const Fn& fn) -> decltype(fn()) {
  // The return type is fn's own, and a refusal converts to it: Route needs an optional response,
  // Judged a plain one. Other exceptions pass through.
  try {
    return fn();
  } catch (const SQLite::Exception& e) {
    spdlog::error("services storage failed: {}", e.what());
    return Refuse(503, "storage unavailable");
  } catch (const RedisError&) {
    // The connection logs the loss once; a refusal per request would flood the log.
    return Refuse(503, "storage unavailable");
  }
}

Json EntryJson(const BoardEntry& entry) {
  return Json{{"rank", entry.rank}, {"player", entry.playerId}, {"score", entry.score}};
}

}  // namespace

// metrics and verifier may be null. Without metrics nothing is timed, /metrics answers 404 and the
// relay loop is taken to be running; without a verifier score submissions are refused with 503.
ServicesApi::ServicesApi(ServicesSettings settings, SigningKey key, ServicesStore& store, const netcode::Clock& clock,
                         std::function<std::int64_t()> wallSeconds, NodeMetrics* metrics, ScoreVerifier* verifier)
    : settings_(std::move(settings)),
      key_(key),
      store_(store),
      clock_(clock),
      wallSeconds_(std::move(wallSeconds)),
      metrics_(metrics),
      verifier_(verifier) {}

ApiStats ServicesApi::Stats() const {
  const std::lock_guard lock(mutex_);
  return stats_;
}

// The blocking form of HandleAsync. The promise may live on this stack because get waits until the
// reply has run; it therefore relies on the verifier calling back exactly once.
ApiResponse ServicesApi::Handle(const ApiRequest& request) {
  std::promise<ApiResponse> answer;
  std::future<ApiResponse> answered = answer.get_future();
  HandleAsync(request, [&answer](ApiResponse response) { answer.set_value(std::move(response)); });
  return answered.get();
}

// The reply runs before this returns or, for a score under judgement, later on a thread of the
// verifier's. This object must therefore outlive every verdict still pending.
void ServicesApi::HandleAsync(const ApiRequest& request, Reply reply) {
  {
    const std::lock_guard lock(mutex_);
    ++stats_.requests;
  }
  const auto started = std::chrono::steady_clock::now();
  // Everything the callback needs is held by value, since the request may be gone when it runs.
  // The route is a view of a literal and stays valid. The time measured includes the wait for a
  // verdict.
  const Reply finish = [this, route = RouteOf(request.path), started, reply = std::move(reply)](ApiResponse response) {
    // A 429 counts twice, as refused and as rate limited.
    if (response.status >= 400) {
      const std::lock_guard lock(mutex_);
      ++stats_.refused;
      if (response.status == 429) ++stats_.rateLimited;
    }
    if (metrics_ != nullptr) {
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      metrics_->CountRequest(route, response.status, took.count());
    }
    reply(std::move(response));
  };
  // No value means that the verifier now holds finish and will call it; calling it here too would
  // reply twice.
  std::optional<ApiResponse> now = Guarded([&] { return Route(request, finish); });
  if (now) finish(std::move(*now));
}

// Asks the store's shared allowance first, and counts in the node's own buckets when the store
// offers none or cannot be reached.
bool ServicesApi::TakeToken(std::unordered_map<std::string, TokenBucket>& buckets, std::string_view kind,
                            const std::string& key, double burst, double perSecond) {
  try {
    // The kind keeps an address and a player with the same text in separate buckets: player "p1"
    // is asked for as "player:p1".
    if (const auto shared = store_.TakeSharedAllowance(std::string(kind) + ":" + key, burst, perSecond)) return *shared;
  } catch (const RedisError&) {
    // While the shared store is away, the node counts for itself: what needs no store still works.
  }
  // The lock is taken only after the store has answered, so a slow store does not hold up other
  // requests here.
  const netcode::TimePoint now = clock_.Now();
  const std::lock_guard lock(mutex_);
  if (++sincePrune_ >= kPruneEvery) {
    sincePrune_ = 0;
    for (auto* map : {&addressBuckets_, &playerBuckets_}) {
      // A full bucket behaves just like a new one, so dropping it forgives nobody. The sweep has
      // to come before the lookup below, whose iterator it could otherwise invalidate.
      std::erase_if(*map, [now](auto& entry) { return entry.second.Full(now); });
    }
  }
  // An existing bucket is kept with the tokens it has left; the arguments are used only to build a
  // new one.
  auto [bucket, added] = buckets.try_emplace(key, burst, perSecond, now);
  return bucket->second.TryTake(now);
}

// Puts the header into an empty request to reuse BearerToken. The token must be within its normal
// lifetime, as for boards and analytics, and no allowance is spent.
bool ServicesApi::Authorizes(std::string_view authorization) const {
  ApiRequest request;
  request.authorization = std::string(authorization);
  const std::optional<std::string> token = BearerToken(request);
  return token && VerifyToken(key_, *token, wallSeconds_(), settings_.tokenLifetime.count()).has_value();
}

// The scheme must match exactly, with its capital and single space: "bearer x" gives nullopt.
// "Bearer " alone gives an empty token, which is left to VerifyToken.
std::optional<std::string> ServicesApi::BearerToken(const ApiRequest& request) const {
  constexpr std::string_view kBearer = "Bearer ";
  const std::string_view header = request.authorization;
  if (header.substr(0, kBearer.size()) != kBearer) return std::nullopt;
  return std::string(header.substr(kBearer.size()));
}

// Gives the answer, or nullopt when SubmitScore has handed later to the verifier. Checks run from
// the general to the particular: address allowance, body size, path, token, player allowance,
// board. Moving one changes which refusal a caller sees and what a refused request costs.
std::optional<ApiResponse> ServicesApi::Route(const ApiRequest& request, const Reply& later) {
  const ServicesLimits& limits = settings_.limits;
  // Watchers are answered ahead of the callers' limits, so a flood cannot make a node look dead.
  if (request.path == "/healthz") return request.method == "GET" ? Health() : Refuse(405, "use GET");
  if (request.path == "/metrics") return request.method == "GET" ? Metrics(request) : Refuse(405, "use GET");
  // Charged before the token is looked at, so requests with missing or bad tokens use up the
  // address's allowance too.
  if (!TakeToken(addressBuckets_, "address", request.remoteAddress, limits.addressBurst, limits.addressPerSecond)) {
    return Refuse(429, "too many requests from this address");
  }
  // A scores body carries a whole replay in base64 and gets a limit of its own.
  const std::size_t bodyLimit = IsScoresPath(request.path) ? MaxScoreBodyBytes(limits) : limits.maxBodyBytes;
  if (request.body.size() > bodyLimit) return Refuse(413, "request body too large");

  const std::string_view path = request.path;
  const bool isGet = request.method == "GET";
  const bool isPost = request.method == "POST";
  if (path == "/v1/update") return isGet ? Manifest() : Refuse(405, "use GET");
  const bool isSession = path == "/v1/session";
  const bool isAnalytics = path == "/v1/analytics";
  const bool isBoard = path.substr(0, kBoardsPrefix.size()) == kBoardsPrefix;
  // Decided before the token, so an unknown path answers 404 even without one.
  if (!isSession && !isAnalytics && !isBoard) return Refuse(404, "no such endpoint");

  const std::optional<std::string> token = BearerToken(request);
  if (!token) return Refuse(401, "missing session token");
  // Must come before the check below: a refresh may bring a token past its normal lifetime, which
  // that check would refuse. RefreshSession verifies the token and charges the player itself.
  if (isSession) return isPost ? RefreshSession(request) : Refuse(405, "use POST");
  const std::optional<std::string> player =
      VerifyToken(key_, *token, wallSeconds_(), settings_.tokenLifetime.count());
  if (!player) return Refuse(401, "invalid or expired session token");
  // Only a verified token names a player, so this allowance cannot be charged any earlier.
  if (!TakeToken(playerBuckets_, "player", *player, limits.playerBurst, limits.playerPerSecond)) {
    return Refuse(429, "too many requests from this player");
  }
  if (isAnalytics) return isPost ? IngestAnalytics(*player, request) : Refuse(405, "use POST");

  // "daily/scores" becomes board "daily" with scores set; "daily" alone is a read.
  std::string_view board = path.substr(kBoardsPrefix.size());
  const bool scores = board.size() > kScoresSuffix.size() && board.ends_with(kScoresSuffix);
  if (scores) board.remove_suffix(kScoresSuffix.size());
  // Only configured boards go further, so a request cannot create keys for a made-up board. The
  // length test first spares building a string from an overlong name.
  if (board.size() > limits.maxBoardIdBytes || !settings_.boards.contains(std::string(board))) {
    return Refuse(404, "unknown leaderboard");
  }
  if (scores) return isPost ? SubmitScore(*player, std::string(board), request, later) : Refuse(405, "use POST");
  return isGet ? ReadBoard(*player, std::string(board), request) : Refuse(405, "use GET");
}

// Needs no session token, but the address's allowance has been charged by now.
ApiResponse ServicesApi::Manifest() const {
  return Answer(200, Json{{"latestVersion", settings_.latestVersion}, {"downloadUrl", settings_.downloadUrl}});
}

// Healthy takes both a reachable store and a running relay loop, and the body tells which one is
// missing. With metrics present, a loop that has not yet published reads as "stopped" and gives
// 503.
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
  // Unless the settings open it to any address, only loopback callers may read the metrics.
  if (!settings_.metricsFromAnyAddress && !IsLoopbackAddress(request.remoteAddress)) {
    return Refuse(403, "metrics are readable from this machine only");
  }
  return {200, metrics_->PrometheusText(), "text/plain; version=0.0.4; charset=utf-8"};
}

// Trades a token for a fresh one. The age allowed is refreshWindow instead of tokenLifetime, so
// this is the one endpoint that judges a token by that window.
ApiResponse ServicesApi::RefreshSession(const ApiRequest& request) {
  const std::int64_t now = wallSeconds_();
  // The dereference relies on Route having already refused a request without a bearer token.
  const std::optional<std::string> player = VerifyToken(key_, *BearerToken(request), now, settings_.refreshWindow.count());
  if (!player) return Refuse(401, "invalid or expired session token");
  if (!TakeToken(playerBuckets_, "player", *player, settings_.limits.playerBurst, settings_.limits.playerPerSecond)) {
    return Refuse(429, "too many requests from this player");
  }
  // The new token names the same player and starts from the time the old one was checked at.
  return Answer(200, Json{{"playerId", *player}, {"token", IssueToken(key_, *player, now)}});
}

// Refuses at once what can be judged from the body, and otherwise starts verification and returns
// nullopt. Nothing is stored here; that waits for Judged.
std::optional<ApiResponse> ServicesApi::SubmitScore(const std::string& player, const std::string& board,
                                                    const ApiRequest& request, const Reply& later) {
  std::string why;
  const std::optional<Json> body = ParseObject(request.body, why);
  if (!body) return Refuse(400, why);
  const auto score = body->find("score");
  if (score == body->end() || !score->is_number_integer()) return Refuse(400, "\"score\" must be a whole number");
  // The parser keeps non-negative integers as unsigned, so each kind is compared in its own type.
  // 18446744073709551615 is thus compared as it stands and not as -1.
  const bool inRange = score->is_number_unsigned() ? score->get<std::uint64_t>() <= static_cast<std::uint64_t>(settings_.limits.maxScore)
                                                   : score->get<std::int64_t>() >= 0 && score->get<std::int64_t>() <= settings_.limits.maxScore;
  if (!inRange) return Refuse(400, "\"score\" must be from 0 to " + std::to_string(settings_.limits.maxScore));
  // The range check above guarantees that the value fits.
  const std::int64_t value = score->get<std::int64_t>();
  const auto replay = body->find("replay");
  if (replay == body->end() || !replay->is_string()) {
    return Refuse(400, "a score needs its replay: \"replay\" must be the level's replay file in base64");
  }
  std::optional<std::string> text = netcode::Base64Decode(replay->get_ref<const std::string&>());
  if (!text) return Refuse(400, "\"replay\" is not base64");
  // This limit is on the decoded replay; the body limit in Route applied to the longer base64
  // form.
  if (text->size() > settings_.limits.maxReplayBytes) {
    return Refuse(413, "the replay is larger than " + std::to_string(settings_.limits.maxReplayBytes) + " bytes");
  }
  if (verifier_ == nullptr) return Refuse(503, "this node cannot verify scores");
  // The player, board and callback are copied because the verdict may come after the request is
  // gone. Guarded is needed again here, since the one in HandleAsync does not cover a call made
  // later on another thread.
  verifier_->Verify(std::move(*text), [this, player, board, value, later](const ScoreVerdict& verdict) {
    later(Guarded([&] { return Judged(player, board, value, verdict); }));
  });
  return std::nullopt;
}

// Turns a verdict into the answer and stores the score only if every check passes. Trouble with
// the verifier gives 503 and a time to retry, as the replay itself was not judged; a replay that
// fails a check gives 422 and is counted in replaysRefused.
ApiResponse ServicesApi::Judged(const std::string& player, const std::string& board, std::int64_t score,
                                const ScoreVerdict& verdict) {
  if (verdict.outcome == ScoreVerdict::Outcome::Busy) return Later("every score verifier is busy; send the score again shortly", kRetryWhenBusySeconds);
  if (verdict.outcome == ScoreVerdict::Outcome::Failed) return Later("the score could not be verified: " + verdict.error, kRetryWhenFailedSeconds);
  const Json answer = Json::parse(verdict.line, nullptr, false);
  // Unparsable text gives a discarded value, which is no object either, so one test covers both.
  if (!answer.is_object()) return Later("the score verifier answered something other than a verdict", kRetryWhenFailedSeconds);
  const auto refused = [this](std::string_view why) {
    {
      const std::lock_guard lock(mutex_);
      ++stats_.replaysRefused;
    }
    return Refuse(422, why);
  };
  // A field that is missing counts as false, so an incomplete verdict refuses the score.
  if (answer.value("played", false) != true) return refused("the replay cannot be played: " + TextOf(answer, "error"));
  if (answer.value("reproduced", false) != true) return refused("the replay does not reproduce its level: " + TextOf(answer, "error"));
  const Json::json_pointer claimedScore("/claimed/score");
  // contains is asked first because at throws when the path does not exist.
  const bool claims = answer.contains(claimedScore) && answer.at(claimedScore).is_number_integer();
  // The replay's score must equal the submitted one exactly: a replay of 900 supports neither 901
  // nor 899.
  if (!claims || answer.at(claimedScore).get<std::int64_t>() != score) {
    const std::string made = claims ? answer.at(claimedScore).dump() : "no score";
    return refused("the replay scored " + made + ", the submission claims " + std::to_string(score));
  }
  // A board without an entry in boardModes takes replays of any mode.
  if (const auto mode = settings_.boardModes.find(board); mode != settings_.boardModes.end()) {
    const std::string played = TextOf(answer, "mode");
    if (played != mode->second) return refused("the replay is of a " + played + " level; this leaderboard takes " + mode->second + " levels");
  }
  // The score may fall short of the player's best; then improved is false and best is the older
  // score. The rank read next belongs to that best, and another player's submission between the
  // two calls can already have moved it.
  const SubmitOutcome outcome = store_.SubmitScore(board, player, score, wallSeconds_());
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

// Answers the top entries together with the caller's own entry, which is looked up separately so
// that a player below the top still sees a rank.
ApiResponse ServicesApi::ReadBoard(const std::string& player, const std::string& board, const ApiRequest& request) {
  std::size_t count = kDefaultTopEntries;
  if (const auto limit = request.query.find("limit"); limit != request.query.end()) {
    const std::string& text = limit->second;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), count);
    // The end pointer must reach the end of the text, so "10x" is refused. Empty and negative
    // texts fail to parse, as count is unsigned.
    if (parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() || count < 1 ||
        count > settings_.limits.maxTopEntries) {
      return Refuse(400, "\"limit\" must be from 1 to " + std::to_string(settings_.limits.maxTopEntries));
    }
  }
  Json entries = Json::array();
  for (const BoardEntry& entry : store_.Top(board, count)) entries.push_back(EntryJson(entry));
  const std::optional<BoardEntry> own = store_.EntryOf(board, player);
  // A player without a score on this board gets null under "player".
  return Answer(200, Json{{"board", board}, {"entries", std::move(entries)}, {"player", own ? EntryJson(*own) : Json()}});
}

// A batch is taken whole or not at all: the first unsound event refuses the request before
// anything reaches the store.
ApiResponse ServicesApi::IngestAnalytics(const std::string& player, const ApiRequest& request) {
  std::string why;
  const std::optional<Json> body = ParseObject(request.body, why);
  if (!body) return Refuse(400, why);
  const auto events = body->find("events");
  if (events == body->end() || !events->is_array()) return Refuse(400, "\"events\" must be a list");
  if (events->size() > settings_.limits.maxEventsPerBatch) {
    return Refuse(413, "more than " + std::to_string(settings_.limits.maxEventsPerBatch) + " events in one batch");
  }
  // One slot per event, filled in place by CheckEvent; an empty list is fine and answers 0
  // accepted.
  std::vector<AnalyticsEvent> accepted(events->size());
  for (std::size_t i = 0; i < events->size(); ++i) {
    const std::string why = CheckEvent((*events)[i], settings_.limits.maxEventBytes, accepted[i]);
    // The index counts from zero, so the first event is reported as "event 0".
    if (!why.empty()) return Refuse(400, "event " + std::to_string(i) + " " + why);
  }
  // If the store throws, Guarded answers 503 and the count below is skipped, so eventsAccepted
  // covers only batches whose call returned.
  store_.AppendAnalytics(player, accepted, wallSeconds_());
  {
    const std::lock_guard lock(mutex_);
    stats_.eventsAccepted += accepted.size();
  }
  return Answer(200, Json{{"accepted", accepted.size()}});
}

}  // namespace relay::api
