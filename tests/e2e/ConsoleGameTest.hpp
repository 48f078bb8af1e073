#pragma once
// A fixture of one headless game on a fresh data folder, driven through its console; it quits at the
// end of each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace e2e {

class ConsoleGameTest : public ::testing::Test {
 protected:
  using Json = nlohmann::ordered_json;

  // Boots past the splash, whose fading panel takes taps until 3.5 s.
  void Launch() {
    game_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{SWISHVALE_BINARY, "--headless", "--console", "--data-dir", dir_.path().string()});
    ASSERT_TRUE(game_->Started());
    ASSERT_EQ(Ask("step 240")["ok"], true);
  }
  void TearDown() override {
    if (!game_) return;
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

}  // namespace e2e
