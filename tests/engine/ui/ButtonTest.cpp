/*
 * Presses one button in three ways, through the console helper, through pointer events and through
 * the world's input, and checks clicks, refusals and tint. ButtonScene builds a menu panel with
 * the button inside and counts its clicks; most cases take a fresh scene so that nothing carries
 * over. Pointer events go straight to the event system and count at once, while injected input and
 * tint changes are checked after a frame has run.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UiTestWorld.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/UiCommands.hpp"

namespace {

using engine::test::UiTestWorld;

// Members are built in the order they are declared and each uses earlier ones, so menu has to stay
// above play, and play above its image and button. In the tests (200, 150) is a point on the
// button and (900, 900) is one off it.
struct ButtonScene : UiTestWorld {
  engine::GameObject& menu = Panel("menu");
  engine::CanvasGroup& menuGroup = menu.AddComponent<engine::CanvasGroup>();
  engine::GameObject& play = Element("playButton", {100, 100}, {300, 120}, &menu);
  engine::Image& playImage = play.AddComponent<engine::Image>();
  engine::Button& button = play.AddComponent<engine::Button>();
  int clicks = 0;

  ButtonScene() {
    // The handler keeps the address of this scene, so a scene must stay where it was built and not
    // be copied or moved.
    button.onClick.Subscribe([this] { ++clicks; });
  }
};

TEST(ButtonPress, TheConsoleHelperPressesByNameOrPathAndSaysWhyNot) {
  ButtonScene ui;
  EXPECT_TRUE(engine::PressButton(ui.world, "playButton").ok);
  const auto byPath = engine::PressButton(ui.world, "Canvas/menu/playButton");
  EXPECT_TRUE(byPath.ok);
  EXPECT_EQ(byPath.object, "Canvas/menu/playButton");
  EXPECT_EQ(ui.clicks, 2);

  struct Refusal {
    std::function<void(ButtonScene&)> arrange;
    const char* name;
    const char* error;
  };
  // The first two rows need no change to the scene. A button switched off by its own flag and one
  // switched off by its group get the same words, while an inactive menu counts as hidden, so the
  // helper finds inactive objects too.
  const Refusal refusals[] = {
      {[](ButtonScene&) {}, "nothing", "no object named 'nothing'"},
      {[](ButtonScene&) {}, "menu", "'Canvas/menu' has no Button"},
      {[](ButtonScene& s) { s.button.interactable = false; }, "playButton", "'Canvas/menu/playButton' is not interactable"},
      {[](ButtonScene& s) { s.menuGroup.interactable = false; }, "playButton", "'Canvas/menu/playButton' is not interactable"},
      {[](ButtonScene& s) { s.menu.SetActive(false); }, "playButton", "'Canvas/menu/playButton' is hidden"},
  };
  for (const Refusal& r : refusals) {
    // Each row gets its own scene, or the switches of earlier rows would still be off.
    ButtonScene scene;
    r.arrange(scene);
    const auto result = engine::PressButton(scene.world, r.name);
    EXPECT_FALSE(result.ok) << r.error;
    EXPECT_EQ(result.error, r.error);
    EXPECT_EQ(scene.clicks, 0) << r.error;
  }
}

TEST(ButtonPress, PointerClicksOnlyWhenPressAndReleaseAreOnTheButton) {
  struct Gesture {
    glm::vec2 down;
    glm::vec2 up;
    int clicks;
    const char* why;
  };
  const Gesture gestures[] = {
      {{200, 150}, {210, 160}, 1, "press and release on it"},
      {{200, 150}, {900, 900}, 0, "dragged off before release"},
      {{900, 900}, {200, 150}, 0, "released on it after a press elsewhere"},
  };
  for (const Gesture& g : gestures) {
    ButtonScene ui;
    ui.events.PointerDown(g.down);
    ui.events.PointerUp(g.up);
    EXPECT_EQ(ui.clicks, g.clicks) << g.why;
  }

  ButtonScene covered;
  // The pop-up has no button, only an image, yet the press must stop at it and not fall through to
  // the button below.
  auto& popUp = covered.Element("popUp", {0, 0}, {1080, 1920});
  popUp.AddComponent<engine::Image>();
  covered.events.PointerDown({200, 150});
  covered.events.PointerUp({200, 150});
  EXPECT_EQ(covered.clicks, 0) << "a pop-up over the button takes the press";
}

// A tap on a button switched off by its own flag is refused out loud, for its page to explain; one
// whose panel takes no input, or under a pop-up, is no press at all.
TEST(ButtonPress, ATapOnASwitchedOffButtonIsRefusedAndNotClicked) {
  struct Case {
    std::function<void(ButtonScene&)> arrange;
    int clicks;
    int refusals;
    const char* why;
  };
  const Case cases[] = {
      {[](ButtonScene&) {}, 1, 0, "a working button clicks"},
      {[](ButtonScene& s) { s.button.interactable = false; }, 0, 1, "switched off itself"},
      {[](ButtonScene& s) { s.menuGroup.interactable = false; }, 0, 0, "its panel takes no input"},
      {[](ButtonScene& s) { s.Element("popUp", {0, 0}, {1080, 1920}).AddComponent<engine::Image>(); }, 0, 0, "under a pop-up"},
  };
  for (const Case& c : cases) {
    ButtonScene ui;
    int refused = 0;
    // Refusals are counted apart from clicks, because a tap may cause one, the other or neither:
    // with the panel's group off, both stay at zero.
    ui.button.onRefused.Subscribe([&refused] { ++refused; });
    c.arrange(ui);
    ui.events.PointerDown({200, 150});
    ui.events.PointerUp({200, 150});
    EXPECT_EQ(refused, c.refusals) << c.why;
    EXPECT_EQ(ui.clicks, c.clicks) << c.why;
  }
}

TEST(ButtonPress, TintShowsPressedAndDisabled) {
  ButtonScene ui;
  // The tint is read after a frame each time, here to see the resting colour first.
  ui.Frame();
  EXPECT_EQ(ui.playImage.tint, ui.button.normalColor);
  ui.events.PointerDown({200, 150});
  ui.Frame();
  EXPECT_EQ(ui.playImage.tint, ui.button.pressedColor);
  // The release comes while the group still takes input, so this press counts as the one click
  // checked at the end. The disabled tint then comes from the group alone, as the button's own
  // flag stays on.
  ui.events.PointerUp({200, 150});
  ui.menuGroup.interactable = false;
  ui.Frame();
  EXPECT_EQ(ui.playImage.tint, ui.button.disabledColor);
  EXPECT_EQ(ui.clicks, 1);
}

// Asks, as the ball does in its Update, whether the frame's tap is over the UI; then opens the menu.
class AskThenOpen final : public engine::Component {
 public:
  engine::GameObject* menu = nullptr;
  // Empty until a tap has been seen, which keeps "never asked" apart from "asked, and not over the
  // UI".
  std::optional<bool> sawUi;

 protected:
  void Update() override {
    const auto* input = world().FindSystem<engine::Input>();
    if (input == nullptr || !input->pointer().wasPressedThisFrame) return;
    // The question has to come before the menu opens, or the answer could already include the
    // menu.
    sawUi = engine::EventSystem::For(world()).IsPointerOverGameObject(input->pointer().position);
    menu->SetActive(true);
  }
};

// One tap lands on one thing: a menu that opens under the finger after the game took the tap does not
// also take its press; the next tap does reach it.
TEST(ButtonPress, ATapTheGameTookIsNotAlsoAPressOnWhatOpenedUnderItThatFrame) {
  ButtonScene ui;
  auto& input = ui.world.AddSystem<engine::Input>(glm::ivec2(1080, 1920));
  // With the menu off, the first tap finds no UI under it.
  ui.menu.SetActive(false);
  auto& asker = ui.world.CreateObject("ball").AddComponent<AskThenOpen>();
  asker.menu = &ui.menu;
  input.InjectTap({200, 150});
  // In this frame the asker sees the tap, gets false and opens the menu, and the button must not
  // count the same tap. The second tap, at the same point, finds the menu open and clicks.
  ui.Frame();
  EXPECT_EQ(asker.sawUi, std::optional<bool>(false));
  EXPECT_EQ(ui.clicks, 0);
  input.InjectTap({200, 150});
  ui.Frame();
  EXPECT_EQ(asker.sawUi, std::optional<bool>(true));
  EXPECT_EQ(ui.clicks, 1);
}

// What the player does reaches the UI through the world's Input, scripted taps included.
TEST(ButtonPress, InputFromTheWorldReachesButtonsAndFields) {
  ButtonScene ui;
  auto& input = ui.world.AddSystem<engine::Input>(glm::ivec2(1080, 1920));
  input.InjectTap({200, 150});
  ui.Frame();
  EXPECT_EQ(ui.clicks, 1) << "a tap within one frame is a click";

  // A press with no release, so the button is still held when the frame ends.
  input.InjectPointerDown({200, 150});
  ui.Frame();
  EXPECT_EQ(ui.playImage.tint, ui.button.pressedColor) << "held down across frames";
  // The release follows in a later frame and away from the button, so the count stays at the one
  // click from before.
  input.InjectPointerMove({900, 900});
  input.InjectPointerUp({900, 900});
  ui.Frame();
  EXPECT_EQ(ui.clicks, 1) << "released elsewhere";

  auto& fieldObject = ui.Element("nameField", {100, 600}, {600, 100});
  fieldObject.AddComponent<engine::Image>();
  auto& field = fieldObject.AddComponent<engine::InputField>();
  field.textComponent = ui.world.MakeRef(fieldObject.AddComponent<engine::Label>());
  std::string submitted;
  field.onEndEdit.Subscribe([&submitted](const std::string& text) { submitted = text; });
  // The field is tapped a frame before the text arrives, so that it is already being edited.
  input.InjectTap({300, 650});
  ui.Frame();
  // Text and keys of one frame must be applied in the order they came: "Ann", then "An", then
  // "Ana". Taking all the text first and the key last would give "Ann".
  input.InjectText("Ann");
  input.InjectKey(engine::Key::Backspace, true);
  input.InjectText("a");
  ui.Frame();
  input.InjectKey(engine::Key::Backspace, false);
  // Enter ends the edit, and only then does the handler fill submitted.
  input.InjectKey(engine::Key::Enter, true);
  ui.Frame();
  EXPECT_EQ(submitted, "Ana");
}

}  // namespace
