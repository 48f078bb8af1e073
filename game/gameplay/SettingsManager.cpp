/*
 * Keeps the sound, vibration and input flags and drives the settings and credits pages. At start
 * it either restores the saved flags or toggles each one once to create a first set; after that
 * the buttons wired in WireButtons call the same toggles. A toggle flips its field first, then
 * passes the new value on to the label and the save, and for sound and vibration to a broadcast.
 * The pages share one pattern: kill the running fade, start a new one, switch the group's input
 * and slide a rect in or out by the screen's width.
 */
#include "game/gameplay/SettingsManager.hpp"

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

namespace {

void SetLabel(const engine::Ref<engine::Label>& label, const char* text) {
  if (label) label->text = text;
}

// A missing save manager costs only persistence: the toggles call this last, so the field and
// label have already changed and stay changed for the session.
void Save(const char* key, bool value) {
  if (SaveManager::instance == nullptr) {
    engine::log::Error("SettingsManager: no save manager, \"{}\" is not saved", key);
    return;
  }
  SaveManager::instance->SaveNewGameData(key, value);
}

}  // namespace

void SettingsManager::Awake() {
  // The group has to be taken before CloseSettings(), which fades it and blocks its input through
  // this reference.
  if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) cg_SettingsPanel = world().MakeRef(*group);
  CloseSettings();
  CloseCredits();
}

// The bound clicks capture this, so they are dropped before the component goes away.
void SettingsManager::OnDestroy() { clicks_.Clear(); }

void SettingsManager::WireButtons() {
  // Member pointers let one helper bind every button in the list below; privacyButton is left out
  // because the scene binds it.
  const auto wire = [this](const engine::Ref<engine::Button>& button, void (SettingsManager::*action)()) {
    clicks_.Add(button, [this, action] { (this->*action)(); });
  };
  wire(openSettingsButton, &SettingsManager::OpenSettings);
  wire(closeButton, &SettingsManager::CloseSettings);
  wire(audioButton, &SettingsManager::ToggleAudio);
  wire(vibrationButton, &SettingsManager::ToggleVibration);
  wire(inputButton, &SettingsManager::ToggleInput);
  wire(creditsButton, &SettingsManager::OpenCredits);
  wire(creditsCloseButton, &SettingsManager::CloseCredits);
}

// Read at the moment of closing: the page slides out by the screen's width.
float SettingsManager::ScreenWidth() const {
  // Without an input system the width is 0, so a closing page slides to x = 0 and only the fade
  // hides it.
  const auto* input = world().FindSystem<engine::Input>();
  return input != nullptr ? static_cast<float>(input->screenSize().x) : 0.0F;
}

// Moves the rect from where it is now, so a slide begun halfway continues from there without a
// jump. With from = -1080 and x = 0, t = 0.5 puts it at -540. The callback holds a raw pointer, so
// the tween is guarded by the handle of the object that owns the rect. An unset rect is skipped.
void SettingsManager::Slide(engine::RectTransform* rect, float x, const char* id) {
  if (rect == nullptr) return;
  const float from = rect->anchoredPosition.x;
  engine::TweenManager::For(world()).Start({.duration = kSlideSeconds, .ease = engine::Ease::OutQuint, .id = std::string(id) + "Slide", .guard = rect->gameObject().handle()},
                                           nullptr, [rect, from, x](float t) { rect->anchoredPosition.x = from + (x - from) * t; });
}

void SettingsManager::OpenSettings() {
  if (engine::GameObject* backdrop = world().Resolve(bgPanel)) backdrop->SetActive(true);
  // The old fade must go first, or a closing fade still under way would pull the alpha back down
  // against the new one.
  engine::TweenManager::For(world()).Kill(kSettingsTween);
  if (auto* group = cg_SettingsPanel.Get()) {
    // Opening restarts from fully transparent even if a closing fade was cut short; OpenCredits()
    // instead carries on from the current alpha.
    group->alpha = 0.0F;
    engine::ui::FadeGroup(*group, 1.0F, {.duration = kFadeSeconds, .id = kSettingsTween});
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
    // Input is cut at once, not when the fade ends, so the vanishing page takes no clicks during
    // its 0.15 seconds.
    group->interactable = group->blocksRaycasts = false;
  }
  Slide(headerRect.Get(), -ScreenWidth(), kSettingsTween);
  settingsOpen_ = false;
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

// Also runs from Awake(), which puts the credits page in its hidden state before the first click
// can open it.
void SettingsManager::CloseCredits() {
  engine::TweenManager::For(world()).Kill(kCreditsTween);
  if (auto* group = cg_Credits.Get()) {
    engine::ui::FadeGroup(*group, 0.0F, {.duration = kFadeSeconds, .id = kCreditsTween});
    group->interactable = group->blocksRaycasts = false;
  }
  Slide(credits_Rect.Get(), -ScreenWidth(), kCreditsTween);
  creditsOpen_ = false;
}

void SettingsManager::OpenConsentForm() {
  if (GoogleAdsManager::instance == nullptr) {
    engine::log::Error("SettingsManager: no ads manager, the privacy form cannot be shown");
    return;
  }
  GoogleAdsManager::instance->ShowConsentForm();
}

// With no saved set, each flag is toggled once from its scene value: false becomes true, with
// label, broadcast and save all done by the toggle. Without a save manager this path runs as well,
// and each of its four saves logs an error.
void SettingsManager::Start() {
  WireButtons();
  if (SaveManager::instance != nullptr && SaveManager::instance->playerData.hasCustomSettings) {
    RestoreSavedSettings();
    return;
  }
  ToggleAudio();
  ToggleInput();
  ToggleVibration();
  // Written last, so the marker that makes later starts restore is set only after the three values
  // have been handed over.
  Save("HasCustomSettings", true);
}

// Needs a live SaveManager, which Start() has checked. It assigns the fields directly, since a
// toggle would flip the restored value and save it again. Only sound is announced;
// VibrationTrigger reads the saved vibration flag itself.
void SettingsManager::RestoreSavedSettings() {
  const PlayerData& saved = SaveManager::instance->playerData;
  isAudioOn = saved.isAudioOn;
  isVibrationOn = saved.isVibrationOn;
  isInputNormal = saved.isInputNormal;
  ShowLabels();
  AudioSettingChangedBroadcast.Raise(isAudioOn);
}

void SettingsManager::ShowLabels() {
  SetLabel(audioLabel, AudioLabelText());
  SetLabel(vibrationLabel, VibrationLabelText());
  SetLabel(inputLabel, InputLabelText());
}

// The flip comes first because the broadcast, the label text and the save all read the field. From
// false, listeners get true and the label becomes "AUDIO: ON".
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

// Raises no broadcast, so code that depends on the direction has to read the value when it needs
// it.
void SettingsManager::ToggleInput() {
  isInputNormal = !isInputNormal;
  SetLabel(inputLabel, InputLabelText());
  Save("IsInputNormal", isInputNormal);
}

void SettingsManager::WriteState(nlohmann::ordered_json& state) const {
  state["isAudioOn"] = isAudioOn;
  state["isVibrationOn"] = isVibrationOn;
  state["isInputNormal"] = isInputNormal;
  state["labels"] = {AudioLabelText(), VibrationLabelText(), InputLabelText()};
  // Both pages can be open at once, as opening the credits leaves settingsOpen_ set; the credits
  // then win.
  state["page"] = creditsOpen_ ? "credits" : settingsOpen_ ? "settings" : "none";
}

}  // namespace game
