/*
 * Checks the sound, vibration and input settings from start-up through each toggle. The fixture
 * subscribes to the two change broadcasts, boots the scene, and then compares four views of a
 * setting: its label, the announcements heard, the player data on disk, and the effect on the
 * audio mixer or the vibration trigger. Subscribing must come before Boot, or the announcements
 * made while the settings start would be missed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSceneFixture.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "game/gameplay/AudioManager.hpp"
#include "game/gameplay/SettingsManager.hpp"
#include "game/gameplay/VibrationTrigger.hpp"
#include "game/save/JsonDataUtility.hpp"

namespace {

using game::SettingsManager;

// Adds a record of announcements and short ways to the settings' effects to the game scene
// fixture.
class Settings : public testsupport::GameSceneTest {
 protected:
  // Listens from the scene's first frame on, before the settings' own first frame.
  void BootListening(const std::function<void(game::PlayerData&)>& prepare = {}) {
    SettingsManager::AudioSettingChangedBroadcast.Subscribe([this](bool on) { heard.push_back(on ? "audio:on" : "audio:off"); });
    SettingsManager::VibrationSettingChangedBroadcast.Subscribe([this](bool on) { heard.push_back(on ? "vibration:on" : "vibration:off"); });
    Boot(1, prepare);
  }
  [[nodiscard]] SettingsManager& Manager() const { return *world_->FindFirst<SettingsManager>(); }
  // Reads the file itself rather than the data in memory, so a change that was never written out
  // shows up as a failure.
  [[nodiscard]] game::PlayerData OnDisk() const {
    return game::JsonDataUtility::ReadGameData(dir_.path() / "Swishvale_PlayerData.json").data;
  }
  [[nodiscard]] float SfxDecibels() const { return world_->FindFirst<game::AudioManager>()->audioMixer->GetFloat(engine::AudioSystem::kSfxVolume).value(); }

  // Announcements in the order they arrived; the tests compare the whole list, so an extra or
  // swapped one fails too.
  std::vector<std::string> heard;
};

// With nothing saved, the defaults are applied, announced with audio first and vibration second,
// and written with hasCustomSettings set.
TEST_F(Settings, TheFirstStartTurnsSoundAndVibrationOnWithNormalInputAndSavesIt) {
  BootListening();
  const SettingsManager& settings = Manager();
  EXPECT_EQ(std::string(settings.AudioLabelText()), "AUDIO: ON");
  EXPECT_EQ(std::string(settings.InputLabelText()), "INPUT: NORMAL");
  EXPECT_EQ(std::string(settings.VibrationLabelText()), "VIBRATION: ON");
  EXPECT_EQ(heard, (std::vector<std::string>{"audio:on", "vibration:on"}));
  const game::PlayerData saved = OnDisk();
  EXPECT_TRUE(saved.hasCustomSettings);
  EXPECT_TRUE(saved.isAudioOn);
  EXPECT_TRUE(saved.isVibrationOn);
  EXPECT_TRUE(saved.isInputNormal);
  EXPECT_FLOAT_EQ(SfxDecibels(), game::AudioManager::kOnDecibels);
  EXPECT_TRUE(world_->FindFirst<game::VibrationTrigger>()->isVibrateOn);
}

// The saved values are the opposite of the defaults for audio and input, so falling back to the
// defaults would be noticed. Vibration is saved as on, yet no "vibration:on" is expected.
TEST_F(Settings, ALaterStartRestoresTheSavedValuesAndAnnouncesOnlyTheSound) {
  BootListening([](game::PlayerData& data) {
    data.hasCustomSettings = true;
    data.isAudioOn = false;
    data.isVibrationOn = true;
    data.isInputNormal = false;
  });
  const SettingsManager& settings = Manager();
  EXPECT_EQ(std::string(settings.AudioLabelText()), "AUDIO: OFF");
  EXPECT_EQ(std::string(settings.InputLabelText()), "INPUT: INVERTED");
  EXPECT_EQ(heard, (std::vector<std::string>{"audio:off"}));
  EXPECT_FLOAT_EQ(SfxDecibels(), game::AudioManager::kOffDecibels);
}

// No frame runs between a toggle and its checks, so the label, the file and the effect must all be
// updated inside the call. Input is toggled twice to show that it flips both ways.
TEST_F(Settings, EachToggleFlipsRelabelsAndSavesAtOnce) {
  BootListening();
  SettingsManager& settings = Manager();
  settings.ToggleInput();
  EXPECT_EQ(std::string(settings.InputLabelText()), "INPUT: INVERTED");
  EXPECT_FALSE(OnDisk().isInputNormal);
  settings.ToggleInput();
  EXPECT_EQ(std::string(settings.InputLabelText()), "INPUT: NORMAL");
  EXPECT_TRUE(OnDisk().isInputNormal);
  settings.ToggleVibration();
  EXPECT_FALSE(OnDisk().isVibrationOn);
  EXPECT_FALSE(world_->FindFirst<game::VibrationTrigger>()->isVibrateOn);
  settings.ToggleAudio();
  EXPECT_FALSE(OnDisk().isAudioOn);
  EXPECT_FLOAT_EQ(SfxDecibels(), game::AudioManager::kOffDecibels);
}

}  // namespace
