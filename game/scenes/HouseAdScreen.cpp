/*
 * Shows a full-screen ad for one of the game's own creatives, built from UI objects in code, with
 * no image loaded. Open replaces whatever ad is up, builds a canvas that outlives scene loads, and
 * keeps handles to the parts that change. Refresh then rewrites those parts from each new view:
 * the countdown, the reward line and the close button. Taps come back through the two callbacks in
 * controls_, and Dismiss destroys the canvas and drops the callbacks.
 */
#include "game/scenes/HouseAdScreen.hpp"

#include <cmath>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/UiLayout.hpp"

namespace game::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using layout::Child;
using layout::Fill;
using layout::Place;
// Type and shadows come from the game's theme.
engine::Label& Text(engine::GameObject& object, const std::string& text, float size, engine::Color color = engine::kWhite) {
  return Theme::Game().Text(object, text, size, color);
}

constexpr Color kBackdropTop{0.02F, 0.05F, 0.16F, 0.97F};
constexpr Color kBackdropBottom{0.01F, 0.02F, 0.07F, 0.99F};
constexpr Color kCard{0.1F, 0.17F, 0.36F, 1.0F};
constexpr Color kCardDeep{0.05F, 0.09F, 0.22F, 1.0F};
constexpr Color kEdge{1.0F, 1.0F, 1.0F, 0.22F};
constexpr Color kSoftText{1.0F, 1.0F, 1.0F, 0.75F};
constexpr Color kSeam{0.12F, 0.05F, 0.02F, 0.85F};

// Colours run from top to bottom; pass the same colour twice for a flat fill. Taps are off by
// default, so that decoration doesn't catch those meant for the backdrop. The image is returned so
// that callers can set outlineWidth on it.
Image& Art(GameObject& object, Color top, Color bottom, float cornerRadius, bool takesTaps = false) {
  auto& image = object.AddComponent<Image>();
  image.color = top;
  image.bottomColor = bottom;
  image.cornerRadius = cornerRadius;
  image.raycastTarget = takesTaps;
  return image;
}

// Scales the colour but keeps alpha, so a shaded edge stays as opaque as the rest: red 0.8 at
// factor 0.7 becomes 0.56. Nothing is clamped, so keep the factor between 0 and 1.
Color Darker(Color color, float factor) { return {color.r * factor, color.g * factor, color.b * factor, color.a}; }

void BallArt(GameObject& art, const sdk::ads::HouseAdCreative& creative) {
  constexpr float kDiameter = 420.0F;
  GameObject& ball = Child(art, "ball");
  Place(ball, {0.5F, 0.5F}, glm::vec2(kDiameter));
  // A corner radius of half the side, 210 of 420, turns the square into a disc.
  Art(ball, creative.primary, Darker(creative.primary, 0.7F), kDiameter * 0.5F);
  Theme::Game().Shadow(ball, 18.0F);
  // The seams take the creative's secondary colour but a fixed alpha, whatever alpha the creative
  // gives.
  const Color seam{creative.secondary.r, creative.secondary.g, creative.secondary.b, 0.85F};
  for (const auto& [name, size] : {std::pair{"seamVertical", glm::vec2(16.0F, kDiameter)}, std::pair{"seamHorizontal", glm::vec2(kDiameter, 16.0F)}}) {
    GameObject& line = Child(ball, name);
    Place(line, {0.5F, 0.5F}, size);
    Art(line, seam, seam, 0.0F);
  }
  GameObject& rim = Child(ball, "seamRim");
  Fill(rim);
  Art(rim, seam, seam, kDiameter * 0.5F).outlineWidth = 14.0F;
}

void BackboardArt(GameObject& art, const sdk::ads::HouseAdCreative& creative) {
  GameObject& board = Child(art, "backboard");
  Place(board, {0.5F, 0.5F}, {560.0F, 380.0F}, {0.0F, 30.0F});
  Art(board, creative.primary, Darker(creative.primary, 0.85F), 28.0F);
  Theme::Game().Shadow(board, 18.0F);
  GameObject& target = Child(board, "target");
  Place(target, {0.5F, 0.3F}, {220.0F, 160.0F}, {0.0F, 20.0F});
  Art(target, creative.secondary, creative.secondary, 8.0F).outlineWidth = 12.0F;
  GameObject& ring = Child(art, "ring");
  Place(ring, {0.5F, 0.5F}, {260.0F, 70.0F}, {0.0F, -170.0F});
  Art(ring, creative.secondary, Darker(creative.secondary, 0.7F), 35.0F).outlineWidth = 16.0F;
}

// The discs are 300 wide with centres at -130 and 130, so they overlap by 40 in the middle: one
// ends at x = 20, the other starts at -20. The lettering is added after both, over that overlap.
void PlayersArt(GameObject& art, const sdk::ads::HouseAdCreative& creative) {
  for (const auto& [name, colour, x] : {std::tuple{"playerOne", creative.primary, -130.0F}, std::tuple{"playerTwo", creative.secondary, 130.0F}}) {
    GameObject& player = Child(art, name);
    Place(player, {0.5F, 0.5F}, glm::vec2(300.0F), {x, 0.0F});
    Art(player, colour, Darker(colour, 0.7F), 150.0F);
    Theme::Game().Shadow(player, 16.0F);
  }
  GameObject& versus = Child(art, "versus");
  Place(versus, {0.5F, 0.5F}, {300.0F, 160.0F});
  Text(versus, "VS", 110.0F);
  Theme::Game().Shadow(versus, 8.0F);
}

// Rounds up, so 4.2 seconds left reads "5" and the count reaches "0" only once no time remains.
std::string CountdownText(const sdk::ads::HouseAdView& view) { return std::to_string(static_cast<int>(std::ceil(view.secondsLeft))); }

// An earned reward takes precedence over any seconds still left in the view.
std::string RewardText(const sdk::ads::HouseAdView& view) {
  if (view.rewardEarned) return "Reward earned!";
  return "Reward in " + CountdownText(view) + " s";
}

}  // namespace

// Dismiss has to come first: it clears controls_, so running it after the move would wipe the new
// callbacks. It also makes opening over an ad that is still up a plain replacement.
void HouseAdScreen::Open(const sdk::ads::HouseAdView& view, Controls controls) {
  Dismiss();
  controls_ = std::move(controls);
  GameObject& root = world_.CreateObject("HouseAdCanvas");
  // A scene load won't remove the canvas, so it stays until Dismiss destroys it.
  world_.DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  canvas.sortingOrder = kSortingOrder;
  root_ = root.handle();

  // The backdrop takes every tap that misses the close button: that is the ad's click.
  GameObject& body = Child(root, "adBody");
  Fill(body);
  Art(body, kBackdropTop, kBackdropBottom, 0.0F, true);
  auto& bodyButton = body.AddComponent<engine::Button>();
  bodyButton.pressedColor = engine::kWhite;
  // The handler captures this, so the screen object must outlive the canvas or dismiss it first.
  // The close button's handler needs the same.
  bodyButton.onClick.Subscribe([this] {
    // A copy: the call may dismiss this screen and its controls.
    if (const auto click = controls_.click) click();
  });

  BuildCard(root, view);

  GameObject& badge = Child(root, "adBadge");
  Place(badge, {0.0F, 1.0F}, {150.0F, 70.0F}, {130.0F, -110.0F});
  Art(badge, Theme::Game().palette.gold, Theme::Game().palette.gold, 35.0F);
  Text(Child(badge, "label"), "Ad", 44.0F, kCardDeep);
  GameObject& sponsor = Child(root, "adSponsor");
  Place(sponsor, {0.0F, 1.0F}, {520.0F, 70.0F}, {480.0F, -110.0F});
  auto& sponsorText = Text(sponsor, "Sponsored by Swishvale", 38.0F, kSoftText);
  sponsorText.alignment = engine::HorizontalAlignment::Left;
  sponsorText.bold = false;

  GameObject& countdown = Child(root, "adCountdown");
  Place(countdown, {1.0F, 1.0F}, glm::vec2(130.0F), {-120.0F, -110.0F});
  Art(countdown, kCard, kCard, 65.0F);
  GameObject& ring = Child(countdown, "ring");
  Fill(ring);
  Art(ring, kEdge, kEdge, 65.0F).outlineWidth = 8.0F;
  GameObject& count = Child(countdown, "label");
  Fill(count);
  countdownLabel_ = world_.MakeRef(Text(count, CountdownText(view), 60.0F));
  countdown_ = countdown.handle();

  // Shares the countdown's place and size, since it takes over that spot once the view becomes
  // closable.
  GameObject& close = Child(root, "closeAdButton");
  Place(close, {1.0F, 1.0F}, glm::vec2(130.0F), {-120.0F, -110.0F});
  Art(close, engine::kWhite, Color{0.85F, 0.87F, 0.92F, 1.0F}, 65.0F, true);
  Theme::Game().Shadow(close, 8.0F);
  Text(Child(close, "label"), "\u00D7", 96.0F, kCardDeep);
  auto& closeButton = close.AddComponent<engine::Button>();
  closeButton.onClick.Subscribe([this] {
    // A copy: the call may dismiss this screen and its controls.
    if (const auto close = controls_.close) close();
  });
  // Hidden until the Refresh at the end of Open sets it from the view.
  close.SetActive(false);
  closeButton_ = close.handle();

  GameObject& reward = Child(root, "adRewardLabel");
  Place(reward, {0.5F, 0.0F}, {1000.0F, 100.0F}, {0.0F, 150.0F});
  rewardLabel_ = world_.MakeRef(Text(reward, RewardText(view), 54.0F, Theme::Game().palette.gold));
  // The label is built for every format but shown just for rewarded ads. Refresh changes its text
  // and leaves its visibility alone, so the format is settled here for as long as the ad is open.
  reward.SetActive(view.format == sdk::ads::AdFormat::Rewarded);
  Refresh(view);
}

// Builds the part that stays fixed while the ad is open: the creative is read here once, and
// Refresh doesn't touch the card.
void HouseAdScreen::BuildCard(GameObject& root, const sdk::ads::HouseAdView& view) {
  const sdk::ads::HouseAdCreative& creative = view.creative;
  GameObject& card = Child(root, "adCard");
  Place(card, {0.5F, 0.5F}, {900.0F, 1240.0F}, {0.0F, 20.0F});
  Art(card, kCard, kCardDeep, 60.0F);
  Theme::Game().Shadow(card, 20.0F);
  GameObject& edge = Child(card, "edge");
  Fill(edge);
  Art(edge, kEdge, kEdge, 60.0F).outlineWidth = 5.0F;

  GameObject& art = Child(card, "adArtwork");
  Place(art, {0.5F, 1.0F}, {800.0F, 560.0F}, {0.0F, -330.0F});
  // Any other shape, an empty one included, falls through to the ball.
  if (creative.shape == "backboard") {
    BackboardArt(art, creative);
  } else if (creative.shape == "players") {
    PlayersArt(art, creative);
  } else {
    BallArt(art, creative);
  }

  GameObject& headline = Child(card, "adHeadline");
  Place(headline, {0.5F, 0.5F}, {820.0F, 120.0F}, {0.0F, -110.0F});
  Text(headline, creative.headline, 84.0F, Theme::Game().palette.gold);
  Theme::Game().Shadow(headline, 8.0F);

  GameObject& text = Child(card, "adText");
  Place(text, {0.5F, 0.5F}, {760.0F, 170.0F}, {0.0F, -250.0F});
  auto& bodyText = Text(text, creative.body, 42.0F, kSoftText);
  bodyText.wrap = true;
  bodyText.bold = false;

  // Without a price the pill is left out; the other parts have fixed offsets, so nothing moves to
  // fill the gap.
  if (!creative.price.empty()) {
    GameObject& price = Child(card, "adPrice");
    Place(price, {0.5F, 0.0F}, {380.0F, 90.0F}, {0.0F, 250.0F});
    Art(price, Color{1.0F, 1.0F, 1.0F, 0.12F}, Color{1.0F, 1.0F, 1.0F, 0.12F}, 45.0F);
    Text(Child(price, "label"), creative.price, 50.0F, Theme::Game().palette.gold);
  }
  // Drawn like a button but carries none: its image takes no taps, and the click is handled by the
  // backdrop's button.
  GameObject& action = Child(card, "adCallToAction");
  Place(action, {0.5F, 0.0F}, {660.0F, 140.0F}, {0.0F, 120.0F});
  Art(action, Theme::Game().palette.accent, Theme::Game().palette.accentDeep, 70.0F);
  Theme::Game().Shadow(action, 10.0F);
  Text(Child(action, "label"), creative.callToAction, 58.0F);
}

// Can be called again and again as the view changes. Each part is looked up and checked first, so
// one that no longer exists is skipped.
void HouseAdScreen::Refresh(const sdk::ads::HouseAdView& view) {
  if (engine::Label* label = countdownLabel_.Get()) label->text = CountdownText(view);
  if (engine::Label* label = rewardLabel_.Get()) label->text = RewardText(view);
  // Countdown and close button get opposite states from the same flag, so exactly one of them
  // shows.
  if (GameObject* countdown = world_.Resolve(countdown_)) countdown->SetActive(!view.closable);
  if (GameObject* close = world_.Resolve(closeButton_)) close->SetActive(view.closable);
}

// Does no harm when nothing is open, which Open relies on. Clearing controls_ destroys the stored
// callbacks, possibly while one of them is running; that is why the tap handlers call a copy.
void HouseAdScreen::Dismiss() {
  if (GameObject* root = world_.Resolve(root_)) world_.Destroy(*root);
  root_ = {};
  controls_ = {};
}

}  // namespace game::scenes
