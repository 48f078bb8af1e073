/*
 * Boots the game into a temporary data folder, raises game broadcasts or calls the event logger
 * directly, then reads back the analytics file to see what was recorded. One test covers event
 * names, order and parameters with analytics on; the other boots with analytics off and expects a
 * logged reason and no events.
 */
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gameplay/GameSceneFixture.hpp"
#include "game/gameplay/TutorialManager.hpp"
#include "game/services/FirebaseInitialization.hpp"
#include "game/reporting/FirebaseLogEvent.hpp"
#include "game/shop/BallListScroller.hpp"
#include "support/BootGame.hpp"

namespace {

using Analytics = testsupport::GameSceneTest;

// Reads the file afresh from its start on each call, one JSON value a line, so the last element is
// the newest event. A file that does not exist gives an empty list; a line that is not JSON throws
// and fails the test.
std::vector<nlohmann::json> Events(const std::filesystem::path& folder) {
  std::ifstream in(folder / "analytics.jsonl");
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  return events;
}

TEST_F(Analytics, EveryEventGoesOutUnderItsOwnNameAndABallNameLosesItsSpaces) {
  Boot();
  ASSERT_TRUE(world_->FindFirst<game::FirebaseInitialization>()->firebaseInitialized);
  struct Purchase {
    const char* bought;
    const char* sent;
  };
  // Covers a space inside, no space, nothing but spaces, and leading, doubled and trailing spaces.
  for (const Purchase& p : {Purchase{"Bowling Ball", "BowlingBall"}, Purchase{"Golden", "Golden"}, Purchase{"   ", ""},
                            Purchase{" Big  Red Ball ", "BigRedBall"}}) {
    game::BallListScroller::NewBallPurchasedBroadcast.Raise(p.bought, 10);
    // No frame runs between the broadcast and this read, so the event must be on disk when Raise
    // returns. The whole object is compared: sending the second argument, 10, as a further
    // parameter would fail here.
    EXPECT_EQ(Events(dir_.path()).back()["params"], (nlohmann::json{{"PurchasedBallName", p.sent}})) << p.bought;
  }
  game::TutorialManager::TutorialCompletedBroadcast.Raise();
  game::FirebaseLogEvent& log = *game::FirebaseLogEvent::instance;
  log.AchievementRewardCollected();
  log.AchievementDeleted();
  log.AchievementTimeSkipped();
  log.MultiplayerButtonPressed();
  log.MultiplayerSessionStarted();
  std::vector<std::string> names;
  for (const auto& event : Events(dir_.path())) names.push_back(event["event"]);
  // The full list is compared, so an extra event sent during the boot would fail as surely as a
  // missing one.
  EXPECT_EQ(names, (std::vector<std::string>{"NewBallPurchased", "NewBallPurchased", "NewBallPurchased", "NewBallPurchased", "TutorialCompleted",
                                             "Achievement_RewardCollected", "Achievement_Deleted", "Achievement_TimeSkipped",
                                             "MultiplayerButtonPressed", "MultiplayerSessionStarted"}));
  // An event without parameters still carries an empty object; a missing key would read as null
  // and not match.
  EXPECT_EQ(Events(dir_.path()).back()["params"], nlohmann::json::object());
}

TEST_F(Analytics, SwitchedOffTheDependenciesAreUnavailableAndNothingIsRecorded) {
  world_ = std::make_unique<engine::World>(1);
  // The fixture's world is replaced, and the callback turns analytics off as part of the boot, so
  // the services never start with it on.
  testsupport::BootGame(*world_, {.dataDirectory = dir_.path(), .input = std::nullopt, .settings = [](game::GameSettings& s) { s.analyticsEnabled = false; }});
  Frames(3);
  const auto& init = *world_->FindFirst<game::FirebaseInitialization>();
  EXPECT_EQ(init.dependencyStatus, sdk::analytics::DependencyStatus::UnavailableDisabled);
  EXPECT_FALSE(init.firebaseInitialized);
  bool logged = false;
  for (const std::string& line : engine::log::Recent()) logged |= line.find("Could not resolve all Firebase dependencies: UnavailableDisabled") != std::string::npos;
  EXPECT_TRUE(logged);
  // Raising the broadcast must be harmless with analytics off, and leaves no event in the file.
  game::TutorialManager::TutorialCompletedBroadcast.Raise();
  EXPECT_TRUE(Events(dir_.path()).empty());
}

}  // namespace
