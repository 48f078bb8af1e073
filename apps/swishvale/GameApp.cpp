/*
 * Starts the game, picks one way of running it from the options, and carries it to an exit code.
 * Run calls Boot, which fills the settings, opens the window, loads the first scene and registers
 * the console commands; then a console, window, autoplay or free-running loop takes over. Console
 * commands, bots and the free loop advance the game through Step, so the match bot gets its turn
 * before each of those frames. A watched replay is owned here and only shown by the window, so the
 * window must let go of it before it is replaced or closed. A headless replay check skips Boot
 * altogether.
 */
#include "apps/swishvale/GameApp.hpp"

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "apps/swishvale/AdsCommands.hpp"
#include "apps/swishvale/AutoplayCommands.hpp"
#include "apps/swishvale/CardCommands.hpp"
#include "apps/swishvale/GameplayCommands.hpp"
#include "apps/swishvale/PadCommands.hpp"
#include "apps/swishvale/HazardCommands.hpp"
#include "apps/swishvale/PlayfieldCommands.hpp"
#include "apps/swishvale/ModeCommands.hpp"
#include "apps/swishvale/NetworkCommands.hpp"
#include "apps/swishvale/ReplayCommands.hpp"
#include "apps/swishvale/ServicesCommands.hpp"
#include "apps/swishvale/Version.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Gamepad.hpp"
#include "engine/platform/DataDirectory.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/ApplicationQuit.hpp"
#include "game/base/GameSettings.hpp"
#include "game/bot/PracticeRun.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/ReplayRecorder.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scenes/Scenes.hpp"
#include "game/ui/GameStatUIController.hpp"

namespace app {
namespace {

// The only state the signal handler touches. A volatile sig_atomic_t is what a handler may
// portably write while the loop in RunFree is interrupted at any point.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

using Json = nlohmann::ordered_json;

// Before the game manager exists, commands that need it end in a console error instead of a null
// dereference.
game::GameManager& RequireGameManager() {
  if (game::GameManager::instance == nullptr) throw engine::ConsoleError("the game has not booted yet");
  return *game::GameManager::instance;
}

}  // namespace

// The world takes its seed from options_, since the parameter has been moved from by then. This
// relies on options_ being declared before world_ in the class.
GameApp::GameApp(AppOptions options) : options_(std::move(options)), world_(options_.seed) {}

// The order matters: the settings are filled before the window opens and the first scene loads, so
// code that runs from then on finds them ready. False means that the data directory or the window
// failed, and Run then exits with 1.
bool GameApp::Boot() {
  engine::log::SetLevel(options_.logLevel);
  const auto folder = engine::platform::ResolveDataDirectory(options_.dataDirectory);
  if (!folder) {
    engine::log::Error("Cannot create the data directory {}", options_.dataDirectory ? options_.dataDirectory->string() : std::string("(default)"));
    return false;
  }
  engine::log::LogToFolder(*folder);
  engine::log::Info("Swishvale {} starting, data in {}, seed {}", GameVersion(), folder->string(), options_.seed);

  auto& settings = world_.AddSystem<game::GameSettings>();
  settings.dataDirectory = *folder;
  settings.relayAddress = options_.relayAddress;
  settings.servicesAddress = options_.servicesAddress;
  settings.gameVersion = std::string(GameVersion());
  settings.headless = options_.headless;
  // The option is in whole seconds, the setting in ticks.
  settings.clockOffset = options_.clockOffsetSeconds * engine::platform::kTicksPerSecond;
  settings.adsSettings = options_.adsSettings;
  settings.analyticsEnabled = options_.analyticsEnabled;
  settings.developerText = options_.developerText;
  engine::TweenManager::For(world_);
  // Headless runs get the null output, so they need no sound device.
  engine::AudioSystem::For(world_, options_.headless ? engine::AudioOutput::Null : engine::AudioOutput::Device);
  if (!window_.Open(options_)) return false;

  game::scenes::RegisterAll(world_);
  world_.LoadScene(game::kSplashScene);
  // The first scene is built before the first frame, as a player's first frame shows it.
  Step();
  RegisterCommands();
  window_.RegisterCommands(console_);
  // Hooked up last, after the opening frame, so AfterFrame first runs once the scene and the
  // commands are in place.
  window_.SetAfterFrame([this] { AfterFrame(); });
  return true;
}

nlohmann::ordered_json GameApp::Watch(const game::ReplayReadResult& read) {
  // The window drops its pointer first, because the assignment below destroys any watch that is
  // still open. A second replay can thus be started over a running one.
  window_.Show(nullptr);
  watch_ = std::make_unique<ReplayWatch>(read, std::string(GameVersion()), [this] { return window_.MakeBackend(); });
  window_.Show(watch_.get());
  return watch_->State();
}

// Works as a small state machine: a watch that was left is closed, a running one is kept, and only
// without a watch is the recorder asked for a new request. Closing returns at once, so the next
// watch opens a frame later at the earliest.
void GameApp::AfterFrame() {
  if (watch_ && watch_->leaveAsked()) {
    window_.Show(nullptr);
    watch_.reset();
    return;
  }
  if (watch_) return;
  // Looks in the game's own world, not in a replay's.
  game::ReplayRecorder* recorder = game::ReplayRecorder::instance.In(world_);
  if (recorder == nullptr || !recorder->TakeWatchRequest() || !recorder->replay()) return;
  game::ReplayReadResult read;
  read.replay = *recorder->replay();
  Watch(read);
}

void GameApp::Step(float seconds) {
  // The bot thinks before the frame, so its input is there for that frame to read. It acts only in
  // the network scene and leaves menus to the console.
  if (matchBot_ && world_.activeScene() == game::kNetworkScene) matchBot_->Think();
  window_.TimedFrame(seconds);
}

// The handlers capture this, which holds because console_ is a member and goes away with the app.
// The Add... functions get Step as a callback instead of the window, so frames they run also
// include the match bot's turn.
void GameApp::RegisterCommands() {
  console_.Add("step", "step N [SECONDS]: run N frames of 1/60 s, or of SECONDS each (1/240 as on a 240 Hz display)",
               [this](const engine::Console::Arguments& args) {
    // Without arguments one frame runs; a count of 0 runs none and just reports the current frame
    // number.
    const int frames = args.empty() ? 1 : engine::ArgumentAsInt(args, 0, "the frame count");
    if (frames < 0 || frames > 1'000'000) throw engine::ConsoleError("the frame count must be 0 to 1000000");
    const double seconds = args.size() > 1 ? engine::ArgumentAsDouble(args, 1, "the frame length") : kConsoleFrameSeconds;
    if (seconds < 0.001 || seconds > 0.1) throw engine::ConsoleError("the frame length must be 0.001 to 0.1 seconds");
    for (int i = 0; i < frames; ++i) Step(static_cast<float>(seconds));
    return Json{{"ok", true}, {"frame", world_.time().frameCount}};
  });
  console_.Add("advance", "advance SECONDS: run frames of 1/60 s covering that much real time", [this](const engine::Console::Arguments& args) {
    const double seconds = engine::ArgumentAsDouble(args, 0, "the seconds");
    if (seconds < 0.0 || seconds > 86'400.0) throw engine::ConsoleError("the seconds must be 0 to 86400");
    // The added half makes the cast round to the nearest frame. It is needed even for whole
    // seconds: the float 1/60 is slightly too large, so 1 s divides to about 59.999997, which a
    // bare cast would cut to 59.
    const auto frames = static_cast<long>(seconds / kConsoleFrameSeconds + 0.5);
    for (long i = 0; i < frames; ++i) Step();
    return Json{{"ok", true}, {"frame", world_.time().frameCount}};
  });
  console_.Add("state", "state: a JSON snapshot of the game, with the frame rate and a frame's work time", [this](const engine::Console::Arguments&) {
    // The snapshot is of the game's world even while a replay is on screen; the replay has its own
    // entry below.
    Json state = world_.Snapshot();
    Json frames;
    window_.frameStats().Write(frames);
    state["frameStats"] = frames;
    if (const auto* pad = world_.FindSystem<engine::Gamepad>()) pad->WriteState(state["input"]);
    // Present without a watch too, so a script can test "watching" without first checking that the
    // entry exists.
    state["replayWatch"] = watch_ ? watch_->State() : Json{{"watching", false}};
    return state;
  });
  console_.Add("load", "load SCENE: load a scene at the end of the next frame", [this](const engine::Console::Arguments& args) {
    const std::string& scene = engine::ArgumentAt(args, 0, "the scene name");
    // An unknown name is refused here, before the load is requested.
    if (!world_.HasScene(scene)) throw engine::ConsoleError("no scene named '" + scene + "'");
    world_.LoadScene(scene);
    // Runs the frame at whose end the load takes place, so the reply names the scene active after
    // it.
    Step();
    return Json{{"ok", true}, {"scene", world_.activeScene()}};
  });
  console_.Add("coins", "coins N: set the coin balance (saved)", [](const engine::Console::Arguments& args) {
    const int coins = engine::ArgumentAsInt(args, 0, "the coin balance");
    if (coins < 0) throw engine::ConsoleError("the coin balance cannot be negative");
    RequireGameManager().TotalCoinsCollected(coins);
    return Json{{"ok", true}, {"totalCoinsCollected", coins}};
  });
  console_.Add("level", "level N XP: set the player level and experience through the level-up rule (XP 5 levels up; saved)",
               [this](const engine::Console::Arguments& args) {
                 const int level = engine::ArgumentAsInt(args, 0, "the level");
                 const int xp = engine::ArgumentAsInt(args, 1, "the experience");
                 if (level < 1 || xp < 1 || xp > 5) throw engine::ConsoleError("the level must be 1 or more and the experience 1 to 5");
                 auto& gm = RequireGameManager();
                 gm.playerLevel = level;
                 gm.LevelXP(xp);
                 Step();
                 // Reads both values back after the frame instead of echoing the arguments, since
                 // 5 experience points change them through the level-up rule.
                 return Json{{"ok", true}, {"playerLevel", gm.playerLevel}, {"levelXP", gm.levelXP}};
               });
  AddModeCommands(console_, world_);
  AddCardCommands(console_, world_, [this] { Step(); });
  // Both hooks look at watch_ on each call, so they follow a replay that opens or closes later. A
  // key is reported as handled only when a watch is open and takes it.
  AddGameplayCommands(console_, world_, [this] { Step(); },
                      {.world = [this]() -> engine::World& { return ShownWorld(); },
                       .watchKey = [this](engine::Key key) { return watch_ && watch_->HandleKey(key); }});
  AddPadCommands(console_, world_, [this] { Step(); });
  AddAutoplayCommands(console_, world_, [this] { Step(); });
  RegisterNetworkCommands(console_, world_, [this] { Step(); });
  AddServicesCommands(console_, world_);
  AddAdsCommands(console_, world_, [this] { Step(); });
  AddHazardCommands(console_, world_);
  AddPlayfieldCommands(console_, world_);
  AddReplayCommands(console_, world_, [this](const std::filesystem::path& file) { return Watch(game::ReadReplayFile(file, GameVersion())); });
  console_.Add("quit", "quit: end the program", [this](const engine::Console::Arguments&) {
    // Only raises a flag. The running loop sees it at its next check, so this command's reply can
    // still be written.
    quit_ = true;
    return Json{{"ok", true}};
  });
  console_.Add("help", "help: list the commands", [this](const engine::Console::Arguments&) { return console_.Help(); });
}

// The order of the tests decides the mode. Console with a window comes first, then autoplay
// without a console, then the console on the given streams, then the plain window, and last the
// free loop with neither.
int GameApp::Run(std::istream& input, std::ostream& output) {
  if (options_.replayFile && options_.headless) return RunReplayVerdict(output);
  if (!Boot()) return 1;
  if (options_.replayFile) {
    const Json watched = Watch(game::ReadReplayFile(*options_.replayFile, GameVersion()));
    // A refused replay is reported but does not end the run: the game goes on, and Finish later
    // turns a clean exit into code 2.
    if (watched.contains("error")) {
      output << Json{{"played", false}, {"reproduced", false}, {"error", watched["error"]}}.dump() << '\n' << std::flush;
      replayExitCode_ = 2;
    }
  }
  // With a console, autoplay only sets up the match bot, and the console still drives the frames.
  // Without one, RunAutoplay takes over below.
  if (options_.autoplay && options_.console) {
    matchBot_.emplace(world_, game::bot::MatchBotSettings{.hands = options_.autoplayPad ? game::bot::BotHands::Pad : game::bot::BotHands::Screen});
  }
  const auto quit = [this] { return QuitRequested(); };
  // A window reads the console straight from standard input, so it can take events while it waits.
  if (options_.console && window_.hasWindow()) return Finish(window_.RunConsole(console_, STDIN_FILENO, output, quit));
  if (options_.autoplay && !options_.console) return RunAutoplay(output);
  if (options_.console) return Finish(RunConsole(input, output));
  if (window_.hasWindow()) return Finish(window_.Run(quit));
  return Finish(RunFree());
}

bool GameApp::QuitRequested() const { return quit_ || engine::ApplicationQuit::RequestedIn(world_); }

int GameApp::Finish(int exitCode) {
  watch_.reset();
  window_.Show(nullptr);
  // The pending best score is handed over before SaveJson, so that the last write can include it.
  // Either object may be missing, depending on how far the game got.
  if (game::GameStatUIController::instance != nullptr) game::GameStatUIController::instance->SavePendingBestScore();
  if (game::SaveManager::instance != nullptr) game::SaveManager::instance->SaveJson();
  engine::log::Info("Swishvale stopping, progress saved");
  // The run's own failure code wins; the replay's code shows only when that is 0.
  return exitCode != 0 ? exitCode : replayExitCode_;
}

int GameApp::RunAutoplay(std::ostream& output) {
  std::optional<game::bot::HumanTouch> touch;
  // Left empty, touch selects the precise bot. The human one takes the run's seed.
  if (options_.autoplayHuman) touch = game::bot::HumanTouch{.seed = options_.seed};
  const auto runs = game::bot::PlayEveryBall(world_, options_.autoplayTaps, options_.autoplayStarts, [this] { Step(); }, touch);
  if (!runs) return 1;
  std::int32_t totalTaps = 0;
  std::int32_t totalGoals = 0;
  const char* bot = options_.autoplayHuman ? "human" : "precise";
  for (const auto& [ballName, result, challenge] : *runs) {
    totalTaps += result.taps;
    totalGoals += result.goals;
    // No taps gives a rate of 0 instead of a division by zero. The 100.0 comes first so that the
    // whole sum is done in floating point: 40 goals in 160 taps give 25.
    const double per100 = result.taps > 0 ? 100.0 * result.goals / result.taps : 0.0;
    output << Json{{"bot", bot}, {"ball", ballName}, {"taps", result.taps}, {"goals", result.goals}, {"cleanShots", result.cleanShots},
                   {"goalsPer100Taps", per100}, {"seconds", result.seconds}, {"challengeStarts", challenge.starts},
                   {"challengeFirstGoalWithin10Taps", challenge.share()}}.dump()
           << '\n'
           << std::flush;  // each ball's line as soon as it is played, not all at the end
  }
  // Worked out from the sums, not as a mean of the balls' rates: 10 goals in 100 taps and 10 in 25
  // give 20 in 125, so 16, where the mean would be 25.
  const double per100 = totalTaps > 0 ? 100.0 * totalGoals / totalTaps : 0.0;
  output << Json{{"bot", bot}, {"balls", runs->size()}, {"taps", totalTaps}, {"goals", totalGoals}, {"goalsPer100Taps", per100}}.dump() << '\n' << std::flush;
  return 0;
}

int GameApp::RunReplayVerdict(std::ostream& output) const {
  // Boot does not run on this path, so the log level is set here.
  engine::log::SetLevel(options_.logLevel);
  const Json verdict = VerifyReplayFile(*options_.replayFile, GameVersion());
  output << verdict.dump() << '\n' << std::flush;
  // A missing key counts as false. The exit code is 0 when the replay was reproduced, 1 when it
  // played but was not, and 2 when it could not be played.
  if (verdict.value("reproduced", false)) return 0;
  return verdict.value("played", false) ? 1 : 2;
}

int GameApp::RunConsole(std::istream& input, std::ostream& output) {
  std::string line;
  // The quit check comes before the read, so after "quit" the loop ends without waiting for
  // another line. The end of the input also ends it, with code 0.
  while (!QuitRequested() && std::getline(input, line)) {
    // Blank lines get no reply.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // Each reply is one compact line, flushed so that a script on a pipe can read it before
    // sending its next command. Bytes that are not valid UTF-8 are replaced, because dump would
    // otherwise throw on them.
    output << console_.Execute(line).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
  }
  return 0;
}

int GameApp::RunFree() {
  // An interrupt or a termination request only ends the loop, so Finish still saves the progress.
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  while (!QuitRequested() && stopRequested == 0) {
    Step();
    // Read again each frame, since the game can change its target; 0 or less falls back to 60.
    const int fps = world_.time().targetFrameRate > 0 ? world_.time().targetFrameRate : 60;
    // The deadline advances by a fixed step, 16666 microseconds at 60 frames a second, instead of
    // being counted from now. After a slow frame sleep_until returns at once, and the loop catches
    // up with its schedule.
    next += std::chrono::microseconds(1'000'000 / fps);
    std::this_thread::sleep_until(next);
  }
  return 0;
}

}  // namespace app
