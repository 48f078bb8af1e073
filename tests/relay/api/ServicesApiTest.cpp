/*
 * Checks the leaderboard, analytics, session and update routes, mostly by calling
 * ServicesApi::Handle directly and in a few tests over real sockets through ServicesHttpServer. A
 * score travels from a signed request with a replay through a ScoreVerifier into a SQLite file,
 * and the board is then read back through the API. The fixture keeps two separate times: the wall
 * time decides how old a token is, and the manual clock refills the rate limits. Open rebuilds the
 * store and the API over the same file, which is how tests change limits, swap the verifier or
 * imitate a restart.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "netcode/codec/Base64.hpp"

#include "relay/SessionTokens.hpp"
#include "relay/api/ServicesApi.hpp"
#include "relay/api/ServicesHttpServer.hpp"
#include "relay/api/SqliteServicesStore.hpp"
#include "support/ClaimingVerifier.hpp"
#include "support/SmallStack.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace relay;
using namespace relay::api;
using Json = nlohmann::json;

constexpr std::int64_t kNow = 1'800'000'000;
constexpr const char* kBoard = "challenge";

// Equal fills give equal keys. The fixture's API uses Key(7), so a token signed with Key(8) or
// Key(9) has the right form but the wrong signature.
SigningKey Key(std::uint8_t fill) {
  SigningKey key;
  key.fill(fill);
  return key;
}

// A score with the replay it claims to come from (mode 0 Challenge, 1 TimeTrail).
std::string ScoreBody(std::int64_t score, int mode = 0) {
  // The replay claims the same score as the body, so the two agree. Base64 lets the replay's bytes
  // travel inside a JSON string.
  return Json{{"score", score}, {"replay", netcode::Base64Encode(testsupport::ClaimedReplay(score, mode))}}.dump();
}
// Takes the replay as raw bytes, so a test can pair a score with a replay that claims another one,
// is too long or is no replay at all.
std::string ScoreBody(std::int64_t score, const std::string& replay) {
  return Json{{"score", score}, {"replay", netcode::Base64Encode(replay)}}.dump();
}

// A verifier that answers every replay the same way.
class AnsweringVerifier final : public ScoreVerifier {
 public:
  explicit AnsweringVerifier(ScoreVerdict verdict) : verdict_(std::move(verdict)) {}
  // Calls done before returning, on the caller's thread, so the request finishes inside Handle.
  // The verdict is kept, so one verifier can answer several submissions.
  void Verify(std::string, std::function<void(ScoreVerdict)> done) override { done(verdict_); }

 private:
  ScoreVerdict verdict_;
};

// An API over a store in a file, with time standing still unless a test moves it.
class ServicesApiTest : public ::testing::Test {
 protected:
  ServicesApiTest() { Open(); }

  // Closes the old API and store and opens new ones on the same file, so stored scores and events
  // survive while limits and verifier change. The API goes first because it works on the store. A
  // verifier passed in is used through a pointer and must live until api_ is reset; with none
  // given, the fixture's own verifier is used.
  void Open(ServicesLimits limits = {}, ScoreVerifier* verifier = nullptr) {
    api_.reset();
    store_.reset();
    store_ = std::make_unique<SqliteServicesStore>(dir_.path() / "services.sqlite3");
    ServicesSettings settings;
    settings.boards = {kBoard, "time"};
    // Only the first board is tied to a mode. "time" has none, so a replay of either mode is
    // accepted there.
    settings.boardModes = {{kBoard, "Challenge"}};
    settings.latestVersion = "1.4.0";
    settings.downloadUrl = "https://example.org/swishvale";
    settings.limits = limits;
    // The lambda reads wall_ at each call, so a test can move time after the API is built. The
    // null pointer means no metrics are kept here.
    api_ = std::make_unique<ServicesApi>(settings, Key(7), *store_, clock_, [this] { return wall_; }, nullptr,
                                         verifier != nullptr ? verifier : &verifier_);
  }

  // The default issue time is kNow rather than wall_, so moving wall_ forward makes these tokens
  // older: with wall_ three days on, the token is three days old.
  std::string TokenFor(const std::string& player, std::int64_t issued = kNow) { return IssueToken(Key(7), player, issued); }

  ApiResponse Call(const std::string& method, const std::string& path, const std::string& body, const std::string& token,
                   const std::string& address = "10.0.0.1") {
    ApiRequest request;
    request.method = method;
    // Handle takes the path and the query apart, so "?limit=2" becomes the pair limit and 2. This
    // splitting handles a single name=value pair and decodes no escapes.
    const std::size_t question = path.find('?');
    request.path = path.substr(0, question);
    if (question != std::string::npos) {
      const std::string query = path.substr(question + 1);
      const std::size_t equals = query.find('=');
      request.query.emplace(query.substr(0, equals), query.substr(equals + 1));
    }
    // An empty token leaves the authorization empty, as for a client that is not signed in.
    request.authorization = token.empty() ? "" : "Bearer " + token;
    request.remoteAddress = address;
    request.body = body;
    return api_->Handle(request);
  }
  ApiResponse Submit(const std::string& player, const std::string& score, const std::string& board = kBoard) {
    return Call("POST", "/v1/leaderboards/" + board + "/scores", score, TokenFor(player));
  }
  Json Board(const std::string& player, const std::string& query = "") {
    const ApiResponse response = Call("GET", std::string("/v1/leaderboards/") + kBoard + query, "", TokenFor(player));
    // EXPECT is used because googletest's ASSERT macros only work in functions returning void, and
    // this one returns the parsed board.
    EXPECT_EQ(response.status, 200) << response.body;
    return Json::parse(response.body);
  }

  // Declared first and so destroyed last, after the store whose file lies in this directory. The
  // API, declared last, goes before the store and the verifier it uses.
  testsupport::TempDir dir_;
  testsupport::ClaimingVerifier verifier_;
  netcode::ManualClock clock_;
  std::int64_t wall_ = kNow;
  std::unique_ptr<SqliteServicesStore> store_;
  std::unique_ptr<ServicesApi> api_;
};

TEST_F(ServicesApiTest, KeepsEachPlayersBestAndRanksTheBoardWithTiesSharingARank) {
  // Two players submit twice: aa sends 5 and then 3 and keeps 5, while dd sends 2 and then 7 and
  // moves up to 7. That leaves 9, 7, 5 and 5, ranked 1, 2, 3 and 3.
  for (const auto& [player, score] : std::vector<std::pair<std::string, int>>{
           {"aa000000000000000000000000000000", 5}, {"bb000000000000000000000000000000", 9}, {"cc000000000000000000000000000000", 5}, {"dd000000000000000000000000000000", 2}, {"aa000000000000000000000000000000", 3}, {"dd000000000000000000000000000000", 7}}) {
    ASSERT_EQ(Submit(player, ScoreBody(score)).status, 200);
    // Gives each submission its own second. Of the two tied scores, aa's came first and is
    // expected first in the list.
    wall_ += 1;
  }
  // A lower score is still answered normally, with the standing best of 5 and improved set to
  // false.
  const Json lower = Json::parse(Submit("aa000000000000000000000000000000", ScoreBody(1)).body);
  EXPECT_EQ(lower["best"], 5);
  EXPECT_EQ(lower["improved"], false);

  const Json board = Board("cc000000000000000000000000000000");
  ASSERT_EQ(board["entries"].size(), 4U) << board.dump();
  const std::vector<std::tuple<int, std::string, int>> expected{{1, "bb000000000000000000000000000000", 9}, {2, "dd000000000000000000000000000000", 7}, {3, "aa000000000000000000000000000000", 5}, {3, "cc000000000000000000000000000000", 5}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [rank, player, score] = expected[i];
    EXPECT_EQ(board["entries"][i]["rank"], rank) << i;
    EXPECT_EQ(board["entries"][i]["player"], player) << i;
    EXPECT_EQ(board["entries"][i]["score"], score) << i;
  }
  EXPECT_EQ(board["player"]["rank"], 3);
  EXPECT_EQ(board["player"]["score"], 5);

  // The limit cuts the list of entries: two of the four come back.
  EXPECT_EQ(Board("cc000000000000000000000000000000", "?limit=2")["entries"].size(), 2U);
  // A player who has never submitted can read the board but has no standing on it.
  EXPECT_TRUE(Board("ee000000000000000000000000000000")["player"].is_null());
  // The other board is its own.
  EXPECT_EQ(Json::parse(Call("GET", "/v1/leaderboards/time", "", TokenFor("aa000000000000000000000000000000")).body)["entries"].size(), 0U);
}

TEST_F(ServicesApiTest, RefusesBadRequestsWithAClearAnswerAndStoresNothing) {
  const std::string good = TokenFor("aa000000000000000000000000000000");
  std::string forged = good;
  // Replaces the last character with a different one, so the token keeps its length but can no
  // longer match what was signed.
  forged.back() = forged.back() == '0' ? '1' : '0';
  // Two days old, or 172800 seconds, which is past a token's lifetime.
  const std::string expired = TokenFor("aa000000000000000000000000000000", kNow - 2 * 24 * 3600);
  const std::string otherKey = IssueToken(Key(8), "aa000000000000000000000000000000", kNow);
  const std::string scores = std::string("/v1/leaderboards/") + kBoard + "/scores";
  struct Case {
    std::string what, method, path, body, token;
    int status;
  };
  // The statuses follow the stage that refuses. The 401 and unknown-board cases carry a bare
  // score, which alone would earn 400, so token and board are judged before the body. 400 is for a
  // malformed request, 413 for size, and 422 for a well-formed one whose replay does not bear out
  // the score or the mode. The huge score is ten times the largest unsigned 64-bit value, so it
  // cannot be read as an integer. The padded body spends the whole size limit on padding, and its
  // JSON wrapper takes it over.
  const std::vector<Case> cases{
      {"no token", "POST", scores, R"({"score":3})", "", 401},
      {"forged token", "POST", scores, R"({"score":3})", forged, 401},
      {"token of another server", "POST", scores, R"({"score":3})", otherKey, 401},
      {"expired token", "POST", scores, R"({"score":3})", expired, 401},
      {"unknown board", "POST", "/v1/leaderboards/nope/scores", R"({"score":3})", good, 404},
      {"negative score", "POST", scores, R"({"score":-1})", good, 400},
      {"absurd score", "POST", scores, R"({"score":1000001})", good, 400},
      {"huge score", "POST", scores, R"({"score":184467440737095516150})", good, 400},
      {"fractional score", "POST", scores, R"({"score":2.5})", good, 400},
      {"score as text", "POST", scores, R"({"score":"3"})", good, 400},
      {"malformed JSON", "POST", scores, R"({"score":3)", good, 400},
      {"not an object", "POST", scores, R"([3])", good, 400},
      {"too large", "POST", scores, R"({"score":3,"pad":")" + std::string(MaxScoreBodyBytes({}), 'x') + "\"}", good, 413},
      {"a bare score", "POST", scores, R"({"score":3})", good, 400},
      {"a replay that is not base64", "POST", scores, R"({"score":3,"replay":"{\"end\":3}"})", good, 400},
      {"a replay over the cap", "POST", scores, ScoreBody(3, std::string(ServicesLimits{}.maxReplayBytes + 1, ' ')), good, 413},
      {"a replay of another score", "POST", scores, ScoreBody(3, testsupport::ClaimedReplay(4)), good, 422},
      {"a replay of another mode", "POST", scores, ScoreBody(3, 1), good, 422},
      {"not a replay", "POST", scores, ScoreBody(3, std::string("garbage")), good, 422},
      {"wrong method", "GET", scores, "", good, 405},
      {"unknown path", "GET", "/v1/secrets", "", good, 404},
      {"bad limit", "GET", std::string("/v1/leaderboards/") + kBoard + "?limit=0", "", good, 400},
      {"limit too big", "GET", std::string("/v1/leaderboards/") + kBoard + "?limit=101", "", good, 400},
      {"analytics without list", "POST", "/v1/analytics", R"({"events":3})", good, 400},
      {"analytics bad event name", "POST", "/v1/analytics",
       R"({"events":[{"time":"t","session":"s","event":"ok","params":{}},{"time":"t","session":"s","event":"x'; DROP TABLE scores;--"}]})",
       good, 400},
      {"analytics params not an object", "POST", "/v1/analytics",
       R"({"events":[{"time":"t","session":"s","event":"ok","params":[1]}]})", good, 400},
  };
  for (const Case& c : cases) {
    const ApiResponse response = Call(c.method, c.path, c.body, c.token);
    EXPECT_EQ(response.status, c.status) << c.what << ": " << response.body;
    // With exceptions turned off, an answer that is not JSON parses to a discarded value. That
    // contains no "error", so the expectation fails with the case's name instead of throwing.
    const Json body = Json::parse(response.body, nullptr, false);
    EXPECT_TRUE(body.contains("error") && !body["error"].get<std::string>().empty()) << c.what;
  }
  EXPECT_EQ(store_->Top(kBoard, 10).size(), 0U);
  EXPECT_EQ(store_->AnalyticsCount(), 0);
  // Counts the three 422 cases: the other score, the other mode and the garbage. Replays turned
  // away for their encoding or size are not included.
  EXPECT_EQ(api_->Stats().replaysRefused, 3U);
  // The same body with mode 1 was refused with 422 on the board tied to Challenge.
  EXPECT_EQ(Submit("aa000000000000000000000000000000", ScoreBody(3, 1), "time").status, 200) << "a board without a mode takes either";
}

TEST_F(ServicesApiTest, AScoreTheVerifiersCannotJudgeNowIsRefusedForLaterAndNotStored) {
  using Outcome = ScoreVerdict::Outcome;
  struct Case {
    const char* what;
    ScoreVerdict verdict;
    const char* error;
  };
  // The first two cases are outcomes without an answer. The third claims to be answered but
  // carries text that is not JSON, so it has to be caught when the answer is read. All of them
  // must end in 503 with a time to retry, because the player's score has not been found wrong.
  const std::vector<Case> cases{
      {"every verifier busy", {Outcome::Busy, {}, "every score verifier is busy"}, "busy"},
      {"the verifier died", {Outcome::Failed, {}, "the verifier stopped during the check"}, "the verifier stopped during the check"},
      {"the verifier answered nonsense", {Outcome::Answered, "not json", {}}, "something other than a verdict"},
  };
  for (const Case& c : cases) {
    AnsweringVerifier verifier(c.verdict);
    Open({}, &verifier);
    const ApiResponse response = Submit("aa000000000000000000000000000000", ScoreBody(3));
    EXPECT_EQ(response.status, 503) << c.what;
    EXPECT_GT(response.retryAfterSeconds, 0) << c.what;
    EXPECT_NE(response.body.find(c.error), std::string::npos) << c.what << ": " << response.body;
    EXPECT_EQ(store_->Top(kBoard, 10).size(), 0U) << c.what;
    // The API still points at this iteration's verifier, so it must go before the verifier leaves
    // scope. The next Open would reset it too late.
    api_.reset();
  }
}

// Bodies that nest thousands deep within the size limit, answered on a worker-sized stack: the server
// must refuse them before anything walks them, and stay up.
TEST_F(ServicesApiTest, RefusesDeeplyNestedBodiesWithoutOverflowingASmallStack) {
  const std::string token = TokenFor("aa000000000000000000000000000000");
  // The arrays take 40,000 bytes: 20,000 opening brackets and as many closing ones. The objects
  // below nest 10,000 levels at six bytes each, plus the innermost 1, which makes 60,001.
  const std::size_t depth = 20'000;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  std::string params;
  for (std::size_t i = 0; i < depth / 2; ++i) params += R"({"a":)";
  params += "1" + std::string(depth / 2, '}');
  struct Case {
    std::string what, path, body;
  };
  // The score case hides the nesting in a field that plays no part in a submission, so depth has
  // to be judged on the whole body and not only on the fields the route uses.
  const std::vector<Case> cases{
      {"analytics params", "/v1/analytics", R"({"events":[{"time":"t","session":"s","event":"ok","params":)" + params + "}]}"},
      {"analytics list", "/v1/analytics", R"({"events":)" + nested + "}"},
      {"score", std::string("/v1/leaderboards/") + kBoard + "/scores", R"({"score":3,"pad":)" + nested + "}"},
  };
  testsupport::RunOnSmallStack([&] {
    for (const Case& c : cases) {
      // The body must fit the size limit, or a 413 would answer it before its depth mattered.
      // ASSERT leaves only this lambda, and the checks after it still run.
      ASSERT_LE(c.body.size(), ServicesLimits{}.maxBodyBytes) << c.what;
      const ApiResponse response = Call("POST", c.path, c.body, token);
      EXPECT_EQ(response.status, 400) << c.what;
      EXPECT_NE(response.body.find("nested deeper than 32 levels"), std::string::npos) << c.what << ": " << response.body;
    }
  });
  EXPECT_EQ(store_->Top(kBoard, 10).size(), 0U);
  EXPECT_EQ(store_->AnalyticsCount(), 0);
  EXPECT_EQ(Submit("aa000000000000000000000000000000", ScoreBody(3)).status, 200) << "the server is still up";
}

TEST_F(ServicesApiTest, ScoresAndEventsOutliveARestartOfTheStore) {
  ASSERT_EQ(Submit("aa000000000000000000000000000000", ScoreBody(12)).status, 200);
  ASSERT_EQ(Submit("bb000000000000000000000000000000", ScoreBody(4)).status, 200);
  // The second event has no params and is accepted all the same, so they are optional. When
  // present they must be an object, as the refusals above show.
  const ApiResponse events = Call("POST", "/v1/analytics",
                                  R"({"events":[{"time":"2026-12-24T10:00:00Z","session":"s1","event":"level_start","params":{"mode":"Challenge"}},)"
                                  R"({"time":"2026-12-24T10:00:05Z","session":"s1","event":"level_end"}]})",
                                  TokenFor("aa000000000000000000000000000000"));
  ASSERT_EQ(events.status, 200) << events.body;
  EXPECT_EQ(Json::parse(events.body)["accepted"], 2);

  // Drops the store and opens the file again. What the board and the event count show from here on
  // can only have come from disk.
  Open();
  const Json board = Board("bb000000000000000000000000000000");
  ASSERT_EQ(board["entries"].size(), 2U);
  EXPECT_EQ(board["entries"][0]["player"], "aa000000000000000000000000000000");
  EXPECT_EQ(board["player"]["rank"], 2);
  EXPECT_EQ(store_->AnalyticsCount(), 2);
}

TEST_F(ServicesApiTest, RateLimitsEachPlayerAndEachAddress) {
  // The clock stands still until the Advance below, so the bursts are exact budgets: three
  // requests for a player and five for an address, with nothing refilled in between.
  ServicesLimits limits;
  limits.playerBurst = 3;
  limits.playerPerSecond = 1;
  limits.addressBurst = 5;
  limits.addressPerSecond = 1;
  Open(limits);
  const std::string path = std::string("/v1/leaderboards/") + kBoard;
  // These use up all three of aa's requests and three of the five belonging to 10.0.0.1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Call("GET", path, "", TokenFor("aa000000000000000000000000000000"), "10.0.0.1").status, 200) << i;
  // Sent from a fresh address, so only the player's limit can refuse it.
  EXPECT_EQ(Call("GET", path, "", TokenFor("aa000000000000000000000000000000"), "10.0.0.2").status, 429) << "the player's own limit";
  // The fourth and fifth requests from 10.0.0.1. They pass because bb and cc have budgets of their
  // own, and they leave the address with none.
  EXPECT_EQ(Call("GET", path, "", TokenFor("bb000000000000000000000000000000"), "10.0.0.1").status, 200) << "another player";
  EXPECT_EQ(Call("GET", path, "", TokenFor("cc000000000000000000000000000000"), "10.0.0.1").status, 200);
  // The sixth request from this address. It carries no token, so no player's limit is involved.
  EXPECT_EQ(Call("GET", "/v1/update", "", "", "10.0.0.1").status, 429) << "the address's limit";
  EXPECT_EQ(Call("GET", "/v1/update", "", "", "10.0.0.3").status, 200) << "another address";
  clock_.Advance(std::chrono::seconds(2));
  EXPECT_EQ(Call("GET", path, "", TokenFor("aa000000000000000000000000000000"), "10.0.0.1").status, 200) << "refilled";
}

TEST_F(ServicesApiTest, ARecentTokenIsRenewedForTheSamePlayerButAForgedOneIsNot) {
  wall_ = kNow + 3 * 24 * 3600;  // past the token's lifetime, inside the renewal window
  const ApiResponse renewed = Call("POST", "/v1/session", "", TokenFor("ab120000000000000000000000000000"));
  ASSERT_EQ(renewed.status, 200) << renewed.body;
  const Json body = Json::parse(renewed.body);
  EXPECT_EQ(body["playerId"], "ab120000000000000000000000000000");
  // Checked at the moved wall time with a lifetime of one hour. The old token is three days old
  // and would fail this, so the new one must carry a fresh issue time.
  EXPECT_EQ(VerifyToken(Key(7), body["token"].get<std::string>(), wall_, 3600), "ab120000000000000000000000000000");
  // As old as the token renewed above but signed with another key, so being inside the renewal
  // window does not help it.
  EXPECT_EQ(Call("POST", "/v1/session", "", IssueToken(Key(9), "ab120000000000000000000000000000", kNow)).status, 401);
  wall_ = kNow + 31 * 24 * 3600;
  EXPECT_EQ(Call("POST", "/v1/session", "", TokenFor("ab120000000000000000000000000000")).status, 401) << "outside the window";
}

TEST_F(ServicesApiTest, TheManifestNamesTheLatestVersionAndItsAddress) {
  const ApiResponse manifest = Call("GET", "/v1/update", "", "");
  ASSERT_EQ(manifest.status, 200);
  // Compares the whole object, so an additional field in the manifest would fail as well.
  EXPECT_EQ(Json::parse(manifest.body), (Json{{"latestVersion", "1.4.0"}, {"downloadUrl", "https://example.org/swishvale"}}));
}

TEST_F(ServicesApiTest, ServesOverHttpAndRefusesAnOversizedBodyBeforeReadingIt) {
  HttpServerSettings http;
  // Port 0 lets the system pick a free port, which Port() reports once the server has started.
  // Tests running side by side then do not collide.
  http.port = 0;
  ServicesHttpServer server(*api_, http);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  httplib::Client client("127.0.0.1", server.Port());
  const httplib::Headers auth{{"Authorization", "Bearer " + TokenFor("aa000000000000000000000000000000")}};
  const auto submitted = client.Post((std::string("/v1/leaderboards/") + kBoard + "/scores").c_str(), auth,
                                     ScoreBody(6), "application/json");
  // The result is empty when the exchange itself failed, so this has to be checked before the
  // answer is dereferenced.
  ASSERT_TRUE(submitted);
  EXPECT_EQ(submitted->status, 200) << submitted->body;
  EXPECT_EQ(Json::parse(submitted->body)["rank"], 1);
  const auto board = client.Get((std::string("/v1/leaderboards/") + kBoard + "?limit=5").c_str(), auth);
  ASSERT_TRUE(board);
  EXPECT_EQ(Json::parse(board->body)["player"]["score"], 6);
  // 204,800 bytes is over the limit for analytics. The score below carries a replay padded by as
  // much, which grows by a third in Base64, and is accepted because its route has a larger limit.
  const auto huge = client.Post("/v1/analytics", auth, std::string(200 * 1024, ' '), "application/json");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 413);
  const auto largeReplay = client.Post((std::string("/v1/leaderboards/") + kBoard + "/scores").c_str(), auth,
                                       ScoreBody(7, testsupport::ClaimedReplay(7) + std::string(200 * 1024, ' ')), "application/json");
  ASSERT_TRUE(largeReplay);
  EXPECT_EQ(largeReplay->status, 200) << "a score's route takes a replay's size: " << largeReplay->body;
  server.Stop();
}

// More scores wait for their verdicts than the server has workers, and other requests are answered
// all the same; each score is answered once its verdict comes.
TEST_F(ServicesApiTest, ScoresWaitingForTheirVerdictsHoldNoWorkerFromOtherRequests) {
  HttpServerSettings http;
  http.port = 0;
  ServicesHttpServer server(*api_, http);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  // From here on the verifier keeps its verdicts back, so submissions stay open until Release.
  verifier_.Hold();
  constexpr int kWaiting = 6;  // more than the server's workers, within its connections per address
  std::vector<std::future<int>> submissions;
  for (int i = 0; i < kWaiting; ++i) {
    // Thirty zeros and two digits from 10 to 15 make six distinct ids of 32 characters. With a
    // single player the board would keep only the best score, and the count of six at the end
    // would fail.
    const std::string player = std::string(30, '0') + std::to_string(10 + i);
    // The player and the index are copied because both change or end while the thread runs. Each
    // thread has its own client, and so its own connection.
    submissions.push_back(std::async(std::launch::async, [this, &server, player, i] {
      httplib::Client client("127.0.0.1", server.Port());
      const auto posted = client.Post((std::string("/v1/leaderboards/") + kBoard + "/scores").c_str(),
                                      {{"Authorization", "Bearer " + TokenFor(player)}}, ScoreBody(i + 1), "application/json");
      // A failed exchange is reported as -1 and judged on the test's own thread when the future is
      // read.
      return posted ? posted->status : -1;
    }));
  }
  // Waits until all six submissions have reached the verifier, for at most 1000 tries of 5 ms, or
  // about five seconds.
  for (int tries = 0; verifier_.Waiting() < kWaiting && tries < 1000; ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(verifier_.Waiting(), static_cast<std::size_t>(kWaiting));

  httplib::Client reader("127.0.0.1", server.Port());
  const auto read = reader.Get((std::string("/v1/leaderboards/") + kBoard).c_str(), {{"Authorization", "Bearer " + TokenFor("ee000000000000000000000000000000")}});
  ASSERT_TRUE(read) << "a read is answered while the scores wait";
  EXPECT_EQ(read->status, 200);
  EXPECT_EQ(Json::parse(read->body)["entries"].size(), 0U) << "nothing is stored before its verdict";
  for (auto& submission : submissions) {
    // A wait of zero only asks whether the thread has finished. A timeout means its request has
    // not been answered yet.
    EXPECT_EQ(submission.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "still waiting";
  }

  verifier_.Release();
  for (auto& submission : submissions) EXPECT_EQ(submission.get(), 200);
  // Asks for more entries than were submitted, so a score stored twice would show up too.
  EXPECT_EQ(store_->Top(kBoard, 20).size(), static_cast<std::size_t>(kWaiting));
  server.Stop();
}

}  // namespace

namespace {

TEST(ServicesHttpServer, ASecondServerCannotTakeThePortOfARunningOne) {
  const testsupport::TempDir dir;
  relay::api::SqliteServicesStore store(dir.path() / "services.sqlite3");
  netcode::ManualClock clock;
  relay::api::ServicesApi api({}, Key(1), store, clock, [] { return kNow; });
  relay::api::HttpServerSettings http;
  http.port = 0;
  relay::api::ServicesHttpServer first(api, http);
  std::string error;
  ASSERT_TRUE(first.Start(error)) << error;
  // Reuses the port the system gave the first server, which is still listening on it.
  http.port = first.Port();
  relay::api::ServicesHttpServer second(api, http);
  // Linux lets several listeners share a port when they all set SO_REUSEPORT, and spreads
  // connections among them. Start has to fail here instead, and say why in error.
  EXPECT_FALSE(second.Start(error)) << "requests would be shared between two servers";
  EXPECT_NE(error.find("cannot bind"), std::string::npos) << error;
}

}  // namespace
