/*
 * Builds the form on which the player picks personalised or non-personalised ads, on a canvas of
 * its own. Open first removes an earlier form, stores the caller's callbacks, then creates a veil,
 * a panel, the two choices and a close button. The buttons only call those callbacks; the form
 * goes away when Dismiss runs. The handlers capture the panel object itself, so it has to stay
 * alive as long as the form does.
 */
#include "game/scenes/PrivacyFormPanel.hpp"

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
using sdk::consent::AdPersonalisation;

// Not fully opaque, so the game stays faintly visible around the panel.
constexpr Color kVeil{0.01F, 0.02F, 0.08F, 0.78F};
constexpr Color kPanel{0.1F, 0.17F, 0.36F, 1.0F};
constexpr Color kPanelDeep{0.05F, 0.09F, 0.22F, 1.0F};
constexpr Color kEdge{1.0F, 1.0F, 1.0F, 0.22F};
constexpr Color kGlass{1.0F, 1.0F, 1.0F, 0.1F};
constexpr Color kSoftText{1.0F, 1.0F, 1.0F, 0.78F};

// Names the moments when ads appear and says that the choice does not change how many there are.
// Keep it in step with the game's real ad rules when either changes.
constexpr const char* kExplanation =
    "Swishvale shows ads to stay free: a short ad pays for card refills, a continued challenge or a "
    "two-player match, and an ad may follow a level-up.<br><br>"
    "Personalised ads are chosen from what you play and own, so they show items you are likely to want. "
    "Ads that are not personalised are the same for every player. Either way you see as many ads.<br><br>"
    "You can change this at any time from the settings.";

// Decoration keeps takesTaps false so that it does not catch taps meant for the button it lies on;
// surfaces that must be tapped or must block taps pass true.
Image& Art(GameObject& object, Color top, Color bottom, float cornerRadius, bool takesTaps = false) {
  auto& image = object.AddComponent<Image>();
  image.color = top;
  image.bottomColor = bottom;
  image.cornerRadius = cornerRadius;
  image.raycastTarget = takesTaps;
  return image;
}

// A pill; the chosen option is filled with the accent, the other is glass with an edge.
engine::Button& Choice(GameObject& panel, const char* name, const std::string& text, const std::string& detail, float y, bool chosen) {
  GameObject& object = Child(panel, name);
  Place(object, {0.5F, 0.0F}, {800.0F, 170.0F}, {0.0F, y});
  if (chosen) {
    // The radius is half of the pill's height of 170, which makes the ends full half circles.
    Art(object, Theme::Game().palette.accent, Theme::Game().palette.accentDeep, 85.0F, true);
  } else {
    Art(object, kGlass, kGlass, 85.0F, true);
  }
  GameObject& edge = Child(object, "edge");
  Fill(edge);
  // Uses the same radius as the pill so that the outline follows its rounded ends.
  Art(edge, kEdge, kEdge, 85.0F).outlineWidth = 5.0F;
  Theme::Game().Shadow(object, 10.0F);
  GameObject& label = Child(object, "label");
  Place(label, {0.5F, 0.5F}, {760.0F, 80.0F}, {0.0F, 22.0F});
  Text(label, text, 58.0F);
  GameObject& note = Child(object, "detail");
  Place(note, {0.5F, 0.5F}, {760.0F, 50.0F}, {0.0F, -42.0F});
  Text(note, detail, 34.0F, kSoftText).bold = false;
  return object.AddComponent<engine::Button>();
}

}  // namespace

void PrivacyFormPanel::Open(AdPersonalisation current, Controls controls) {
  // Dismiss also clears controls_, so it has to come before the new controls are stored. It keeps
  // a second Open from leaving two forms on screen.
  Dismiss();
  controls_ = std::move(controls);
  GameObject& root = world_.CreateObject("PrivacyFormCanvas");
  // The form survives a change of scene, so it stays until Dismiss destroys it.
  world_.DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  canvas.sortingOrder = kSortingOrder;
  // Kept as a handle rather than a pointer, so Dismiss can find out whether the object still
  // exists.
  root_ = root.handle();

  // The veil takes every tap, so nothing under the form reacts while it shows.
  GameObject& veil = Child(root, "privacyVeil");
  Fill(veil);
  Art(veil, kVeil, kVeil, 0.0F, true);

  GameObject& panel = Child(root, "privacyPanel");
  Place(panel, {0.5F, 0.5F}, {940.0F, 1420.0F});
  Art(panel, kPanel, kPanelDeep, 60.0F, true);
  Theme::Game().Shadow(panel, 20.0F);
  GameObject& edge = Child(panel, "edge");
  Fill(edge);
  Art(edge, kEdge, kEdge, 60.0F).outlineWidth = 5.0F;

  GameObject& title = Child(panel, "privacyTitle");
  Place(title, {0.5F, 1.0F}, {800.0F, 130.0F}, {0.0F, -120.0F});
  Text(title, "Your privacy", 88.0F, Theme::Game().palette.gold);
  Theme::Game().Shadow(title, 8.0F);

  GameObject& text = Child(panel, "privacyText");
  Place(text, {0.5F, 1.0F}, {820.0F, 600.0F}, {0.0F, -500.0F});
  auto& explanation = Text(text, kExplanation, 40.0F, kSoftText);
  explanation.wrap = true;
  explanation.bold = false;
  explanation.lineSpacing = 1.1F;

  // At most one of these is true. With any other value of current both pills are drawn as glass,
  // and neither looks chosen.
  const bool personalised = current == AdPersonalisation::Personalised;
  const bool notPersonalised = current == AdPersonalisation::NonPersonalised;
  // The two choices are 170 tall and placed 200 apart (480 and 280), which leaves a gap of 30
  // between them. An empty choose callback makes a tap do nothing.
  Choice(panel, "personalisedAdsButton", "Personalised ads", "Promos picked for you", 480.0F, personalised).onClick.Subscribe([this] {
    // A copy: the call may dismiss this screen and its controls.
    if (const auto choose = controls_.choose) choose(AdPersonalisation::Personalised);
  });
  Choice(panel, "nonPersonalisedAdsButton", "Not personalised", "The same promos for everyone", 280.0F, notPersonalised).onClick.Subscribe([this] {
    // A copy: the call may dismiss this screen and its controls.
    if (const auto choose = controls_.choose) choose(AdPersonalisation::NonPersonalised);
  });

  GameObject& close = Child(panel, "closePrivacyButton");
  Place(close, {0.5F, 0.0F}, {360.0F, 110.0F}, {0.0F, 110.0F});
  Art(close, kGlass, kGlass, 55.0F, true);
  Text(Child(close, "label"), "Close", 50.0F);
  close.AddComponent<engine::Button>().onClick.Subscribe([this] {
    // A copy: the call may dismiss this screen and its controls.
    if (const auto close = controls_.close) close();
  });
}

// Can be called with no form open: the handle then resolves to nothing and only the members are
// reset. Dropping the controls also releases whatever the callbacks had captured.
void PrivacyFormPanel::Dismiss() {
  if (GameObject* root = world_.Resolve(root_)) world_.Destroy(*root);
  root_ = {};
  controls_ = {};
}

}  // namespace game::scenes
