/*
 * Builds the challenge deck: a closed panel on its own canvas, the menu's card button, and a
 * holder object whose five components save, generate, track, start and manage the cards.
 * AddGameCards ties these together and links them to the ball manager, menu, shop and stat panel
 * it finds in the world, so it has to run after those are built; a link to one that is absent
 * stays unset. No card is made here: the deck receives a function that builds one on demand. The
 * holder wakes last, when all its references are in place.
 */
#include "game/scenes/screens/GameCards.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollList.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementLevelLoader.hpp"
#include "game/cards/AchievementListener.hpp"
#include "game/cards/AchievementManager.hpp"
#include "game/cards/AchievementSaveLoad.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/scenes/screens/ButtonClicks.hpp"
#include "game/shop/BallListScroller.hpp"
#include "game/ui/GameStatUIController.hpp"
#include "game/ui/MenuManager.hpp"
#include "game/ui/Theme.hpp"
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

// Only the height is fixed; a card's width follows its parent.
constexpr float kCardHeight = 330.0F;

const Theme& Look() { return Theme::Game(); }
const Palette& Colors() { return Theme::Game().palette; }

// Decoration lets taps through by default. The surfaces that must receive them ask for it: the
// pills, the card's face, the menu's card button, the veil and the list.
Image& Art(GameObject& object, Color top, Color bottom, float cornerRadius, bool takesTaps = false) {
  return Look().Paint(object, {.top = top, .bottom = bottom, .cornerRadius = cornerRadius}, takesTaps);
}

Label& Text(GameObject& object, const std::string& text, float size, Color color = engine::kWhite) { return Look().Text(object, text, size, color); }

void DropShadow(GameObject& object, float depth) { Look().Shadow(object, depth); }

// An alpha of exactly zero also switches input off, so a hidden group cannot swallow taps. Any
// other value, however faint, leaves it on; code that later shows the group has to restore both
// flags along with the alpha.
engine::CanvasGroup& Group(GameObject& object, float alpha) {
  auto& group = object.AddComponent<engine::CanvasGroup>();
  group.alpha = alpha;
  group.interactable = group.blocksRaycasts = alpha != 0.0F;
  return group;
}

Label& LeftText(GameObject& object, const std::string& text, float size, Color color) {
  Label& label = Text(object, text, size, color);
  label.alignment = engine::HorizontalAlignment::Left;
  return label;
}

engine::Button& Pill(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset, Color top, Color bottom) {
  GameObject& object = Child(parent, name);
  Place(object, anchor, size, offset);
  // The radius is half the height, so the ends are semicircles: 55 for a 110-unit button, and a
  // full circle for the 120 by 120 close button.
  Art(object, top, bottom, size.y * 0.5F, true);
  DropShadow(object, Look().shadow.low);
  return Look().MakeButton(object, Look().primaryButton);
}

// A gold coin: a disc with a darker rim and a raised centre.
void Coin(GameObject& parent, glm::vec2 anchor, float diameter, glm::vec2 offset) {
  GameObject& coin = Child(parent, "coin");
  Place(coin, anchor, glm::vec2(diameter), offset);
  Art(coin, Colors().gold, Colors().coinDeep, diameter * 0.5F);
  GameObject& rim = Child(coin, "rim");
  // Every measure is a share of the diameter, so the coin scales as one. An inset of 0.16 on each
  // side leaves 0.68 of the width, and the radius of 0.34 is half of that, which keeps the rim
  // round. At 76 units the rim is 51.68 wide with a radius of 25.84.
  Fill(rim, glm::vec2(diameter * 0.16F), glm::vec2(diameter * 0.16F));
  Art(rim, Colors().coinDeep, Colors().coinDeep, diameter * 0.34F).outlineWidth = diameter * 0.06F;
}

// The card template: terms, mode ribbon, ball and hazard, the reward with its coin, play or claim,
// the hold-to-discard bar and a prompt line.
GameObject& BuildCard(engine::World& world) {
  // The card is made without a parent; whoever asks for it has to place it in the list.
  GameObject& card = world.CreateObject("AchievementCard");
  // Inactive until the item's references are set, so AchievementItem does not wake with half of
  // them.
  card.SetActive(false);
  auto& rect = card.AddComponent<engine::RectTransform>();
  // Stretched between the parent's left and right edges, with 24 units free on each side: a parent
  // 1000 wide gives a card of 952. Anchor and pivot sit at the top, so a card's position is
  // measured from the list's upper edge to its own.
  rect.anchorMin = {0.0F, 1.0F};
  rect.anchorMax = {1.0F, 1.0F};
  rect.pivot = {0.5F, 1.0F};
  rect.sizeDelta = {-48.0F, kCardHeight};
  Image& face = Art(card, Colors().paper, Colors().paperLow, 36.0F, true);
  DropShadow(card, Look().shadow.raised);
  auto& item = card.AddComponent<AchievementItem>();
  item.unlockedColor = Colors().paperMet;
  item.img = world.MakeRef(face);

  GameObject& ribbon = Child(card, "modeRibbon");
  Place(ribbon, {0.0F, 1.0F}, {250.0F, 64.0F}, {40.0F, -32.0F});
  Art(ribbon, Colors().accent, Colors().accentDeep, 32.0F);
  GameObject& mode = Child(ribbon, "modeLabel");
  Fill(mode);
  item.modeLabel = world.MakeRef(Text(mode, "Challenge", Look().type.body));

  GameObject& terms = Child(card, "achievementDesc");
  Place(terms, {0.0F, 1.0F}, {640.0F, 96.0F}, {40.0F, -108.0F});
  item.achievementDesc = world.MakeRef(LeftText(terms, "Get 1 goal", Look().type.cardTitle, Colors().ink));

  GameObject& ballIcon = Child(card, "ballIcon");
  Place(ballIcon, {0.0F, 0.0F}, {44.0F, 44.0F}, {44.0F, 56.0F});
  Art(ballIcon, Colors().accent, Colors().accentDeep, 22.0F);
  GameObject& ball = Child(card, "ballLabel");
  Place(ball, {0.0F, 0.0F}, {380.0F, 56.0F}, {102.0F, 50.0F});
  item.ballLabel = world.MakeRef(LeftText(ball, "", Look().type.body, Colors().softInk));

  // The icon hangs off the label's left, so a card without a hazard hides both at once.
  GameObject& hazard = Child(card, "hazardLabel");
  Place(hazard, {0.0F, 1.0F}, {300.0F, 56.0F}, {370.0F, -36.0F});
  item.hazardLabel = world.MakeRef(LeftText(hazard, "None", Look().type.body, Colors().softInk));
  GameObject& hazardIcon = Child(hazard, "hazardIcon");
  // Placed to the left of its parent label: the 40 units end 14 short of the text.
  Place(hazardIcon, {0.0F, 1.0F}, {40.0F, 40.0F}, {-54.0F, -8.0F});
  Art(hazardIcon, Colors().blue, Colors().blueDeep, 8.0F);

  GameObject& reward = Child(card, "reward");
  Place(reward, {1.0F, 1.0F}, {240.0F, 100.0F}, {-40.0F, -28.0F});
  Coin(reward, {0.0F, 0.5F}, 76.0F, {20.0F, 0.0F});
  GameObject& rewardValue = Child(reward, "rewardLabel");
  Place(rewardValue, {0.0F, 0.5F}, {130.0F, 90.0F}, {112.0F, 0.0F});
  item.rewardLabel = world.MakeRef(LeftText(rewardValue, "0", Look().type.heading, Colors().ink));

  engine::Button& play = Pill(card, "playButton", {1.0F, 0.0F}, {250.0F, 110.0F}, {-40.0F, 40.0F}, Colors().accent, Colors().accentDeep);
  GameObject& playText = Child(play.gameObject(), "label");
  Fill(playText);
  Text(playText, "Play", Look().type.subtitle);
  item.playButton = world.MakeRef(play);

  // Shares the play button's corner and offset and is 80 units wider, so it would cover that
  // button. The two are meant to take turns.
  engine::Button& claim = Pill(card, "claimButton", {1.0F, 0.0F}, {330.0F, 110.0F}, {-40.0F, 40.0F}, Colors().green, Colors().greenDeep);
  GameObject& claimText = Child(claim.gameObject(), "label");
  // Up to the coin; at the largest text sizes the word shrinks further than most to stay on one line.
  Place(claimText, {0.0F, 0.5F}, {166.0F, 100.0F}, {22.0F, 0.0F});
  Text(claimText, "Claim", Look().type.banner).minFitScale = 0.5F;
  // Measured from the pill's right edge, the value takes 14 to 90 and the coin 92 to 138. In a
  // pill 330 wide the coin therefore starts at 192 from the left, just after the word, which ends
  // at 188. Changing one of these widths means moving the others.
  Coin(claim.gameObject(), {1.0F, 0.5F}, 46.0F, {-92.0F, 0.0F});
  GameObject& claimValue = Child(claim.gameObject(), "rewardButtonValue");
  Place(claimValue, {1.0F, 0.5F}, {76.0F, 100.0F}, {-14.0F, 0.0F});
  item.rewardButtonValue = world.MakeRef(Text(claimValue, "0", Look().type.banner));
  item.claimButton = world.MakeRef(claim);
  // A new card starts with the play button showing.
  claim.gameObject().SetActive(false);

  // While held, the card's face gives way to the discard bar filling from the left.
  GameObject& hold = Child(card, "touchHoldInstruction");
  // Covers the whole card and comes after the texts and buttons, so it is drawn over them. Its art
  // takes no taps, so the finger that holds the card stays on the face underneath.
  Fill(hold);
  Art(hold, Colors().paper, Colors().paperLow, 36.0F);
  GameObject& bar = Child(hold, "orangePanel");
  Fill(bar);
  Image& holdBar = Art(bar, Colors().holdFill, Colors().holdFill, 36.0F);
  holdBar.fillMethod = engine::FillMethod::Horizontal;
  // Starts empty; the fill is a share of the width, so 0.5 would cover the left half of the card.
  holdBar.fillAmount = 0.0F;
  GameObject& holdText = Child(hold, "label");
  Place(holdText, {0.5F, 0.5F}, {900.0F, 80.0F}, {0.0F, 0.0F});
  Text(holdText, "Keep holding to discard", Look().type.subtitle, Colors().ink);
  item.orangePanel = world.MakeRef(holdBar);
  item.touchHoldInstruction = hold.handle();
  hold.SetActive(false);

  // The last child, so the prompt lies over everything else on the card, the discard bar included.
  // It starts at zero alpha with an empty text; the item receives the label for the words and the
  // group for showing them.
  GameObject& prompt = Child(card, "prompt");
  Place(prompt, {0.5F, 0.5F}, {760.0F, 100.0F});
  Art(prompt, Colors().night, Colors().night, 50.0F);
  auto& promptGroup = Group(prompt, 0.0F);
  promptGroup.blocksRaycasts = false;
  GameObject& promptText = Child(prompt, "label");
  Fill(promptText);
  item.promptLabel = world.MakeRef(Text(promptText, "", Look().type.banner));
  item.promptGroup = world.MakeRef(promptGroup);

  card.SetActive(true);
  return card;
}

// The menu's card button: a small fan of cards that pulses while the deck has cards.
engine::Button& BuildCardButton(GameObject& page, engine::Animator*& animatorOut) {
  // Returns the button and hands its animator out through animatorOut, because the deck needs
  // both: one for the press, the other for the pulse.
  GameObject& button = Child(page, "openAchievementsButton");
  Place(button, {1.0F, 1.0F}, {190.0F, 190.0F}, {-130.0F, -130.0F});
  Art(button, Colors().glass, Colors().glass, 95.0F, true);
  DropShadow(button, Look().shadow.raised);
  GameObject& back = Child(button, "cardBack");
  Place(back, {0.5F, 0.5F}, {64.0F, 88.0F}, {-14.0F, 26.0F});
  Art(back, Colors().accent, Colors().accentDeep, 12.0F);
  GameObject& front = Child(button, "cardFront");
  Place(front, {0.5F, 0.5F}, {64.0F, 88.0F}, {14.0F, 16.0F});
  Art(front, Colors().paper, Colors().paperLow, 12.0F);
  GameObject& label = Child(button, "label");
  Place(label, {0.5F, 0.0F}, {190.0F, 40.0F}, {0.0F, 18.0F});
  Text(label, "Cards", Look().type.caption);

  using engine::AnimatedProperty;
  auto& animator = button.AddComponent<engine::Animator>();
  const auto scale = [](float s) { return glm::vec4(s, s, 1.0F, 0.0F); };
  // Blink swells to 1.12 at 0.3 s, is back at 1 by 0.6 s and rests until 1.2 s, so the button
  // beats once and pauses. The front card dips to 0.55 alpha at the moment of the swell. Idle
  // writes a scale of 1, so a pulse cut short does not leave the button enlarged.
  animator.states = {
      {.name = "Idle", .clip = {.length = 1.0F, .loop = true, .tracks = {{.path = "", .property = AnimatedProperty::Scale, .keys = {{0.0F, scale(1.0F)}}}}}},
      {.name = "Blink",
       .clip = {.length = 1.2F, .loop = true,
                .tracks = {{.path = "", .property = AnimatedProperty::Scale, .keys = {{0.0F, scale(1.0F)}, {0.3F, scale(1.12F)}, {0.6F, scale(1.0F)}, {1.2F, scale(1.0F)}}},
                           {.path = "cardFront", .property = AnimatedProperty::Alpha, .keys = {{0.0F, glm::vec4(1.0F)}, {0.3F, glm::vec4(0.55F)}, {0.6F, glm::vec4(1.0F)}}}}}},
  };
  // One bool drives both directions, so the state follows the flag and no trigger has to be fired
  // to stop the pulse.
  animator.transitions = {{.from = "Idle", .to = "Blink", .boolName = AchievementManager::kBlinkBool, .boolValue = true},
                          {.from = "Blink", .to = "Idle", .boolName = AchievementManager::kBlinkBool, .boolValue = false}};
  animatorOut = &animator;
  auto& pressable = Look().MakeButton(button, Look().secondaryButton);
  // Returned inactive: it stays out of sight until other code switches it on.
  button.SetActive(false);
  return pressable;
}

// Plain pointers to objects the world owns, meant to live only as long as the AddGameCards call,
// which turns them into handles and refs. BuildPanel sets every field, so they are used there
// without null checks.
struct PanelRefs {
  GameObject* root = nullptr;
  GameObject* bgPanel = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::RectTransform* header = nullptr;
  engine::Button* close = nullptr;
  Label* countdown = nullptr;
  engine::Button* refill = nullptr;
  Label* refillLabel = nullptr;
  Label* adStatus = nullptr;
  engine::RectTransform* content = nullptr;
};

PanelRefs BuildPanel(engine::World& world) {
  PanelRefs refs;
  GameObject& canvasObject = world.CreateObject("AchievementCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  canvas.sortingOrder = 20;
  refs.root = &canvasObject;

  GameObject& panel = Child(canvasObject, "AchievementPanel");
  Fill(panel);
  // The panel's object is active but closed: at zero alpha the group blocks no taps, so the veil
  // inside it cannot cover the menu. Once the panel is open, the veil catches the taps that miss
  // its controls.
  refs.group = &Group(panel, 0.0F);
  GameObject& veil = Child(panel, "bgPanel");
  Fill(veil);
  Art(veil, Colors().panelVeil, Colors().panelVeil, 0.0F, true);
  refs.bgPanel = &veil;
  // The veil sits outside this object and fills the whole screen, while the controls below stay
  // within the safe area.
  GameObject& safe = Child(panel, "SafeArea");
  safe.AddComponent<SafeArea>();

  GameObject& header = Child(safe, "headerRect");
  refs.header = &Place(header, {0.5F, 1.0F}, {1000.0F, 160.0F}, {0.0F, -120.0F});
  GameObject& title = Child(header, "title");
  Place(title, {0.0F, 0.5F}, {700.0F, 120.0F}, {30.0F, 0.0F});
  LeftText(title, "Challenges", Look().type.button, Colors().gold);
  DropShadow(title, Look().shadow.low);
  refs.close = &Pill(header, "closeAchievementsButton", {1.0F, 0.5F}, {120.0F, 120.0F}, {-20.0F, 0.0F}, Colors().glass, Colors().glass);
  GameObject& closeText = Child(refs.close->gameObject(), "label");
  Fill(closeText);
  Text(closeText, "X", Look().type.subtitle);

  GameObject& countdown = Child(safe, "countdownLabel");
  Place(countdown, {0.5F, 1.0F}, {1000.0F, 70.0F}, {0.0F, -300.0F});
  refs.countdown = &Text(countdown, "Next challenge in --:--", Look().type.banner, Colors().softText);
  refs.refill = &Pill(safe, "adButton", {0.5F, 1.0F}, {520.0F, 120.0F}, {0.0F, -390.0F}, Colors().accent, Colors().accentDeep);
  GameObject& refillText = Child(refs.refill->gameObject(), "label");
  Fill(refillText);
  refs.refillLabel = &Text(refillText, "Stack full", Look().type.readout);

  GameObject& list = Child(safe, "cardList");
  // The insets follow the neighbours. The status line below reaches from 80 to 150, exactly where
  // the list begins; the refill button above ends at 390 + 120 = 510 from the top, which leaves a
  // gap of 50.
  Fill(list, {20.0F, 150.0F}, {20.0F, 560.0F});
  list.AddComponent<engine::RectMask>();
  // An invisible surface that takes taps, so the list can also be dragged by the gaps between
  // cards.
  Art(list, engine::kClear, engine::kClear, 0.0F, true);
  auto& scroll = list.AddComponent<engine::ScrollList>();
  GameObject& content = Child(list, "scrollContent");
  refs.content = &content.AddComponent<engine::RectTransform>();
  scroll.content = world.MakeRef(*refs.content);

  GameObject& status = Child(safe, "adStatusLabel");
  Place(status, {0.5F, 0.0F}, {1000.0F, 70.0F}, {0.0F, 80.0F});
  refs.adStatus = &Text(status, "", Look().type.body, Colors().softText);
  // Hidden through the colour's alpha, so showing a message takes both a text and a raised alpha.
  refs.adStatus->color.a = 0.0F;
  layout::DeveloperOnly(status);
  return refs;
}

}  // namespace

void AddGameCards(engine::World& world) {
  const PanelRefs panel = BuildPanel(world);
  // The path has to match the names the menu's objects were given. If it does not, the error is
  // logged and the rest of the deck is still built, only without its button.
  GameObject* page = world.Find("MenuCanvas/menuForeground/SafeArea/multiPlayerPage");
  if (page == nullptr) engine::log::Error("AddGameCards: the menu's first page is missing; no card button");
  engine::Animator* blink = nullptr;
  engine::Button* cardButton = page != nullptr ? &BuildCardButton(*page, blink) : nullptr;

  GameObject& holder = world.CreateObject("AchievementManager");
  // The components refer to one another: the listener to the generator, the loader to the listener
  // and the deck, the deck to the other four. None can be complete at the moment it is added, so
  // the holder sleeps until all are linked.
  holder.SetActive(false);
  auto& saver = holder.AddComponent<AchievementSaveLoad>();
  auto& generator = holder.AddComponent<AchievementGenerator>();
  auto& listener = holder.AddComponent<AchievementListener>();
  auto& loader = holder.AddComponent<AchievementLevelLoader>();
  auto& deck = holder.AddComponent<AchievementManager>();

  // The generator takes the ball manager's own catalogue, so its cards draw on the same balls the
  // game plays with.
  if (const auto* balls = world.FindFirst<BallManager>()) generator.ballDatabaseScritableObj = balls->ballsDatabaseScriptableObj;
  generator.achievementSaveLoad = world.MakeRef(saver);
  listener.achievementGenerator = world.MakeRef(generator);
  listener.achievementSaveLoad = world.MakeRef(saver);
  // This link runs both ways: the loader gets the menu through its MainMenu type, and the menu
  // gets the generator.
  if (auto* menu = world.FindFirst<MenuManager>()) {
    loader.menuManager = world.MakeRef<MainMenu>(*menu);
    menu->achievementGenerator = world.MakeRef(generator);
  }
  if (auto* shop = world.FindFirst<BallListScroller>()) loader.ballListScroller = world.MakeRef(*shop);
  // The stat panel's "Next card" opens the deck.
  if (auto* panel = world.FindFirst<GameStatUIController>()) panel->achievementManager = world.MakeRef(deck);
  loader.achievementListener = world.MakeRef(listener);
  loader.achievementManager = world.MakeRef(deck);

  // Fifteen minutes a card: a deck emptied in one sitting is full again after an evening away, and a
  // player back after lunch finds a few new cards without the refill advertisement losing its worth.
  deck.refillChallengeEverySeconds = 900;
  // Cards are made during play, after the scene's buttons have been given their clicks, so each
  // new card gets its own here. That covers the claim button too, although it is still inactive.
  // The world comes in as a parameter, so the function captures nothing that could go out of
  // scope.
  deck.achievementTemplate = [](engine::World& w) -> GameObject& {
    GameObject& card = BuildCard(w);
    AddButtonClicks(w, card);
    return card;
  };
  deck.scrollContent = world.MakeRef(*panel.content);
  deck.achievenMentGenerator = world.MakeRef(generator);
  deck.achievementSaveLoad = world.MakeRef(saver);
  deck.achievementListener = world.MakeRef(listener);
  deck.achievementLevelLoader = world.MakeRef(loader);
  deck.bgPanel = panel.bgPanel->handle();
  deck.panelRoot = panel.root->handle();
  deck.cg_AchievementPanel = world.MakeRef(*panel.group);
  deck.headerRect = world.MakeRef(*panel.header);
  deck.closeAchievementsButton = world.MakeRef(*panel.close);
  deck.countdownLabel = world.MakeRef(*panel.countdown);
  deck.adButton = world.MakeRef(*panel.refill);
  deck.adButtonLabel = world.MakeRef(*panel.refillLabel);
  deck.adStatusLabel = world.MakeRef(*panel.adStatus);
  // Both pointers are null when the menu page was not found; the deck's two fields then stay
  // unset.
  if (cardButton != nullptr) deck.openAchievementsButton = world.MakeRef(*cardButton);
  if (blink != nullptr) deck.openAchievementButtonAnim = world.MakeRef(*blink);
  holder.SetActive(true);
}

}  // namespace game::scenes
