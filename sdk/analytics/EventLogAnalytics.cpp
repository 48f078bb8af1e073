/*
 * Records game events as lines in a local file and tells the uploader, if there is one, about each
 * line written. The LogEvent overloads all end in Append, which checks that collection is on,
 * picks the session, writes the line and then notifies the uploader. Collection starts off, so
 * events are dropped until SetAnalyticsCollectionEnabled(true) finds the log writable. Dependency
 * checks are queued and answered in OnPostUpdate, which also gives the uploader its frame step.
 */
#include "sdk/analytics/EventLogAnalytics.hpp"

#include <cstdio>
#include <ctime>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace sdk::analytics {
namespace {

// A four-digit year gives 20 characters, which fit the buffer with their terminator. Fractions of
// a second are not kept.
std::string IsoUtc(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavilableMissing: return "UnavilableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: break;
  }
  return "UnavailableOther";
}

// logPath_ is built from the member, as the parameter has been moved from by then; this relies on
// dataDirectory_ being declared first.
EventLogAnalytics::EventLogAnalytics(std::filesystem::path dataDirectory, bool enabled, Clock clock)
    : dataDirectory_(std::move(dataDirectory)), logPath_(dataDirectory_ / kFileName), enabled_(enabled), clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

DependencyStatus EventLogAnalytics::Check() const {
  // Answered before the probe, so a log that is switched off never creates its file here.
  if (!enabled_) return DependencyStatus::UnavailableDisabled;
  // Opening for append creates the log if need be and proves the folder takes writes.
  std::ofstream probe(logPath(), std::ios::app);
  return probe ? DependencyStatus::Available : DependencyStatus::UnavailablePermission;
}

void EventLogAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onChecked) {
  // Check runs when the queue is emptied, so the answer reflects the folder at that moment, not at
  // the time of the request.
  pendingChecks_.push_back([this, onChecked = std::move(onChecked)] { onChecked(Check()); });
}

void EventLogAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  // A log that failed its check stays off whatever it is asked.
  collectionEnabled_ = enabled && Check() == DependencyStatus::Available;
}

void EventLogAnalytics::LogEvent(const std::string& name) { Append(name, nlohmann::ordered_json::object()); }

void EventLogAnalytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  // The nested braces build an object with one key: "mode" and "hard" become {"mode":"hard"}.
  Append(name, {{parameter, value}});
}

void EventLogAnalytics::LogEvent(const std::string& name, const std::string& parameter, std::int64_t value) { Append(name, {{parameter, value}}); }

std::string EventLogAnalytics::NewSessionId() { return fmt::format("{:016x}", random_()); }

void EventLogAnalytics::Append(const std::string& name, nlohmann::ordered_json params) {
  if (!collectionEnabled_) {
    ++eventsDropped_;
    engine::log::Debug("Analytics: collection is off, '{}' is not recorded", name);
    return;
  }
  const auto now = clock_();
  // The comparison is strict: with the default 30 minutes, a gap of exactly 30:00 continues the
  // session and 30:01 starts another. Events dropped above do not reach this point, so they do not
  // prolong a session.
  if (sessionId_.empty() || !lastEvent_ || now - *lastEvent_ > sessionTimeout_) sessionId_ = NewSessionId();
  lastEvent_ = now;
  const nlohmann::ordered_json line{{"time", IsoUtc(now)}, {"session", sessionId_}, {"event", name}, {"params", std::move(params)}};
  std::ofstream log(logPath(), std::ios::app);
  log << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  // Flushed before the stream is tested, since a buffered write could otherwise fail unseen when
  // the file closes. It also puts the line in the file before the uploader is told of it.
  log.flush();
  if (!log) {
    ++eventsDropped_;
    engine::log::Warn("Analytics: cannot append '{}' to {}", name, logPath().string());
    return;
  }
  ++eventsWritten_;
  if (uploader_) uploader_->OnEventAppended(logPath());
}

std::unique_ptr<EventUploader> EventLogAnalytics::UseUploader(std::unique_ptr<EventUploader> uploader) {
  // After the swap the parameter holds the former uploader, whose ownership goes to the caller.
  // Passing null just takes the current one out.
  std::swap(uploader_, uploader);
  return uploader;
}

void EventLogAnalytics::OnPostUpdate(float /*dt*/, float /*realDt*/) {
  std::vector<std::function<void()>> checks;
  // Swapped out first, so a callback that asks for another check queues it for the next frame
  // instead of growing the vector being iterated.
  checks.swap(pendingChecks_);
  for (const auto& check : checks) check();
  if (uploader_) uploader_->OnFrame(logPath());
}

void EventLogAnalytics::WriteState(nlohmann::ordered_json& state) const {
  state["log"] = logPath().string();
  state["collectionEnabled"] = collectionEnabled_;
  state["sessionTimeoutSeconds"] = sessionTimeout_.count();
  // Whether a session is open, not its id: the id is random, and a seeded run's snapshot must repeat.
  state["sessionOpen"] = !sessionId_.empty();
  state["eventsWritten"] = eventsWritten_;
  // Counts both events refused while collection was off and those whose append failed.
  state["eventsDropped"] = eventsDropped_;
  state["uploader"] = uploader_ != nullptr;
}

}  // namespace sdk::analytics
