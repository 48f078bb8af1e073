/*
 * Exercises a text input field along two paths: the TypeText call, which finds a field by name and
 * finishes the edit itself, and raw pointer and key events. Both run on a FieldScene, a canvas
 * holding one field with its label and placeholder, which collects the text of finished edits in a
 * list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestWorld.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiCommands.hpp"

namespace {

using engine::test::UiTestWorld;

struct FieldScene : UiTestWorld {
  // Members are initialised in declaration order, so the field's object must stand before the text
  // and placeholder that take it as their parent. It covers 100 to 700 across and 100 to 220 up,
  // so a press at (150, 150) hits it and one at (900, 900) misses.
  engine::GameObject& fieldObject = Element("playerNameField", {100, 100}, {600, 120});
  engine::InputField& field = fieldObject.AddComponent<engine::InputField>();
  engine::GameObject& textObject = Element("text", {0, 0}, {600, 120}, &fieldObject);
  engine::Label& label = textObject.AddComponent<engine::Label>();
  engine::GameObject& placeholderObject = Element("placeholder", {0, 0}, {600, 120}, &fieldObject);
  std::vector<std::string> ended;

  FieldScene() {
    fieldObject.AddComponent<engine::Image>();
    field.textComponent = world.MakeRef(label);
    field.placeholder = world.MakeRef(placeholderObject.AddComponent<engine::Label>());
    field.characterLimit = 5;
    field.onEndEdit.Subscribe([this](const std::string& text) { ended.push_back(text); });
  }
};

TEST(InputField, TypedTextIsCleanedAndKeptToTheLimitInCharacters) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // Control characters are dropped before the limit counts: cutting the second case to five first
  // would leave only "abc". In the third, six two-byte letters become five, which is ten bytes.
  // The literal is split before "d" because d is a hex digit and would join the escape.
  const Case cases[] = {
      {"Swishvale", "Swish"},
      {"a\tb\nc\x7F" "d", "abcd"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"<size=500>", "<size"},
  };
  for (const Case& c : cases) {
    FieldScene ui;
    const auto result = engine::TypeText(ui.world, "playerNameField", c.typed);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.text, c.kept) << c.typed;
    EXPECT_EQ(ui.ended, std::vector<std::string>{c.kept}) << "typing through the console ends the edit once";
    EXPECT_FALSE(ui.field.isFocused());
  }
  FieldScene ui;
  ui.field.interactable = false;
  EXPECT_EQ(engine::TypeText(ui.world, "playerNameField", "x").error, "'Canvas/playerNameField' is not interactable");
  EXPECT_EQ(engine::TypeText(ui.world, "text", "x").error, "'Canvas/playerNameField/text' has no InputField");
}

TEST(InputField, PointerFocusesThenKeysEdit) {
  FieldScene ui;
  ui.events.TextTyped("lost");
  EXPECT_EQ(ui.field.text(), "") << "nothing is typed into an unfocused field";

  ui.events.PointerDown({150, 150});
  ui.events.PointerUp({150, 150});
  ASSERT_TRUE(ui.field.isFocused());
  ui.events.TextTyped("Jo\xC3\xA9");
  ui.events.BackspacePressed();
  EXPECT_EQ(ui.field.text(), "Jo") << "Backspace removes a whole character";
  // The label and the placeholder are checked only after a frame has run, while text() is up to
  // date at once.
  ui.Frame();
  EXPECT_EQ(ui.label.text, "Jo");
  EXPECT_FALSE(ui.label.richText) << "typed text is shown as typed";
  EXPECT_FALSE(ui.placeholderObject.activeSelf());

  ui.events.EnterPressed();
  EXPECT_FALSE(ui.field.isFocused());
  EXPECT_EQ(ui.ended, std::vector<std::string>{"Jo"});
  ui.events.PointerDown({150, 150});
  ui.events.PointerDown({900, 900});
  EXPECT_FALSE(ui.field.isFocused()) << "a press elsewhere ends the edit";
  EXPECT_EQ(ui.ended.size(), 2U);
}

}  // namespace
