// The waits a player sees between a press and the page it asks for, in frames of 1/60 s, through the
// same presses a player makes: victory -> the deck, game over -> Home, pause -> Home, and Challenge ->
// playing through the card offer. With an output folder it also draws each moment for real on SDL's
// offscreen driver and saves it as a picture, with a few more of a player's moments: the card offered
// as the tutorial ends, a tap on a price out of reach, the menu after a level-up, a level-up's promo
// tapped, and the lobby's name field on a second start.
//   transition_probe [OUTPUT_FOLDER [WIDTHxHEIGHT]]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiCommands.hpp"
#include "engine/ui/UiLayout.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/base/GameSettings.hpp"
#include "game/base/SceneNames.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scenes/Scenes.hpp"
#include "game/ui/GameStatUIController.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/ui/MenuManager.hpp"
#include "sdk/ads/HouseAds.hpp"

namespace {

constexpr float kFrame = 1.0F / 60.0F;
// The limit for one wait: 900 frames, 15 s of game time.
constexpr int kGiveUp = 900;

// An empty shots folder means measuring only: Backend then returns null and Shoot does nothing.
// The default screen is half of 1080x1920 each way.
struct Options {
  std::filesystem::path shots;
  glm::ivec2 screen{540, 960};
};

// One fresh game on a folder of its own, past the tutorial, drawn when a backend is given.
class Probe {
 public:
  // Builds the world in a fixed order: settings first, then rendering, input, sound and tweens,
  // then the scenes, and only then the load. prepare changes the player's data after the load, and
  // 120 further frames (2 s) let the scene settle before the caller presses anything.
  Probe(const std::filesystem::path& folder, glm::ivec2 screen, std::unique_ptr<engine::RenderBackend> backend,
        const std::function<void(game::PlayerData&)>& prepare = {}, const std::string& scene = game::kGameScene, bool fresh = true)
      : world_(7) {
    // With fresh false the folder keeps what an earlier Probe saved there, which is how a second
    // start is played.
    if (fresh) std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto& settings = world_.AddSystem<game::GameSettings>();
    settings.dataDirectory = folder;
    // Noted before the backend is moved away below, since the pointer says nothing afterwards.
    const bool draws = backend != nullptr;
    settings.headless = !draws;
    render_ = &world_.AddSystem<engine::RenderSystem>(world_, draws ? std::move(backend) : std::make_unique<engine::NullRenderBackend>(), screen);
    if (draws) engine::UiRenderPass::For(world_, *render_);
    world_.AddSystem<engine::Input>(screen);
    engine::AudioSystem::For(world_, engine::AudioOutput::Null);
    engine::TweenManager::For(world_);
    game::scenes::RegisterAll(world_);
    world_.LoadScene(scene);
    // One frame runs before the player's data is reached through SaveManager::instance, which the
    // loaded scene has to have set by then.
    Frames(1);
    game::PlayerData& data = game::SaveManager::instance->playerData;
    data.isTutorialComplete = true;
    data.isInputNormal = true;
    data.isAdConsentShown = true;
    // Runs after the defaults above so that it can overrule them, as TutorialToOffer does to bring
    // the tutorial back.
    if (prepare) prepare(data);
    Frames(120);
  }
  // Goes in as a touch at a point, unlike Press, which addresses a button by name. The frame that
  // follows lets the game take the tap.
  void Tap(glm::vec2 point) {
    world_.FindSystem<engine::Input>()->InjectTap(point);
    Frames(1);
  }
  // The centre of a named object on screen.
  [[nodiscard]] glm::vec2 PointOf(const std::string& name) {
    // An object that is missing or has no placement gives the point (0, 0).
    const engine::GameObject* object = world_.Find(name);
    if (object == nullptr) return {};
    const auto placement = engine::Place(*object, engine::EventSystem::For(world_).screen());
    return placement ? placement->ScreenBounds().center() : glm::vec2(0.0F);
  }
  bool TryPress(const std::string& name) { return engine::PressButton(world_, name).ok; }
  void Type(const std::string& name, const std::string& text) {
    if (const auto result = engine::TypeText(world_, name, text); !result.ok) std::fprintf(stderr, "type %s: %s\n", name.c_str(), result.error.c_str());
  }
  [[nodiscard]] engine::World& world() { return world_; }
  // A level-up's interstitial, when one showed, waits out its delay and is closed.
  void CloseAnyAd() {
    auto* ads = world_.FindSystem<sdk::ads::HouseAds>();
    if (ads == nullptr || !ads->AdOnScreen()) return;
    Frames(150);
    ads->CloseAdOnScreen();
    Frames(2);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_.Frame(kFrame);
  }
  // A press that is refused ends the program with code 1, as any figure measured after it would be
  // for the wrong page. TryPress reports the refusal instead.
  void Press(const std::string& name) {
    const auto result = engine::PressButton(world_, name);
    if (result.ok) return;
    std::fprintf(stderr, "press %s: %s\n", name.c_str(), result.error.c_str());
    std::exit(1);
  }
  // Frames until done holds (checked after each frame), or -1.
  int FramesUntil(const std::function<bool()>& done) {
    // The count starts at 1 because a frame always runs before the first check: a condition that
    // already holds still gives 1.
    for (int frames = 1; frames <= kGiveUp; ++frames) {
      world_.Frame(kFrame);
      if (done()) return frames;
    }
    return -1;
  }
  [[nodiscard]] bool Pressable(const std::string& name) const {
    // Having the button is not enough: its object must be active along with its parents, and the
    // button must accept input. A non-null button implies a non-null object, so the order of the
    // tests matters.
    engine::GameObject* object = world_.Find(name);
    const auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && object->activeInHierarchy() && button->IsInteractable();
  }
  void Shoot(const Options& options, const std::string& name) {
    // Scenarios can ask for pictures unconditionally; without a folder this returns at once.
    if (options.shots.empty()) return;
    const std::filesystem::path file =
        options.shots / (name + "-" + std::to_string(options.screen.x) + "x" + std::to_string(options.screen.y) + ".png");
    // The file name carries the size, such as victory-540x960.png, so runs at different sizes can
    // share a folder. A failed save is printed and the run goes on.
    std::printf("  %s: %s\n", file.c_str(), render_->SaveScreenshot(file) ? "saved" : "NOT SAVED");
  }
  void StartLevel(game::GameModes mode) {
    // The mode has to be in place before LevelStarted is called; the 60 frames after it are one
    // second of play.
    game::GameManager::instance->gameModes = mode;
    game::GameManager::instance->LevelStarted();
    Frames(60);
  }
  // Starts Challenge with a card whose goal already counts as met, so that ending the level at
  // once leads to the victory page without any scoring. The card must be the active achievement
  // before the level starts.
  game::AchievementItem& PlayMetCard() {
    game::AchievementItem& card = world_.CreateObject("probeCard").AddComponent<game::AchievementItem>();
    card.goalTarget = 1;
    card.rewardValue = 30;
    card.isUnlocked = true;
    game::GameManager::instance->activeAchievement = world_.MakeRef<game::AchievementTerms>(card);
    StartLevel(game::GameModes::Challenge);
    return card;
  }
  // The deck's first card made one that Challenge offers with the equipped ball.
  bool OfferFirstCard() {
    // Changes the card in place, and returns false when there is no generator, no card in it or an
    // empty reference, so that the caller can stop with a message. Locked, in Challenge mode and
    // with the equipped ball's name, the card fits what the mode offers.
    auto* generator = world_.FindFirst<game::AchievementGenerator>();
    if (generator == nullptr || generator->achievementitems.empty()) return false;
    game::AchievementItem* card = generator->achievementitems.front().Get();
    if (card == nullptr) return false;
    card->isUnlocked = false;
    card->gameModes = game::GameModes::Challenge;
    card->ballName = game::BallManager::instance->activeBallName;
    return true;
  }
  // The callers treat the first alpha above 0 as the page's first visible frame, so the fade that
  // follows is not part of the wait.
  [[nodiscard]] float MenuAlpha() const { return game::MenuManager::instance->cg_foreground->alpha; }
  [[nodiscard]] float DeckAlpha() const { return world_.FindFirst<game::AchievementManager>()->cg_AchievementPanel->alpha; }
  [[nodiscard]] static game::GameStatUIController& Panel() { return *game::GameStatUIController::instance; }
  [[nodiscard]] static bool Playing() { return !game::GameManager::instance->isGameOver; }

 private:
  engine::World world_;
  engine::RenderSystem* render_ = nullptr;
};

// Returns null when no pictures are wanted, and Probe then runs headless on the null backend.
// Vsync is off because frames are counted, not timed, and waiting for a display would only slow
// the run.
std::unique_ptr<engine::RenderBackend> Backend(const Options& options) {
  if (options.shots.empty()) return nullptr;
  engine::WindowSettings window;
  window.size = options.screen;
  window.hidden = true;
  window.vsync = false;
  auto backend = engine::GlRenderBackend::Create(engine::Window::Create(window));
  if (backend == nullptr) {
    std::fprintf(stderr, "no GL context on the offscreen driver\n");
    std::exit(1);
  }
  return backend;
}

// The scenarios get separate folders under one parent named after the process id, which main
// removes at the end.
std::filesystem::path Folder(const char* name) {
  return std::filesystem::temp_directory_path() / ("swish-transition-probe-" + std::to_string(::getpid())) / name;
}

// Converts at 60 frames a second: 90 frames print as 1.50 s.
void Row(const char* name, int frames, const char* page) {
  std::printf("%-36s %5d frames  %6.2f s  (to the %s's first frame)\n", name, frames, static_cast<double>(frames) / 60.0, page);
}

// Shoots a few frames after the press too: what the player sees while the page changes.
int Measure(Probe& probe, const Options& options, const std::string& shot, const std::function<bool()>& done) {
  // The condition passed to FramesUntil also counts the frames, so frames is the total since the
  // press across all three legs. A page that appears at frame 37 stops the third leg and returns
  // 37; one at frame 70 returns 45 + 25. Pictures are taken between frames and add nothing to the
  // count.
  int frames = 0;
  for (const int at : {12, 30, 45}) {
    const int step = probe.FramesUntil([&] { return ++frames >= at || done(); });
    // Asked again because reaching the frame number ends the leg without calling done, and the
    // page may have appeared on that very frame.
    if (done()) return frames;
    if (step < 0) return -1;
    probe.Shoot(options, shot + "-f" + std::to_string(at));
  }
  const int rest = probe.FramesUntil(done);
  return rest < 0 ? -1 : frames + rest;
}

// The level is ended as soon as it has started, and the victory page gets 90 frames (1.5 s) to
// come up. That time is before the press and so is not in the figure.
void VictoryToDeck(const Options& options) {
  Probe probe(Folder("victory"), options.screen, Backend(options));
  probe.PlayMetCard();
  game::GameManager::instance->LevelEnded();
  probe.Frames(90);
  probe.Shoot(options, "victory");
  probe.Press("nextChallengeButton");
  const int frames = Measure(probe, options, "victory-to-deck", [&] { return probe.DeckAlpha() > 0.0F; });
  Row("victory -> next card (the deck)", frames, "deck");
  probe.Frames(30);
  probe.Shoot(options, "deck");
}

// No card is active here, so the ended Time Trial level brings up the game over page and its own
// Home button.
void GameOverToHome(const Options& options) {
  Probe probe(Folder("gameover"), options.screen, Backend(options));
  probe.StartLevel(game::GameModes::TimeTrail);
  game::GameManager::instance->LevelEnded();
  probe.Frames(90);
  probe.Shoot(options, "gameover");
  probe.Press("gameOverHomeButton");
  const int frames = Measure(probe, options, "gameover-to-home", [&] { return probe.MenuAlpha() > 0.0F; });
  Row("game over -> Home", frames, "menu");
}

// Leaves a level that is still running, through the pause page; the 90 frames on that page come
// before the press that is measured.
void PauseToHome(const Options& options) {
  Probe probe(Folder("pause"), options.screen, Backend(options));
  probe.StartLevel(game::GameModes::TimeTrail);
  probe.Press("pauseButton");
  probe.Frames(90);
  probe.Shoot(options, "paused");
  probe.Press("pausedHomeButton");
  const int frames = Measure(probe, options, "pause-to-home", [&] { return probe.MenuAlpha() > 0.0F; });
  Row("pause -> Home", frames, "menu");
  probe.Frames(30);
  probe.Shoot(options, "menu");
}

// Measures three waits in a row: press to offer, offer to a usable Play button, and Play to the
// running level.
void ChallengeToPlaying(const Options& options) {
  Probe probe(Folder("challenge"), options.screen, Backend(options));
  // The card is set up before any press, so that choosing Challenge has something to offer.
  if (!probe.OfferFirstCard()) {
    std::fprintf(stderr, "the deck holds no card to offer\n");
    std::exit(1);
  }
  probe.Press("singlePlayerButton");
  probe.Frames(20);
  probe.Press("challengeButton");
  const int toOffer = Measure(probe, options, "challenge-to-offer", [&] { return probe.Panel().ShownPage() == "newChallenge"; });
  Row("Challenge -> the card offer", toOffer, "offer");
  // The offer's page is named before its button takes input, so this second wait stands for how
  // long a player would press in vain. It is at least one frame.
  const int toPlay = probe.FramesUntil([&] { return probe.Pressable("acceptChallengeButton"); });
  Row("  offer shown -> Play pressable", toPlay, "Play button");
  probe.Shoot(options, "offer");
  probe.Press("acceptChallengeButton");
  const int toLevel = Measure(probe, options, "accept-to-playing", [] { return Probe::Playing(); });
  Row("  Play -> playing", toLevel, "level");
  // The sum assumes a player who presses Play on the first frame it works: waits of 40, 20 and 30
  // frames print as 90 frames, 1.50 s.
  Row("Challenge -> playing (Play at once)", toOffer + toPlay + toLevel, "level");
  probe.Frames(30);
  probe.Shoot(options, "playing");
}


// The player's first start: the tutorial played through, and the card of the mode chosen before it
// offered as it ends.
void TutorialToOffer(const Options& options) {
  Probe probe(Folder("tutorial"), options.screen, Backend(options), [](game::PlayerData& data) { data.isTutorialComplete = false; });
  probe.Press("singlePlayerButton");
  probe.Frames(30);
  probe.Press("challengeButton");
  probe.Frames(150);
  // Three taps on the left, then three on the right, for the tutorial's steps. On the default
  // 540x960 screen x is 100 and then 440, at half the height; the 20 frames between them keep them
  // separate taps.
  for (const float x : {100.0F, 100.0F, 100.0F}) {
    probe.Tap({x, 480.0F});
    probe.Frames(20);
  }
  probe.Frames(36);
  for (const float x : {440.0F, 440.0F, 440.0F}) {
    probe.Tap({x, 480.0F});
    probe.Frames(20);
  }
  probe.Frames(240);
  game::bot::Autoplayer bot(probe.world());
  // The bot plays until the first point is scored, with a limit of 7200 frames (two minutes of
  // play) so that the loop ends even if it never scores.
  for (int frame = 0; frame < 7200 && game::ScoreManager::instance->currentSessionScore == 0; ++frame) {
    if (const auto tap = bot.Think()) probe.world().FindSystem<engine::Input>()->InjectTap(*tap);
    probe.Frames(1);
  }
  // Both conditions are needed: the page's name alone does not say that the panel is showing.
  probe.FramesUntil([] { return Probe::Panel().ShownPage() == "newChallenge" && Probe::Panel().isGameStatPanelActive; });
  probe.Frames(10);
  probe.Shoot(options, "tutorial-offer");
}

// A tap on the price of a ball one coin out of reach.
void PriceOutOfReach(const Options& options) {
  // The 119 coins go into the player's data and, on the next line, to GameManager, which is
  // already running by the time prepare is called.
  Probe probe(Folder("shop"), options.screen, Backend(options), [](game::PlayerData& data) { data.totalCoinsCollected = 119; });
  game::GameManager::instance->TotalCoinsCollected(119);
  probe.Press("openBallShopButton");
  probe.Frames(30);
  // Moves three items along the shop, with 25 frames after each press for the shelf to move.
  for (int item = 0; item < 3; ++item) {
    probe.Press("nextButton");
    probe.Frames(25);
  }
  // Tapped as a finger would, at the centre of the button. Press would end the program if the
  // button refused, and the reaction to a refused purchase is what the picture is for.
  probe.Tap(probe.PointOf("buyButton"));
  probe.Frames(5);
  probe.Shoot(options, "shop-price-tapped");
}

// The fourth reward of level 1 collected on a victory page, then Home: the menu after a level-up.
void LevelUpToMenu(const Options& options) {
  Probe probe(Folder("levelup"), options.screen, Backend(options), [](game::PlayerData& data) { data.playerLevelXP = {1.0F, 4.0F}; });
  probe.PlayMetCard();
  game::GameManager::instance->LevelEnded();
  probe.Frames(90);
  probe.Press("collectRewardButton");
  probe.Frames(90);
  // The interstitial has to be gone before Home is pressed on the page beneath it.
  probe.CloseAnyAd();
  probe.Press("challengeHomeButton");
  // The two pictures are 80 and 200 frames after the press: the level-up as it shows on the menu,
  // and the menu once that has passed.
  probe.Frames(80);
  probe.Shoot(options, "menu-level-up");
  probe.Frames(120);
  probe.Shoot(options, "menu-level");
}

// The promo a level-up shows, tapped.
void LevelUpPromoTapped(const Options& options) {
  Probe probe(Folder("promo"), options.screen, Backend(options), [](game::PlayerData& data) { data.playerLevelXP = {1.0F, 4.0F}; });
  probe.PlayMetCard();
  game::GameManager::instance->LevelEnded();
  probe.Frames(90);
  probe.Press("collectRewardButton");
  probe.Frames(20);
  auto* ads = probe.world().FindSystem<sdk::ads::HouseAds>();
  // Without an ad there is nothing to tap, so this scenario says so and returns, and the ones
  // after it still run.
  if (ads == nullptr || !ads->AdOnScreen()) {
    std::printf("  no interstitial showed at the level-up\n");
    return;
  }
  probe.Shoot(options, "promo");
  // Low on the ad, under its card and footer: the promo's body, in the screen the UI was drawn on.
  const glm::vec2 drawn = engine::EventSystem::For(probe.world()).screen().size;
  // Centred across and 97% of the way down: (270, 931.2) on a 540x960 screen.
  probe.Tap({drawn.x * 0.5F, drawn.y * 0.97F});
  probe.Frames(6);
  probe.Shoot(options, "promo-tapped");
  probe.Frames(180);
  probe.Shoot(options, "promo-after");
}

// The lobby's name typed on a first start, and its field on the next start.
void LobbyNameKept(const Options& options) {
  const std::filesystem::path folder = Folder("lobby");
  // Passes the ad that stands before the lobby, and is needed on both starts. It waits for the ad
  // to show, lets it run for 320 frames (about 5.3 s), closes it and gives the lobby 40 frames to
  // appear.
  const auto payGate = [](Probe& probe) {
    probe.Press("continueButton");
    auto* ads = probe.world().FindSystem<sdk::ads::HouseAds>();
    probe.FramesUntil([ads] { return ads == nullptr || ads->AdOnScreen(); });
    probe.Frames(320);
    if (ads != nullptr) ads->CloseAdOnScreen();
    probe.Frames(40);
  };
  {
    // The first start draws nothing. The inner block ends it before the second one opens the same
    // folder, so the two worlds never share the files.
    Probe probe(folder, options.screen, nullptr, {}, game::kNetworkScene);
    payGate(probe);
    probe.Type("playerName", "Ann");
    probe.Frames(5);
  }
  // The false keeps the folder, and with it the name typed above; a fresh start would show an
  // empty history.
  Probe probe(folder, options.screen, Backend(options), {}, game::kNetworkScene, false);
  payGate(probe);
  probe.Shoot(options, "lobby-name");
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc > 1) options.shots = argv[1];
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &options.screen.x, &options.screen.y) != 2) {
    std::fprintf(stderr, "usage: transition_probe [OUTPUT_FOLDER [WIDTHxHEIGHT]]\n");
    return 1;
  }
  engine::log::SetLevel(engine::log::Level::Error);
  if (!options.shots.empty()) {
    std::filesystem::create_directories(options.shots);
    // The last argument, 0, leaves a driver already chosen in the environment as it is. This must
    // come before the first window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  VictoryToDeck(options);
  GameOverToHome(options);
  PauseToHome(options);
  ChallengeToPlaying(options);
  // These scenarios print no waits and exist for their pictures, so they are left out when there
  // is no folder to save to.
  if (!options.shots.empty()) {
    TutorialToOffer(options);
    PriceOutOfReach(options);
    LevelUpToMenu(options);
    LevelUpPromoTapped(options);
    LobbyNameKept(options);
  }
  // Folder("") ends in a separator, so its parent_path is the folder shared by all the scenarios
  // of this process.
  std::filesystem::remove_all(Folder("").parent_path());
  return 0;
}
