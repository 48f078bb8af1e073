#pragma once
// The desktop analytics SDK: every event is appended as one JSON line to "analytics.jsonl" in the
// data folder:
//   {"time":"2026-12-24T15:04:05Z","session":"<16 hex digits>","event":"<name>","params":{...}}
// (time in UTC; "params" empty for an event without one). A session ends after the timeout without
// events; the next event starts a new one. While collection is off, events are dropped.
// The dependency check fails when the log is switched off (UnavailableDisabled) or its folder cannot
// be written (UnavailablePermission). An uploader can be put in place to send the lines on.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/System.hpp"
#include "sdk/analytics/Analytics.hpp"
#include "sdk/analytics/EventUploader.hpp"

namespace sdk::analytics {

class EventLogAnalytics final : public engine::System, public Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // enabled false: the log is switched off (its dependencies are never available).
  EventLogAnalytics(std::filesystem::path dataDirectory, bool enabled, Clock clock = nullptr);

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onChecked) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void SetSessionTimeoutDuration(std::chrono::seconds timeout) override { sessionTimeout_ = timeout; }
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) override;
  void LogEvent(const std::string& name, const std::string& parameter, std::int64_t value) override;
  void WriteState(nlohmann::ordered_json& state) const override;

  [[nodiscard]] const std::filesystem::path& dataDirectory() const { return dataDirectory_; }
  [[nodiscard]] const std::filesystem::path& logPath() const { return logPath_; }
  [[nodiscard]] bool collectionEnabled() const { return collectionEnabled_; }
  [[nodiscard]] std::chrono::seconds sessionTimeout() const { return sessionTimeout_; }
  [[nodiscard]] const std::string& sessionId() const { return sessionId_; }
  // Puts an uploader in place; returns the one it replaces.
  std::unique_ptr<EventUploader> UseUploader(std::unique_ptr<EventUploader> uploader);

  void OnPostUpdate(float dt, float realDt) override;

 private:
  void Append(const std::string& name, nlohmann::ordered_json params);
  [[nodiscard]] DependencyStatus Check() const;
  [[nodiscard]] std::string NewSessionId();

  std::filesystem::path dataDirectory_;
  std::filesystem::path logPath_;  // made once: the uploader is handed it every frame
  bool enabled_;
  Clock clock_;
  bool collectionEnabled_ = false;
  std::chrono::seconds sessionTimeout_{std::chrono::minutes(30)};
  std::string sessionId_;
  std::optional<std::chrono::system_clock::time_point> lastEvent_;
  std::vector<std::function<void()>> pendingChecks_;
  std::unique_ptr<EventUploader> uploader_;
  std::size_t eventsWritten_ = 0;
  std::size_t eventsDropped_ = 0;
  std::mt19937_64 random_{std::random_device{}()};
};

}  // namespace sdk::analytics
