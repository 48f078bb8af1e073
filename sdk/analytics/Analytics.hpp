#pragma once
// What the game asks of an analytics SDK: a dependency check (its result delivered later, on the
// main thread), collection on or off, the session timeout, and events with no parameter or one.
// A phone SDK sits behind this; on a desktop the event log in the data folder does.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace sdk::analytics {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavilableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
[[nodiscard]] const char* ToString(DependencyStatus status);

class Analytics {
 public:
  virtual ~Analytics() = default;

  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onChecked) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetSessionTimeoutDuration(std::chrono::seconds timeout) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) = 0;
  virtual void LogEvent(const std::string& name, const std::string& parameter, std::int64_t value) = 0;

  virtual void WriteState(nlohmann::ordered_json& /*state*/) const {}
};

}  // namespace sdk::analytics
