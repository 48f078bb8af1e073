/*
 * Checks the game's command line and its windowed run, from the option parser up to whole
 * processes. The AppOptions tests pass tables of arguments to ParseOptions directly. The
 * WindowedConsole tests start the game binary on a fresh temporary folder, send it one console
 * command at a time and judge it by its answers, its exit code and the files it leaves. The
 * WindowLoopRun tests build a World and a WindowLoop in this process and steer Run through its
 * callback, which ends the loop by returning true. SDL reads its drivers from the environment, so
 * a test that wants a window sets them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "apps/swishvale/AppOptions.hpp"
#include "apps/swishvale/WindowLoop.hpp"
#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"
#include "sdk/ads/HouseAdPresenter.hpp"
#include "sdk/ads/HouseAds.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The rows pin both ends of the accepted range: 64 and 8192 pass, 63 is refused. With no arguments
// the size is 540x960 and the game is not fullscreen.
TEST(AppOptions, ScreenSizeAndFullscreen) {
  struct Case {
    std::vector<std::string> args;
    glm::ivec2 size;
    bool fullscreen;
    bool ok;
  };
  // In rows with ok false the size and the flag are placeholders, as the loop stops at the error
  // check for them.
  const std::vector<Case> cases{
      {{}, {540, 960}, false, true},
      {{"--size", "1080x2400", "--fullscreen"}, {1080, 2400}, true, true},
      {{"--size", "64x8192"}, {64, 8192}, false, true},
      {{"--size", "1080"}, {540, 960}, false, false},
      {{"--size", "1080x"}, {540, 960}, false, false},
      {{"--size", "x960"}, {540, 960}, false, false},
      {{"--size", "1080x2400x3"}, {540, 960}, false, false},
      {{"--size", "63x960"}, {540, 960}, false, false},
      {{"--size", "-540x960"}, {540, 960}, false, false},
      {{"--size"}, {540, 960}, false, false},
  };
  for (const Case& c : cases) {
    const app::ParseResult parsed = app::ParseOptions(c.args);
    // The last argument names the row in a failure message. back() on an empty vector is
    // undefined, so the row without arguments gets a name of its own.
    const std::string label = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(parsed.error.empty(), c.ok) << label << ": " << parsed.error;
    if (!c.ok) continue;
    EXPECT_EQ(parsed.options.screenSize, c.size) << label;
    EXPECT_EQ(parsed.options.fullscreen, c.fullscreen) << label;
  }
}

// Unlike a screen size, a position may be zero or negative: 560,-20 is accepted, while 99999,0 is
// out of range.
TEST(AppOptions, WindowPosition) {
  struct Case {
    std::vector<std::string> args;
    std::optional<glm::ivec2> position;
    bool ok;
  };
  const std::vector<Case> cases{
      {{}, std::nullopt, true},
      {{"--window-at", "0,0"}, glm::ivec2(0, 0), true},
      {{"--window-at", "560,-20"}, glm::ivec2(560, -20), true},
      {{"--window-at", "560"}, std::nullopt, false},
      {{"--window-at", "560,"}, std::nullopt, false},
      {{"--window-at", "1,2,3"}, std::nullopt, false},
      {{"--window-at", "99999,0"}, std::nullopt, false},
      {{"--window-at"}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const app::ParseResult parsed = app::ParseOptions(c.args);
    const std::string label = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(parsed.error.empty(), c.ok) << label << ": " << parsed.error;
    if (!c.ok) continue;
    // Both sides are optionals, so the row without arguments also checks that the position stays
    // unset rather than becoming 0,0.
    EXPECT_EQ(parsed.options.windowPosition, c.position) << label;
  }
}

// The accepted counts are 0, 2, 4 and 8. The row with 3 lies between two of them and 16 lies past
// the largest, so a plain range check would not pass this table.
TEST(AppOptions, Multisampling) {
  const struct {
    std::vector<std::string> args;
    int samples;
    bool ok;
  } cases[] = {
      {{}, 0, true},         {{"--msaa", "0"}, 0, true},  {{"--msaa", "2"}, 2, true},  {{"--msaa", "4"}, 4, true},
      {{"--msaa", "8"}, 8, true}, {{"--msaa", "3"}, 0, false}, {{"--msaa", "16"}, 0, false}, {{"--msaa", "x"}, 0, false},
      {{"--msaa"}, 0, false},
  };
  for (const auto& c : cases) {
    const app::ParseResult parsed = app::ParseOptions(c.args);
    const std::string label = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(parsed.error.empty(), c.ok) << label << ": " << parsed.error;
    if (!c.ok) continue;
    EXPECT_EQ(parsed.options.msaaSamples, c.samples) << label;
  }
}

// The same replay file must parse with and without --headless. A flag at the end of the line with
// nothing after it is an error that names the flag.
TEST(AppOptions, ReplayIsPlayedHeadlessOrWatchedInTheWindow) {
  const app::ParseResult headless = app::ParseOptions({"--headless", "--replay", "run.swishreplay"});
  EXPECT_EQ(headless.error, "");
  EXPECT_EQ(headless.options.replayFile, std::filesystem::path("run.swishreplay"));
  const app::ParseResult windowed = app::ParseOptions({"--replay", "run.swishreplay"});
  EXPECT_EQ(windowed.error, "");
  EXPECT_EQ(windowed.options.replayFile, std::filesystem::path("run.swishreplay"));
  EXPECT_EQ(app::ParseOptions({"--headless", "--replay"}).error, "--replay needs a value");
}

// The width and height from a PNG's header, or zero.
glm::ivec2 PngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then 4 each for width and height. A missing or shorter file fails the read and gives
  // zero.
  std::vector<unsigned char> head(24);
  if (!in.read(reinterpret_cast<char*>(head.data()), 24)) return glm::ivec2(0);
  const auto be32 = [&](std::size_t at) {
    // PNG stores its numbers with the highest byte first. A width of 360 is held as 0, 0, 1, 104,
    // which gives 1 * 256 + 104.
    return static_cast<int>((head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]);
  };
  if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return glm::ivec2(0);
  return {be32(16), be32(20)};
}

// Sends one command and waits up to 60 s for its one line of answer. A failed send or a timeout
// comes back as an object with "error", so a caller's check of "ok" fails with a reason instead of
// reading an empty optional. Commands and answers are paired by order alone, so a command sent
// without reading its line would shift the answers after it.
Json Ask(testsupport::ChildProcess& game, const std::string& command) {
  if (!game.Send(command)) return Json{{"error", "could not send " + command}};
  const auto line = game.ReadLine(std::chrono::seconds(60));
  if (!line) return Json{{"error", "no answer to " + command}};
  return Json::parse(*line);
}

// The extra arguments go after the fixed ones. Drivers and PATH have to be in the environment
// before this call, as the child starts with what is set at that moment.
testsupport::ChildProcess StartGame(const fs::path& dataDir, std::vector<std::string> extra) {
  std::vector<std::string> argv{SWISHVALE_BINARY, "--console", "--data-dir", dataDir.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return testsupport::ChildProcess(argv);
}

// A window on the offscreen driver draws for real: the console's screenshots come out at the game's
// screen size, or at the size asked for.
TEST(WindowedConsole, ScreenshotsOfTheDrawnFrame) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const testsupport::TempDir dir;
  auto game = StartGame(dir.path(), {"--size", "360x640"});
  ASSERT_TRUE(game.Started());
  ASSERT_EQ(Ask(game, "step 5")["ok"], true);
  const fs::path native = dir.path() / "native.png";
  const Json saved = Ask(game, "screenshot " + native.string());
  ASSERT_EQ(saved["ok"], true) << saved.dump();
  EXPECT_EQ(PngSize(native), glm::ivec2(360, 640));
  const fs::path scaled = dir.path() / "scaled.png";
  // The optional last word of the command is the picture's size; half of 360x640 keeps the shape
  // of the screen.
  ASSERT_EQ(Ask(game, "screenshot " + scaled.string() + " 180x320")["ok"], true);
  EXPECT_EQ(PngSize(scaled), glm::ivec2(180, 320));
  EXPECT_TRUE(Ask(game, "screenshot " + scaled.string() + " 180by320").contains("error"));
  EXPECT_TRUE(Ask(game, "screenshot " + (native / "x.png").string()).contains("error")) << "a file stands where the folder would be";
  EXPECT_EQ(Ask(game, "quit")["ok"], true);
  EXPECT_EQ(game.Wait(), 0);
}

// Closing the window (SDL reports a termination signal as the same quit event) ends the game with exit
// code 0 and the last change in the save file.
TEST(WindowedConsole, ClosingTheWindowEndsTheGameWithTheSaveWritten) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const testsupport::TempDir dir;
  auto game = StartGame(dir.path(), {"--size", "180x320"});
  ASSERT_TRUE(game.Started());
  ASSERT_EQ(Ask(game, "step 240")["ok"], true);
  ASSERT_EQ(Ask(game, "press closePrivacyButton")["ok"], true);
  ASSERT_EQ(Ask(game, "press openSettingsButton")["ok"], true);
  ASSERT_EQ(Ask(game, "step 30")["ok"], true);
  ASSERT_EQ(Ask(game, "press inputButton")["ok"], true);
  // The signal takes the place of the quit command, so there is no answer to read and the exit
  // code is the first sign that the game has ended.
  game.Kill(SIGTERM);
  EXPECT_EQ(game.Wait(), 0);
  // The press on inputButton was the last change before the signal, so false here shows that it
  // was in the file by the time the process ended.
  EXPECT_EQ(Json::parse(testsupport::ReadSaveText(dir.path() / "Swishvale_PlayerData.json"), nullptr, false)["isInputNormal"], false);
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "Rate us" in a window says what happened, in the log and on screen: the store page went to the
// browser, or, with no browser to take it, the rating panel stands in its place.
TEST(WindowedConsole, RateUsOpensTheStorePageOrShowsTheRatingPanelWhenNoBrowserTakesIt) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Copied into a string, because the setenv calls below may invalidate the pointer that getenv
  // returns.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  struct Case {
    const char* name;
    const char* xdgOpen;  // the script standing in for xdg-open; none: there is no xdg-open
    bool opened;
  };
  const std::vector<Case> cases{
      {"no xdg-open", nullptr, false},
      {"xdg-open finds no browser", "exit 3", false},
      {"a browser takes the address", R"(echo "$1" > "${0%/*}/opened.txt")", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::TempDir dir;
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    if (c.xdgOpen != nullptr) {
      // The temporary stream closes at the end of this statement, so the script is complete before
      // it is made executable and the game can run it.
      std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << c.xdgOpen << "\n";
      fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    // This save has the tutorial and the consent behind it, so reviewButton can be pressed without
    // closing the privacy form first.
    testsupport::WriteSaveText(dir.path() / "Swishvale_PlayerData.json", R"({"isTutorialComplete": true, "isAdConsentShown": true})");
    // While the game starts, PATH holds just the bin folder, so an xdg-open installed on the
    // machine cannot be found in place of the case's own. The test's own PATH is put back straight
    // after.
    setenv("PATH", bin.c_str(), 1);
    auto game = StartGame(dir.path(), {"--size", "360x640"});
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(Ask(game, "step 240")["ok"], true);
    ASSERT_EQ(Ask(game, "press reviewButton")["ok"], true);
    Json state = Ask(game, "state");
    // The result arrives from outside the game, so the test sleeps in real time and then steps a
    // frame to let the game notice it. 100 tries of 30 ms allow at least 3 s before a page still
    // pending fails the checks below.
    for (int tries = 0; tries < 100 && state["IAReviewManager"]["storePage"] == "pending"; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      Ask(game, "step 1");
      state = Ask(game, "state");
    }
    Ask(game, "step 2");
    state = Ask(game, "state");
    const std::string url = state["IAReviewManager"]["storePageUrl"];
    EXPECT_EQ(state["IAReviewManager"]["storePage"], c.opened ? "opened" : "failed");
    EXPECT_EQ(state["RatingPanel"]["isShown"], !c.opened) << "the rating panel only when the page did not open";
    if (c.opened) {
      // The newline comes from echo in the script.
      EXPECT_EQ(ReadText(bin / "opened.txt"), url + "\n") << "the address reached the browser";
    }
    EXPECT_EQ(Ask(game, "quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    // Read after Wait, when the game has exited and nothing more can be added to the log.
    const std::string log = ReadText(dir.path() / "swishvale.log");
    const std::string said = c.opened ? "opened " + url + " in the browser" : "showing the rating panel instead";
    EXPECT_NE(log.find(said), std::string::npos) << log;
  }
}

// The refusal must say why, by naming headless, and must leave no file behind.
TEST(WindowedConsole, HeadlessHasNothingToScreenshot) {
  const testsupport::TempDir dir;
  auto game = StartGame(dir.path(), {"--headless"});
  ASSERT_TRUE(game.Started());
  const Json answer = Ask(game, "screenshot " + (dir.path() / "x.png").string());
  ASSERT_TRUE(answer.contains("error"));
  EXPECT_NE(answer["error"].get<std::string>().find("headless"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
  EXPECT_EQ(Ask(game, "quit")["ok"], true);
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace

namespace {

// The window loop in this process on the offscreen driver: F12 from the window saves a picture of
// the frame in the data directory, and the loop ends when asked.
TEST(WindowLoopRun, F12SavesAScreenshotInTheDataDirectory) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const testsupport::TempDir dir;
  engine::World world;
  world.AddSystem<game::GameSettings>().dataDirectory = dir.path();
  app::AppOptions options;
  options.screenSize = {180, 320};
  app::WindowLoop loop(world);
  if (!loop.Open(options)) GTEST_SKIP() << "no GL context on this machine";
  // The event is pushed after Open, when SDL is running, and waits in the queue until Run handles
  // it. SDL_PushEvent copies it, so a local variable is enough.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F12;
  SDL_PushEvent(&key);
  int frames = 0;
  // The callback returns true on its sixth call, which leaves the loop a few frames to take the
  // key and save the picture.
  EXPECT_EQ(loop.Run([&] { return ++frames > 5; }), 0);
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  }
  ASSERT_EQ(pictures.size(), 1U);
  EXPECT_EQ(PngSize(pictures.front()), glm::ivec2(180, 320));
  ASSERT_TRUE(loop.startupMilliseconds().has_value());
}

// What the player sees of a rewarded ad, frame by frame, against the wall clock.
class RecordingAdScreen final : public sdk::ads::HouseAdPresenter {
 public:
  // One view of the ad: the seconds since the presenter was made, and the countdown that the view
  // carried at that moment.
  struct Seen {
    double wallSeconds;
    double secondsLeft;
  };
  // Keeps a reference, so the vector must outlive the presenter.
  explicit RecordingAdScreen(std::vector<Seen>& seen) : seen_(seen) {}
  // The opening view is recorded too, so the first entry is the start of the countdown.
  void Open(const sdk::ads::HouseAdView& view, Controls /*controls*/) override { Refresh(view); }
  void Refresh(const sdk::ads::HouseAdView& view) override {
    seen_.push_back({std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(), view.secondsLeft});
  }
  void Dismiss() override {}

 private:
  std::vector<Seen>& seen_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A rewarded ad shown over a menu nobody touches (the loop slows to its idle rate after a few
// seconds): its countdown shows the time left on the wall clock and the reward comes after its 5 s;
// once it has gone, the idle menu's clock still keeps the wall clock's pace.
TEST(WindowLoopRun, ARewardedAdOverAnIdleMenuCountsDownInRealTime) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const testsupport::TempDir dir;
  // Declared before the world, and so destroyed after it, because the presenter handed to the ads
  // below writes into this vector.
  std::vector<RecordingAdScreen::Seen> seen;
  engine::World world;
  world.AddSystem<game::GameSettings>().dataDirectory = dir.path();
  app::AppOptions options;
  options.screenSize = {180, 320};
  app::WindowLoop loop(world);
  if (!loop.Open(options)) GTEST_SKIP() << "no GL context on this machine";
  auto settings = std::make_shared<sdk::ads::HouseAdSettings>();
  // With no delay for starting up or loading, the 12 s limit below is left almost whole for the ad
  // itself.
  settings->initLatency = settings->latency = 0.0;
  auto& ads = world.AddSystem<sdk::ads::HouseAds>(world, settings);
  ads.SetPresenter(std::make_unique<RecordingAdScreen>(seen));
  // Filled by the load callback, which is itself set up from the initialization callback. If
  // loading fails it stays null, the ad is not shown and the first assertion after the loop
  // reports it.
  std::unique_ptr<sdk::ads::RewardedAd> ad;
  ads.Initialize([&](const sdk::ads::InitializationStatus&) {
    ads.LoadRewardedAd("unit", {}, [&](std::unique_ptr<sdk::ads::RewardedAd> loaded, std::optional<sdk::ads::AdError>) { ad = std::move(loaded); });
  });
  const auto start = std::chrono::steady_clock::now();
  const auto wall = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  std::optional<double> shownAt;
  std::optional<double> rewardedAt;
  // The callback does the test's work between frames: it shows the ad once, as soon as it is
  // there, with shownAt guarding against a second Show. It ends the loop at the reward, or after
  // 12 s so that a lost reward fails the test instead of hanging it.
  loop.Run([&] {
    if (ad && !shownAt) {
      shownAt = wall();
      ad->Show([&](const sdk::ads::Reward&) { rewardedAt = wall(); });
    }
    return rewardedAt.has_value() || wall() > 12.0;
  });
  ASSERT_TRUE(shownAt.has_value()) << "the ad loaded";
  ASSERT_TRUE(rewardedAt.has_value()) << "the reward came within 12 s";
  EXPECT_NEAR(*rewardedAt - *shownAt, 5.0, 0.4) << "the reward after the ad's 5 s of wall time";
  ASSERT_FALSE(seen.empty());
  const double firstSeen = seen.front().wallSeconds;
  // Measured from the first view: 2 s after it the countdown should read 3.0, so a reading of 3.3
  // is off by 0.3 and still passes.
  const auto offBy = [firstSeen](const RecordingAdScreen::Seen& frame) { return std::abs(frame.secondsLeft - (5.0 - (frame.wallSeconds - firstSeen))); };
  const auto worst = std::max_element(seen.begin(), seen.end(), [&](const auto& a, const auto& b) { return offBy(a) < offBy(b); });
  EXPECT_LT(offBy(*worst), 0.4) << "the countdown shows the time left; worst " << worst->secondsLeft << " s left at " << worst->wallSeconds - firstSeen << " s";

  ad->Destroy();
  // Both clocks are noted just before the loop runs again, so their advances over the same stretch
  // can be compared. A game clock that counted too little time for the long idle frames would fall
  // behind here.
  const double idleFrom = wall();
  const double clockFrom = world.time().unscaledTime;
  loop.Run([&] { return wall() - idleFrom > 1.5; });
  EXPECT_TRUE(loop.frameStats().idleCapped) << "the menu was left alone long enough to idle";
  EXPECT_NEAR(world.time().unscaledTime - clockFrom, wall() - idleFrom, 0.3) << "the idle menu's clock keeps pace";
}

}  // namespace
