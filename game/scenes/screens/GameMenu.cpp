/*
 * Builds the menu that lies over the play field: a title, a first page with the one- or two-player
 * choice and the level badge, a second page of mode cards, and a separate shade canvas behind the
 * HUD. AddGameMenu creates the object tree from the outside in and leaves it in its opening state,
 * with the first page shown and the mode page hidden. Components made along the way are wired as
 * references into TitleFlicker, PlayerLevelBadge and finally MenuManager, which holds the pages'
 * groups and buttons. The HUD has to exist first, because its canvas sets the draw order and
 * scaling used here.
 */
#include "game/scenes/screens/GameMenu.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/gameplay/StageController.hpp"
#include "game/ui/MenuManager.hpp"
#include "game/ui/PlayerLevelBadge.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/TitleFlicker.hpp"
#include "game/ui/Layout.hpp"

namespace game::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Label;
using layout::Child;
using layout::Fill;
using layout::Place;

const Theme& theme = Theme::Game();
// Must stay below theme: references at namespace scope are bound from top to bottom, and this one
// reads through the other.
const Palette& palette = theme.palette;

// Passing the same colour as top and bottom gives a flat fill. Taps pass through unless takesTaps
// is set, so decoration drawn over a button does not swallow its presses.
Image& Art(GameObject& object, Color top, Color bottom, float cornerRadius, bool takesTaps = false) {
  return theme.Paint(object, {.top = top, .bottom = bottom, .cornerRadius = cornerRadius}, takesTaps);
}

// Alpha also decides input: 0 makes a group both invisible and inert, while anything else makes it
// interactable and a raycast target. A group that should be seen but not touched has to clear the
// flags after this call, as the title does.
engine::CanvasGroup& Group(GameObject& object, float alpha) {
  auto& group = object.AddComponent<engine::CanvasGroup>();
  group.alpha = alpha;
  group.interactable = group.blocksRaycasts = alpha != 0.0F;
  return group;
}

// A basketball drawn from a disc, its dark rim and two seams.
void BuildBall(GameObject& parent) {
  constexpr float kDiameter = 190.0F;
  GameObject& ball = Child(parent, "titleBall");
  Place(ball, {0.5F, 0.5F}, glm::vec2(kDiameter), {0.0F, 200.0F});
  // A corner radius of half the side, 95 on a 190 square, rounds the square into a disc.
  theme.Paint(ball, {.top = palette.accent, .bottom = palette.accentDeep, .cornerRadius = kDiameter * 0.5F, .shadowDepth = theme.shadow.high});
  const auto seam = [&ball](const char* name, glm::vec2 size) {
    GameObject& line = Child(ball, name);
    Place(line, {0.5F, 0.5F}, size);
    Art(line, palette.seam, palette.seam, 0.0F);
  };
  seam("seamVertical", {10.0F, kDiameter});
  seam("seamHorizontal", {kDiameter, 10.0F});
  GameObject& rim = Child(ball, "seamRim");
  Fill(rim);
  // Same radius as the ball, so the 8-wide outline follows its edge.
  Art(rim, palette.seam, palette.seam, kDiameter * 0.5F).outlineWidth = 8.0F;
}

// The title flickers in now and then; its animator plays "Flicker" once and falls back to rest.
TitleFlicker& BuildTitle(engine::World& world, GameObject& page) {
  GameObject& title = Child(page, "title");
  Place(title, {0.5F, 0.68F}, {1000.0F, 560.0F});
  // The title stays inactive until its animator and flicker component are fully wired; it is
  // switched on at the end of this function.
  title.SetActive(false);
  // Group turned raycasts on because alpha is 1; they go off again here so the large title box,
  // 1000 by 560, cannot catch taps.
  Group(title, 1.0F).blocksRaycasts = false;
  BuildBall(title);

  // A little under the theme's title size, so the name keeps a margin at both edges.
  constexpr float kTitleShare = 0.88F;
  GameObject& name = Child(title, "titleLabel");
  Place(name, {0.5F, 0.5F}, {1000.0F, 200.0F}, {0.0F, -20.0F});
  theme.Text(name, "Swishvale", theme.type.title * kTitleShare, palette.gold);
  theme.Shadow(name, theme.shadow.raised);
  GameObject& tagline = Child(title, "taglineLabel");
  Place(tagline, {0.5F, 0.5F}, {1000.0F, 70.0F}, {0.0F, -140.0F});
  theme.Text(tagline, "Tap. Bounce. Swish!", theme.type.subtitle, palette.softText).bold = false;

  using engine::AnimatedProperty;
  auto& animator = title.AddComponent<engine::Animator>();
  // Keys hold a vec4 whatever the property, so the single alpha value is copied into all four
  // components.
  const auto alpha = [](float value) { return glm::vec4(value); };
  // Two dips: down to 0.25 at 0.08 s and to 0.45 at 0.3 s, then full from 0.42 s to the end. The
  // first and last keys are both 1, the value Idle holds, so entering and leaving the clip causes
  // no jump in brightness.
  engine::AnimationClip flicker{.length = 0.7F, .loop = false, .tracks = {{.path = "", .property = AnimatedProperty::Alpha,
                                                                            .keys = {{0.0F, alpha(1.0F)}, {0.08F, alpha(0.25F)}, {0.16F, alpha(1.0F)},
                                                                                     {0.3F, alpha(0.45F)}, {0.42F, alpha(1.0F)}, {0.7F, alpha(1.0F)}}}}};
  animator.states = {
      {.name = "Idle", .clip = {.length = 1.0F, .loop = true, .tracks = {{.path = "", .property = AnimatedProperty::Alpha, .keys = {{0.0F, alpha(1.0F)}}}}}},
      {.name = TitleFlicker::kFlickerState, .clip = std::move(flicker)},
  };
  // Only the way back to rest is a transition. Both names must match the state names above;
  // kFlickerState is shared with TitleFlicker, so renaming it there keeps the two in step.
  animator.transitions = {{.from = TitleFlicker::kFlickerState, .to = "Idle"}};
  auto& flickerComponent = title.AddComponent<TitleFlicker>();
  flickerComponent.titleAnimator = world.MakeRef(animator);
  title.SetActive(true);
  return flickerComponent;
}

// What differs between the mode cards. name is the object's name and title the text on show;
// height is a vertical anchor, a fraction of the page from its bottom, not a size in pixels.
struct ModeLook {
  const char* name;
  const char* title;
  const char* description;
  Color hue;
  Color hueDeep;
  float height;
};

// A glass card with the mode's colour as a badge on its left and its rule beneath the name.
engine::Button& ModeButton(GameObject& page, const ModeLook& look) {
  constexpr glm::vec2 kSize{880.0F, 190.0F};
  GameObject& card = Child(page, look.name);
  Place(card, {0.5F, look.height}, kSize);
  // The whole card takes taps, so a press beside the texts still counts.
  theme.Paint(card, theme.card, true);

  GameObject& badge = Child(card, "badge");
  Place(badge, {0.0F, 0.5F}, {140.0F, 140.0F}, {90.0F, 0.0F});
  Art(badge, look.hue, look.hueDeep, 75.0F);
  GameObject& initial = Child(badge, "initial");
  Fill(initial);
  // The badge shows the title's first char, "C" for "Challenge". The title must not be empty and
  // must start with a single-byte character, since a multi-byte UTF-8 letter would be cut apart.
  theme.Text(initial, std::string(1, look.title[0]), theme.type.badge);

  GameObject& title = Child(card, "title");
  Place(title, {0.0F, 0.5F}, {540.0F, 90.0F}, {290.0F, 34.0F});
  Label& titleText = theme.Text(title, look.title, theme.type.cardTitle);
  titleText.alignment = engine::HorizontalAlignment::Left;
  GameObject& description = Child(card, "description");
  Place(description, {0.0F, 0.5F}, {560.0F, 60.0F}, {290.0F, -40.0F});
  Label& rule = theme.Text(description, look.description, theme.type.body, palette.softText);
  rule.alignment = engine::HorizontalAlignment::Left;
  rule.bold = false;
  return theme.MakeButton(card, theme.secondaryButton);
}

// The player's level in the first page's top-left corner, across from the cards, with the bar of the
// rewards towards the next level and a gold "Level up!" that covers it for a moment.
void BuildLevelBadge(engine::World& world, GameObject& page, engine::CanvasGroup& menuGroup) {
  GameObject& badge = Child(page, "levelBadge");
  Place(badge, {0.0F, 1.0F}, {340.0F, 190.0F}, {130.0F, -130.0F});
  // A copy, so the smaller corner radius leaves the theme's shared card style as it is.
  SurfaceStyle card = theme.card;
  card.cornerRadius = 40.0F;
  theme.Paint(badge, card);
  auto& level = badge.AddComponent<PlayerLevelBadge>();
  // This is the group of the whole menu foreground, not of the page the badge sits on.
  level.menuGroup = world.MakeRef(menuGroup);

  GameObject& name = Child(badge, "levelLabel");
  Place(name, {0.5F, 1.0F}, {300.0F, 70.0F}, {0.0F, -22.0F});
  level.levelLabel = world.MakeRef(theme.Text(name, "Level 1", theme.type.subtitle));
  GameObject& track = Child(badge, "levelTrack");
  Place(track, {0.5F, 0.0F}, {280.0F, 18.0F}, {0.0F, 68.0F});
  Art(track, palette.track, palette.track, 9.0F);
  GameObject& bar = Child(track, "levelProgressBar");
  Fill(bar);
  // Radius 9 is half the track's height of 18, so bar and track have the same round ends. The bar
  // starts empty and grows by fillAmount, not by resizing.
  Image& fill = Art(bar, palette.gold, palette.gold, 9.0F);
  fill.fillMethod = engine::FillMethod::Horizontal;
  fill.fillAmount = 0.0F;
  level.progressBar = world.MakeRef(fill);
  GameObject& progress = Child(badge, "levelProgressLabel");
  Place(progress, {0.5F, 0.0F}, {300.0F, 40.0F}, {0.0F, 18.0F});
  level.progressLabel = world.MakeRef(theme.Text(progress, "", theme.type.caption, palette.softText));

  GameObject& up = Child(badge, "levelUp");
  Fill(up);
  // Fills the badge with the card's own radius of 40, so no corner of the card shows around it.
  Art(up, palette.gold, Darker(palette.gold, 0.85F), 40.0F);
  auto& upGroup = up.AddComponent<engine::CanvasGroup>();
  upGroup.alpha = 0.0F;
  upGroup.interactable = upGroup.blocksRaycasts = false;
  level.levelUpGroup = world.MakeRef(upGroup);
  GameObject& upText = Child(up, "levelUpLabel");
  Fill(upText);
  theme.Text(upText, PlayerLevelBadge::kLevelUpText, theme.type.subtitle, palette.night);
}

}  // namespace

// hud.canvas must already refer to a live canvas, as its sorting order and scaling are read here.
// Calling this twice would create a second menu.
void AddGameMenu(engine::World& world, const HudRefs& hud) {
  GameObject& canvasObject = world.CreateObject("MenuCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  // The menu scales with the screen's width: its rows of buttons and the title span the width, and a
  // taller phone (up to 9:21) only gives them more room between them, never less across.
  canvas.matchWidthOrHeight = 0.0F;
  // Orders are relative to the HUD: with the HUD at 0, the menu is at 1 and the backdrop at -1.
  canvas.sortingOrder = hud.canvas->sortingOrder + 1;

  // Behind the level while the menu is away, under the HUD: a soft shade that keeps the score
  // readable over a bright sky. It never takes a tap.
  GameObject& backdropCanvas = world.CreateObject("MenuBackdropCanvas");
  auto& backdrop = backdropCanvas.AddComponent<engine::Canvas>();
  // Scaled like the HUD rather than like the menu, so the shade keeps its proportion to the score
  // above it on every screen shape.
  backdrop.matchWidthOrHeight = hud.canvas->matchWidthOrHeight;
  backdrop.sortingOrder = hud.canvas->sortingOrder - 1;
  GameObject& background = Child(backdropCanvas, "menuBackground");
  auto& shadeRect = background.AddComponent<engine::RectTransform>();
  // Both anchors lie on the top edge and the pivot is at the top, so the shade spans the full
  // width and hangs 460 units down, fading to clear.
  shadeRect.anchorMin = {0.0F, 1.0F};
  shadeRect.anchorMax = {1.0F, 1.0F};
  shadeRect.pivot = {0.5F, 1.0F};
  shadeRect.sizeDelta = {0.0F, 460.0F};
  engine::CanvasGroup& cg_background = Group(background, 0.0F);
  Art(background, palette.topShade, engine::kClear, 0.0F);

  // The veil over the play field takes the taps the buttons miss, so none reaches the ball.
  GameObject& foreground = Child(canvasObject, "menuForeground");
  Fill(foreground);
  engine::CanvasGroup& cg_foreground = Group(foreground, 1.0F);
  Art(foreground, palette.veilTop, palette.veilBottom, 0.0F, true);
  // The veil covers the full screen, while the title and both pages sit in this inner area, clear
  // of notches.
  GameObject& safe = Child(foreground, "SafeArea");
  safe.AddComponent<SafeArea>();
  TitleFlicker& title = BuildTitle(world, safe);

  GameObject& firstPage = Child(safe, "multiPlayerPage");
  Fill(firstPage);
  engine::CanvasGroup& cg_multiPlayer = Group(firstPage, 1.0F);
  engine::Button& singlePlayer = theme.Button(firstPage, "singlePlayerButton", "Single Player", theme.primaryButton, {0.5F, 0.42F});
  engine::Button& twoPlayers = theme.Button(firstPage, "multiPlayerButton", "Two Players", theme.secondaryButton, {0.5F, 0.3F});
  BuildLevelBadge(world, firstPage, cg_foreground);

  GameObject& modePage = Child(safe, "singlePlayerPage");
  Fill(modePage);
  // Both pages fill the same area. Alpha 0 also makes this one inert, so its unseen cards cannot
  // take taps meant for the first page.
  engine::CanvasGroup& cg_singlePlayer = Group(modePage, 0.0F);
  theme.Header(modePage, "modeHeading", "Choose a mode", {0.5F, 0.49F});
  engine::Button& challenge = ModeButton(modePage, {"challengeButton", "Challenge", "10 taps. Make every one count.", palette.accent, palette.accentDeep, 0.41F});
  engine::Button& timeTrail = ModeButton(modePage, {"timeTrailButton", "Time Trial", "One minute. Score all you can.", palette.blue, palette.blueDeep, 0.285F});
  engine::Button& practice = ModeButton(modePage, {"practiceButton", "Practice", "No limits. Just shoot around.", palette.green, palette.greenDeep, 0.16F});
  // Copied before it is changed, so other secondary buttons keep their size. The radius of 65 is
  // half the height of 130, which gives fully round ends.
  ButtonStyle back = theme.secondaryButton;
  back.size = {420.0F, 130.0F};
  back.surface.cornerRadius = 65.0F;
  back.labelSize = theme.type.cardTitle;
  engine::Button& modeBack = theme.Button(modePage, "modeBackButton", "Back", back, {0.5F, 0.05F});

  GameObject& holder = world.CreateObject("MenuManager");
  // Kept inactive while the references are filled in, so MenuManager does not start with half of
  // them unset. New references belong before the final SetActive(true).
  holder.SetActive(false);
  auto& menu = holder.AddComponent<MenuManager>();
  menu.cg_foreground = world.MakeRef(cg_foreground);
  menu.cg_background = world.MakeRef(cg_background);
  menu.cg_multiPlayer = world.MakeRef(cg_multiPlayer);
  menu.cg_singlePlayer = world.MakeRef(cg_singlePlayer);
  menu.singlePlayerButton = world.MakeRef(singlePlayer);
  menu.multiPlayerButton = world.MakeRef(twoPlayers);
  menu.challengeButton = world.MakeRef(challenge);
  menu.timeTrailButton = world.MakeRef(timeTrail);
  menu.practiceButton = world.MakeRef(practice);
  menu.modeBackButton = world.MakeRef(modeBack);
  menu.titleFlicker = world.MakeRef(title);
  // The stage is optional: if the world has no StageController at this moment, the reference stays
  // unset. A stage created later is not picked up here, so build it before the menu.
  if (auto* stage = world.FindFirst<StageController>()) menu.stageController = world.MakeRef(*stage);
  holder.SetActive(true);
}

}  // namespace game::scenes
