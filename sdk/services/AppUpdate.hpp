#pragma once
// The game's view of an in-app update service: is a newer version than the installed one out, and
// where to get it. ServerAppUpdate reads the services server's update manifest.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/services/ServicesClient.hpp"

namespace sdk::services {

struct AppUpdateInfo {
  bool updateAvailable = false;
  std::string installedVersion;
  std::string latestVersion;
  std::string downloadUrl;
};

class AppUpdate {
 public:
  virtual ~AppUpdate() = default;
  // The callback (on the main thread) gets the information, or nullopt when the request failed.
  virtual void RequestAppUpdateInfo(std::function<void(const std::optional<AppUpdateInfo>&)> done) = 0;
  virtual void Poll() = 0;
};

// -1, 0 or 1 as dotted version a is older, the same, or newer than b ("1.10.0" is newer than "1.9.2";
// missing parts count as 0, anything after the digits of a part is ignored).
int CompareVersions(const std::string& a, const std::string& b);

class ServerAppUpdate final : public AppUpdate {
 public:
  ServerAppUpdate(ServicesClient& client, std::string installedVersion);
  void RequestAppUpdateInfo(std::function<void(const std::optional<AppUpdateInfo>&)> done) override;
  void Poll() override { client_.Poll(); }

 private:
  ServicesClient& client_;
  // Answers the shared client delivers after this object is gone are dropped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::string installedVersion_;
};

}  // namespace sdk::services
