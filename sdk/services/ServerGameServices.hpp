#pragma once
// GameServices on the game's own services server. Sign-in renews the session kept in the data folder
// (services-session.json, owner-only) through the HTTP API, so the player keeps one anonymous id
// across runs; with no usable session it signs in anonymously through the online services (the
// relay's sign-in) and keeps the new session. Leaderboard calls go through ServicesClient.

#include <filesystem>
#include <memory>

#include "sdk/online/OnlineServices.hpp"
#include "sdk/services/GameServices.hpp"
#include "sdk/services/ServicesClient.hpp"

namespace sdk::services {

inline constexpr const char* kSessionFileName = "services-session.json";

class ServerGameServices final : public GameServices {
 public:
  // dataFolder empty: the session is not kept between runs.
  ServerGameServices(ServicesClient& client, std::unique_ptr<online::OnlineServices> online,
                     std::filesystem::path dataFolder);

  void Authenticate(std::function<void(bool success)> done) override;
  bool IsAuthenticated() const override { return !token_.empty(); }
  std::string PlayerId() const override { return playerId_; }
  std::string SessionToken() const override { return token_; }
  void ReportScore(const std::string& boardId, std::int64_t score, const std::string& replay,
                   std::function<void(bool success)> done) override;
  void LoadScores(const std::string& boardId, int count,
                  std::function<void(const std::optional<LeaderboardPage>& page)> done) override;
  void Poll() override;

 private:
  void SignInAnonymously(std::function<void(bool)> done);
  void Adopt(const std::string& playerId, const std::string& token);
  std::filesystem::path SessionFile() const { return dataFolder_ / kSessionFileName; }

  ServicesClient& client_;
  // Answers the shared client delivers after this object is gone are dropped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<online::OnlineServices> online_;
  std::filesystem::path dataFolder_;
  std::string playerId_;
  std::string token_;
  std::uint64_t generation_ = 0;  // a newer sign-in makes the answers of an older one stale
};

}  // namespace sdk::services
