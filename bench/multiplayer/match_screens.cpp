// The match's screens as one device draws them, for the screenshots in docs/screenshots: the round
// banners, the score sheet, the winner page and a rematch asked. Both devices play the same seeded
// match in one process over the in-memory network (the bots for two playing); the chosen one draws
// for real on SDL's offscreen driver.
//   match_screens host|client OUTPUT_FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "MatchDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/Window.hpp"
#include "game/multiplayer/objects/CheerPrompts_Network.hpp"

using bench::Device;
using bench::kFrame;

int main(int argc, char** argv) {
  const std::string drawn = argc > 1 ? argv[1] : "";
  if (argc < 3 || (drawn != "host" && drawn != "client")) {
    std::fprintf(stderr, "usage: match_screens host|client OUTPUT_FOLDER\n");
    return 1;
  }
  const std::filesystem::path output = argv[2];
  std::filesystem::create_directories(output);
  engine::log::SetLevel(engine::log::Level::Error);
  // The final 0 keeps a driver already set in the environment. This has to come before the window
  // is created, as SDL reads the variable when its video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowSettings window;
  window.size = bench::kScreen;
  window.hidden = true;
  window.vsync = false;
  auto backend = engine::GlRenderBackend::Create(engine::Window::Create(window));
  if (backend == nullptr) {
    std::fprintf(stderr, "no GL context on the offscreen driver\n");
    return 1;
  }
  // The process number keeps two runs at once out of each other's saves.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("swish-match-screens-" + std::to_string(::getpid()));
  netcode::ManualClock clock;
  netcode::MemoryNetwork network(clock, 7, {.delay = std::chrono::milliseconds(40)});
  // The backend is moved only in the branch that is taken: the device not drawn gets null, and for
  // "client" the pointer is still full when the friend's turn comes.
  Device host(1, folder / "host", drawn == "host" ? std::move(backend) : nullptr);
  Device friendly(2, folder / "friend", drawn == "client" ? std::move(backend) : nullptr);
  Device& shown = drawn == "host" ? host : friendly;
  // The shared clock moves first, so both devices play the frame at the same game time. It gains
  // about 16.7 ms, which spreads the network's 40 ms delay over two to three frames.
  const auto frame = [&] {
    clock.Advance(std::chrono::nanoseconds(static_cast<long long>(kFrame * 1e9)));
    host.Frame();
    friendly.Frame();
  };
  // Seconds are game time at 60 frames each: 20.0 allows 1,200 frames, however fast they run. The
  // condition is tested before each frame, so one that already holds costs none.
  const auto until = [&](const std::function<bool()>& done, double seconds) {
    for (long i = 0; i < static_cast<long>(seconds * 60.0) && !done(); ++i) frame();
    return done();
  };
  // The extra frames give a page or banner time to finish appearing; 20 are a third of a second.
  const auto shoot = [&](const std::string& name, int settleFrames) {
    for (int i = 0; i < settleFrames; ++i) frame();
    const std::filesystem::path file = output / ("match-" + name + "-" + drawn + ".png");
    std::printf("%s: %s\n", file.c_str(), shown.render().SaveScreenshot(file) ? "saved" : "NOT SAVED");
  };
  const auto banner = [&](const std::string& text) {
    auto& prompts = shown.Find<game::CheerPrompts_Network>();
    return until([&] { return prompts.cheerWordsLabel && prompts.cheerWordsLabel->text == text; }, 60.0);
  };

  host.Find<game::MenuManager_Network>().playerName->SetText("Maya");
  friendly.Find<game::MenuManager_Network>().playerName->SetText("Theo");
  // The host goes first, so there is a server at the address the friend connects to.
  host.Start(network, true);
  friendly.Start(network, false);
  auto& lobby = host.Find<game::MenuManager_Network>();
  // Without a match to start no picture can follow, so the program ends with 1.
  if (!until([&] { return lobby.startGameButton && lobby.startGameButton->interactable; }, 20.0)) return 1;
  lobby.StartGameByServer();
  lobby.DisableHostJoinCodePage();
  lobby.DisbaleHostClientRootPanel();

  // These waits must follow the order of the match. One that runs out, after 3,600 frames for a
  // banner, skips only its own picture, and the next is tried from there.
  if (banner("Round 1")) shoot("round1-banner", 20);
  if (banner("Score 3 to win")) shoot("round1-target", 20);
  if (banner("Round 2")) shoot("round2-banner", 20);
  if (banner("Score as many in 0.5 mins")) shoot("round2-target", 20);
  if (until([&] { return shown.Sheet()["isShown"] == true; }, 120.0)) shoot("score-sheet", 10);
  if (until([&] { return shown.OnWinnerPage(); }, 30.0)) shoot("winner-page", 10);
  auto& winner = shown.Find<game::WinnerPageManager_Network>();
  if (until([&] { return winner.rematchStat && !winner.rematchStat->text.empty(); }, 30.0)) shoot("rematch-asked", 5);
  std::filesystem::remove_all(folder);
  return 0;
}
