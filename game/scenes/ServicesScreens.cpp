/*
 * Builds the leaderboard, rating and update screens on a canvas above the HUD, and the manager
 * objects that use them. Each screen and manager is assembled inactive, given its references and
 * only then activated, so it never wakes half wired. The screens start active but invisible behind
 * a canvas group. AddServicesScreens runs the whole sequence: screens first, then the menu
 * buttons, then the managers that refer to both. The menu's first page has to exist by then, or
 * its buttons are left out.
 */
#include "game/scenes/ServicesScreens.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/scenes/UiBuilding.hpp"
#include "game/services/IAReviewManager.hpp"
#include "game/services/IAUpdateManager.hpp"
#include "game/services/LeaderBoardManager.hpp"
#include "game/services/LeaderboardScreen.hpp"
#include "game/services/RatingPanel.hpp"
#include "game/services/UpdateNotice.hpp"

namespace game::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using layout::Child;
using layout::Fill;
using layout::kAccent;
using layout::kAccentDeep;
using layout::kGold;
using layout::Place;
using layout::Text;

// The menu's glass and veil, so these screens sit in the same family.
constexpr Color kVeil{0.02F, 0.04F, 0.13F, 0.92F};
// The lower end of the leaderboard's background gradient, a little darker and denser than kVeil at
// the top.
constexpr Color kVeilDeep{0.01F, 0.02F, 0.07F, 0.97F};
constexpr Color kGlass{0.1F, 0.17F, 0.36F, 0.85F};
constexpr Color kGlassEdge{1.0F, 1.0F, 1.0F, 0.22F};
constexpr Color kSoftText{1.0F, 1.0F, 1.0F, 0.72F};
constexpr Color kShadow{0.02F, 0.05F, 0.15F, 0.5F};
// Sets the Time Trial column apart from the Challenge column, which uses kAccent.
constexpr Color kTimeHue{0.3F, 0.8F, 1.0F, 1.0F};

// Paints a vertical gradient, or a flat fill when both colours are equal. Taps are ignored unless
// asked for, so decoration does not get in the way of buttons.
engine::Image& Art(GameObject& object, Color top, Color bottom, float cornerRadius, bool takesTaps = false) {
  auto& image = object.AddComponent<engine::Image>();
  image.color = top;
  image.bottomColor = bottom;
  image.cornerRadius = cornerRadius;
  image.raycastTarget = takesTaps;
  return image;
}

// The outline is a child with an image of its own, because the object's own image already holds
// its fill. Pass the object's corner radius, or the line will cut across its corners.
void Edge(GameObject& object, float cornerRadius) {
  GameObject& edge = Child(object, "edge");
  Fill(edge);
  Art(edge, kGlassEdge, kGlassEdge, cornerRadius).outlineWidth = 4.0F;
}

// Hides a screen without deactivating it, so the component on the same object stays awake. With
// blocksRaycasts off, the panel's tap-catching image lets taps through to the game. Showing the
// screen means raising alpha and turning both flags back on; alpha alone gives a visible screen
// that does not react.
engine::CanvasGroup& HiddenGroup(GameObject& object) {
  auto& group = object.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.interactable = group.blocksRaycasts = false;
  return group;
}

// A pill: filled in the accent for the main choice, glass for the other.
engine::Button& Pill(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 anchor, glm::vec2 size,
                     bool filled, glm::vec2 offset = glm::vec2(0.0F)) {
  GameObject& object = Child(parent, name);
  Place(object, anchor, size, offset);
  // Half of the height gives fully round ends: a button 140 tall gets a radius of 70, and its text
  // below a size of 56.
  const float radius = size.y * 0.5F;
  if (filled) {
    Art(object, kAccent, kAccentDeep, radius, true);
  } else {
    Art(object, kGlass, kGlass, radius, true);
    Edge(object, radius);
  }
  layout::DropShadow(object, 8.0F, kShadow);
  GameObject& label = Child(object, "label");
  Fill(label);
  Text(label, text, size.y * 0.4F);
  auto& button = object.AddComponent<engine::Button>();
  button.pressedColor = {0.85F, 0.85F, 0.85F, 1.0F};
  return button;
}

// Holds plain references to objects that the world owns, so it is meant to be unpacked at once
// while building, not stored.
struct Panel {
  GameObject& root;
  GameObject& safe;  // the part clear of notches, where the content goes
};

// The background covers the whole screen, notches included, while the content belongs under safe.
// Hang a canvas group on root, so that it covers both.
Panel FullScreenPanel(GameObject& canvas, const std::string& name, Color top, Color bottom) {
  GameObject& panel = Child(canvas, name);
  Fill(panel);
  Art(panel, top, bottom, 0.0F, true);  // takes every tap: nothing reaches the game beneath
  GameObject& safe = Child(panel, "SafeArea");
  safe.AddComponent<SafeArea>();
  return {panel, safe};
}

// Anchors here are also pivots: a rectangle anchored at the top-left corner grows right and down from it.
LeaderboardScreen::Column BuildColumn(engine::World& world, GameObject& parent, const std::string& name, const std::string& title,
                                      Color hue, float x) {
  // The columns are placed 262 to either side of the centre, so their centres are 524 apart and
  // cards 500 wide leave a gap of 24.
  constexpr glm::vec2 kSize{500.0F, 1240.0F};
  constexpr float kRowHeight = 84.0F;
  // Distance from the card's top to the first row, which leaves room for the title and the band.
  // Ten rows end at 170 + 840 = 1010; an eleventh would reach 1094 and run over the rule, whose
  // top lies at 1240 - 163 = 1077. Check this when changing kRows.
  constexpr float kFirstRow = 170.0F;
  LeaderboardScreen::Column column;
  GameObject& card = Child(parent, name);
  Place(card, {0.5F, 0.5F}, kSize, {x, 40.0F});
  Art(card, kGlass, kGlass, 40.0F);
  Edge(card, 40.0F);
  layout::DropShadow(card, 10.0F, kShadow);

  GameObject& heading = Child(card, "title");
  Place(heading, {0.5F, 1.0F}, {kSize.x, 90.0F}, {0.0F, -30.0F});
  column.title = world.MakeRef(Text(heading, title, 54.0F, hue));
  GameObject& band = Child(card, "band");
  Place(band, {0.5F, 1.0F}, {kSize.x - 80.0F, 8.0F}, {0.0F, -135.0F});
  Art(band, hue, hue, 4.0F);

  for (int row = 0; row < LeaderboardScreen::kRows; ++row) {
    // Offsets from the top edge are negative: row 0 is at -170, row 1 at -254, row 2 at -338.
    const float y = -kFirstRow - kRowHeight * static_cast<float>(row);
    GameObject& nameObject = Child(card, "name" + std::to_string(row + 1));
    Place(nameObject, {0.0F, 1.0F}, {350.0F, kRowHeight}, {28.0F, y});
    // The name and score labels start empty, and the column keeps references to them so that the
    // entries can be filled in later without rebuilding the card.
    engine::Label& nameLabel = Text(nameObject, "", 32.0F);
    nameLabel.alignment = engine::HorizontalAlignment::Left;
    nameLabel.bold = false;
    column.names[static_cast<std::size_t>(row)] = world.MakeRef(nameLabel);
    // Object names count from 1 while the arrays count from 0, so "score1" is scores[0].
    GameObject& scoreObject = Child(card, "score" + std::to_string(row + 1));
    Place(scoreObject, {1.0F, 1.0F}, {110.0F, kRowHeight}, {-28.0F, y});
    engine::Label& scoreLabel = Text(scoreObject, "", 36.0F, kGold);
    scoreLabel.alignment = engine::HorizontalAlignment::Right;
    column.scores[static_cast<std::size_t>(row)] = world.MakeRef(scoreLabel);
  }
  // Separates the listed rows from the player's own rank, which is anchored to the card's bottom
  // and so does not move with the number of rows.
  GameObject& rule = Child(card, "ownRule");
  Place(rule, {0.5F, 0.0F}, {kSize.x - 80.0F, 3.0F}, {0.0F, 160.0F});
  Art(rule, kGlassEdge, kGlassEdge, 0.0F);
  GameObject& own = Child(card, "ownRank");
  Place(own, {0.5F, 0.0F}, {kSize.x - 40.0F, 90.0F}, {0.0F, 50.0F});
  column.ownRank = world.MakeRef(Text(own, "", 36.0F, kSoftText));
  return column;
}

// The canvas group goes on the panel itself, so one alpha fades the background, both columns and
// the close button together.
LeaderboardScreen& BuildLeaderboardScreen(engine::World& world, GameObject& canvas) {
  // The const applies to the unpacked struct, not to the objects its references name, so panel and
  // safe can still be changed.
  const auto [panel, safe] = FullScreenPanel(canvas, "leaderboardPanel", kVeil, kVeilDeep);
  panel.SetActive(false);  // woken once its references are in place, as a scene file would have them
  engine::CanvasGroup& group = HiddenGroup(panel);
  GameObject& heading = Child(safe, "leaderboardTitle");
  Place(heading, {0.5F, 0.92F}, {1000.0F, 140.0F});
  Text(heading, "Leaderboards", 96.0F, kGold);
  layout::DropShadow(heading, 8.0F, kShadow);

  auto& screen = panel.AddComponent<LeaderboardScreen>();
  screen.cg_leaderboard = world.MakeRef(group);
  // Index 0 is Challenge on the left and index 1 is Time Trial on the right. Code that fills the
  // columns has to keep to this order.
  screen.columns[0] = BuildColumn(world, safe, "challengeBoard", "Challenge", kAccent, -262.0F);
  screen.columns[1] = BuildColumn(world, safe, "timeTrailBoard", "Time Trial", kTimeHue, 262.0F);
  screen.closeLeaderboardButton = world.MakeRef(Pill(safe, "closeLeaderboardButton", "Close", {0.5F, 0.07F}, {560.0F, 140.0F}, true));
  panel.SetActive(true);
  return screen;
}

// Both background colours are fully opaque, so unlike the leaderboard this screen hides the game
// completely once shown.
UpdateNotice& BuildUpdateNotice(engine::World& world, GameObject& canvas) {
  const auto [panel, safe] = FullScreenPanel(canvas, "updateNoticePanel", Color{0.04F, 0.08F, 0.22F, 1.0F}, Color{0.01F, 0.02F, 0.08F, 1.0F});
  panel.SetActive(false);
  engine::CanvasGroup& group = HiddenGroup(panel);

  GameObject& badge = Child(safe, "updateBadge");
  Place(badge, {0.5F, 0.68F}, {240.0F, 240.0F});
  // A radius of 120 on a square of 240 makes the badge a circle.
  Art(badge, kAccent, kAccentDeep, 120.0F);
  layout::DropShadow(badge, 12.0F, kShadow);
  GameObject& arrow = Child(badge, "arrow");
  Fill(arrow);
  // The downward arrow is simply the letter v in a large size, so it needs no image.
  Text(arrow, "v", 150.0F);

  GameObject& title = Child(safe, "updateTitle");
  Place(title, {0.5F, 0.55F}, {1000.0F, 140.0F});
  Text(title, "Update available", 92.0F, kGold);
  layout::DropShadow(title, 8.0F, kShadow);
  GameObject& message = Child(safe, "updateMessage");
  Place(message, {0.5F, 0.46F}, {900.0F, 200.0F});
  // Left empty for the notice to fill through updateMessageLabel. Wrapping lets a longer message
  // run over several lines.
  engine::Label& messageLabel = Text(message, "", 56.0F, kSoftText);
  messageLabel.bold = false;
  messageLabel.wrap = true;

  auto& notice = panel.AddComponent<UpdateNotice>();
  notice.cg_updateNotice = world.MakeRef(group);
  notice.updateMessageLabel = world.MakeRef(messageLabel);
  // The filled pill marks downloading as the main choice; "Later" is glass and slightly lower in
  // height.
  notice.updateButton = world.MakeRef(Pill(safe, "updateButton", "Download", {0.5F, 0.3F}, {760.0F, 170.0F}, true));
  notice.laterUpdateButton = world.MakeRef(Pill(safe, "laterUpdateButton", "Later", {0.5F, 0.19F}, {760.0F, 150.0F}, false));
  panel.SetActive(true);
  return notice;
}

// Does not use FullScreenPanel: the game should show through a lighter dimming, and the small
// centred card has no separate safe area. The card's own image takes no taps, so a tap beside the
// stars lands on the dimmed panel behind it and goes no further.
RatingPanel& BuildRatingPanel(engine::World& world, GameObject& canvas) {
  GameObject& panel = Child(canvas, "ratingPanel");
  panel.SetActive(false);
  Fill(panel);
  Art(panel, Color{0.0F, 0.0F, 0.05F, 0.55F}, Color{0.0F, 0.0F, 0.05F, 0.7F}, 0.0F, true);
  engine::CanvasGroup& group = HiddenGroup(panel);
  GameObject& card = Child(panel, "ratingCard");
  Place(card, {0.5F, 0.5F}, {900.0F, 620.0F});
  Art(card, Color{0.12F, 0.2F, 0.42F, 0.97F}, Color{0.07F, 0.12F, 0.3F, 0.97F}, 48.0F);
  Edge(card, 48.0F);
  layout::DropShadow(card, 12.0F, kShadow);
  GameObject& question = Child(card, "ratingQuestion");
  Place(question, {0.5F, 1.0F}, {860.0F, 110.0F}, {0.0F, -60.0F});
  Text(question, "Enjoying Swishvale?", 66.0F, kGold);
  GameObject& hint = Child(card, "ratingHint");
  Place(hint, {0.5F, 1.0F}, {860.0F, 70.0F}, {0.0F, -175.0F});
  Text(hint, "How many stars would you give it?", 38.0F, kSoftText).bold = false;

  auto& rating = panel.AddComponent<RatingPanel>();
  rating.cg_rating = world.MakeRef(group);
  for (int i = 0; i < 5; ++i) {
    GameObject& star = Child(card, "star" + std::to_string(i + 1));
    // Centres the five stars around the middle one: i = 0 gives -300, i = 2 gives 0 and i = 4
    // gives 300. At 130 wide and 150 apart, they have gaps of 20.
    Place(star, {0.5F, 0.5F}, {130.0F, 130.0F}, {(static_cast<float>(i) - 2.0F) * 150.0F, -10.0F});
    Art(star, kGold, kAccent, 65.0F, true);
    layout::DropShadow(star, 6.0F, kShadow);
    GameObject& number = Child(star, "label");
    Fill(number);
    Text(number, std::to_string(i + 1), 60.0F);
    auto& button = star.AddComponent<engine::Button>();
    button.pressedColor = {0.85F, 0.85F, 0.85F, 1.0F};
    // The index is one less than the number shown, so the star labelled 5 is starButtons[4].
    rating.starButtons[static_cast<std::size_t>(i)] = world.MakeRef(button);
  }
  rating.notNowButton = world.MakeRef(Pill(card, "notNowButton", "Not now", {0.5F, 0.0F}, {420.0F, 110.0F}, false, {0.0F, 60.0F}));
  panel.SetActive(true);
  return rating;
}

}  // namespace

// Call it after the HUD and the menu are built: hud.canvas is read without a check, and the menu
// page is looked up by name.
void AddServicesScreens(engine::World& world, const HudRefs& hud) {
  GameObject& canvasObject = world.CreateObject("ServicesCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = hud.canvas->matchWidthOrHeight;
  // Stays above the HUD whatever order the HUD has; a HUD at 5 would put these screens at 15.
  canvas.sortingOrder = hud.canvas->sortingOrder + 10;

  LeaderboardScreen& screen = BuildLeaderboardScreen(world, canvasObject);
  RatingPanel& rating = BuildRatingPanel(world, canvasObject);
  UpdateNotice& notice = BuildUpdateNotice(world, canvasObject);

  // These stay null when the menu page is missing, and each use below checks for that. The screens
  // and managers are still created then, just without the menu's buttons and debug label.
  engine::Button* leaderboardButton = nullptr;
  engine::Button* reviewButton = nullptr;
  engine::Label* debugLabel = nullptr;
  if (GameObject* menuPage = world.Find("multiPlayerPage")) {
    // The two pills share one line: 460 wide and placed 250 to either side of the centre, they
    // leave a gap of 40.
    leaderboardButton = &Pill(*menuPage, "leaderboardButton", "Leaderboards", {0.5F, 0.185F}, {460.0F, 130.0F}, false, {-250.0F, 0.0F});
    reviewButton = &Pill(*menuPage, "reviewButton", "Rate us", {0.5F, 0.185F}, {460.0F, 130.0F}, false, {250.0F, 0.0F});
    GameObject& debug = Child(*menuPage, "leaderboardDebugLabel");
    Place(debug, {0.5F, 0.1F}, {1000.0F, 60.0F});
    debugLabel = &Text(debug, "", 30.0F, kSoftText);
    debugLabel->bold = false;
  } else {
    engine::log::Error("AddServicesScreens: the menu's first page is missing; no leaderboard or review button");
  }

  GameObject& leaderboards = world.CreateObject("LeaderBoardManager");
  // Inactive while its references are set, as the two managers below are, so that waking finds
  // them in place.
  leaderboards.SetActive(false);
  auto& manager = leaderboards.AddComponent<LeaderBoardManager>();
  manager.leaderboardScreen = world.MakeRef(screen);
  if (debugLabel != nullptr) manager.debugLabel = world.MakeRef(*debugLabel);
  leaderboards.SetActive(true);
  if (leaderboardButton != nullptr) {
    // The handler holds a reference to the manager component, so the manager has to live for as
    // long as this button can be clicked.
    leaderboardButton->onClick.Subscribe([&manager] { manager.ShowLeaderboard(); });
  }

  GameObject& update = world.CreateObject("IAUpdateManager");
  update.SetActive(false);
  update.AddComponent<IAUpdateManager>().updateNotice = world.MakeRef(notice);
  update.SetActive(true);

  GameObject& review = world.CreateObject("IAReviewManager");
  review.SetActive(false);
  auto& reviewManager = review.AddComponent<IAReviewManager>();
  // Here the manager receives the button itself, whereas the leaderboard button was subscribed
  // above. Without the menu page the reference keeps its default, and the rating panel is still
  // handed over.
  if (reviewButton != nullptr) reviewManager.reviewButton = world.MakeRef(*reviewButton);
  reviewManager.ratingPanel = world.MakeRef(rating);
  review.SetActive(true);
}

}  // namespace game::scenes
