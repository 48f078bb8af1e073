/*
 * Builds the leaderboard, rating and update screens on one shared canvas, then creates the three
 * manager objects that use them. Each builder lays out its widgets, stores references to them in a
 * screen component and returns that component, which AddServicesScreens passes on to the matching
 * manager. Objects that get such a component are inactive while its references are filled in and
 * are activated afterwards. The menu's first page has to exist beforehand, because the leaderboard
 * and review buttons go on it; without it the screens and managers are still built, but those two
 * buttons are left out.
 */
#include "game/scenes/screens/ServicesScreens.hpp"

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
#include "game/services/IAReviewManager.hpp"
#include "game/services/IAUpdateManager.hpp"
#include "game/reporting/LeaderBoardManager.hpp"
#include "game/reporting/LeaderboardScreen.hpp"
#include "game/services/RatingPanel.hpp"
#include "game/services/UpdateNotice.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"

namespace game::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using layout::Child;
using layout::Fill;
using layout::HiddenGroup;
using layout::Place;

const Theme& theme = Theme::Game();
const Palette& palette = theme.palette;

// Works on a copy, so the theme's shared style keeps its own size. Half the height as corner
// radius gives fully rounded ends: {560, 140} yields a radius of 70 and a label size of 56.
ButtonStyle Sized(ButtonStyle style, glm::vec2 size) {
  style.size = size;
  style.labelSize = size.y * 0.4F;
  style.surface.cornerRadius = size.y * 0.5F;
  return style;
}

// A themed button, moved by offset from its anchor.
engine::Button& Pill(GameObject& parent, const std::string& name, const std::string& text, const ButtonStyle& style, glm::vec2 anchor,
                     glm::vec2 offset = glm::vec2(0.0F)) {
  engine::Button& button = theme.Button(parent, name, text, style, anchor);
  if (auto* rect = button.gameObject().GetComponent<engine::RectTransform>()) rect->anchoredPosition = offset;
  return button;
}

struct Panel {
  GameObject& root;
  GameObject& safe;  // the part clear of notches, where the content goes
};

// The backdrop is painted on the outer object and not on the safe child, so it also covers the
// strips beside a notch while the content keeps out of them.
Panel FullScreenPanel(GameObject& canvas, const std::string& name, const SurfaceStyle& backdrop) {
  GameObject& panel = Child(canvas, name);
  Fill(panel);
  theme.Paint(panel, backdrop, true);  // takes every tap: nothing reaches the game beneath
  GameObject& safe = Child(panel, "SafeArea");
  safe.AddComponent<SafeArea>();
  return {panel, safe};
}

// Anchors here are also pivots: a rectangle anchored at the top-left corner grows right and down from it.
LeaderboardScreen::Column BuildColumn(engine::World& world, GameObject& parent, const std::string& name, const std::string& title,
                                      Color hue, float x) {
  // Measured down from the card's top, the title takes 30 to 120, the band 135 to 143, and the
  // rows start at 170. Ten rows would end at 1010, while the rule above the own rank lies at 1077;
  // an eleventh would end at 1094 and cross it, so a kRows above ten needs a taller card.
  constexpr glm::vec2 kSize{500.0F, 1240.0F};
  constexpr float kRowHeight = 84.0F;
  constexpr float kFirstRow = 170.0F;
  LeaderboardScreen::Column column;
  GameObject& card = Child(parent, name);
  Place(card, {0.5F, 0.5F}, kSize, {x, 40.0F});
  theme.Paint(card, theme.card);

  GameObject& heading = Child(card, "title");
  Place(heading, {0.5F, 1.0F}, {kSize.x, 90.0F}, {0.0F, -30.0F});
  column.title = world.MakeRef(theme.Text(heading, title, theme.type.heading * 0.85F, hue));
  GameObject& band = Child(card, "band");
  Place(band, {0.5F, 1.0F}, {kSize.x - 80.0F, 8.0F}, {0.0F, -135.0F});
  theme.Paint(band, {.top = hue, .cornerRadius = 4.0F});

  for (int row = 0; row < LeaderboardScreen::kRows; ++row) {
    // y is negative because rows are measured down from a top anchor: row 0 sits at -170, row 1 at
    // -254.
    const float y = -kFirstRow - kRowHeight * static_cast<float>(row);
    GameObject& nameObject = Child(card, "name" + std::to_string(row + 1));
    Place(nameObject, {0.0F, 1.0F}, {350.0F, kRowHeight}, {28.0F, y});
    engine::Label& nameLabel = theme.Text(nameObject, "", theme.type.body * 0.92F);
    nameLabel.alignment = engine::HorizontalAlignment::Left;
    nameLabel.bold = false;
    // Object names count from 1 but the arrays from 0, so name1 goes into names[0]. Both arrays
    // need at least kRows entries.
    column.names[static_cast<std::size_t>(row)] = world.MakeRef(nameLabel);
    GameObject& scoreObject = Child(card, "score" + std::to_string(row + 1));
    Place(scoreObject, {1.0F, 1.0F}, {110.0F, kRowHeight}, {-28.0F, y});
    engine::Label& scoreLabel = theme.Text(scoreObject, "", theme.type.body, palette.gold);
    scoreLabel.alignment = engine::HorizontalAlignment::Right;
    column.scores[static_cast<std::size_t>(row)] = world.MakeRef(scoreLabel);
  }
  GameObject& rule = Child(card, "ownRule");
  Place(rule, {0.5F, 0.0F}, {kSize.x - 80.0F, 3.0F}, {0.0F, 160.0F});
  theme.Paint(rule, {.top = palette.glassEdge});
  GameObject& own = Child(card, "ownRank");
  Place(own, {0.5F, 0.0F}, {kSize.x - 40.0F, 90.0F}, {0.0F, 50.0F});
  column.ownRank = world.MakeRef(theme.Text(own, "", theme.type.body, palette.softText));
  return column;
}

LeaderboardScreen& BuildLeaderboardScreen(engine::World& world, GameObject& canvas) {
  const auto [panel, safe] = FullScreenPanel(canvas, "leaderboardPanel", {.top = palette.veilBottom, .bottom = Darker(palette.night, 0.4F)});
  panel.SetActive(false);  // woken once its references are in place, as a scene file would have them
  engine::CanvasGroup& group = HiddenGroup(panel);
  GameObject& heading = Child(safe, "leaderboardTitle");
  Place(heading, {0.5F, 0.92F}, {900.0F, 140.0F});
  theme.Text(heading, "Leaderboards", theme.type.callout * 0.87F, palette.gold);
  theme.Shadow(heading, theme.shadow.raised);

  auto& screen = panel.AddComponent<LeaderboardScreen>();
  screen.cg_leaderboard = world.MakeRef(group);
  // The columns are 500 wide with centres at -262 and 262, so they cover -512 to -12 and 12 to
  // 512, with a gap of 24 between them.
  screen.columns[0] = BuildColumn(world, safe, "challengeBoard", "Challenge", palette.accent, -262.0F);
  screen.columns[1] = BuildColumn(world, safe, "timeTrailBoard", "Time Trial", palette.blue, 262.0F);
  screen.closeLeaderboardButton = world.MakeRef(Pill(safe, "closeLeaderboardButton", "Close", Sized(theme.primaryButton, {560.0F, 140.0F}), {0.5F, 0.07F}));
  panel.SetActive(true);
  return screen;
}

UpdateNotice& BuildUpdateNotice(engine::World& world, GameObject& canvas) {
  const auto [panel, safe] = FullScreenPanel(canvas, "updateNoticePanel", {.top = palette.night, .bottom = Darker(palette.night, 0.3F)});
  panel.SetActive(false);
  engine::CanvasGroup& group = HiddenGroup(panel);

  GameObject& badge = Child(safe, "updateBadge");
  Place(badge, {0.5F, 0.68F}, {240.0F, 240.0F});
  // A radius of 120 on a 240 square makes the badge a circle; the arrow on it is a letter v drawn
  // as text, not an image.
  theme.Paint(badge, {.top = palette.accent, .bottom = palette.accentDeep, .cornerRadius = 120.0F, .shadowDepth = theme.shadow.high});
  GameObject& arrow = Child(badge, "arrow");
  Fill(arrow);
  theme.Text(arrow, "v", theme.type.callout * 1.35F);

  GameObject& title = Child(safe, "updateTitle");
  Place(title, {0.5F, 0.55F}, {1000.0F, 140.0F});
  theme.Text(title, "Update available", theme.type.callout * 0.84F, palette.gold);
  theme.Shadow(title, theme.shadow.raised);
  GameObject& message = Child(safe, "updateMessage");
  Place(message, {0.5F, 0.46F}, {900.0F, 200.0F});
  // Left empty and handed to the component by reference, unlike the fixed title, so that its text
  // can be supplied later.
  engine::Label& messageLabel = theme.Text(message, "", theme.type.subtitle, palette.softText);
  messageLabel.bold = false;
  messageLabel.wrap = true;

  auto& notice = panel.AddComponent<UpdateNotice>();
  notice.cg_updateNotice = world.MakeRef(group);
  notice.updateMessageLabel = world.MakeRef(messageLabel);
  notice.updateButton = world.MakeRef(Pill(safe, "updateButton", "Download", theme.primaryButton, {0.5F, 0.3F}));
  notice.laterUpdateButton = world.MakeRef(Pill(safe, "laterUpdateButton", "Later", Sized(theme.secondaryButton, {760.0F, 150.0F}), {0.5F, 0.19F}));
  panel.SetActive(true);
  return notice;
}

// Differs from the other two panels: the backdrop goes straight on the panel and there is no
// safe-area child, as the content is a single 900 by 620 card in the middle of the screen.
RatingPanel& BuildRatingPanel(engine::World& world, GameObject& canvas) {
  GameObject& panel = Child(canvas, "ratingPanel");
  panel.SetActive(false);
  Fill(panel);
  theme.Paint(panel, {.top = palette.veilTop, .bottom = palette.veilBottom}, true);
  engine::CanvasGroup& group = HiddenGroup(panel);
  GameObject& card = Child(panel, "ratingCard");
  Place(card, {0.5F, 0.5F}, {900.0F, 620.0F});
  theme.Paint(card, theme.card);
  GameObject& question = Child(card, "ratingQuestion");
  Place(question, {0.5F, 1.0F}, {860.0F, 110.0F}, {0.0F, -60.0F});
  theme.Text(question, "Enjoying Swishvale?", theme.type.cardTitle, palette.gold);
  GameObject& hint = Child(card, "ratingHint");
  Place(hint, {0.5F, 1.0F}, {860.0F, 70.0F}, {0.0F, -175.0F});
  theme.Text(hint, "How many stars would you give it?", theme.type.body, palette.softText).bold = false;

  auto& rating = panel.AddComponent<RatingPanel>();
  rating.cg_rating = world.MakeRef(group);
  for (int i = 0; i < 5; ++i) {
    GameObject& star = Child(card, "star" + std::to_string(i + 1));
    // Subtracting 2 centres the five stars on the card: i = 0 gives x = -300, i = 2 gives 0 and i
    // = 4 gives 300. At 130 wide and 150 from centre to centre, neighbours have 20 between them. A
    // different count needs a new middle value.
    Place(star, {0.5F, 0.5F}, {130.0F, 130.0F}, {(static_cast<float>(i) - 2.0F) * 150.0F, -10.0F});
    const ButtonStyle starStyle{.surface = {.top = palette.gold, .bottom = palette.accent, .cornerRadius = 65.0F, .shadowDepth = theme.shadow.low}};
    theme.Paint(star, starStyle.surface, true);
    GameObject& number = Child(star, "label");
    Fill(number);
    theme.Text(number, std::to_string(i + 1), theme.type.heading);
    rating.starButtons[static_cast<std::size_t>(i)] = world.MakeRef(theme.MakeButton(star, starStyle));
  }
  rating.notNowButton = world.MakeRef(Pill(card, "notNowButton", "Not now", Sized(theme.secondaryButton, {420.0F, 110.0F}), {0.5F, 0.0F}, {0.0F, 60.0F}));
  panel.SetActive(true);
  return rating;
}

}  // namespace

void AddServicesScreens(engine::World& world, const HudRefs& hud) {
  GameObject& canvasObject = world.CreateObject("ServicesCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  // Copied from the HUD's canvas so that both scale by the same rule; hud.canvas must be set
  // before this runs.
  canvas.matchWidthOrHeight = hud.canvas->matchWidthOrHeight;
  // Ten above the HUD puts these screens over the shops, at three above it, and the settings, at
  // four.
  canvas.sortingOrder = hud.canvas->sortingOrder + 10;

  LeaderboardScreen& screen = BuildLeaderboardScreen(world, canvasObject);
  RatingPanel& rating = BuildRatingPanel(world, canvasObject);
  UpdateNotice& notice = BuildUpdateNotice(world, canvasObject);

  // These stay null when the menu page is not found, and each use below tests for that.
  engine::Button* leaderboardButton = nullptr;
  engine::Button* reviewButton = nullptr;
  engine::Label* debugLabel = nullptr;
  if (GameObject* menuPage = world.Find("multiPlayerPage")) {
    // A row of their own under the shop and settings row, either side of the resting ball.
    const ButtonStyle small = Sized(theme.secondaryButton, {420.0F, 120.0F});
    // Both buttons share one anchor and are pushed 260 to either side: at 420 wide they cover 50
    // to 470 from the middle, leaving 100 between them.
    leaderboardButton = &Pill(*menuPage, "leaderboardButton", "Leaderboards", small, {0.5F, 0.09F}, {-260.0F, 0.0F});
    reviewButton = &Pill(*menuPage, "reviewButton", "Rate us", small, {0.5F, 0.09F}, {260.0F, 0.0F});
    GameObject& debug = Child(*menuPage, "leaderboardDebugLabel");
    Place(debug, {0.5F, 0.03F}, {1000.0F, 60.0F});
    debugLabel = &theme.Text(debug, "", theme.type.caption, palette.softText);
    debugLabel->bold = false;
    layout::DeveloperOnly(debug);
  } else {
    engine::log::Error("AddServicesScreens: the menu's first page is missing; no leaderboard or review button");
  }

  GameObject& leaderboards = world.CreateObject("LeaderBoardManager");
  // Inactive before the component is added, so that it first becomes active with its screen
  // reference in place. The two manager objects after it follow the same order.
  leaderboards.SetActive(false);
  auto& manager = leaderboards.AddComponent<LeaderBoardManager>();
  manager.leaderboardScreen = world.MakeRef(screen);
  if (debugLabel != nullptr) manager.debugLabel = world.MakeRef(*debugLabel);
  leaderboards.SetActive(true);
  if (leaderboardButton != nullptr) {
    // The handler holds a plain reference to the manager, so the manager has to live as long as
    // the button can be clicked.
    leaderboardButton->onClick.Subscribe([&manager] { manager.ShowLeaderboard(); });
  }

  GameObject& update = world.CreateObject("IAUpdateManager");
  update.SetActive(false);
  update.AddComponent<IAUpdateManager>().updateNotice = world.MakeRef(notice);
  update.SetActive(true);

  GameObject& review = world.CreateObject("IAReviewManager");
  review.SetActive(false);
  auto& reviewManager = review.AddComponent<IAReviewManager>();
  if (reviewButton != nullptr) reviewManager.reviewButton = world.MakeRef(*reviewButton);
  reviewManager.ratingPanel = world.MakeRef(rating);
  review.SetActive(true);
}

}  // namespace game::scenes
