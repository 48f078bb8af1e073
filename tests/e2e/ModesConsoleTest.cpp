#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;

class ModesConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{SWISHVALE_BINARY, "--headless", "--console", "--data-dir", dir_.path().string()});
    ASSERT_TRUE(game_->Started());
    ASSERT_EQ(Ask("step 120")["ok"], true) << "past the splash into the scene 'Game'";
  }
  void TearDown() override {
    Ask("quit");
    game_->Wait();
  }
  Json Ask(const std::string& command) {
    const auto line = game_->Ask(command);
    return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
  }

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ChildProcess> game_;
};

TEST_F(ModesConsole, ModeStartsALevelOfThatModeAndBadRequestsAreRefused) {
  for (const char* bad : {"mode", "mode challenge", "mode Arcade"}) EXPECT_TRUE(Ask(bad).contains("error")) << bad;
  EXPECT_EQ(Ask("state")["GameManager"]["isGameOver"], true);
  for (const char* mode : {"Practice", "TimeTrail", "Challenge"}) {
    EXPECT_EQ(Ask(std::string("mode ") + mode)["gameModes"], mode);
    const Json state = Ask("state");
    EXPECT_EQ(state["GameManager"]["gameModes"], mode);
    EXPECT_EQ(state["GameManager"]["isGameOver"], false);
  }
  Ask("load Game_Network");
  EXPECT_TRUE(Ask("mode Practice").contains("error")) << "levels of these modes belong to the scene 'Game'";
}

TEST_F(ModesConsole, PauseStopsTheGameClockAndResumeRestartsIt) {
  Ask("mode Practice");
  const double before = Ask("state")["time"];
  EXPECT_EQ(Ask("pause")["isGamePaused"], true);
  Ask("advance 5");
  Json state = Ask("state");
  EXPECT_EQ(state["time"], before);
  EXPECT_EQ(state["timeScale"], 0.0);
  EXPECT_EQ(state["GameManager"]["isGamePaused"], true);
  Ask("resume");
  Ask("advance 1");
  state = Ask("state");
  EXPECT_NEAR(state["time"].get<double>(), before + 1.0, 1e-3);
  EXPECT_EQ(state["GameManager"]["isGamePaused"], false);
}

}  // namespace
