#pragma once
// The game's three settings (sound, vibration, launch direction): each toggle relabels at once, is
// saved at once, and sound and vibration are announced to the components that apply them. The very
// first start writes a first set of values (sound on, direction normal, vibration on).
// Its "Accessibility" page holds the settings of the file of their own: motion, colours, text size;
// each is saved at once and announced.
// It lives with the gameplay components because those are its listeners; the settings page that
// shows the toggles comes with the menus.
#include <functional>
#include <string>

#include "engine/core/WorldBroadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/ClickBindings.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/save/AccessSettings.hpp"

namespace game {

class SettingsManager : public engine::Component {
 public:
  static engine::WorldBroadcast<bool> AudioSettingChangedBroadcast;
  static engine::WorldBroadcast<bool> VibrationSettingChangedBroadcast;
  static engine::WorldBroadcast<> AccessSettingsChangedBroadcast;

  // Scene values until the first frame; the saved ones after it.
  bool isAudioOn = false;
  bool isVibrationOn = false;
  bool isInputNormal = false;

  // The toggles' labels; any may be unset while the settings page does not exist.
  engine::Ref<engine::Label> audioLabel;
  engine::Ref<engine::Label> vibrationLabel;
  engine::Ref<engine::Label> inputLabel;

  static constexpr const char* kSettingsTween = "SettingsFade";
  static constexpr const char* kCreditsTween = "CreditsFade";
  static constexpr const char* kAccessTween = "AccessFade";
  static constexpr float kFadeSeconds = 0.15F;
  static constexpr float kSlideSeconds = 0.25F;

  // The settings page (this object, whose group it takes at creation) and the credits page; any may
  // be unset, the toggles work without them.
  engine::Ref<engine::RectTransform> headerRect;
  engine::Ref<engine::Button> openSettingsButton;
  engine::Ref<engine::Button> closeButton;
  engine::ObjectHandle bgPanel;
  engine::Ref<engine::Button> audioButton;
  engine::Ref<engine::Button> vibrationButton;
  engine::Ref<engine::Button> inputButton;
  engine::Ref<engine::RectTransform> credits_Rect;
  engine::Ref<engine::Button> creditsButton;
  engine::Ref<engine::CanvasGroup> cg_Credits;
  engine::Ref<engine::Button> creditsCloseButton;
  // The accessibility page: its rows and their labels, its way in and out; any may be unset.
  engine::Ref<engine::Button> accessButton;
  engine::Ref<engine::RectTransform> access_Rect;
  engine::Ref<engine::CanvasGroup> cg_Access;
  engine::Ref<engine::Button> accessCloseButton;
  engine::Ref<engine::Button> motionButton;
  engine::Ref<engine::Button> paletteButton;
  engine::Ref<engine::Button> textSizeButton;
  engine::Ref<engine::Label> motionLabel;
  engine::Ref<engine::Label> paletteLabel;
  engine::Ref<engine::Label> textSizeLabel;
  // The scene binds it to OpenConsentForm().
  engine::Ref<engine::Button> privacyButton;

  void OpenSettings();
  void CloseSettings();
  void OpenCredits();
  void CloseCredits();
  // Shows the ads consent form again, through the ads manager.
  void OpenConsentForm();
  [[nodiscard]] bool IsSettingsOpen() const { return settingsOpen_; }
  [[nodiscard]] bool IsCreditsOpen() const { return creditsOpen_; }
  void OpenAccess();
  void CloseAccess();
  [[nodiscard]] bool IsAccessOpen() const { return accessOpen_; }

  void ToggleAudio();
  void ToggleVibration();
  void ToggleInput();
  void ToggleMotion();
  // On to the next palette, the next text size, round to the first.
  void NextPalette();
  void NextTextSize();

  [[nodiscard]] const char* AudioLabelText() const { return isAudioOn ? "AUDIO: ON" : "AUDIO: OFF"; }
  [[nodiscard]] const char* VibrationLabelText() const { return isVibrationOn ? "VIBRATION: ON" : "VIBRATION: OFF"; }
  [[nodiscard]] const char* InputLabelText() const { return isInputNormal ? "INPUT: NORMAL" : "INPUT: INVERTED"; }
  [[nodiscard]] static std::string MotionLabelText();
  [[nodiscard]] static std::string PaletteLabelText();
  [[nodiscard]] static std::string TextSizeLabelText();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::ClickBindings clicks_;
  void WireButtons();
  [[nodiscard]] float ScreenWidth() const;
  void Slide(engine::RectTransform* rect, float x, const char* id);

  engine::Ref<engine::CanvasGroup> cg_SettingsPanel;
  bool settingsOpen_ = false;
  bool creditsOpen_ = false;
  bool accessOpen_ = false;
  // The palette and text size when the page opened: a change rebuilds the scene in them as it closes.
  AccessSettings themeAtOpen_;
  void ChangeAccess(const std::function<void(AccessSettings&)>& change);
  void RestoreSavedSettings();
  void ShowLabels();
};

}  // namespace game
