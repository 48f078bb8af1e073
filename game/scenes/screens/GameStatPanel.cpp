/*
 * Builds the overlay canvas that pauses the game, sums up a run and pays out challenge coins,
 * wiring its widgets into GameStatUIController rather than running them itself. AddGameStatPanel
 * makes the controller on an inactive object, lets the builders add their parts and store
 * references in it, and activates the object last. Order matters: the replay row is attached
 * before the game over page uses it, and the challenge page and coin counter come before the coin
 * effects, which fly between the two coin icons those builders return. Panel, pages and pause
 * button start hidden, at zero alpha or inactive.
 */
#include "game/scenes/screens/GameStatPanel.hpp"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/base/GameSettings.hpp"
#include "sdk/share/ClipboardShareSheet.hpp"
#include "sdk/share/RecordingShareSheet.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/ParticlePositionController.hpp"
#include "game/gameplay/ParticleSoundPlayer.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/ui/CoinCounterSparkle.hpp"
#include "game/ui/CountTweener.hpp"
#include "game/ui/GameStatUIController.hpp"
#include "game/ui/MenuManager.hpp"
#include "game/ui/ParticleUIAttracter.hpp"
#include "game/ui/SummaryReplayRow.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"
#include "game/ui/UiParticleView.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;
using engine::RectTransform;
using layout::Child;
using layout::Centred;
using layout::Fill;
using layout::Place;

// Set once at program start in the order written here. palette is a reference into theme, so it
// has to stay below it.
const Theme& theme = Theme::Game();
const Palette& palette = theme.palette;

// The frame, caps, pages and header width all follow from this number. It must not exceed twice
// kDomeRadius, 1400, or the square root in kDomeHeight gets a negative argument.
constexpr float kPanelWidth = 860.0F;
constexpr float kRingWidth = 8.0F;
// Inside the patch's two white edges with room to spare, so a long header shrinks clear of them.
constexpr float kHeaderWidth = kPanelWidth - 2.0F * (28.0F + kRingWidth) - 80.0F;

// Adds a canvas group that fades and gates a whole subtree at once. takesTaps drives both input
// flags, so a group made here either reacts to taps and blocks them, or does neither.
engine::CanvasGroup& Group(GameObject& object, float alpha, bool takesTaps) {
  auto& group = object.AddComponent<engine::CanvasGroup>();
  group.alpha = alpha;
  group.interactable = group.blocksRaycasts = takesTaps;
  return group;
}

// Takes the style by value, so the theme's shared style stays unchanged. The radius is half the
// height, which rounds the ends fully: a 620 by 160 button gets a radius of 80.
ButtonStyle Sized(ButtonStyle style, glm::vec2 size, float labelSize) {
  style.size = size;
  style.surface.cornerRadius = size.y * 0.5F;
  style.labelSize = labelSize;
  return style;
}


// A shallow dome on one edge of the patch: a large disc clipped to a strip, meeting the patch's corners.
constexpr float kDomeRadius = 700.0F;
// The height of a circle segment whose chord is the panel's width: 700 - sqrt(700² - 430²) is
// about 700 - 552.4, so the dome rises about 147.6 units. It is const rather than constexpr
// because std::sqrt is not portably a constant expression.
const float kDomeHeight = kDomeRadius - std::sqrt(kDomeRadius * kDomeRadius - kPanelWidth * kPanelWidth * 0.25F);

// Returns the cap's rect so the controller can move it. Both caps are placed at the frame's middle
// and differ only in which way they grow from there.
RectTransform& BuildCap(GameObject& panel, const char* name, bool upper) {
  GameObject& root = Child(panel, name);
  RectTransform& rect = Place(root, {0.5F, 0.5F}, {kPanelWidth, kDomeHeight});
  // The pivot sits on the cap's flat edge, the bottom for the upper cap and the top for the lower
  // one. With both at the same point the flat edges touch, and moving a cap moves that edge by the
  // same amount.
  rect.pivot = {0.5F, upper ? 0.0F : 1.0F};
  GameObject& dome = Child(root, "dome");
  Fill(dome);
  dome.AddComponent<engine::RectMask>();
  // The disc's centre lies beyond the flat edge, so only its top (or bottom) shows.
  const glm::vec2 centre{0.0F, upper ? kDomeHeight - kDomeRadius : kDomeRadius - kDomeHeight};
  // Anchored to the flat edge, like the cap's own pivot. For the upper cap the disc's centre is
  // then about 552.4 units below that edge, so its top just reaches the strip's top, 147.6 above
  // it. The mask hides the rest of the 1400 unit disc.
  const glm::vec2 anchor{0.5F, upper ? 0.0F : 1.0F};
  GameObject& disc = Child(dome, "disc");
  // The centre offset only holds if the disc is placed by its middle, so the pivot is set here
  // explicitly.
  Place(disc, anchor, glm::vec2(2.0F * kDomeRadius), centre).pivot = glm::vec2(0.5F);
  theme.Paint(disc, {.top = palette.glass, .bottom = palette.glass, .cornerRadius = kDomeRadius});
  return rect;
}

// A white line that draws itself in by its fill amount.
engine::Image& WhiteLine(GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size, glm::vec2 offset,
                         engine::FillMethod fill) {
  // The anchors are written by hand because a line may stretch with its parent. Where the anchors
  // lie apart on an axis, size is added to the parent's extent on that axis; where they coincide,
  // it is the plain length.
  GameObject& object = Child(parent, name);
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.sizeDelta = size;
  rect.anchoredPosition = offset;
  engine::Image& line = theme.Paint(object, {.top = palette.text, .cornerRadius = kRingWidth * 0.5F});
  line.fillMethod = fill;
  // At zero fill nothing of the line shows, though the object is active. It appears as the amount
  // is raised towards 1.
  line.fillAmount = 0.0F;
  return line;
}

// The label starts empty. Its text arrives later through the reference the caller stores.
engine::Label& PanelText(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset, float textSize, engine::Color color) {
  GameObject& object = Child(parent, name);
  Place(object, anchor, size, offset);
  return theme.Text(object, "", textSize, color);
}

// Pages lie on top of one another in the middle of the patch and start inactive, so showing one
// means hiding the others. The height is the fixed kPatchHeight and not the patch's current
// height, which starts at zero, so anchors given as fractions of the page do not shift while the
// patch grows.
GameObject& Page(GameObject& patch, const char* name) {
  GameObject& page = Child(patch, name);
  Place(page, {0.5F, 0.5F}, {kPanelWidth, GameStatUIController::kPatchHeight});
  page.SetActive(false);
  return page;
}

// Returns the coin icon's rect, which BuildCoinEffects uses as the place where flying coins land
// and sparks burst.
RectTransform& BuildCoinCounter(engine::World& world, GameObject& safe, GameStatUIController& panel) {
  GameObject& counter = Child(safe, "coinCounter");
  Place(counter, {1.0F, 1.0F}, {260.0F, 96.0F}, {-170.0F, -330.0F});
  theme.Paint(counter, theme.card);
  GameObject& coin = Child(counter, "coinIcon");
  RectTransform& icon = Place(coin, {0.0F, 0.5F}, {64.0F, 64.0F}, {52.0F, 0.0F});
  // A radius of half the side, 32 for 64 units, turns the square into a disc.
  theme.Paint(coin, {.top = palette.gold, .bottom = palette.accent, .cornerRadius = 32.0F});
  GameObject& number = Child(counter, "coinCounterLabel");
  // The left inset of 96 keeps the number to the right of the icon; the right inset leaves 20
  // units at the card's edge.
  Fill(number, {96.0F, 0.0F}, {20.0F, 0.0F});
  panel.coinCounterLabel = world.MakeRef(theme.Text(number, "0", theme.type.readout, palette.gold));
  return icon;
}

void BuildPauseButton(engine::World& world, GameObject& safe, GameStatUIController& panel) {
  GameObject& holder = Child(safe, "pauseButtonHolder");
  Place(holder, {0.0F, 1.0F}, {140.0F, 140.0F}, {150.0F, -370.0F});
  // The group sits on the holder, so fading it takes the disc, bars and caption along. It starts
  // invisible and deaf to taps.
  panel.cg_pauseButton = world.MakeRef(Group(holder, 0.0F, false));
  GameObject& button = Child(holder, "pauseButton");
  Fill(button);
  theme.Paint(button, {.top = palette.glass, .bottom = palette.glass, .cornerRadius = 70.0F, .edge = palette.glassEdge, .edgeWidth = 4.0F,
                       .shadowDepth = theme.shadow.raised},
              true);
  // The sign of x picks the bar's name as well as its side. Both bars are raised 14 units from the
  // middle to make room for the caption beneath.
  for (const float x : {-16.0F, 16.0F}) {
    GameObject& bar = Child(button, x < 0.0F ? "barLeft" : "barRight");
    Place(bar, {0.5F, 0.5F}, {18.0F, 48.0F}, {x, 14.0F});
    theme.Paint(bar, {.top = palette.text, .cornerRadius = 6.0F});
  }
  GameObject& caption = Child(button, "pauseButtonLabel");
  // Under the bars, clear of them, inside the disc.
  Place(caption, {0.5F, 0.0F}, {120.0F, 36.0F}, {0.0F, 20.0F});
  panel.pauseButtonLabel = world.MakeRef(theme.Text(caption, "Pause", theme.type.caption, palette.softText));
  panel.pauseButton = world.MakeRef(theme.MakeButton(button, theme.secondaryButton));
}

// The buttons' positions are fractions of the page's size, counted from its lower left corner, so
// 0.47 sits just below the middle and 0.12 near the bottom.
void BuildPausePage(engine::World& world, GameObject& patch, GameStatUIController& panel) {
  GameObject& page = Page(patch, "gamePausedPanel");
  panel.gamePausedPanel = page.handle();
  const ButtonStyle primary = Sized(theme.primaryButton, {620.0F, 160.0F}, theme.type.button);
  const ButtonStyle secondary = Sized(theme.secondaryButton, {620.0F, 150.0F}, theme.type.cardTitle);
  panel.resumeButton = world.MakeRef(theme.Button(page, "resumeButton", "Resume", primary, {0.5F, 0.47F}));
  panel.pausedHomeButton = world.MakeRef(theme.Button(page, "pausedHomeButton", "Home", secondary, {0.5F, 0.12F}));
}

// Needs panel.replayRow to be set already, since the replay buttons and their status label are
// stored through it.
void BuildGameOverPage(engine::World& world, GameObject& patch, GameStatUIController& panel) {
  GameObject& page = Page(patch, "gameOverPanel");
  panel.gameOverPanel = page.handle();
  GameObject& score = Child(page, "gameOverScoreLabel");
  Place(score, {0.5F, 0.5F}, {760.0F, 190.0F});
  engine::Label& scoreText = theme.Text(score, "Score<br><size=120>0", theme.type.heading);
  scoreText.wrap = true;
  theme.Shadow(score, theme.shadow.raised);
  // The score manager gets its own reference to this label, so it can write the final score
  // without going through the panel. Without a score manager the placeholder text simply stays.
  if (ScoreManager::instance != nullptr) ScoreManager::instance->gameOverScoreLabel = world.MakeRef(scoreText);
  const ButtonStyle primary = Sized(theme.primaryButton, {370.0F, 150.0F}, theme.type.cardTitle);
  const ButtonStyle secondary = Sized(theme.secondaryButton, {370.0F, 150.0F}, theme.type.cardTitle);
  // The slots at 0.26 and 0.74 lie 0.48 of 860 apart, about 413 units. With buttons 370 wide that
  // leaves a gap of about 43, so a wider button or closer anchors would soon make them touch.
  panel.retryButton = world.MakeRef(Centred(theme.Button(page, "retryButton", "Retry", primary, {0.26F, 0.255F})));
  panel.gameOverHomeButton = world.MakeRef(Centred(theme.Button(page, "gameOverHomeButton", "Home", secondary, {0.74F, 0.255F})));
  // The level again, as it was played, and the mode's best run as a file to keep or send.
  const ButtonStyle small = Sized(theme.secondaryButton, {300.0F, 90.0F}, theme.type.body);
  panel.replayRow->replayButton = world.MakeRef(Centred(theme.Button(page, "replayButton", "Replay", small, {0.29F, 0.045F})));
  panel.replayRow->exportReplayButton = world.MakeRef(Centred(theme.Button(page, "exportReplayButton", "Export best", small, {0.71F, 0.045F})));
  GameObject& status = Child(page, "replayStatus");
  // The negative anchor puts the status line below the page's lower edge, under the replay
  // buttons.
  Place(status, {0.5F, -0.075F}, {760.0F, 50.0F});
  panel.replayRow->replayStatusLabel = world.MakeRef(theme.Text(status, "", theme.type.caption, palette.softText));
}

// The played card's result: the reward with its coin, and the buttons that share two slots (only
// those that fit the result show) with Home beneath.
RectTransform& BuildChallengePage(engine::World& world, GameObject& patch, GameStatUIController& panel) {
  // Returns the reward coin's rect as the starting point of the coin flight.
  GameObject& page = Page(patch, "challengeCompleteStatPanel");
  panel.challengeCompleteStatPanel = page.handle();
  // Between the header's rule and the buttons: the coin, then the amount clear of it.
  GameObject& reward = Child(page, "reward");
  Place(reward, {0.5F, 0.54F}, {420.0F, 110.0F});
  // The handle covers the coin and the amount together, so one switch can show or hide the whole
  // reward.
  panel.rewardRow = reward.handle();
  GameObject& coin = Child(reward, "rewardCoin");
  RectTransform& rewardCoin = Place(coin, {0.0F, 0.5F}, {90.0F, 90.0F}, {50.0F, 0.0F});
  theme.Paint(coin, {.top = palette.gold, .bottom = palette.accent, .cornerRadius = 45.0F, .edge = palette.text, .edgeWidth = 5.0F});
  GameObject& amount = Child(reward, "rewardLabel");
  Fill(amount, {160.0F, 0.0F}, {0.0F, 0.0F});
  engine::Label& amountText = theme.Text(amount, "", theme.type.callout, palette.gold);
  amountText.alignment = engine::HorizontalAlignment::Left;
  panel.rewardLabel = world.MakeRef(amountText);
  auto& counter = reward.AddComponent<CountTweener>();
  // The tweener writes into the same label the panel holds as rewardLabel. Text set directly while
  // a count is running would compete with it.
  counter.targetText = panel.rewardLabel;
  panel.countTweener = world.MakeRef(counter);

  const ButtonStyle primary = Sized(theme.primaryButton, {370.0F, 140.0F}, theme.type.body + 10.0F);
  const ButtonStyle secondary = Sized(theme.secondaryButton, {370.0F, 140.0F}, theme.type.body + 10.0F);
  const glm::vec2 left{0.26F, 0.33F};
  const glm::vec2 right{0.74F, 0.33F};
  // Collect, Watch ad and Retry share the left slot exactly, and Next card and No thanks the right
  // one. At most one button per slot may be active, or they draw over each other and compete for
  // the same tap.
  panel.collectRewardButton = world.MakeRef(Centred(theme.Button(page, "collectRewardButton", "Collect", primary, left)));
  panel.watchAdToContinueButton = world.MakeRef(Centred(theme.Button(page, "watchAdToContinueButton", "Watch ad", primary, left)));
  panel.retryChallengeButton = world.MakeRef(Centred(theme.Button(page, "retryChallengeButton", "Retry", primary, left)));
  panel.nextChallengeButton = world.MakeRef(Centred(theme.Button(page, "nextChallengeButton", "Next card", secondary, right)));
  panel.noThanksButton = world.MakeRef(Centred(theme.Button(page, "noThanksButton", "No thanks", secondary, right)));
  const ButtonStyle home = Sized(theme.secondaryButton, {300.0F, 100.0F}, theme.type.body);
  panel.challengeHomeButton = world.MakeRef(theme.Button(page, "challengeHomeButton", "Home", home, {0.5F, 0.06F}));
  return rewardCoin;
}

// Uses the same button sizes and anchors as the pause page, so the two pages line up; a change to
// one layout should be carried over to the other.
void BuildNewChallengePage(engine::World& world, GameObject& patch, GameStatUIController& panel) {
  GameObject& page = Page(patch, "newChallengeStatPanel");
  panel.newChallengeStatPanel = page.handle();
  const ButtonStyle primary = Sized(theme.primaryButton, {620.0F, 160.0F}, theme.type.button);
  const ButtonStyle secondary = Sized(theme.secondaryButton, {620.0F, 150.0F}, theme.type.cardTitle);
  panel.acceptChallengeButton = world.MakeRef(theme.Button(page, "acceptChallengeButton", "Play", primary, {0.5F, 0.47F}));
  panel.denyChallengeButton = world.MakeRef(theme.Button(page, "denyChallengeButton", "No thanks", secondary, {0.5F, 0.12F}));
}

// The reward's coins: they burst out of the reward's coin and are pulled into the counter's, one
// after another, each with the coin's chime. The 3D particles stay see-through: the UI draws them.
engine::ParticleSettings CoinFlightSettings() {
  // Three coins leave at once and 14 a second follow for 0.7 seconds, about ten more. That makes
  // roughly 13, within the limit of 16; a higher rate or longer duration needs a higher limit too.
  // The last coin is gone about 1.75 seconds after the start, 0.7 plus the longest lifetime of
  // 1.05.
  engine::ParticleSettings flight;
  flight.maxParticles = 16;
  flight.duration = 0.7F;
  flight.looping = false;
  flight.playOnAwake = false;
  flight.rateOverTime = 14.0F;
  flight.bursts = {{0.0F, 3}};
  flight.startLifetime = {0.85F, 1.05F};
  flight.startSpeed = {2.5F, 4.5F};
  flight.startSize = {0.3F, 0.3F};
  flight.shapeRadius = 0.2F;
  flight.drag = 2.5F;
  flight.sizeAtDeath = 0.6F;
  flight.attract = true;
  // Only the particles' own colour is clear. The visible colours are given to the UiParticleView
  // that draws them.
  flight.startColor = engine::kClear;
  return flight;
}

// A short spray of sparks round the counter's coin when coins arrive.
engine::ParticleSettings CounterSparkleSettings() {
  // Everything comes from one burst of 14, as the steady rate is zero. The burst has to stay
  // within maxParticles, here 16.
  engine::ParticleSettings sparkle;
  sparkle.maxParticles = 16;
  sparkle.duration = 0.4F;
  sparkle.looping = false;
  sparkle.playOnAwake = false;
  sparkle.rateOverTime = 0.0F;
  sparkle.bursts = {{0.0F, 14}};
  sparkle.startLifetime = {0.35F, 0.6F};
  sparkle.startSpeed = {1.5F, 3.0F};
  sparkle.startSize = {0.1F, 0.1F};
  sparkle.drag = 3.0F;
  sparkle.sizeAtDeath = 0.2F;
  sparkle.startColor = engine::kClear;
  return sparkle;
}

// A UI layer over the panel that draws an effect's particles.
UiParticleView& ViewOver(GameObject& canvas, const char* name, engine::ParticleSystem& effect, float size, engine::Color top, engine::Color bottom) {
  GameObject& layer = Child(canvas, name);
  Fill(layer);
  auto& view = layer.AddComponent<UiParticleView>();
  // The view only refers to the effect, which lives on a separate world object and not under this
  // canvas.
  view.source = canvas.world().MakeRef(effect);
  view.particleSize = size;
  view.color = top;
  view.bottomColor = bottom;
  return view;
}

// Connects the two coin icons through two separate effects. The flight is made first because the
// sparkle keeps a reference to it as the incoming flight.
void BuildCoinEffects(engine::World& world, GameObject& canvas, GameStatUIController& panel, RectTransform& rewardCoin, RectTransform& counterCoin) {
  GameObject& flightObject = world.CreateObject("rewardCollectEfx");
  // Kept inactive while its components are added and wired, so that none of them becomes active
  // with its references still unset. The sparkle object below is handled the same way.
  flightObject.SetActive(false);
  auto& flight = flightObject.AddComponent<engine::ParticleSystem>(CoinFlightSettings());
  auto& chime = flightObject.AddComponent<engine::AudioSource>();
  chime.volume = 0.45F;
  auto& sounds = flightObject.AddComponent<ParticleSoundPlayer>();
  // Without an audio system no clip is assigned and the flight is still built, which lets the
  // scene run without sound.
  if (const auto* audio = world.FindSystem<engine::AudioSystem>()) sounds.particleEmitAudioClips = {audio->Clip("coin")};
  auto& aim = flightObject.AddComponent<ParticleUIAttracter>();
  // The coins start at the reward's icon and head for the counter's. Swapping these two would make
  // the coins fly out of the counter.
  aim._startUIPos = world.MakeRef(rewardCoin);
  aim._targetUI = world.MakeRef(counterCoin);
  flightObject.SetActive(true);
  panel.rewardCollectEfx = world.MakeRef(flight);
  panel.rewardCollectAim = world.MakeRef(aim);

  GameObject& sparkleObject = world.CreateObject("coinCounterEfx");
  sparkleObject.SetActive(false);
  auto& sparkle = sparkleObject.AddComponent<engine::ParticleSystem>(CounterSparkleSettings());
  // Ties the sparkle to the counter's coin, the same rect the flight aims at, so sparks appear
  // where the coins land.
  sparkleObject.AddComponent<ParticlePositionController>().startRect = world.MakeRef(counterCoin);
  auto& counterSparkle = sparkleObject.AddComponent<CoinCounterSparkle>();
  counterSparkle.sparkle = world.MakeRef(sparkle);
  counterSparkle.incomingFlight = world.MakeRef(flight);
  sparkleObject.SetActive(true);

  // The two views differ in size as well as colour: sparks are drawn at 20 units, coins at 56.
  ViewOver(canvas, "coinCounterSparkles", sparkle, 20.0F, palette.text, palette.gold);
  ViewOver(canvas, "rewardCoins", flight, 56.0F, palette.gold, palette.coinDeep);
}

}  // namespace

void AddGameStatPanel(engine::World& world, const HudRefs& hud) {
  GameObject& canvasObject = world.CreateObject("StatPanelCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  // Copied from the HUD so that both canvases scale alike on a given screen shape. The sorting
  // order is also taken relative to the HUD, so this canvas stays above it if the HUD's order
  // changes.
  canvas.matchWidthOrHeight = hud.canvas->matchWidthOrHeight;
  canvas.sortingOrder = hud.canvas->sortingOrder + 2;

  GameObject& holder = world.CreateObject("GameStatUIController");
  // Inactive until the last line of this function, because the builders fill in the controller's
  // references one by one and it must not become active half wired.
  holder.SetActive(false);
  auto& panel = holder.AddComponent<GameStatUIController>();
  auto& replayRow = holder.AddComponent<SummaryReplayRow>();
  panel.replayRow = world.MakeRef(replayRow);
  const auto* settings = world.FindSystem<GameSettings>();
  // Missing settings count as headless, so the clipboard sheet is used only when settings exist
  // and say otherwise.
  if (settings == nullptr || settings->headless) {
    replayRow.UseReplayShareSheet(std::make_unique<sdk::share::RecordingShareSheet>());
  } else {
    replayRow.UseReplayShareSheet(std::make_unique<sdk::share::ClipboardShareSheet>());
  }

  GameObject& safe = Child(canvasObject, "SafeArea");
  safe.AddComponent<SafeArea>();
  BuildPauseButton(world, safe, panel);

  // The panel lets the pointer through where it draws nothing; its patch and discs take the taps.
  GameObject& root = Child(canvasObject, "gameStatPanel");
  Fill(root);
  panel.panelGroup = world.MakeRef(Group(root, 0.0F, true));
  GameObject& veil = Child(root, "veil");
  Fill(veil);
  theme.Paint(veil, {.top = palette.veilTop, .bottom = palette.veilBottom});

  GameObject& frame = Child(root, "panelFrame");
  // The frame has the panel's width but no height. It is a middle line from which the patch and
  // both caps are laid out.
  Place(frame, {0.5F, 0.5F}, {kPanelWidth, 0.0F});
  GameObject& patch = Child(frame, "backPatch");
  auto& patchRect = patch.AddComponent<RectTransform>();
  // The anchors span the frame's width at mid height and sizeDelta is zero, so the patch is 860
  // wide and 0 high at first. Raising sizeDelta.y opens it while the width keeps following the
  // frame.
  patchRect.anchorMin = {0.0F, 0.5F};
  patchRect.anchorMax = {1.0F, 0.5F};
  patchRect.sizeDelta = glm::vec2(0.0F);
  theme.Paint(patch, {.top = palette.glass, .bottom = palette.glass}, true);
  panel.backPatch = world.MakeRef(patchRect);
  panel.backPatchGroup = world.MakeRef(Group(patch, 1.0F, false));
  RectTransform& upper = BuildCap(frame, "upperSemiCircleRoot", true);
  RectTransform& lower = BuildCap(frame, "lowerSemiCircleRoot", false);
  panel.upperSemiCircleRoot = world.MakeRef(upper);
  panel.lowerSemiCircleRoot = world.MakeRef(lower);
  // The patch's two edges, and a rule under the header's line.
  const glm::vec2 edge{kRingWidth, -40.0F};
  // The side lines stretch with the patch, and the -40 keeps them 40 units shorter than it: a
  // patch 600 high has lines of 560. The rule is a child of the upper cap instead, 250 units below
  // its flat edge, so it moves with the cap and the caption.
  panel.linesWhite = {
      world.MakeRef(WhiteLine(patch, "lineWhiteLeft", {0.0F, 0.0F}, {0.0F, 1.0F}, edge, {28.0F, 0.0F}, engine::FillMethod::Vertical)),
      world.MakeRef(WhiteLine(patch, "lineWhiteRight", {1.0F, 0.0F}, {1.0F, 1.0F}, edge, {-28.0F, 0.0F}, engine::FillMethod::Vertical)),
      world.MakeRef(WhiteLine(upper.gameObject(), "lineWhiteRule", {0.5F, 0.0F}, {0.5F, 0.0F}, {520.0F, 6.0F}, {0.0F, -250.0F},
                              engine::FillMethod::Horizontal)),
  };


  // The header and its line ride on the upper half, so they rise as the panel opens.
  GameObject& capRoot = Child(upper.gameObject(), "caption");
  Fill(capRoot);
  panel.captionGroup = world.MakeRef(Group(capRoot, 1.0F, false));
  // Header, line and rule hang 130, 200 and 250 units below the cap's flat edge, so they lie over
  // the patch and not in the dome. Moving one of them means checking the other two.
  panel.headerLabel = world.MakeRef(PanelText(capRoot, "headerLabel", {0.5F, 0.0F}, {kHeaderWidth, 120.0F}, {0.0F, -130.0F}, theme.type.heading, palette.text));
  theme.Shadow(panel.headerLabel->gameObject(), theme.shadow.raised);
  engine::Label& line = PanelText(capRoot, "lineLabel", {0.5F, 0.0F}, {760.0F, 70.0F}, {0.0F, -200.0F}, theme.type.subtitle, palette.gold);
  panel.lineLabel = world.MakeRef(line);
  // The score manager and the panel hold the same label here, so text written through one replaces
  // what the other wrote.
  if (ScoreManager::instance != nullptr) ScoreManager::instance->bestScoreLabel = panel.lineLabel;

  GameObject& pages = Child(patch, "pages");
  Fill(pages);
  // The pages have their own group, apart from the caption's, so the contents can fade in
  // separately from the header. They start invisible and without taps.
  panel.pagesGroup = world.MakeRef(Group(pages, 0.0F, false));
  BuildPausePage(world, pages, panel);
  BuildGameOverPage(world, pages, panel);
  RectTransform& rewardCoin = BuildChallengePage(world, pages, panel);
  BuildNewChallengePage(world, pages, panel);
  // Over the panel's veil, so the coins a reward pays are seen landing in it.
  GameObject& counterSafe = Child(canvasObject, "counterSafeArea");
  counterSafe.AddComponent<SafeArea>();
  RectTransform& counterCoin = BuildCoinCounter(world, counterSafe, panel);
  BuildCoinEffects(world, canvasObject, panel, rewardCoin, counterCoin);
  // Read once, here, which is why the menu has to exist before this panel is built. Without one
  // the panel's reference is left unset.
  if (MenuManager::instance != nullptr) panel.menuManager = world.MakeRef(*MenuManager::instance);
  holder.SetActive(true);
}

}  // namespace game::scenes
