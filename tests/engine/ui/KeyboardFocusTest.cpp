#include <gtest/gtest.h>

#include <string>

#include "UiTestWorld.hpp"
#include "engine/input/Gamepad.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/KeyboardFocus.hpp"

namespace {

using Move = engine::KeyboardFocus::Move;

// A page of five buttons: a wide one on top, a row of three, one more below the right end.
//   [     top      ]
//   [a]   [b]   [c]
//               [d]
struct FocusPage : engine::test::UiTestWorld {
  engine::Gamepad& pad = world.AddSystem<engine::Gamepad>(world);  // before the input, as the game has it
  engine::Input& input = world.AddSystem<engine::Input>(glm::ivec2(1080, 1920));
  engine::KeyboardFocus& focus = engine::KeyboardFocus::For(world);
  int clicksOnB = 0;

  FocusPage() {
    focus.SetActive(true);
    Pressable("top", {140, 1400}, {800, 160});
    Pressable("a", {100, 1000}, {240, 140});
    Pressable("b", {420, 1000}, {240, 140}).onClick.Subscribe([this] { ++clicksOnB; });
    Pressable("c", {740, 1000}, {240, 140});
    Pressable("d", {740, 700}, {240, 140});
  }
  engine::Button& Pressable(const std::string& name, glm::vec2 corner, glm::vec2 size, engine::GameObject* parent = nullptr) {
    engine::GameObject& object = Element(name, corner, size, parent);
    object.AddComponent<engine::Image>();
    return object.AddComponent<engine::Button>();
  }
  [[nodiscard]] std::string Focused() const {
    const auto focused = focus.focused();
    return focused ? focused->button->gameObject().name() : "none";
  }
  void Key(engine::Key key) {
    input.InjectKey(key, true);
    Frame();
    input.InjectKey(key, false);
    Frame();
  }
};

TEST(KeyboardFocus, ArrowsGoToTheNearestButtonThatWayAndTabAndDeadEndsGoOnInReadingOrder) {
  FocusPage page;
  EXPECT_EQ(page.Focused(), "none");
  struct Step {
    Move move;
    const char* expected;
  };
  const Step steps[] = {
      {Move::Down, "top"},  // no focus yet: the first button
      {Move::Down, "b"},    // straight below wins over the nearer a and c at the sides
      {Move::Right, "c"},   {Move::Right, "d"},  // nothing to the right: on in reading order
      {Move::Up, "c"},      {Move::Left, "b"},   {Move::Next, "c"}, {Move::Next, "d"}, {Move::Next, "top"},  // round to the first
      {Move::Up, "d"},      // nothing above the top: back in reading order, round to the last
  };
  for (const Step& step : steps) {
    page.focus.MoveFocus(step.move);
    EXPECT_EQ(page.Focused(), step.expected);
  }
}

TEST(KeyboardFocus, APadsDpadAndStickStepTheFocusItsAPressesAndItsKicksKeepIt) {
  FocusPage page;
  const auto pad = [&page](engine::PadButton button) {
    page.pad.InjectButton(button, true);
    page.Frame();
    page.pad.InjectButton(button, false);
    page.Frame();
  };
  pad(engine::PadButton::Down);
  EXPECT_EQ(page.Focused(), "top");
  pad(engine::PadButton::Down);
  EXPECT_EQ(page.Focused(), "b");
  page.pad.InjectAxis(engine::PadAxis::LeftX, 0.9F);
  page.Frame();
  page.Frame();
  EXPECT_EQ(page.Focused(), "c") << "the stick held over steps once";
  page.pad.InjectAxis(engine::PadAxis::LeftX, 0.0F);
  page.pad.InjectAxis(engine::PadAxis::LeftX, -0.9F);
  page.Frame();
  EXPECT_EQ(page.Focused(), "b");
  page.pad.InjectAxis(engine::PadAxis::LeftX, 0.0F);
  pad(engine::PadButton::A);
  EXPECT_EQ(page.clicksOnB, 1);
  pad(engine::PadButton::RightShoulder);
  EXPECT_EQ(page.Focused(), "b") << "a kick is no pointer press";
  page.input.InjectTap({20.0F, 20.0F});
  page.Frame();
  EXPECT_EQ(page.Focused(), "none");
}

TEST(KeyboardFocus, OnlyTheTopPageIsReachedAndItsButtonsArePressedByEnterOrSpace) {
  FocusPage page;
  page.Key(engine::Key::Tab);
  page.Key(engine::Key::Down);
  ASSERT_EQ(page.Focused(), "b");
  page.Key(engine::Key::Enter);
  page.Key(engine::Key::Space);
  EXPECT_EQ(page.clicksOnB, 2);

  // A dialog over the page: its veil takes the pointer, so only its own button can be reached.
  engine::GameObject& dialog = page.Panel("dialog");
  page.Element("veil", {0, 0}, {1080, 1920}, &dialog).AddComponent<engine::Image>();
  page.Pressable("ok", {400, 300}, {280, 140}, &dialog);
  page.Frame();
  EXPECT_EQ(page.Focused(), "none") << "the focus left with its page";
  page.Key(engine::Key::Tab);
  EXPECT_EQ(page.Focused(), "ok");
  page.Key(engine::Key::Down);
  EXPECT_EQ(page.Focused(), "ok") << "the page beneath is out of reach";
  dialog.SetActive(false);

  page.Key(engine::Key::Tab);
  EXPECT_EQ(page.Focused(), "top");
  page.input.InjectTap({10.0F, 10.0F});
  page.Frame();
  EXPECT_EQ(page.Focused(), "none") << "the pointer takes over";
  page.Key(engine::Key::Tab);
  page.focus.SetActive(false);
  EXPECT_EQ(page.Focused(), "none");
  page.Key(engine::Key::Tab);
  page.Key(engine::Key::Enter);
  EXPECT_EQ(page.Focused(), "none") << "inactive, keys do nothing";
  EXPECT_EQ(page.clicksOnB, 2);
}

}  // namespace
