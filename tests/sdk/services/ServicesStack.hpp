#pragma once
// A real services server for SDK tests: the relay's UDP sign-in and the HTTP API over a store in a
// temporary folder, both on free loopback ports, sharing one signing key.

#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

#include "relay/RelayServerThread.hpp"
#include "relay/api/ServicesHttpServer.hpp"
#include "relay/api/SqliteServicesStore.hpp"
#include "support/ClaimingVerifier.hpp"

namespace testsupport {

class ServicesStack {
 public:
  explicit ServicesStack(const std::filesystem::path& folder)
      : store_(Created(folder) / "services.sqlite3"),
        api_(Settings(), relay::test::RelayServerThread::Defaults().config.signingKey, store_,
             netcode::SteadyClock::Instance(), [] { return static_cast<std::int64_t>(std::time(nullptr)); }, nullptr,
             &verifier_),
        http_(api_, HttpSettings()) {
    std::string error;
    if (!http_.Start(error)) throw std::runtime_error(error);
  }

  std::string RelayAddress() const { return relay_.Address(); }
  std::string HttpAddress() const { return "127.0.0.1:" + std::to_string(http_.Port()); }
  relay::api::SqliteServicesStore& Store() { return store_; }
  ClaimingVerifier& Verifier() { return verifier_; }

  static relay::api::ServicesSettings Settings() {
    relay::api::ServicesSettings settings;
    settings.boards = {"challenge", "time"};
    settings.latestVersion = "2.0.0";
    settings.downloadUrl = "https://example.org/swishvale";
    return settings;
  }

 private:
  static std::filesystem::path Created(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return folder;
  }
  static relay::api::HttpServerSettings HttpSettings() {
    relay::api::HttpServerSettings settings;
    settings.port = 0;
    return settings;
  }

  relay::test::RelayServerThread relay_;
  relay::api::SqliteServicesStore store_;
  ClaimingVerifier verifier_;
  relay::api::ServicesApi api_;
  relay::api::ServicesHttpServer http_;
};

// Polls until the condition holds or the time runs out; true when it held.
inline bool PollUntil(const std::function<bool()>& condition, const std::function<void()>& poll,
                      std::chrono::milliseconds timeout = std::chrono::seconds(8)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace testsupport
