#pragma once
// Plugs the services server's batch upload into the event log: owns its own services client, so it
// lives as long as the log does, and asks for the signed-in player's token when it sends.
#include <filesystem>
#include <functional>
#include <string>

#include "sdk/analytics/AnalyticsUploader.hpp"
#include "sdk/analytics/EventUploader.hpp"
#include "sdk/services/ServicesClient.hpp"

namespace sdk::analytics {

class ServerEventUploader : public EventUploader {
 public:
  ServerEventUploader(const std::filesystem::path& dataFolder, services::ServicesClientSettings clientSettings,
                      std::function<std::string()> sessionToken);

  void OnEventAppended(const std::filesystem::path& log) override;
  void OnFrame(const std::filesystem::path& log) override;

  [[nodiscard]] const AnalyticsUploaderStats& Stats() const { return uploader_.Stats(); }

 private:
  services::ServicesClient client_;
  AnalyticsUploader uploader_;
};

}  // namespace sdk::analytics
