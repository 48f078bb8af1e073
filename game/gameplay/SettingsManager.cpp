/*
 * Runs the settings, credits and access pages and the switches on them. Awake closes the pages,
 * then Start wires the buttons and either restores the saved choices or sets up a first run.
 * Audio, vibration and input live in this object and are saved by key, while motion, palette and
 * text size are changed in place in the save manager's accessSettings through ChangeAccess. Each
 * page fades and slides under its own tween id. Closing the settings page reloads the scene when
 * the palette or text size differs from what it was at opening.
 */
#include "game/gameplay/SettingsManager.hpp"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/save/SaveManager.hpp"
#include "game/services/GoogleAdsManager.hpp"

namespace game {

engine::WorldBroadcast<bool> SettingsManager::AudioSettingChangedBroadcast;
engine::WorldBroadcast<bool> SettingsManager::VibrationSettingChangedBroadcast;
// Carries no value: listeners read the new settings from the save manager, where ChangeAccess has
// already put them.
engine::WorldBroadcast<> SettingsManager::AccessSettingsChangedBroadcast;

namespace {

void SetLabel(const engine::Ref<engine::Label>& label, const char* text) {
  if (label) label->text = text;
}

// Without a save manager the choice still holds for this object but is not kept, and the error
// names the key.
void Save(const char* key, bool value) {
  if (SaveManager::instance == nullptr) {
    engine::log::Error("SettingsManager: no save manager, \"{}\" is not saved", key);
    return;
  }
  SaveManager::instance->SaveNewGameData(key, value);
}

}  // namespace

void SettingsManager::Awake() {
  // Has to come before CloseSettings, which can only hide the page through this reference.
  if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) cg_SettingsPanel = world().MakeRef(*group);
  CloseSettings();
  CloseCredits();
  CloseAccess();
}

// The click handlers capture this, so they are dropped before the object goes away.
void SettingsManager::OnDestroy() { clicks_.Clear(); }

void SettingsManager::WireButtons() {
  const auto wire = [this](const engine::Ref<engine::Button>& button, void (SettingsManager::*action)()) {
    // The method pointer is captured by value, since the wiring lambda's parameter is gone by the
    // time a click arrives.
    clicks_.Add(button, [this, action] { (this->*action)(); });
  };
  wire(openSettingsButton, &SettingsManager::OpenSettings);
  wire(closeButton, &SettingsManager::CloseSettings);
  wire(audioButton, &SettingsManager::ToggleAudio);
  wire(vibrationButton, &SettingsManager::ToggleVibration);
  wire(inputButton, &SettingsManager::ToggleInput);
  wire(creditsButton, &SettingsManager::OpenCredits);
  wire(creditsCloseButton, &SettingsManager::CloseCredits);
  wire(accessButton, &SettingsManager::OpenAccess);
  wire(accessCloseButton, &SettingsManager::CloseAccess);
  wire(motionButton, &SettingsManager::ToggleMotion);
  wire(paletteButton, &SettingsManager::NextPalette);
  wire(textSizeButton, &SettingsManager::NextTextSize);
}

// Read at the moment of closing: the page slides out by the screen's width.
float SettingsManager::ScreenWidth() const {
  const auto* input = world().FindSystem<engine::Input>();
  // With no input system the width is 0, so a closing page slides to x = 0, where an open page
  // rests, and only the fade hides it.
  return input != nullptr ? static_cast<float>(input->screenSize().x) : 0.0F;
}

void SettingsManager::Slide(engine::RectTransform* rect, float x, const char* id) {
  if (rect == nullptr) return;
  // Starts from where the page is now, so one reversed halfway turns back without a jump. From
  // -1080 to 0, t = 0.5 puts it at -540.
  const float from = rect->anchoredPosition.x;
  // The page's fade goes by the bare id, so the suffix gives its slide an id of its own. The guard
  // is there because the callback holds a raw pointer to the rectangle.
  engine::TweenManager::For(world()).Start({.duration = kSlideSeconds, .ease = engine::Ease::OutQuint, .id = std::string(id) + "Slide", .guard = rect->gameObject().handle()},
                                           nullptr, [rect, from, x](float t) { rect->anchoredPosition.x = from + (x - from) * t; });
}

void SettingsManager::OpenSettings() {
  // Kept for CloseSettings to compare with, so it must be taken before the player can change
  // anything on the page.
  if (SaveManager::instance != nullptr) themeAtOpen_ = SaveManager::instance->accessSettings;
  if (engine::GameObject* backdrop = world().Resolve(bgPanel)) backdrop->SetActive(true);
  engine::TweenManager::For(world()).Kill(kSettingsTween);
  if (auto* group = cg_SettingsPanel.Get()) {
    // Starts from fully transparent even if the page was still fading out from an earlier close.
    group->alpha = 0.0F;
    engine::ui::FadeGroup(*group, 1.0F, {.duration = kFadeSeconds, .id = kSettingsTween});
    // Taps are accepted from the first frame of the fade, not from its end.
    group->interactable = group->blocksRaycasts = true;
  }
  Slide(headerRect.Get(), 0.0F, kSettingsTween);
  settingsOpen_ = true;
}

void SettingsManager::CloseSettings() {
  if (engine::GameObject* backdrop = world().Resolve(bgPanel)) backdrop->SetActive(false);
  engine::TweenManager::For(world()).Kill(kSettingsTween);
  if (auto* group = cg_SettingsPanel.Get()) {
    engine::ui::FadeGroup(*group, 0.0F, {.duration = kFadeSeconds, .id = kSettingsTween});
    // Switched off at once, so a page that is still fading out no longer takes taps.
    group->interactable = group->blocksRaycasts = false;
  }
  Slide(headerRect.Get(), -ScreenWidth(), kSettingsTween);
  const bool wasOpen = settingsOpen_;
  settingsOpen_ = false;
  // Limits the reload to a page that was really open; a repeated close finds the flag already
  // cleared and stops here.
  if (!wasOpen || SaveManager::instance == nullptr) return;
  const AccessSettings& now = SaveManager::instance->accessSettings;
  // Only palette and text size call for a reload. Stepping through the choices and back to the
  // first one before closing compares as equal and leaves the scene running.
  if (now.palette != themeAtOpen_.palette || now.textSize != themeAtOpen_.textSize) world().LoadScene(world().activeScene());
}

void SettingsManager::OpenCredits() {
  engine::TweenManager::For(world()).Kill(kCreditsTween);
  if (auto* group = cg_Credits.Get()) {
    engine::ui::FadeGroup(*group, 1.0F, {.duration = kFadeSeconds, .id = kCreditsTween});
    group->interactable = group->blocksRaycasts = true;
  }
  Slide(credits_Rect.Get(), 0.0F, kCreditsTween);
  creditsOpen_ = true;
}

void SettingsManager::CloseCredits() {
  engine::TweenManager::For(world()).Kill(kCreditsTween);
  if (auto* group = cg_Credits.Get()) {
    engine::ui::FadeGroup(*group, 0.0F, {.duration = kFadeSeconds, .id = kCreditsTween});
    group->interactable = group->blocksRaycasts = false;
  }
  Slide(credits_Rect.Get(), -ScreenWidth(), kCreditsTween);
  creditsOpen_ = false;
}

// Leaves settingsOpen_ as it was: this page, like the credits, opens over the settings rather than
// in their place.
void SettingsManager::OpenAccess() {
  engine::TweenManager::For(world()).Kill(kAccessTween);
  if (auto* group = cg_Access.Get()) {
    engine::ui::FadeGroup(*group, 1.0F, {.duration = kFadeSeconds, .id = kAccessTween});
    group->interactable = group->blocksRaycasts = true;
  }
  Slide(access_Rect.Get(), 0.0F, kAccessTween);
  accessOpen_ = true;
}

void SettingsManager::CloseAccess() {
  engine::TweenManager::For(world()).Kill(kAccessTween);
  if (auto* group = cg_Access.Get()) {
    engine::ui::FadeGroup(*group, 0.0F, {.duration = kFadeSeconds, .id = kAccessTween});
    group->interactable = group->blocksRaycasts = false;
  }
  Slide(access_Rect.Get(), -ScreenWidth(), kAccessTween);
  accessOpen_ = false;
}

void SettingsManager::OpenConsentForm() {
  if (GoogleAdsManager::instance == nullptr) {
    engine::log::Error("SettingsManager: no ads manager, the privacy form cannot be shown");
    return;
  }
  GoogleAdsManager::instance->ShowConsentForm();
}

void SettingsManager::Start() {
  WireButtons();
  if (SaveManager::instance != nullptr && SaveManager::instance->playerData.hasCustomSettings) {
    RestoreSavedSettings();
    return;
  }
  // On a first run each toggle flips its field once, so the defaults a player gets are the
  // opposite of the fields' initial values. Changing an initial value therefore changes the
  // default the other way. The toggles also save and label each choice.
  ToggleAudio();
  ToggleInput();
  ToggleVibration();
  // Marked after the three values have been saved, so that the next Start restores them instead of
  // flipping again.
  Save("HasCustomSettings", true);
  ShowLabels();
}

void SettingsManager::RestoreSavedSettings() {
  // Needs a save manager; Start checks for one before calling.
  const PlayerData& saved = SaveManager::instance->playerData;
  isAudioOn = saved.isAudioOn;
  isVibrationOn = saved.isVibrationOn;
  isInputNormal = saved.isInputNormal;
  ShowLabels();
  // Raised once the fields and labels are set, so audio listeners get the restored value just as
  // they would after a toggle.
  AudioSettingChangedBroadcast.Raise(isAudioOn);
}

void SettingsManager::ShowLabels() {
  SetLabel(audioLabel, AudioLabelText());
  SetLabel(vibrationLabel, VibrationLabelText());
  SetLabel(inputLabel, InputLabelText());
  if (motionLabel) motionLabel->text = MotionLabelText();
  if (paletteLabel) paletteLabel->text = PaletteLabelText();
  if (textSizeLabel) textSizeLabel->text = TextSizeLabelText();
}

void SettingsManager::ToggleAudio() {
  isAudioOn = !isAudioOn;
  AudioSettingChangedBroadcast.Raise(isAudioOn);
  SetLabel(audioLabel, AudioLabelText());
  Save("IsAudioOn", isAudioOn);
}

void SettingsManager::ToggleVibration() {
  isVibrationOn = !isVibrationOn;
  VibrationSettingChangedBroadcast.Raise(isVibrationOn);
  SetLabel(vibrationLabel, VibrationLabelText());
  Save("IsVibrationOn", isVibrationOn);
}

void SettingsManager::ToggleInput() {
  isInputNormal = !isInputNormal;
  SetLabel(inputLabel, InputLabelText());
  Save("IsInputNormal", isInputNormal);
}

void SettingsManager::ChangeAccess(const std::function<void(AccessSettings&)>& change) {
  if (SaveManager::instance == nullptr) {
    engine::log::Error("SettingsManager: no save manager, the settings file is not changed");
    return;
  }
  // The change is made directly on the shared settings, then saved and shown; the broadcast comes
  // last so that listeners find everything in place.
  change(SaveManager::instance->accessSettings);
  SaveManager::instance->SaveAccessSettings();
  ShowLabels();
  AccessSettingsChangedBroadcast.Raise();
}

void SettingsManager::ToggleMotion() {
  ChangeAccess([](AccessSettings& settings) { settings.reducedMotion = !settings.reducedMotion; });
}

void SettingsManager::NextPalette() {
  ChangeAccess([](AccessSettings& settings) {
    // Steps through the values 0, 1 and 2 and wraps: from 2, (2 + 1) % 3 = 0. A palette numbered 3
    // or higher would not be reached without raising the divisor.
    settings.palette = static_cast<ColourPalette>((static_cast<int>(settings.palette) + 1) % 3);
  });
}

void SettingsManager::NextTextSize() {
  ChangeAccess([](AccessSettings& settings) {
    const auto* sizes = std::begin(AccessSettings::kTextSizes);
    const auto* found = std::find(sizes, std::end(AccessSettings::kTextSizes), settings.textSize);
    // The last size and a size missing from the table both go back to the first. The missing case
    // is tested first, since found + 1 would then point beyond the end.
    const auto* next = found == std::end(AccessSettings::kTextSizes) || found + 1 == std::end(AccessSettings::kTextSizes) ? sizes : found + 1;
    settings.textSize = *next;
  });
}

std::string SettingsManager::MotionLabelText() { return SaveManager::IsMotionReduced() ? "MOTION: REDUCED" : "MOTION: FULL"; }

std::string SettingsManager::PaletteLabelText() {
  const ColourPalette palette = SaveManager::instance != nullptr ? SaveManager::instance->accessSettings.palette : ColourPalette::Standard;
  switch (palette) {
    case ColourPalette::ColourSafe: return "COLOURS: COLOUR-SAFE";
    case ColourPalette::HighContrast: return "COLOURS: HIGH CONTRAST";
    case ColourPalette::Standard: break;
  }
  // Reached for Standard and for any value the switch does not name.
  return "COLOURS: STANDARD";
}

std::string SettingsManager::TextSizeLabelText() {
  const std::int32_t size = SaveManager::instance != nullptr ? SaveManager::instance->accessSettings.textSize : 100;
  return "TEXT SIZE: " + std::to_string(size) + "%";
}

void SettingsManager::WriteState(nlohmann::ordered_json& state) const {
  state["isAudioOn"] = isAudioOn;
  state["isVibrationOn"] = isVibrationOn;
  state["isInputNormal"] = isInputNormal;
  state["labels"] = {AudioLabelText(), VibrationLabelText(), InputLabelText()};
  // The pages over the settings are tested first, because settingsOpen_ stays true beneath them.
  state["page"] = accessOpen_ ? "access" : creditsOpen_ ? "credits" : settingsOpen_ ? "settings" : "none";
  state["accessLabels"] = {MotionLabelText(), PaletteLabelText(), TextSizeLabelText()};
}

}  // namespace game
