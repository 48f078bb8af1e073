/*
 * Tests the event log that writes analytics as JSON lines, from the dependency check through
 * enabling collection to the text on disk. The check has to succeed before collection can be
 * switched on, and its answer arrives from a later update, which Checked runs by hand. The fixture
 * supplies the clock, so timestamps are exact and session timeouts need no waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/analytics/EventLogAnalytics.hpp"
#include "support/TempDir.hpp"

namespace {

using sdk::analytics::DependencyStatus;
using sdk::analytics::EventLogAnalytics;
using namespace std::chrono_literals;

// A file that does not exist gives an empty list, which is how a test sees that nothing was
// written.
std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Starts the check and runs the single update that should deliver its answer. Without an answer
// the result is UnavailableOther, which differs from every status the tests expect.
DependencyStatus Checked(EventLogAnalytics& log) {
  std::optional<DependencyStatus> status;
  log.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
  EXPECT_FALSE(status) << "the check answers from a later frame";
  log.OnPostUpdate(0.0F, 0.0F);
  return status.value_or(DependencyStatus::UnavailableOther);
}

class EventLog : public ::testing::Test {
 protected:
  // A clock the test moves: 2026-12-24 15:04:05 UTC to start.
  std::chrono::system_clock::time_point now_ = std::chrono::system_clock::from_time_t(1'798'124'645);
  // The log's initialiser uses this path and its clock reads now_, so both are declared before
  // log_, as members are built in declaration order.
  testsupport::TempDir dir_;
  EventLogAnalytics log_{dir_.path(), true, [this] { return now_; }};
};

TEST_F(EventLog, EventsAreJsonLinesWithTimeSessionNameAndParameters) {
  ASSERT_EQ(Checked(log_), DependencyStatus::Available);
  log_.SetAnalyticsCollectionEnabled(true);
  log_.LogEvent("TutorialCompleted");
  log_.LogEvent("NewBallPurchased", "PurchasedBallName", std::string("BowlingBall"));
  // The argument's type decides the JSON form: the string above is written in quotes and this
  // integer as a bare 4.
  log_.LogEvent("PlayerLevelProgressed", "LevelNumber", std::int64_t{4});
  const auto lines = Lines(dir_.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 3U);
  // Must match the entire line: the fixed start time, a session of 16 lowercase hex digits, and
  // the fields in this order.
  const std::regex shape(R"(\{"time":"2026-12-24T15:04:05Z","session":"[0-9a-f]{16}","event":"[A-Za-z_]+","params":\{.*\}\})");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
  EXPECT_NE(lines[0].find(R"("event":"TutorialCompleted","params":{}})"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("params":{"PurchasedBallName":"BowlingBall"})"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(R"("params":{"LevelNumber":4})"), std::string::npos) << lines[2];
}

TEST_F(EventLog, ASessionEndsAfterTheTimeoutWithoutEvents) {
  Checked(log_);
  log_.SetAnalyticsCollectionEnabled(true);
  log_.SetSessionTimeoutDuration(30min);
  // Moves the clock first and then logs, so the gap is the silence before the new event; the
  // session is read back from the last line.
  const auto sessionAfter = [this](std::chrono::seconds gap) {
    now_ += gap;
    log_.LogEvent("TutorialCompleted");
    return nlohmann::json::parse(Lines(dir_.path() / "analytics.jsonl").back())["session"].get<std::string>();
  };
  const std::string first = sessionAfter(0s);
  EXPECT_EQ(sessionAfter(29min), first);
  // The timeout runs from the latest event and not from the session's start: 59 minutes have
  // passed in total, but the last gap is exactly 30 minutes. One second more begins a new session.
  EXPECT_EQ(sessionAfter(30min), first) << "exactly the timeout still continues the session";
  const std::string second = sessionAfter(30min + 1s);
  EXPECT_NE(second, first);
  EXPECT_EQ(sessionAfter(1min), second);
}

TEST_F(EventLog, NothingIsWrittenWhileCollectionIsOff) {
  // Collection has not been enabled here, so the event is counted as dropped and not kept for
  // later.
  log_.LogEvent("TutorialCompleted");
  EXPECT_TRUE(Lines(dir_.path() / "analytics.jsonl").empty());
  nlohmann::ordered_json state;
  log_.WriteState(state);
  EXPECT_EQ(state["eventsDropped"], 1);
}

TEST(EventLogDependencies, ASwitchedOffLogOrAnUnwritableFolderIsUnavailableAndStaysOff) {
  const testsupport::TempDir dir;
  EventLogAnalytics off(dir.path(), false);
  EXPECT_EQ(Checked(off), DependencyStatus::UnavailableDisabled);
  // Asking for collection after a failed check is ignored without an error, so callers have to
  // read collectionEnabled() to learn the outcome.
  off.SetAnalyticsCollectionEnabled(true);
  EXPECT_FALSE(off.collectionEnabled());

  // A "folder" that is a plain file takes no writes, whoever runs the test (root ignores permissions).
  const auto notAFolder = dir.path() / "plain-file";
  std::ofstream(notAFolder) << "x";
  EventLogAnalytics unwritable(notAFolder, true);
  EXPECT_EQ(Checked(unwritable), DependencyStatus::UnavailablePermission);
  unwritable.SetAnalyticsCollectionEnabled(true);
  EXPECT_FALSE(unwritable.collectionEnabled());
  // There is nothing to compare afterwards; the test passes if logging to the unusable path simply
  // returns.
  unwritable.LogEvent("TutorialCompleted");
}

}  // namespace
