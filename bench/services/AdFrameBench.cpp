// Frame cost with a house ad on screen against the same level without one: the game's "Game" scene
// drawn through GL on the offscreen driver (llvmpipe here), a Practice level running under it. Blocks
// of frames alternate (no ad, rewarded ad, no ad, interstitial ...) so a busy machine weighs on both
// sides alike; each side reports the median and 99th percentile of the whole frame (update, drawing,
// glFinish) and the ratio of the medians.
//   bench_ads [--frames N] [--rounds N] [--size WxH]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/swishvale/AppOptions.hpp"
#include "apps/swishvale/WindowLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/core/GameManager.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/save/SaveManager.hpp"
#include "game/services/GoogleAdsManager.hpp"
#include "sdk/ads/HouseAds.hpp"
#include "support/BootGame.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 120;
  int rounds = 4;
  app::AppOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--frames") frames = std::max(10, std::atoi(argv[i + 1]));
    if (flag == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--size") options.screenSize = app::ParseScreenSize(argv[i + 1]).value_or(options.screenSize);
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::log::SetLevel(engine::log::Level::Error);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "swishvale-bench-ads";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);

  engine::World world(1);
  testsupport::GameBoot boot{.dataDirectory = data, .input = std::nullopt, .nullAudio = false};
  auto& settings = testsupport::AddGameSystems(world, boot);
  settings.headless = false;
  // The ads stay up for the whole block: a long countdown and close delay, and quick loads.
  settings.adsSettings = "countdown=600,interstitialDelay=600,latency=0.05,initLatency=0.05";
  app::WindowLoop window(world);
  if (!window.Open(options)) return 1;
  auto& render = *world.FindSystem<engine::RenderSystem>();
  auto* gl = dynamic_cast<engine::GlRenderBackend*>(&render.backend());
  if (gl == nullptr) {
    std::fprintf(stderr, "bench_ads needs a GL context\n");
    return 1;
  }
  testsupport::LoadGameScene(world, game::kGameScene);
  world.Frame(1.0F / 60.0F);
  game::SaveManager::instance->SaveNewGameData("TutorialComplete", true);
  game::SaveManager::instance->SaveNewGameData("IsAdConsentShown", true);
  for (int i = 0; i < 60; ++i) world.Frame(1.0F / 60.0F);
  game::GameManager::instance->gameModes = game::GameModes::Practice;
  game::GameManager::instance->LevelStarted();

  game::GoogleAdsManager& ads = *game::GoogleAdsManager::instance;
  auto& house = *world.FindSystem<sdk::ads::HouseAds>();
  const auto step = [&] {
    const auto start = Clock::now();
    world.Frame(1.0F / 60.0F);
    gl->Finish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  const auto block = [&](std::vector<double>& into) {
    for (int i = 0; i < 20; ++i) step();  // settle: the screen's first layout and uploads
    for (int i = 0; i < frames; ++i) into.push_back(step());
  };

  std::vector<double> without;
  std::vector<double> rewarded;
  std::vector<double> interstitial;
  for (int round = 0; round < rounds; ++round) {
    block(without);
    ads.ShowRewardedAd();
    if (!house.AdOnScreen()) {
      std::fprintf(stderr, "no rewarded ad came on screen (%s)\n", ads.adStatus.c_str());
      return 1;
    }
    block(rewarded);
    house.CloseAdOnScreen();
    block(without);
    ads.ShowInterstitalAd();
    if (!house.AdOnScreen()) {
      std::fprintf(stderr, "no interstitial came on screen\n");
      return 1;
    }
    block(interstitial);
    house.settings().interstitialDelay = 0.0;
    step();
    house.CloseAdOnScreen();
    house.settings().interstitialDelay = 600.0;
    for (int i = 0; i < 60; ++i) step();  // the next ads load
  }
  const double base = Percentile(without, 0.5);
  std::printf("frame cost of the scene 'Game' at %dx%d with and without a house ad, %d rounds of %d frames (ms)\n", options.screenSize.x,
              options.screenSize.y, rounds, frames);
  std::printf("%-22s %8s %8s %8s\n", "", "p50", "p99", "p50 ratio");
  const auto row = [base](const char* label, const std::vector<double>& values) {
    std::printf("%-22s %8.2f %8.2f %8.2f\n", label, Percentile(values, 0.5), Percentile(values, 0.99), Percentile(values, 0.5) / base);
  };
  row("no ad", without);
  row("rewarded ad", rewarded);
  row("interstitial ad", interstitial);
  std::filesystem::remove_all(data);
  return 0;
}
