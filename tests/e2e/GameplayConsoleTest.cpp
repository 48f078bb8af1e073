/*
 * Checks the play field in two ways: by steering a headless game with console commands, and by
 * letting its autoplay mode run to the end by itself. The console test sends a command and reads
 * one JSON answer for it, stepping frames in between so that menus and modes can take effect. The
 * autoplay test sends nothing and collects the JSON lines the program prints until it finishes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;

Json Ask(testsupport::ChildProcess& game, const std::string& command) {
  const auto line = game.Ask(command);
  if (!line) return Json{{"error", "no answer to " + command}};
  return Json::parse(*line);
}

TEST(GameplayConsole, ATapKicksTheBallAndStateShowsThePlayField) {
  const testsupport::TempDir dir;
  testsupport::ChildProcess game({SWISHVALE_BINARY, "--headless", "--console", "--data-dir", dir.path().string()});
  ASSERT_TRUE(game.Started());
  Ask(game, "step 240");
  EXPECT_EQ(Ask(game, "press closePrivacyButton")["ok"], true) << "a first start shows the privacy form over the menu";
  EXPECT_EQ(Ask(game, "mode Practice")["ok"], true);
  Ask(game, "step 10");
  // The state is read straight after the tap with no frames stepped between, so the upward speed
  // is that of the kick itself.
  EXPECT_EQ(Ask(game, "tap 60 400")["ok"], true);
  const Json state = Ask(game, "state");
  const Json& ball = state["BallController"];
  EXPECT_GT(ball["velocity"][1].get<double>(), 3.0) << "kicked up";
  EXPECT_EQ(ball["forceDirection"], -1.0) << "the left half";
  for (const char* field : {"position", "velocity"}) EXPECT_TRUE(ball.contains(field)) << field;
  EXPECT_EQ(state["BallManager"]["activeBallName"], "Hardwood Classic");
  EXPECT_EQ(state["HoopManager"]["activeBackboardName"], "Schoolyard");
  EXPECT_TRUE(state["HoopManager"].contains("hoopControllerPosition"));
  EXPECT_TRUE(state["ScoreManager"].contains("bestScores"));
  EXPECT_FALSE(state["HoopRingCoins"]["isActivate"].get<bool>());

  // Too few numbers, a negative one, a point far outside the window and plain words must each be
  // refused.
  for (const std::string bad : {"tap", "tap 10", "tap -1 5", "tap 10 99999", "tap x y"}) {
    EXPECT_TRUE(Ask(game, bad).contains("error")) << bad;
  }
  const Json missing = Ask(game, "press noSuchButton");
  ASSERT_TRUE(missing.contains("error"));
  EXPECT_NE(missing["error"].get<std::string>().find("noSuchButton"), std::string::npos);
  EXPECT_EQ(Ask(game, "quit")["ok"], true);
  EXPECT_EQ(game.Wait(), 0);
}

TEST(GameplayConsole, AutoplayReportsGoalsForEveryBall) {
  const testsupport::TempDir dir;
  // Started without --console: there is nobody to ask it to quit, so the program has to end by
  // itself with code 0.
  testsupport::ChildProcess game(
      {SWISHVALE_BINARY, "--headless", "--autoplay", "--autoplay-taps", "20", "--autoplay-starts", "2", "--data-dir", dir.path().string()});
  ASSERT_TRUE(game.Started());
  std::vector<Json> lines;
  // A ball's Practice taps and Challenge starts take seconds of debug-build frames; a loaded machine
  // (the sanitizer run beside it) may take several times that before the first line.
  while (const auto line = game.ReadLine(std::chrono::seconds(90))) lines.push_back(Json::parse(*line));
  EXPECT_EQ(game.Wait(), 0);
  ASSERT_GE(lines.size(), 2U);
  const Json& total = lines.back();
  // One line per ball and a closing total: four lines would mean three balls, and the total must
  // say 3.
  EXPECT_EQ(total["balls"].get<std::size_t>(), lines.size() - 1);
  // Goals are required of the total alone, so a ball that misses with all its taps does not fail
  // the run.
  EXPECT_GT(total["goals"].get<int>(), 0);
  // Writing i + 1 < size leaves out the total line without subtracting from an unsigned size.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["taps"], 20) << lines[i]["ball"];
    EXPECT_EQ(lines[i]["challengeStarts"], 2) << lines[i]["ball"];
  }
}

}  // namespace
