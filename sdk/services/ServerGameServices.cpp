/*
 * Signs the local player in and exchanges leaderboard scores with the server, answering through
 * callbacks run from Poll(). Authenticate() offers the token kept on disk to /v1/session and turns
 * to SignInAnonymously() when there is none or it is refused; on success both ways end in Adopt(),
 * which sets the player id and the token that ReportScore() and LoadScores() then send. Sign-in
 * answers are matched against generation_, so only the latest attempt can change that state or
 * call back.
 */
#include "sdk/services/ServerGameServices.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/platform/FileIO.hpp"
#include "netcode/codec/Base64.hpp"
#include "netcode/codec/JsonNesting.hpp"

namespace sdk::services {

namespace {

using Json = nlohmann::json;

// The server answers a score once it has played the level's replay again: longer than any other call,
// and bounded by the server's own limit on a verdict (30 s).
constexpr std::chrono::milliseconds kScoreReadTimeout{35'000};

// Board ids are build settings; anything outside the URL-safe characters is escaped all the same.
std::string EscapePathSegment(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // The unsigned byte keeps isalnum() defined and the kHex indexes within 0 to 15 for bytes
    // above 127. A slash (0x2F) becomes %2F; é in UTF-8 (C3 A9) becomes %C3%A9.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = std::isalnum(byte) != 0 || c == '_' || c == '-' || c == '.';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

// A missing field takes its default, but a field of the wrong type makes value() throw, which
// ParsePage() turns into a refused page.
std::optional<LeaderboardEntry> ParseEntry(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  LeaderboardEntry entry;
  entry.rank = json.value("rank", std::int64_t{0});
  entry.playerId = json.value("player", std::string());
  entry.score = json.value("score", std::int64_t{0});
  return entry;
}

std::optional<LeaderboardPage> ParsePage(const std::string& body) {
  const Json json = netcode::ParseJsonWithinDepth<Json>(body);
  if (json.is_discarded() || !json.is_object() || !json.contains("entries") || !json["entries"].is_array()) {
    return std::nullopt;
  }
  try {
    LeaderboardPage page;
    page.boardId = json.value("board", std::string());
    for (const Json& item : json["entries"]) {
      if (auto entry = ParseEntry(item)) page.entries.push_back(*entry);
    }
    if (json.contains("player")) page.player = ParseEntry(json["player"]);
    return page;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

ServerGameServices::ServerGameServices(ServicesClient& client, std::unique_ptr<online::OnlineServices> online,
                                       std::filesystem::path dataFolder)
    : client_(client), online_(std::move(online)), dataFolder_(std::move(dataFolder)) {}

void ServerGameServices::Authenticate(std::function<void(bool success)> done) {
  // Until Adopt() runs, IsAuthenticated() is false, even if a player was signed in before.
  playerId_.clear();
  token_.clear();
  // With two calls in a row the first captures 1 and the second 2; the first answer then finds 1
  // != 2 and is dropped without calling its done.
  const std::uint64_t generation = ++generation_;
  std::string storedToken;
  if (!dataFolder_.empty()) {
    if (const auto text = engine::platform::ReadWholeFile(SessionFile())) {
      const Json stored = netcode::ParseJsonWithinDepth<Json>(*text);
      if (stored.is_object() && stored.contains("token") && stored["token"].is_string()) storedToken = stored["token"];
    }
  }
  if (storedToken.empty()) {
    SignInAnonymously(std::move(done));
    return;
  }
  client_.Send("POST", "/v1/session", "", storedToken, [this, alive = std::weak_ptr(alive_), generation, done](const HttpReply& reply) {
    // alive is tested first: once it has expired, reading generation_ would touch a destroyed
    // object.
    if (alive.expired() || generation != generation_) return;
    // An unreachable server says nothing about the token, so the file stays and a later sign-in
    // can still renew the same id.
    if (!reply.Reached()) {
      engine::log::Warn("{}", reply.error);
      done(false);
      return;
    }
    const Json body = netcode::ParseJsonWithinDepth<Json>(reply.body);
    // The order matters: value() throws on JSON that is not an object.
    const bool renewed = reply.Ok() && body.is_object() && body.value("playerId", std::string()) != "" &&
                         body.value("token", std::string()) != "";
    if (!renewed) {
      // The kept session is too old or was not issued by this server: start afresh.
      SignInAnonymously(done);
      return;
    }
    Adopt(body["playerId"], body["token"]);
    done(true);
  });
}

void ServerGameServices::SignInAnonymously(std::function<void(bool)> done) {
  // Reads the number without raising it, because this continues the attempt that Authenticate()
  // began.
  const std::uint64_t generation = generation_;
  online_->Initialize([this, generation, done](const online::OnlineError& error) {
    if (generation != generation_) return;
    if (error.code != online::OnlineErrorCode::None) {
      engine::log::Warn("{}", error.message);
      done(false);
      return;
    }
    online_->SignInAnonymously([this, generation, done](const online::OnlineResult<std::string>& result) {
      if (generation != generation_) return;
      if (!result.Ok()) {
        engine::log::Warn("{}", result.error.message);
        done(false);
        return;
      }
      Adopt(*result.value, online_->SessionToken());
      done(true);
    });
  });
}

void ServerGameServices::Adopt(const std::string& playerId, const std::string& token) {
  playerId_ = playerId;
  token_ = token;
  if (dataFolder_.empty()) return;
  const std::string text = Json{{"playerId", playerId}, {"token", token}}.dump();
  // Both members are already set, so a failed write costs only the renewal in a later run.
  const auto written = engine::platform::WriteFileAtomically(SessionFile(), text);
  if (!written.ok) {
    engine::log::Warn("cannot keep the services session: {}", written.error);
    return;
  }
  std::error_code ignored;
  std::filesystem::permissions(SessionFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ignored);
}

void ServerGameServices::ReportScore(const std::string& boardId, std::int64_t score, const std::string& replay,
                                     std::function<void(bool)> done) {
  const std::string path = "/v1/leaderboards/" + EscapePathSegment(boardId) + "/scores";
  Json body{{"score", score}};
  // dump() throws on text that is not valid UTF-8; Base64 lets any replay bytes through.
  if (!replay.empty()) body["replay"] = netcode::Base64Encode(replay);
  client_.Send(
      "POST", path, body.dump(), token_,
      [done](const HttpReply& reply) {
        if (!reply.Ok()) {
          engine::log::Warn("score not reported: {}", reply.Reached() ? reply.body : reply.error);
        }
        if (done) done(reply.Ok());
      },
      kScoreReadTimeout);
}

void ServerGameServices::LoadScores(const std::string& boardId, int count,
                                    std::function<void(const std::optional<LeaderboardPage>&)> done) {
  const std::string path = "/v1/leaderboards/" + EscapePathSegment(boardId) + "?limit=" + std::to_string(count);
  // Every path calls done, so it must not be empty. A 2xx reply whose body is not a page also
  // gives nullopt.
  client_.Send("GET", path, "", token_, [done](const HttpReply& reply) {
    if (!reply.Ok()) {
      engine::log::Warn("leaderboard not loaded: {}", reply.Reached() ? reply.body : reply.error);
      done(std::nullopt);
      return;
    }
    done(ParsePage(reply.body));
  });
}

void ServerGameServices::Poll() {
  // A refused renewal starts its anonymous sign-in inside client_.Poll(), so online_ is first
  // polled for it on the next call.
  online_->Poll();
  client_.Poll();
}

}  // namespace sdk::services
