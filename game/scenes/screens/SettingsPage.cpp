/*
 * Builds the settings page with the credits and accessibility pages over it, on a canvas of its
 * own. One SettingsManager on the settings page drives them: AddSettingsPage and the two page
 * builders fill its references before the page is activated. Credits and accessibility are
 * separate children of the canvas, created after the settings page so that they draw over it. The
 * back steps registered at the end close one page per press, the topmost first. MenuManager has to
 * exist by then, or no back steps are added.
 */
#include "game/scenes/screens/SettingsPage.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/ui/ApplicationQuit.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/gameplay/SettingsManager.hpp"
#include "game/scenes/screens/MenuButtons.hpp"
#include "game/ui/MenuManager.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;
using layout::Child;
using layout::Centred;
using layout::Fill;
using layout::HiddenGroup;
using layout::Place;

const Theme& theme = Theme::Game();
const Palette& palette = theme.palette;

constexpr glm::vec2 kSettingsCardSize{900.0F, 1560.0F};  // tall enough for Accessibility between Quit and Back
constexpr glm::vec2 kCreditsCardSize{900.0F, 1240.0F};
constexpr glm::vec2 kAccessCardSize{900.0F, 1200.0F};

// The base for the rows on both cards; callers copy it and change its size or type. Radius 62 is
// half the height of 124, which rounds the ends fully.
ButtonStyle Toggle() {
  ButtonStyle style = theme.secondaryButton;
  style.size = {720.0F, 124.0F};
  style.surface.cornerRadius = 62.0F;
  style.labelSize = theme.type.cardTitle;
  return style;
}

// A glass card under a page, in the safe area, that slides in from the left.
GameObject& Card(GameObject& page, const char* name, const char* heading, glm::vec2 size) {
  GameObject& safe = Child(page, "SafeArea");
  safe.AddComponent<SafeArea>();
  GameObject& card = Child(safe, name);
  Place(card, {0.5F, 0.5F}, size);
  theme.Paint(card, theme.card, true);
  theme.Header(card, "heading", heading, {0.5F, 0.92F}).color = palette.text;
  return card;
}

void BuildCredits(engine::World& world, GameObject& canvas, SettingsManager& settings) {
  // Hung on the canvas and not on the settings page, so it needs a group of its own to be shown
  // and hidden apart from the settings.
  GameObject& page = Child(canvas, "creditsPanel");
  Fill(page);
  settings.cg_Credits = world.MakeRef(HiddenGroup(page));
  // Its own veil, so the settings page beneath does not show through the glass.
  GameObject& veil = Child(page, "creditsBackground");
  Fill(veil);
  theme.Paint(veil, {.top = palette.veilBottom, .bottom = palette.veilBottom}, true);
  GameObject& card = Card(page, "credits_Rect", "Credits", kCreditsCardSize);
  settings.credits_Rect = world.MakeRef(*card.GetComponent<engine::RectTransform>());
  struct Line {
    const char* title;
    const char* name;
  };
  constexpr Line kLines[] = {{"Game design and code", "The Swishvale team"}, {"Physics", "Bullet Physics"},
                             {"Window, input and sound", "SDL2"},            {"Networking", "ENet"},
                             {"Type", "DejaVu Sans"},
                             {"Thanks for playing!", ""}};
  // y is a fraction of the card's height of 1240: each entry puts its title at y and its name
  // 0.045 lower, then moves down by 0.11, about 136 units. The sixth title lands at 0.23 and its
  // name at 0.185. A seventh would reach 0.12 and 0.075, on top of the Back button at 0.08, so
  // another entry needs a smaller step.
  float y = 0.78F;
  for (const Line& line : kLines) {
    GameObject& title = Child(card, line.title);
    Place(title, {0.5F, y}, {800.0F, 60.0F});
    theme.Text(title, line.title, theme.type.body, palette.softText).bold = false;
    GameObject& name = Child(card, std::string(line.title) + " name");
    Place(name, {0.5F, y - 0.045F}, {800.0F, 70.0F});
    theme.Text(name, line.name, theme.type.subtitle, palette.gold);
    y -= 0.11F;
  }
  settings.creditsCloseButton = world.MakeRef(theme.Button(card, "creditsCloseButton", "Back", theme.primaryButton, {0.5F, 0.08F}));
}

// The accessibility page over the settings: motion, colours and text size, each a row that steps on.
void BuildAccess(engine::World& world, GameObject& canvas, SettingsManager& settings) {
  GameObject& page = Child(canvas, "accessPanel");
  Fill(page);
  settings.cg_Access = world.MakeRef(HiddenGroup(page));
  GameObject& veil = Child(page, "accessVeil");
  Fill(veil);
  theme.Paint(veil, {.top = palette.veilBottom, .bottom = palette.veilBottom}, true);
  GameObject& card = Card(page, "access_Rect", "Accessibility", kAccessCardSize);
  settings.access_Rect = world.MakeRef(*card.GetComponent<engine::RectTransform>());
  // Wider and in smaller type than the settings' toggles: these rows name their choice in full.
  ButtonStyle toggle = Toggle();
  toggle.size.x = 800.0F;
  toggle.labelSize = theme.type.body * 1.3F;
  // Creates one button, stores its label through the reference argument and returns a reference to
  // the button, so each call fills two fields of the manager.
  const auto row = [&](const char* name, float y, engine::Ref<engine::Label>& label) {
    engine::Button& button = theme.Button(card, name, "", toggle, {0.5F, y});
    // Relies on the theme adding the label as the button's last child. The result is dereferenced
    // directly, so a child added after the label would break this lookup.
    label = world.MakeRef(*button.gameObject().transform().children().back()->gameObject().GetComponent<engine::Label>());
    return world.MakeRef(button);
  };
  // Rows are 0.18 of the 1200 high card apart, 216 units, which leaves 92 between buttons 124
  // high.
  settings.motionButton = row("motionButton", 0.74F, settings.motionLabel);
  settings.paletteButton = row("paletteButton", 0.56F, settings.paletteLabel);
  settings.textSizeButton = row("textSizeButton", 0.38F, settings.textSizeLabel);
  settings.accessCloseButton = world.MakeRef(theme.Button(card, "accessCloseButton", "Back", theme.primaryButton, {0.5F, 0.1F}));
}

}  // namespace

void AddSettingsPage(engine::World& world, const HudRefs& hud) {
  GameObject& canvasObject = world.CreateObject("SettingsCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = hud.canvas->matchWidthOrHeight;
  // Over the shop canvases, which use plus three, and under the service screens at plus ten.
  canvas.sortingOrder = hud.canvas->sortingOrder + 4;

  GameObject& backdrop = Child(canvasObject, "settingsBackground");
  Fill(backdrop);
  theme.Paint(backdrop, {.top = palette.veilTop, .bottom = palette.veilBottom}, true);
  backdrop.SetActive(false);

  GameObject& page = Child(canvasObject, "settingsPanel");
  // Inactive until the end of the build, so that SettingsManager first becomes active with its
  // references in place.
  page.SetActive(false);
  Fill(page);
  HiddenGroup(page);
  GameObject& card = Card(page, "headerRect", "Settings", kSettingsCardSize);
  auto& settings = page.AddComponent<SettingsManager>();
  settings.bgPanel = backdrop.handle();
  settings.headerRect = world.MakeRef(*card.GetComponent<engine::RectTransform>());
  const ButtonStyle toggle = Toggle();
  const auto toggleButton = [&](const char* name, float y, engine::Ref<engine::Label>& label) {
    engine::Button& button = theme.Button(card, name, "", toggle, {0.5F, y});
    label = world.MakeRef(*button.gameObject().transform().children().back()->gameObject().GetComponent<engine::Label>());
    return world.MakeRef(button);
  };
  settings.audioButton = toggleButton("audioButton", 0.81F, settings.audioLabel);
  settings.vibrationButton = toggleButton("vibrationButton", 0.68F, settings.vibrationLabel);
  settings.inputButton = toggleButton("inputButton", 0.55F, settings.inputLabel);
  ButtonStyle half = toggle;
  half.size.x = 340.0F;
  // Centres at 0.27 and 0.73 of 900 are 243 and 657, so the 340 wide halves cover 73 to 413 and
  // 487 to 827, with a gap of 74.
  settings.creditsButton = world.MakeRef(Centred(theme.Button(card, "creditsButton", "Credits", half, {0.27F, 0.42F})));
  engine::Button& privacy = Centred(theme.Button(card, "privacyButton", "Privacy", half, {0.73F, 0.42F}));
  settings.privacyButton = world.MakeRef(privacy);
  // Holds a Ref and looks it up at the click, so a press after the manager is gone does nothing.
  privacy.onClick.Subscribe([ref = world.MakeRef(settings)] {
    if (SettingsManager* live = ref.Get()) live->OpenConsentForm();
  });
  // A desktop player looks for the way out here; every change is already saved, and the program
  // writes the record once more on its way out.
  theme.Button(card, "quitButton", "Quit game", toggle, {0.5F, 0.3F}).onClick.Subscribe([&world] { engine::ApplicationQuit::For(world).Request(); });
  // Between Quit and Back, smaller than both.
  ButtonStyle slim = toggle;
  slim.size = {520.0F, 96.0F};
  slim.surface.cornerRadius = 48.0F;
  slim.labelSize = theme.type.body;
  // The fit is tight: on the 1560 high card Quit's lower edge is at 406 and this button's upper
  // edge at about 401. Moving it up or making it much taller makes the two overlap.
  settings.accessButton = world.MakeRef(Centred(theme.Button(card, "accessButton", "Accessibility", slim, {0.5F, 0.226F})));
  settings.closeButton = world.MakeRef(theme.Button(card, "closeButton", "Back", theme.primaryButton, {0.5F, 0.08F}));
  BuildCredits(world, canvasObject, settings);
  BuildAccess(world, canvasObject, settings);
  settings.openSettingsButton = world.MakeRef(MenuButton(world, "openSettingsButton", "Settings", 0.8F));
  page.SetActive(true);

  if (MenuManager* menu = MenuManager::instance) {
    const engine::Ref<SettingsManager> ref = world.MakeRef(settings);
    // A back step returns true when it has used the key press and false to let the next one try.
    // This one is added first and so is tried after the two below, which lets a page lying over
    // the settings close while the settings stay open.
    menu->AddBackStep([ref] {
      SettingsManager* live = ref.Get();
      if (live == nullptr || !live->IsSettingsOpen()) return false;
      live->CloseSettings();
      return true;
    });
    menu->AddBackStep([ref] {
      SettingsManager* live = ref.Get();
      if (live == nullptr || !live->IsCreditsOpen()) return false;
      live->CloseCredits();
      return true;
    });
    // Tried first: the page on top closes first.
    menu->AddBackStep([ref] {
      SettingsManager* live = ref.Get();
      if (live == nullptr || !live->IsAccessOpen()) return false;
      live->CloseAccess();
      return true;
    });
  }
}

}  // namespace game::scenes
