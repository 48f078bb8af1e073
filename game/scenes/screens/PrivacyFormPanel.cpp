/*
 * Builds the privacy form on a canvas of its own and passes the player's answer to the controls
 * given to Open. The form neither stores the choice nor closes itself: its three buttons only call
 * the controls, and whoever supplied them decides when to call Dismiss. Open always starts from a
 * clean state by dismissing any earlier form, and the marked option is fixed at that moment, so
 * showing a different one means opening the form again.
 */
#include "game/scenes/screens/PrivacyFormPanel.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;
using layout::Child;
using layout::Fill;
using layout::Place;
using sdk::consent::AdPersonalisation;

// The text has to fit the 820 by 600 box it is given in Open, and the line break tags are part of
// the label's text.
constexpr const char* kExplanation =
    "Swishvale shows ads to stay free: a short ad pays for card refills, a continued challenge or a "
    "two-player match, and an ad may follow a level-up.<br><br>"
    "Personalised ads are chosen from what you play and own, so they show items you are likely to want. "
    "Ads that are not personalised are the same for every player. Either way you see as many ads.<br><br>"
    "You can change this at any time from the settings.";

// A pill; the chosen option is filled with the accent, the other is glass with an edge.
engine::Button& Choice(GameObject& panel, const char* name, const std::string& text, const std::string& detail, float y, bool chosen) {
  const Theme& theme = Theme::Game();
  const ButtonStyle& style = chosen ? theme.primaryButton : theme.secondaryButton;
  GameObject& object = Child(panel, name);
  // y is the distance from the panel's bottom edge to the pill's, so a larger value puts the
  // option higher.
  Place(object, {0.5F, 0.0F}, {800.0F, 170.0F}, {0.0F, y});
  theme.Paint(object, style.surface, true);
  GameObject& label = Child(object, "label");
  Place(label, {0.5F, 0.5F}, {760.0F, 80.0F}, {0.0F, 22.0F});
  theme.Text(label, text, theme.type.subtitle);
  GameObject& note = Child(object, "detail");
  Place(note, {0.5F, 0.5F}, {760.0F, 50.0F}, {0.0F, -42.0F});
  theme.Text(note, detail, theme.type.body, theme.palette.softText).bold = false;
  // Hands back the button with no handler attached; the caller subscribes the action.
  return theme.MakeButton(object, style);
}

}  // namespace

void PrivacyFormPanel::Open(AdPersonalisation current, Controls controls) {
  // Must run before the new controls are stored, since it empties controls_.
  Dismiss();
  controls_ = std::move(controls);
  const Theme& theme = Theme::Game();
  GameObject& root = world_.CreateObject("PrivacyFormCanvas");
  world_.DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5F;
  // Higher than the house ad's 1000, so the form lies above an ad that is still showing.
  canvas.sortingOrder = kSortingOrder;
  root_ = root.handle();

  // The veil takes every tap, so nothing under the form reacts while it shows.
  GameObject& veil = Child(root, "privacyVeil");
  Fill(veil);
  // The veil has no button, so a tap outside the panel is swallowed and does not close the form.
  theme.Paint(veil, {.top = theme.palette.veilTop, .bottom = theme.palette.veilBottom}, true);

  GameObject& panel = Child(root, "privacyPanel");
  // Down from the top, the title takes 70 to 200 and the text 230 to 830, which leaves 590 of the
  // 1420. Up from the bottom, the close button takes 50 to 160 and the options 190 to 360 and 400
  // to 570. Only 20 remain between the text and the upper option, so longer text needs a taller
  // panel.
  Place(panel, {0.5F, 0.5F}, {940.0F, 1420.0F});
  SurfaceStyle surface = theme.card;
  surface.top = theme.palette.night;
  surface.bottom = Darker(theme.palette.night, 0.7F);
  theme.Paint(panel, surface, true);

  GameObject& title = Child(panel, "privacyTitle");
  Place(title, {0.5F, 1.0F}, {800.0F, 130.0F}, {0.0F, -70.0F});
  theme.Text(title, "Your privacy", theme.type.button, theme.palette.gold);
  theme.Shadow(title, theme.shadow.raised);

  GameObject& text = Child(panel, "privacyText");
  Place(text, {0.5F, 1.0F}, {820.0F, 600.0F}, {0.0F, -230.0F});
  auto& explanation = theme.Text(text, kExplanation, theme.type.body, theme.palette.softText);
  explanation.wrap = true;
  explanation.bold = false;
  explanation.lineSpacing = 1.1F;

  // Two separate comparisons, not one and its opposite: for any other value of current both are
  // false and neither option is marked.
  const bool personalised = current == AdPersonalisation::Personalised;
  const bool notPersonalised = current == AdPersonalisation::NonPersonalised;
  Choice(panel, "personalisedAdsButton", "Personalised ads", "Promos picked for you", 400.0F, personalised).onClick.Subscribe([this] {
    // A copy: the call may dismiss this screen and its controls.
    if (const auto choose = controls_.choose) choose(AdPersonalisation::Personalised);
  });
  Choice(panel, "nonPersonalisedAdsButton", "Not personalised", "The same promos for everyone", 190.0F, notPersonalised).onClick.Subscribe([this] {
    // A copy: the call may dismiss this screen and its controls.
    if (const auto choose = controls_.choose) choose(AdPersonalisation::NonPersonalised);
  });

  ButtonStyle closeStyle = theme.secondaryButton;
  closeStyle.size = {360.0F, 110.0F};
  closeStyle.labelSize = theme.type.readout;
  closeStyle.surface.cornerRadius = 55.0F;
  GameObject& close = Child(panel, "closePrivacyButton");
  // Uses the style's own size, so the placed object and the button style agree.
  Place(close, {0.5F, 0.0F}, closeStyle.size, {0.0F, 50.0F});
  theme.Paint(close, closeStyle.surface, true);
  GameObject& closeLabel = Child(close, "label");
  Fill(closeLabel);
  theme.Text(closeLabel, "Close", closeStyle.labelSize);
  theme.MakeButton(close, closeStyle).onClick.Subscribe([this] {
    // A copy: the call may dismiss this screen and its controls.
    if (const auto close = controls_.close) close();
  });
}

// Does nothing harmful when no form is open, because the root is destroyed only if its handle
// still resolves. Open relies on this for its first call.
void PrivacyFormPanel::Dismiss() {
  if (GameObject* root = world_.Resolve(root_)) world_.Destroy(*root);
  root_ = {};
  controls_ = {};
}

}  // namespace game::scenes
