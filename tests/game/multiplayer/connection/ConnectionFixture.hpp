#pragma once
// The game's world in the two-player scene, with a real relay on a free loopback port (or none), run
// frame by frame at a real-time pace so that relay answers can arrive between frames.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/multiplayer/connection/GamingServiceManager.hpp"
#include "relay/RelayServerThread.hpp"
#include "sdk/online/RelayOnlineServices.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace game::test {

class ConnectionFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine::log::ClearRecent(); }
  void TearDown() override { world_.reset(); }

  // Boots into "Game_Network" against the relay at the address; a short request time-out keeps the
  // out-of-reach cases quick.
  void Boot(const std::string& relayAddress) {
    world_ = std::make_unique<engine::World>();
    testsupport::BootGame(*world_, {.dataDirectory = dir_.path(),
                                    .scene = kNetworkScene,
                                    .input = std::nullopt,
                                    .nullAudio = false,
                                    .settings = [&relayAddress](GameSettings& s) { s.relayAddress = relayAddress; }});
    Frames(1);
    ASSERT_NE(GamingServiceManager::instance, nullptr);
    sdk::online::RelayOnlineSettings online;
    online.relayAddress = relayAddress;
    online.requestTimeout = std::chrono::milliseconds(300);
    GamingServiceManager::instance->UseServices(std::make_unique<sdk::online::RelayOnlineServices>(online));
  }
  void BootWithRelay() {
    relay_ = std::make_unique<relay::test::RelayServerThread>();
    Boot(relay_->Address());
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_->Frame(1.0F / 60.0F);
  }
  // Runs frames until the condition holds, at most a few seconds of real time.
  bool FramesUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world_->Frame(1.0F / 60.0F);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  static bool Logged(const std::string& line) {
    for (const auto& recent : engine::log::Recent()) {
      if (recent.find(line) != std::string::npos) return true;
    }
    return false;
  }
  template <class T>
  T& Find() {
    T* found = world_->FindFirst<T>();
    EXPECT_NE(found, nullptr);
    return *found;
  }

  testsupport::TempDir dir_;
  std::unique_ptr<relay::test::RelayServerThread> relay_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace game::test
