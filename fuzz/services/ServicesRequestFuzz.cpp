// Fuzzes the services API's request handling: body parsing and validation, the path and query, the
// session token and the store behind them. Input: [endpoint][token kind][rest], where the endpoint
// picks the method and path (or, for 4, the rest up to a newline is the path) and the rest is the body;
// for 5 the body is an analytics batch whose params nest as deep as the rest's first two bytes say (up
// to 10,000 levels) around the rest of it, so that depths either side of the bound are tried.
// A score's replay is judged by a verifier that believes the claims of whatever JSON it is given (its
// "end.score"), so a score with a well-formed replay reaches the store.
// Invariants: no crash; every answer is a JSON object; a refusal (4xx) stores nothing; nothing but a
// refusal or a success is answered.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "netcode/codec/JsonNesting.hpp"
#include "relay/SessionTokens.hpp"
#include "relay/api/ServicesApi.hpp"
#include "relay/api/SqliteServicesStore.hpp"

using namespace relay;
using namespace relay::api;

namespace {

constexpr std::int64_t kNow = 1'800'000'000;
constexpr const char* kPlayer = "00bb0000000000000000000000000000";  // a player id has 32 hex digits
constexpr std::size_t kMaxFuzzedDepth = 10'000;  // six bytes a level: within the 64 KB body limit

class TrustingVerifier final : public ScoreVerifier {
 public:
  void Verify(std::string replayText, std::function<void(ScoreVerdict)> done) override {
    const auto replay = netcode::ParseJsonWithinDepth<nlohmann::json>(replayText);
    const nlohmann::json::json_pointer score("/end/score");
    const bool claims = replay.is_object() && replay.contains(score) && replay.at(score).is_number_integer();
    const nlohmann::json verdict = claims ? nlohmann::json{{"played", true}, {"reproduced", true}, {"claimed", {{"score", replay.at(score)}}}}
                                          : nlohmann::json{{"played", false}, {"reproduced", false}, {"error", "not a replay"}};
    done({ScoreVerdict::Outcome::Answered, verdict.dump(), {}});
  }
};

struct Fixture {
  Fixture() : store(":memory:") {
    key.fill(3);
    ServicesSettings settings;
    settings.boards = {"challenge", "time"};
    settings.limits.playerBurst = settings.limits.addressBurst = 1e9;  // the limits are tested elsewhere
    api = std::make_unique<ServicesApi>(settings, key, store, clock, [] { return kNow; }, nullptr, &verifier);
    store.SubmitScore("challenge", "00aa0000000000000000000000000000", 7, kNow);
  }
  std::int64_t Stored() { return static_cast<std::int64_t>(store.Top("challenge", 100).size() + store.Top("time", 100).size()) + store.AnalyticsCount(); }

  SigningKey key{};
  netcode::ManualClock clock;
  TrustingVerifier verifier;
  SqliteServicesStore store;
  std::unique_ptr<ServicesApi> api;
};

std::string Token(Fixture& fixture, std::uint8_t kind) {
  switch (kind % 4) {
    case 0: return "Bearer " + IssueToken(fixture.key, kPlayer, kNow);
    case 1: return "";
    case 2: {
      std::string forged = IssueToken(fixture.key, kPlayer, kNow);
      forged[forged.size() - 1] ^= 1;
      return "Bearer " + forged;
    }
    default: return "Bearer " + IssueToken(fixture.key, kPlayer, kNow - 40LL * 24 * 3600);
  }
}

// An analytics batch whose one event's params nest depth objects deep around inner.
std::string DeeplyNestedBatch(std::size_t depth, const std::string& inner) {
  std::string body = R"({"events":[{"time":"t","session":"s","event":"deep","params":)";
  for (std::size_t i = 0; i < depth; ++i) body += R"({"a":)";
  body += inner;
  body.append(depth, '}');
  return body + "}]}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  if (size < 2) return 0;
  ApiRequest request;
  request.remoteAddress = "10.0.0.1";
  request.authorization = Token(fixture, data[1]);
  std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (data[0] % 6) {
    case 0: request.method = "POST"; request.path = "/v1/leaderboards/challenge/scores"; break;
    case 1: request.method = "GET"; request.path = "/v1/leaderboards/time"; request.query.emplace("limit", rest); rest.clear(); break;
    case 2: request.method = "POST"; request.path = "/v1/analytics"; break;
    case 3: request.method = "POST"; request.path = "/v1/session"; break;
    case 4: {
      const std::size_t newline = rest.find('\n');
      request.method = (data[1] & 4) != 0 ? "GET" : "POST";
      request.path = rest.substr(0, newline);
      rest = newline == std::string::npos ? "" : rest.substr(newline + 1);
      break;
    }
    default: {
      if (rest.size() < 2) return 0;
      const std::size_t low = static_cast<std::uint8_t>(rest[0]);
      const std::size_t high = static_cast<std::uint8_t>(rest[1]);
      const std::size_t depth = (low | high << 8U) % (kMaxFuzzedDepth + 1);
      request.method = "POST";
      request.path = "/v1/analytics";
      rest = DeeplyNestedBatch(depth, rest.substr(2));
    }
  }
  request.body = rest;

  const std::int64_t before = fixture.Stored();
  const ApiResponse response = fixture.api->Handle(request);
  const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) std::abort();
  const bool refused = response.status >= 400 && response.status < 500;
  if (!refused && response.status != 200) std::abort();
  if (refused && fixture.Stored() != before) std::abort();
  return 0;
}
