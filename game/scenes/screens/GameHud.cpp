#include "game/scenes/screens/GameHud.hpp"

#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/SpriteLibrary.hpp"
#include "game/gameplay/BallAboveMarker.hpp"
#include "game/gameplay/LevelOnlyGroup.hpp"
#include "game/gameplay/PlayfieldTuning.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/ui/LabelBacking.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"

namespace game::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using layout::Child;
using layout::Fill;

constexpr char kDashSprite[] = "hud/dashedLine";

const Theme& theme = Theme::Game();
const Palette& palette = theme.palette;

RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0F)) {
  RectTransform& rect = layout::Place(object, anchor, size, offset);
  rect.pivot = glm::vec2(0.5F);  // punches and pops scale about the middle
  return rect;
}

// HUD art never stops a tap from reaching the ball.
Image& Art(GameObject& object, Color color, float cornerRadius = 0.0F) {
  return theme.Paint(object, {.top = color, .cornerRadius = cornerRadius});
}

Image& Glass(GameObject& object, float cornerRadius) {
  SurfaceStyle glass = theme.hudPanel;
  glass.cornerRadius = cornerRadius;
  return theme.Paint(object, glass);
}

// The top bar: tap counter, score and timer share one row.
constexpr float kTopRow = -190.0F;
constexpr float kLineTopGap = 520.0F;
constexpr float kLineBottomGap = 320.0F;

// A one-texel-wide strip of dashes, stretched along the line between the two tap halves.
void RegisterDashSprite(engine::World& world) {
  constexpr int kRows = 48;
  auto texture = std::make_shared<engine::Texture>(glm::ivec2(1, kRows), engine::TextureFormat::Rgba8);
  for (int row = 0; row < kRows; ++row) texture->SetPixel({0, row}, row % 2 == 0 ? engine::kWhite : engine::kClear);
  texture->filter = engine::TextureFilter::Nearest;
  engine::SpriteLibrary::For(world).Register(kDashSprite, std::move(texture));
}

void BuildScore(engine::World& world, GameObject& root, HudRefs& hud) {
  // A soft pill behind the score keeps it readable when a white cloud drifts under it.
  // Shown only while a level runs: behind the menus a stale "0" would only be noise.
  GameObject& holder = Child(root, "score");
  Fill(holder);
  auto& scoreGroup = holder.AddComponent<engine::CanvasGroup>();
  scoreGroup.blocksRaycasts = false;
  holder.AddComponent<LevelOnlyGroup>();
  GameObject& scoreBacking = Child(holder, "scoreBacking");
  Place(scoreBacking, {0.5F, 1.0F}, {300.0F, 190.0F}, {0.0F, kTopRow});
  Art(scoreBacking, palette.hudGlass, 95.0F);
  GameObject& score = Child(holder, "scoreLabel");
  // No wider than the room between the pause column and the timer; a longer score shrinks.
  Place(score, {0.5F, 1.0F}, {380.0F, 220.0F}, {0.0F, kTopRow});
  hud.scoreLabel = world.MakeRef(theme.Text(score, "0", theme.type.display));
  auto& growing = scoreBacking.AddComponent<LabelBacking>();
  growing.label = hud.scoreLabel;
  growing.padding = 30.0F;
  theme.Shadow(score, theme.shadow.raised);

  GameObject& feedback = Child(root, "scoreFeedbackCanvas");
  Fill(feedback);
  auto& group = feedback.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  hud.cg_scoreFeedbackCanvas = world.MakeRef(group);
  GameObject& backing = Child(feedback, "scoreFeedbackBacking");
  hud.scoreFeedbackBacking = world.MakeRef(Place(backing, {0.5F, 0.8F}, {260.0F, 150.0F}));
  Art(backing, palette.labelBacking, 75.0F);
  GameObject& plus = Child(feedback, "scoreFeedbackLabel");
  Place(plus, {0.5F, 0.8F}, {420.0F, 140.0F});
  hud.scoreFeedbackLabel = world.MakeRef(theme.Text(plus, "+1", theme.type.callout, palette.gold));
  theme.Shadow(plus, theme.shadow.medium);
}

}  // namespace

void AddCheerBanner(engine::World& world, GameObject& root, HudRefs& hud) {
  GameObject& banner = Child(root, "cheerPrompt");
  hud.cheerPrompt = banner.handle();
  hud.promptRect = world.MakeRef(Place(banner, {0.5F, 0.7F}, {0.0F, 60.0F}));
  auto& group = banner.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  hud.cg = world.MakeRef(group);
  hud.cheerBanner = world.MakeRef(
      theme.Paint(banner, {.top = palette.accent, .bottom = palette.accentDeep, .cornerRadius = 42.0F, .shadowDepth = theme.shadow.low}));
  banner.AddComponent<engine::RectMask>();

  // Wider than any banner, so the text is revealed by the growing mask rather than rewrapped.
  GameObject& words = Child(banner, "cheerWordsLabel");
  Place(words, {0.5F, 0.5F}, {1000.0F, 84.0F}, {0.0F, 2.0F});
  hud.cheerWordsLabel = world.MakeRef(theme.Text(words, "", theme.type.banner));
}

namespace {

void BuildTapCounter(engine::World& world, GameObject& root, HudRefs& hud) {
  constexpr float kDiameter = 200.0F;
  constexpr float kRing = 16.0F;
  GameObject& counter = Child(root, "challengeCount");
  Place(counter, {0.0F, 1.0F}, glm::vec2(kDiameter), {150.0F, kTopRow});
  auto& group = counter.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  hud.cg_challengeCount = world.MakeRef(group);
  Glass(counter, kDiameter * 0.5F);

  const glm::vec2 inset(10.0F);
  GameObject& track = Child(counter, "tapCountTrack");
  Fill(track, inset, inset);
  Art(track, palette.track, kDiameter * 0.5F).outlineWidth = kRing;

  GameObject& ring = Child(counter, "tapCountCircle");
  Fill(ring, inset, inset);
  Image& circle = theme.Paint(ring, {.top = palette.gold, .bottom = palette.accent, .cornerRadius = kDiameter * 0.5F});
  circle.outlineWidth = kRing;
  circle.fillMethod = engine::FillMethod::Radial360;
  circle.fillAmount = 0.0F;
  hud.tapCountCircle = world.MakeRef(circle);

  GameObject& count = Child(counter, "tapLeftLabel");
  Place(count, {0.5F, 0.5F}, {kDiameter, 90.0F}, {0.0F, 12.0F});
  hud.tapLeftLabel = world.MakeRef(theme.Text(count, "10", theme.type.dial));

  GameObject& caption = Child(counter, "tapCaption");
  Place(caption, {0.5F, 0.5F}, {kDiameter, 40.0F}, {0.0F, -46.0F});
  theme.Text(caption, "TAPS", theme.type.caption, palette.softText);
}

void BuildTimer(engine::World& world, GameObject& root, HudRefs& hud) {
  GameObject& timer = Child(root, "timer");
  // Near the right edge: on a tall screen this canvas is narrower and the score's pill reaches further.
  Place(timer, {1.0F, 1.0F}, {260.0F, 112.0F}, {-180.0F, kTopRow});
  auto& group = timer.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  hud.cg_timer = world.MakeRef(group);
  Glass(timer, 56.0F);

  // A small clock face at the pill's left end.
  GameObject& clock = Child(timer, "timerIcon");
  Place(clock, {0.0F, 0.5F}, {52.0F, 52.0F}, {44.0F, 0.0F});
  Art(clock, palette.gold, 26.0F).outlineWidth = 7.0F;
  GameObject& hand = Child(clock, "timerHand");
  Place(hand, {0.5F, 0.5F}, {7.0F, 20.0F}, {0.0F, 7.0F});
  Art(hand, palette.gold, 3.5F);

  GameObject& text = Child(timer, "timerText");
  // Clear of the clock face, with a gap a reader sees.
  Fill(text, {86.0F, 0.0F}, {14.0F, 0.0F});
  hud.timerText = world.MakeRef(theme.Text(text, "01 : 00", theme.type.readout));
}

// The badge that follows the ball along the top edge while it is above the view: a glass disc with
// the ball's orange inside and a gold tick pointing up at it.
void BuildBallAboveMarker(engine::World& world, GameObject& canvas, HudRefs& hud) {
  constexpr float kDisc = 104.0F;
  GameObject& holder = Child(canvas, "ballAboveMarker");
  Fill(holder);
  auto& group = holder.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  GameObject& badge = Child(holder, "ballMarker");
  RectTransform& rect = Place(badge, {0.0F, 1.0F}, glm::vec2(kDisc));
  Glass(badge, kDisc * 0.5F).color = palette.veilBottom;
  GameObject& dot = Child(badge, "ballMarkerDot");
  Place(dot, {0.5F, 0.5F}, glm::vec2(kDisc - 36.0F), {0.0F, -6.0F});
  theme.Paint(dot, {.top = palette.accent, .bottom = palette.accentDeep, .cornerRadius = (kDisc - 36.0F) * 0.5F});
  GameObject& tick = Child(badge, "ballMarkerTick");
  Place(tick, {0.5F, 1.0F}, {44.0F, 14.0F}, {0.0F, -12.0F});
  Art(tick, palette.gold, 7.0F);
  auto& marker = holder.AddComponent<BallAboveMarker>();
  marker.canvas = hud.canvas;
  marker.marker = world.MakeRef(rect);
  marker.group = world.MakeRef(group);
  marker.ballRadius = PlayfieldTuning::kBallRadius;
  marker.inset = 64.0F;
}

Image& Highlight(GameObject& overlay, const std::string& name, float anchorMinX, bool fromCentre) {
  GameObject& half = Child(overlay, name);
  auto& rect = half.AddComponent<RectTransform>();
  rect.anchorMin = {anchorMinX, 0.0F};
  rect.anchorMax = {anchorMinX + 0.5F, 1.0F};
  rect.sizeDelta = glm::vec2(0.0F);
  Image& image = theme.Paint(half, {.top = palette.highlight, .bottom = palette.highlightFade});
  image.fillMethod = engine::FillMethod::Horizontal;
  image.fillReversed = fromCentre;
  image.fillAmount = 0.0F;
  return image;
}

// On a lit half: a tap mark (a fingertip's dot inside a ripple) and the taps left on that side.
struct Hint {
  engine::CanvasGroup* group;
  engine::Label* count;
  engine::Label* control;
};

Hint TapHint(GameObject& panel, const std::string& name) {
  constexpr float kRipple = 150.0F;
  GameObject& hint = Child(panel, name);
  Place(hint, {0.5F, 0.55F}, {420.0F, 300.0F});
  auto& group = hint.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  GameObject& ripple = Child(hint, "tapRipple");
  Place(ripple, {0.5F, 1.0F}, glm::vec2(kRipple), {0.0F, -kRipple * 0.5F});
  Art(ripple, palette.guide, kRipple * 0.5F).outlineWidth = 10.0F;
  GameObject& tip = Child(ripple, "tapDot");
  Place(tip, {0.5F, 0.5F}, glm::vec2(kRipple * 0.45F));
  Art(tip, palette.gold, kRipple * 0.225F);
  // The key or pad button that taps this side, when one of those was used last.
  GameObject& control = Child(tip, "tapControl");
  Fill(control);
  engine::Label& controlLabel = theme.Text(control, "", theme.type.body, palette.ink);
  GameObject& backing = Child(hint, "tapCountBacking");
  Place(backing, {0.5F, 0.0F}, {340.0F, 90.0F}, {0.0F, 50.0F});
  Art(backing, palette.labelBacking, 45.0F);
  GameObject& count = Child(backing, "tapCount");
  Fill(count);
  return {&group, &theme.Text(count, "3 taps left", theme.type.body * 1.4F), &controlLabel};
}

void BuildTutorial(engine::World& world, GameObject& screen, HudRefs& hud) {
  GameObject& overlay = Child(screen, "tutorialObj");
  Fill(overlay);
  hud.tutorialObj = overlay.handle();
  // Both halves fill outward from the middle of the screen, where the line runs.
  hud.leftPanel = world.MakeRef(Highlight(overlay, "leftPanel", 0.0F, true));
  hud.rightPanel = world.MakeRef(Highlight(overlay, "rightPanel", 0.5F, false));
  const Hint left = TapHint(hud.leftPanel->gameObject(), "leftHint");
  const Hint right = TapHint(hud.rightPanel->gameObject(), "rightHint");
  hud.leftHint = world.MakeRef(*left.group);
  hud.rightHint = world.MakeRef(*right.group);
  hud.leftHintCount = world.MakeRef(*left.count);
  hud.rightHintCount = world.MakeRef(*right.count);
  hud.leftHintControl = world.MakeRef(*left.control);
  hud.rightHintControl = world.MakeRef(*right.control);

  GameObject& line = Child(overlay, "dashedLine");
  // It stops short of the top bar and of the floor, so it never runs through the score or the ball at rest.
  auto& rect = line.AddComponent<RectTransform>();
  rect.anchorMin = {0.5F, 0.0F};
  rect.anchorMax = {0.5F, 1.0F};
  rect.sizeDelta = {8.0F, -(kLineBottomGap + kLineTopGap)};
  rect.anchoredPosition = {0.0F, (kLineBottomGap - kLineTopGap) * 0.5F};
  Image& dashes = Art(line, palette.guide);
  dashes.sprite = kDashSprite;
  dashes.fillMethod = engine::FillMethod::Vertical;
  dashes.fillReversed = true;
  dashes.fillAmount = 0.0F;
  hud.dashedLine = world.MakeRef(dashes);

  // What the lit marks ask for, in words, on a pill in the open court below the hints.
  GameObject& step = Child(overlay, "tutorialStep");
  Place(step, {0.5F, 0.42F}, {860.0F, 100.0F});
  Art(step, palette.labelBacking, 50.0F);
  step.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
  GameObject& stepText = Child(step, "tutorialStepLine");
  Fill(stepText, {30.0F, 0.0F}, {30.0F, 0.0F});
  hud.tutorialStepLine = world.MakeRef(theme.Text(stepText, "", theme.type.subtitle, palette.text));
  overlay.SetActive(false);
}

}  // namespace

std::vector<Color> FeedbackStreakColors() {
  return {palette.gold, palette.gold, palette.accent, palette.streakHot, palette.streakHot, palette.streakBlaze};
}

std::vector<Color> BannerStreakColors() {
  return {palette.accent, palette.accent, palette.accentDeep, palette.streakHot, palette.streakHot, palette.streakBlaze};
}

HudRefs BuildGameHud(engine::World& world) {
  RegisterDashSprite(world);
  HudRefs hud;
  GameObject& canvasObject = world.CreateObject("HudCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  hud.canvas = world.MakeRef(canvas);

  // The tutorial's highlights cover the whole screen; everything else keeps clear of notches.
  BuildTutorial(world, canvasObject, hud);
  GameObject& safe = world.CreateObject("SafeArea", &canvasObject.transform());
  safe.AddComponent<SafeArea>();
  BuildScore(world, safe, hud);
  BuildTapCounter(world, safe, hud);
  BuildTimer(world, safe, hud);
  AddCheerBanner(world, safe, hud);
  BuildBallAboveMarker(world, canvasObject, hud);
  return hud;
}

}  // namespace game::scenes
