/*
 * Checks that accessibility settings survive a write and read, that bad input falls back to
 * defaults value by value, and that saving them through the save manager goes to a file of their
 * own and leaves the player record byte for byte the same.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"
#include "game/save/AccessSettings.hpp"
#include "game/save/SaveManager.hpp"
#include "support/TempDir.hpp"

namespace {

using game::AccessSettings;
using game::ColourPalette;

TEST(AccessSettings, AFileWrittenIsReadBackAndBadValuesReadAsTheirDefaults) {
  const testsupport::TempDir dir;
  const auto path = dir.path() / AccessSettings::kFileName;
  EXPECT_EQ(AccessSettings::Read(path), AccessSettings{}) << "no file: the defaults";
  // Each field is set, and the name holds a two-byte UTF-8 letter, so the round trip also covers
  // text beyond ASCII.
  const AccessSettings chosen{.reducedMotion = true, .palette = ColourPalette::HighContrast, .textSize = 150, .playerName = "Zo\xC3\xAB"};
  ASSERT_TRUE(chosen.Write(path));
  EXPECT_EQ(AccessSettings::Read(path), chosen);
  EXPECT_EQ(nlohmann::json::parse(chosen.ToJson())["palette"], "highContrast");

  struct Case {
    const char* text;
    AccessSettings expected;
  };
  // Text that is not a JSON object gives all defaults. Otherwise each bad value falls back alone:
  // "yes" is no boolean, yet the palette and 125 beside it are kept. A size of 130 is refused, as
  // is 150.0, though the whole number 150 passes above; unknown keys are ignored.
  const Case cases[] = {
      {"not json", {}},
      {"[1, 2]", {}},
      {R"({"reducedMotion": "yes", "palette": "colourSafe", "textSize": 125})", {.palette = ColourPalette::ColourSafe, .textSize = 125}},
      {R"({"reducedMotion": true, "palette": "sepia", "textSize": 130})", {.reducedMotion = true}},
      {R"({"textSize": 150.0, "futureSetting": 1})", {}},
      {R"({"playerName": 7})", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AccessSettings::FromJson(c.text), c.expected) << c.text;
}

TEST(AccessSettings, LiveBesideThePlayerRecordWhoseKeysStayAsTheyAre) {
  // Declared before the world, so the folder is removed only after the save manager is gone.
  const testsupport::TempDir dir;
  engine::World world;
  world.AddSystem<game::GameSettings>().dataDirectory = dir.path();
  auto& save = world.CreateObject("SaveManager").AddComponent<game::SaveManager>();
  // Writes the player record first, so there is a file to compare with after the settings are
  // saved.
  save.SaveJson();
  const std::string recordBefore = [&] {
    std::ifstream in(save.filePath);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  save.accessSettings.reducedMotion = true;
  save.SaveAccessSettings();
  EXPECT_TRUE(game::SaveManager::IsMotionReduced());
  EXPECT_EQ(save.settingsPath, dir.path() / "Swishvale_Settings.json");
  EXPECT_TRUE(AccessSettings::Read(save.settingsPath).reducedMotion);
  std::ifstream in(save.filePath);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), recordBefore) << "the player record is untouched";
}

}  // namespace
