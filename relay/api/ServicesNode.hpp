#pragma once
// The services API as the relay program runs it: its command-line options, and the store, the API
// and the HTTP server built from them, alive together.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "relay/RelayConfig.hpp"
#include "relay/api/ServicesHttpServer.hpp"
#include "relay/RedisConnection.hpp"
#include "relay/api/ServicesStore.hpp"
#include "relay/api/TimedServicesStore.hpp"
#include "relay/api/VerifierPool.hpp"

namespace relay::api {

inline constexpr const char* kDefaultBoards = "swishvale_challenge:Challenge,swishvale_timetrail:TimeTrail";
inline constexpr const char* kDatabaseFileName = "services.sqlite3";

inline constexpr const char* kServicesUsage =
    "  --http-port P      port of the services HTTP API (default 7780; 0 picks a free one)\n"
    "  --boards A:M,B:M   leaderboard ids the API accepts, each with the game mode its scores are played in\n"
    "                     (Challenge or TimeTrail; an id without one takes either) (default\n"
    "                     swishvale_challenge:Challenge,swishvale_timetrail:TimeTrail)\n"
    "  --verifier F       the score verifier program that plays each score's replay again (default\n"
    "                     swishvale-verify beside this program); the API does not start without it\n"
    "  --verifiers N      verifier processes kept running, 1 to 64 (default 2)\n"
    "  --latest-version V the update manifest's latest game version (default: none, no update offered)\n"
    "  --download-url U   the update manifest's download address\n"
    "  --tls-cert F       PEM certificate: with --tls-key, the API speaks HTTPS\n"
    "  --tls-key F        PEM private key of the certificate\n"
    "  --metrics-access A who may read GET /metrics: loopback (default) or any\n"
    "  --store S          where scores and analytics live: sqlite (default, services.sqlite3 in the data\n"
    "                     folder) or redis://HOST:PORT, shared by every node of a cluster\n";

struct ServicesOptions {
  HttpServerSettings http;
  bool portGiven = false;  // --http-port was given: failing to serve on it is fatal
  std::string boards = kDefaultBoards;
  std::string latestVersion;
  std::string downloadUrl;
  bool metricsFromAnyAddress = false;
  std::optional<RedisAddress> redis;  // --store redis://...: the shared store instead of the embedded one
  VerifierPoolSettings verifiers;     // an empty program: the one beside this program
};

// The verifier program beside the relay's own (installed, both are in one folder), else the build
// tree's, else the installed one's name beside it, for the error to name.
std::filesystem::path DefaultVerifierProgram(const std::filesystem::path& relayProgram);

// Whether the option belongs to the services API (each takes a value).
bool IsServicesOption(std::string_view option);
// Applies one option; false with the reason when the value is not usable.
bool ApplyServicesOption(std::string_view option, const std::string& value, ServicesOptions& options,
                         std::string& error);

class ServicesNode {
 public:
  // Opens (or creates) services.sqlite3 in the data folder, or uses the Redis store, starts the score
  // verifiers and starts serving; nullptr with the reason when the database, the verifier or the port
  // cannot be had (a leaderboard that cannot check its scores is not served). metrics must outlive the
  // node.
  static std::unique_ptr<ServicesNode> Start(const ServicesOptions& options, const std::filesystem::path& dataDir,
                                             const SigningKey& key, NodeMetrics& metrics, std::string& error);

  std::uint16_t Port() const { return server_->Port(); }
  bool Secure() const { return server_->Secure(); }
  ApiStats Stats() const { return api_->Stats(); }

  ServicesNode() = default;
  // The verifiers stop first, so that no verdict comes after the server that would carry it.
  ~ServicesNode();
  ServicesNode(const ServicesNode&) = delete;
  ServicesNode& operator=(const ServicesNode&) = delete;

 private:
  std::unique_ptr<VerifierPool> verifiers_;
  std::unique_ptr<ServicesStore> store_;
  std::unique_ptr<TimedServicesStore> timedStore_;
  std::unique_ptr<ServicesApi> api_;
  std::unique_ptr<ServicesHttpServer> server_;
};

}  // namespace relay::api
