/*
 * Builds a full-screen promo out of rounded rectangles and text, then keeps it in step with the
 * view it is handed. Open clears what was showing, creates the objects and ends in Refresh, the
 * one place that swaps the countdown for the close button. A tap on the backdrop goes to
 * OnBodyClicked, which may set leaving_; after that the next Refresh with a closable view calls
 * the close control instead of updating the screen. The controls belong to the caller and may
 * dismiss the screen while they run, so they are called through copies and the objects are looked
 * up by handle.
 */
#include "game/scenes/screens/HouseAdScreen.hpp"

#include <cmath>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/Theme.hpp"
#include "game/scenes/screens/HouseAdPromos.hpp"
#include "game/ui/Layout.hpp"

namespace game::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using layout::Child;
using layout::Fill;
using layout::Place;

const Theme& Look() { return Theme::Game(); }

// The ad hides the game entirely: the deep evening blue, darker towards the bottom.
SurfaceStyle Backdrop() { return {.top = Look().palette.night, .bottom = Darker(Look().palette.night, 0.45F)}; }

// A flat shape in the promo's own colours, with the theme's shadow.
void Shape(GameObject& object, Color top, Color bottom, float cornerRadius, float shadow) {
  Look().Paint(object, {.top = top, .bottom = bottom, .cornerRadius = cornerRadius, .shadowDepth = shadow});
}

// Equal top and bottom colours leave no gradient. The line's width is set on what Paint returns,
// after the style has been applied.
void Band(GameObject& object, Color colour, float cornerRadius, float width) {
  Look().Paint(object, {.top = colour, .bottom = colour, .cornerRadius = cornerRadius}).outlineWidth = width;
}

// A square whose corner radius is half its side is a disc: 420 across with a radius of 210. The
// seams are children of the ball, so they move with it.
void BallArt(GameObject& art, const sdk::ads::HouseAdCreative& creative) {
  constexpr float kDiameter = 420.0F;
  GameObject& ball = Child(art, "ball");
  Place(ball, {0.5F, 0.5F}, glm::vec2(kDiameter));
  Shape(ball, creative.primary, Darker(creative.primary, 0.7F), kDiameter * 0.5F, Look().shadow.high);
  // Takes the secondary colour but sets its own alpha of 0.85, whatever alpha the creative
  // carries.
  const Color seam{creative.secondary.r, creative.secondary.g, creative.secondary.b, 0.85F};
  for (const auto& [name, size] : {std::pair{"seamVertical", glm::vec2(16.0F, kDiameter)}, std::pair{"seamHorizontal", glm::vec2(kDiameter, 16.0F)}}) {
    GameObject& line = Child(ball, name);
    Place(line, {0.5F, 0.5F}, size);
    Shape(line, seam, seam, 0.0F, 0.0F);
  }
  // The rim fills the ball and repeats its radius of 210, so the line follows the ball's edge. A
  // change of diameter carries through to both.
  GameObject& rim = Child(ball, "seamRim");
  Fill(rim);
  Band(rim, seam, kDiameter * 0.5F, 14.0F);
}

// The frame and the target hang on the board, but the ring hangs on the artwork, so moving the
// board does not move the ring.
void BackboardArt(GameObject& art, const sdk::ads::HouseAdCreative& creative) {
  GameObject& board = Child(art, "backboard");
  Place(board, {0.5F, 0.5F}, {560.0F, 380.0F}, {0.0F, 30.0F});
  Shape(board, creative.primary, Darker(creative.primary, 0.85F), 28.0F, Look().shadow.high);
  GameObject& frame = Child(board, "frame");
  Fill(frame);
  Band(frame, Look().palette.glassEdge, 28.0F, 10.0F);
  GameObject& target = Child(board, "target");
  Place(target, {0.5F, 0.3F}, {220.0F, 160.0F}, {0.0F, 20.0F});
  Band(target, creative.secondary, 8.0F, 12.0F);
  GameObject& ring = Child(art, "ring");
  // Measured from the artwork's centre, the board reaches from -160 to 220 (380 high, raised by
  // 30) and the ring from -205 to -135, so the ring overlaps the board's lower edge by 25.
  Place(ring, {0.5F, 0.5F}, {260.0F, 70.0F}, {0.0F, -170.0F});
  Band(ring, creative.secondary, 35.0F, 16.0F);
}

void PlayersArt(GameObject& art, const sdk::ads::HouseAdCreative& creative) {
  // Discs 300 wide centred at -130 and 130 cover -280 to 20 and -20 to 280, so they overlap by 40
  // in the middle, where the label is centred.
  for (const auto& [name, colour, x] : {std::tuple{"playerOne", creative.primary, -130.0F}, std::tuple{"playerTwo", creative.secondary, 130.0F}}) {
    GameObject& player = Child(art, name);
    Place(player, {0.5F, 0.5F}, glm::vec2(300.0F), {x, 0.0F});
    Shape(player, colour, Darker(colour, 0.7F), 150.0F, Look().shadow.high);
  }
  GameObject& versus = Child(art, "versus");
  Place(versus, {0.5F, 0.5F}, {300.0F, 160.0F});
  Look().Text(versus, "VS", Look().type.callout);
  Look().Shadow(versus, Look().shadow.medium);
}

// Rounds up, so 4.2 seconds reads 5 and 0.1 still reads 1: the player does not see 0 while time
// remains.
std::string CountdownText(const sdk::ads::HouseAdView& view) { return std::to_string(static_cast<int>(std::ceil(view.secondsLeft))); }

}  // namespace

// The order of the checks decides the line: leaving_ wins over everything, and an interstitial
// returns before the reward lines, which are for the other formats.
std::string HouseAdScreen::FooterText(const sdk::ads::HouseAdView& view) const {
  if (leaving_) return "Opening the shop\u2026";
  if (view.format == sdk::ads::AdFormat::Interstitial) return "Tap the promo to find out more";
  if (view.rewardEarned) return "Reward earned!";
  return "Reward in " + CountdownText(view) + " s";
}

// Each tap is reported through the click control, even once the player is leaving. The trip to the
// shop is for interstitials only; on other formats a tap does nothing more than count.
void HouseAdScreen::OnBodyClicked() {
  // Copies: the calls may dismiss this screen and its controls.
  const auto click = controls_.click;
  const sdk::ads::HouseAdView view = shown_;
  if (click) click();
  // ShowPromoInShop stands last because it acts as well as answers: it must not run for a second
  // tap or for another format. When it returns false the ad stays as it was.
  if (leaving_ || view.format != sdk::ads::AdFormat::Interstitial || !ShowPromoInShop(view.creative.id)) return;
  // Set before Refresh, which reads it. If the ad may already be closed, this same tap closes it;
  // otherwise the footer changes and a later Refresh does the closing.
  leaving_ = true;
  Refresh(view);
}

void HouseAdScreen::Open(const sdk::ads::HouseAdView& view, Controls controls) {
  // Has to come before the new controls are stored, because Dismiss empties controls_.
  Dismiss();
  controls_ = std::move(controls);
  // The same screen object serves one ad after another. A flag left over from the last one would
  // close this ad as soon as it became closable.
  leaving_ = false;
  const Theme& theme = Look();
  GameObject& root = world_.CreateObject("HouseAdCanvas");
  // The canvas outlives a scene change, so it stays up until Dismiss destroys it.
  world_.DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  canvas.sortingOrder = kSortingOrder;
  root_ = root.handle();

  // The backdrop takes every tap that misses the close button: that is the ad's click.
  GameObject& body = Child(root, "adBody");
  Fill(body);
  // The true is passed here and for the close button only. The card, badge and dial are painted
  // without it, and a tap on them still counts as a tap on the ad.
  theme.Paint(body, Backdrop(), true);
  auto& bodyButton = body.AddComponent<engine::Button>();
  bodyButton.pressedColor = engine::kWhite;
  // The handler holds this, so the screen has to outlive the canvas it builds.
  bodyButton.onClick.Subscribe([this] { OnBodyClicked(); });

  BuildCard(root, view);

  GameObject& badge = Child(root, "adBadge");
  Place(badge, {0.0F, 1.0F}, {150.0F, 70.0F}, {60.0F, -70.0F});
  theme.Paint(badge, {.top = theme.palette.gold, .bottom = theme.palette.gold, .cornerRadius = 35.0F});
  GameObject& badgeLabel = Child(badge, "label");
  Fill(badgeLabel);
  theme.Text(badgeLabel, "Ad", theme.type.banner, theme.palette.night);
  GameObject& sponsor = Child(root, "adSponsor");
  // Beside the badge, clear of the countdown on a tall phone, and tall enough for a second line: at
  // the larger text sizes the line wraps under itself rather than running under the countdown.
  Place(sponsor, {0.0F, 1.0F}, {520.0F, 150.0F}, {240.0F, -70.0F});
  auto& sponsorText = theme.Text(sponsor, "Sponsored by Swishvale", theme.type.banner, theme.palette.softText);
  sponsorText.alignment = engine::HorizontalAlignment::Left;
  sponsorText.verticalAlignment = engine::VerticalAlignment::Top;
  sponsorText.bold = false;

  GameObject& countdown = Child(root, "adCountdown");
  Place(countdown, {1.0F, 1.0F}, glm::vec2(130.0F), {-60.0F, -40.0F});
  SurfaceStyle dial = theme.card;
  dial.cornerRadius = 65.0F;
  dial.edgeWidth = 8.0F;
  theme.Paint(countdown, dial);
  GameObject& count = Child(countdown, "label");
  Fill(count);
  countdownLabel_ = world_.MakeRef(theme.Text(count, CountdownText(view), theme.type.subtitle));
  countdown_ = countdown.handle();

  GameObject& close = Child(root, "closeAdButton");
  // Same anchor, size and offset as the countdown dial, so one takes the other's place exactly.
  // Change both together.
  Place(close, {1.0F, 1.0F}, glm::vec2(130.0F), {-60.0F, -40.0F});
  const ButtonStyle closeStyle{.surface = {.top = theme.palette.text, .bottom = Darker(theme.palette.text, 0.88F), .cornerRadius = 65.0F,
                                           .shadowDepth = theme.shadow.raised}};
  theme.Paint(close, closeStyle.surface, true);
  GameObject& cross = Child(close, "label");
  Fill(cross);
  theme.Text(cross, "\u00D7", theme.type.callout, theme.palette.night);
  theme.MakeButton(close, closeStyle).onClick.Subscribe([this] {
    // A copy: the call may dismiss this screen and its controls.
    if (const auto close = controls_.close) close();
  });
  // Hidden until Refresh finds the view closable. An ad that is closable from the start shows the
  // button at once, through the call at the end of Open.
  close.SetActive(false);
  closeButton_ = close.handle();

  GameObject& footer = Child(root, "adFooterLabel");
  Place(footer, {0.5F, 0.0F}, {1000.0F, 100.0F}, {0.0F, 150.0F});
  footerLabel_ = world_.MakeRef(theme.Text(footer, FooterText(view), theme.type.subtitle, theme.palette.gold));
  // Also stores the view in shown_, which OnBodyClicked needs, and settles which of the dial and
  // the close button shows.
  Refresh(view);
}

// The rows are placed by hand, measured down from the card's top: artwork 40 to 560, headline 590
// to 700, text 710 to 900, price 920 to 1010. The call to action is measured from the bottom and
// takes 1040 to 1180 of the 1240, so a taller row needs the ones below it moved.
void HouseAdScreen::BuildCard(GameObject& root, const sdk::ads::HouseAdView& view) {
  const Theme& theme = Look();
  const sdk::ads::HouseAdCreative& creative = view.creative;
  GameObject& card = Child(root, "adCard");
  Place(card, {0.5F, 0.5F}, {900.0F, 1240.0F}, {0.0F, 20.0F});
  theme.Paint(card, theme.card);

  GameObject& art = Child(card, "adArtwork");
  Place(art, {0.5F, 1.0F}, {800.0F, 520.0F}, {0.0F, -40.0F});
  // Any shape other than these two names, an empty one included, is drawn as a ball.
  if (creative.shape == "backboard") {
    BackboardArt(art, creative);
  } else if (creative.shape == "players") {
    PlayersArt(art, creative);
  } else {
    BallArt(art, creative);
  }

  GameObject& headline = Child(card, "adHeadline");
  Place(headline, {0.5F, 1.0F}, {820.0F, 110.0F}, {0.0F, -590.0F});
  theme.Text(headline, creative.headline, theme.type.cardTitle, theme.palette.gold);
  theme.Shadow(headline, theme.shadow.raised);

  GameObject& text = Child(card, "adText");
  Place(text, {0.5F, 1.0F}, {820.0F, 190.0F}, {0.0F, -710.0F});
  auto& bodyText = theme.Text(text, creative.body, theme.type.banner, theme.palette.softText);
  bodyText.wrap = true;
  bodyText.bold = false;
  // The card's height is fixed by its artwork and price: at the largest text size the description
  // takes a little more shrinking to keep to its three lines.
  bodyText.minFitScale = 0.5F;

  // A promo without a price leaves this space empty; nothing else moves, since the other rows have
  // fixed places.
  if (!creative.price.empty()) {
    GameObject& price = Child(card, "adPrice");
    Place(price, {0.5F, 1.0F}, {380.0F, 90.0F}, {0.0F, -920.0F});
    theme.Paint(price, {.top = theme.palette.hudGlass, .bottom = theme.palette.hudGlass, .cornerRadius = 45.0F, .edge = theme.palette.glassEdge,
                        .edgeWidth = 3.0F});
    GameObject& priceLabel = Child(price, "label");
    Fill(priceLabel);
    theme.Text(priceLabel, creative.price, theme.type.readout, theme.palette.gold);
  }
  // Only looks like a button: it has no handler of its own, and a tap on it is taken by the
  // backdrop.
  GameObject& action = Child(card, "adCallToAction");
  Place(action, {0.5F, 0.0F}, {660.0F, 140.0F}, {0.0F, 60.0F});
  SurfaceStyle pill = theme.primaryButton.surface;
  pill.cornerRadius = 70.0F;
  theme.Paint(action, pill);
  GameObject& actionLabel = Child(action, "label");
  Fill(actionLabel);
  theme.Text(actionLabel, creative.callToAction, theme.type.subtitle);
}

void HouseAdScreen::Refresh(const sdk::ads::HouseAdView& view) {
  shown_ = view;
  // The player is already on the way to the shop, so the ad closes itself. The return matters:
  // after the call the objects below may be gone.
  if (leaving_ && view.closable) {
    // A copy: the call dismisses this screen and its controls.
    if (const auto close = controls_.close) close();
    return;
  }
  if (engine::Label* label = countdownLabel_.Get()) label->text = CountdownText(view);
  if (engine::Label* label = footerLabel_.Get()) label->text = FooterText(view);
  // The dial and the close button get opposite states from the same flag, so exactly one of them
  // is active.
  if (GameObject* countdown = world_.Resolve(countdown_)) countdown->SetActive(!view.closable);
  if (GameObject* close = world_.Resolve(closeButton_)) close->SetActive(view.closable);
}

// Works with nothing open too, as when Open calls it for the first ad. The other handles and refs
// keep their old values, which is why Refresh checks each one before use.
void HouseAdScreen::Dismiss() {
  if (GameObject* root = world_.Resolve(root_)) world_.Destroy(*root);
  root_ = {};
  controls_ = {};
}

}  // namespace game::scenes
