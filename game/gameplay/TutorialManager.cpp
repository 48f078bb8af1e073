/*
 * Runs the lesson as a sequence that waits on two things: image fills reaching their target and
 * userTap reaching kTapsPerSide. Broadcasts feed it: a level start launches it, ball input raises
 * the counter, a goal starts the completion sequence, and a level end stops and resets it. Update
 * does not drive the steps; it reads the fills and flags and derives the hints and the step line
 * from them. When the save says the tutorial is done, the object switches itself off.
 */
#include "game/gameplay/TutorialManager.hpp"

#include <algorithm>
#include <string>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Gamepad.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/save/SaveManager.hpp"

namespace game {
namespace {

constexpr float kFillSeconds = 0.5F;

void ShowPrompt(const char* text) {
  if (CheerPrompts::instance != nullptr) CheerPrompts::instance->ShowCheerPrompt(text);
}

void FillTo(const engine::Ref<engine::Image>& image, float amount) {
  if (image) engine::ui::Fill(*image, amount, {.duration = kFillSeconds});
}

// Tweens land on their target exactly; the margin only guards against a target set by hand.
bool FillIs(const engine::Ref<engine::Image>& image, float amount) { return !image || std::abs(image->fillAmount - amount) < 1e-4F; }

// Also stops a fill still under way, which would otherwise carry on over the value set here.
void SetFill(const engine::Ref<engine::Image>& image, float amount) {
  if (!image) return;
  engine::TweenManager::For(image->world()).KillGuarded(image->gameObject().handle());
  image->fillAmount = amount;
}

}  // namespace

engine::WorldInstance<TutorialManager> TutorialManager::instance;
engine::WorldBroadcast<> TutorialManager::TutorialCompletedBroadcast;

void TutorialManager::Awake() {
  // The first one awake holds the instance. OnDestroy clears it only for that holder, so a second
  // one going away leaves it in place.
  if (instance == nullptr) instance = this;
  Bind(GameManager::LevelStartedBroadcast, [this] { ShowTutorial(); });
  Bind(GameManager::LevelEndedBroadcast, [this] { CloseTutorial(); });
  Bind(BallController::BallInputBroadcast, [this] { OnUserTap(); });
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t goalValue) { TutorialComplete(goalValue); });
  SetFill(leftPanel, 0.0F);
  SetFill(rightPanel, 0.0F);
  SetFill(dashedLine, 0.0F);
  SetTutorialObjActive(false);
}

void TutorialManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// The overlay is hidden since Awake; this shows it again when the tutorial is still to be done,
// before a level start launches the sequence.
void TutorialManager::Start() { PrepareTutorial(); }

void TutorialManager::SetTutorialObjActive(bool active) const {
  if (engine::GameObject* overlay = world().Resolve(tutorialObj)) overlay->SetActive(active);
}

bool TutorialManager::PrepareTutorial() {
  if (SaveManager::instance != nullptr && SaveManager::instance->playerData.isTutorialComplete) {
    isTutorialCompleted = true;
    SetTutorialObjActive(false);
    // Switching the object off also ends every subscription for the rest of the scene.
    gameObject().SetActive(false);
    return false;
  }
  // An unfinished tutorial begins again from its first step at each level start, with the hoop
  // held back and no taps counted.
  isTutorialCompleted = false;
  enableHoop = false;
  userTap = 0;
  SetTutorialObjActive(true);
  return true;
}

void TutorialManager::ShowTutorial() {
  if (PrepareTutorial()) StartSequence(TutorialSequence(), "TutorialSequence");
}

// The order is the dashed line, the left half, the right half, then the hoop. An unset image
// cannot hold the sequence up, because FillIs counts it as already there.
engine::Sequence TutorialManager::TutorialSequence() {
  co_await engine::Seconds(0.5);
  ShowPrompt("Tutorial Initiated");
  co_await engine::Seconds(1.0);
  FillTo(dashedLine, 1.0F);
  co_await engine::Until([this] { return FillIs(dashedLine, 1.0F); });
  FillTo(leftPanel, 1.0F);
  co_await engine::Until([this] { return FillIs(leftPanel, 1.0F); });
  // Taps made while the half was still filling do not count: two during the fill and one after it
  // leave two to go.
  userTap = 0;
  co_await engine::Until([this] { return userTap >= kTapsPerSide; });
  // The left half fades while the right one fills; only the right one is waited for.
  FillTo(leftPanel, 0.0F);
  FillTo(rightPanel, 1.0F);
  co_await engine::Until([this] { return FillIs(rightPanel, 1.0F); });
  userTap = 0;
  co_await engine::Until([this] { return userTap >= kTapsPerSide; });
  FillTo(rightPanel, 0.0F);
  co_await engine::Until([this] { return FillIs(rightPanel, 0.0F); });
  FillTo(dashedLine, 0.0F);
  co_await engine::Until([this] { return FillIs(dashedLine, 0.0F); });
  ShowPrompt("Reach for the hoop");
  co_await engine::Seconds(2.0);
  // Set last, after the prompt has had its two seconds; from here ShowStepLine switches to the
  // hoop line.
  enableHoop = true;
}

// The broadcast carries no side, so any kick counts towards the half that is lit.
void TutorialManager::OnUserTap() { ++userTap; }

namespace {

engine::InputDevice LastDevice(const engine::World& world) {
  const auto* pad = world.FindSystem<engine::Gamepad>();
  // Without a gamepad system the player is treated as using a finger or mouse, which gives the tap
  // wording and no control names.
  return pad != nullptr ? pad->lastDevice() : engine::InputDevice::Pointer;
}

// What taps a side with the device used last: nothing to name for a finger or a mouse.
std::string SideControl(const engine::World& world, bool leftSide) {
  const engine::InputDevice device = LastDevice(world);
  if (device == engine::InputDevice::Keys) return leftSide ? "\u2190" : "\u2192";
  if (device != engine::InputDevice::Pad) return {};
  // Not null here: LastDevice reports Pad only when it has found this system.
  const auto* pad = world.FindSystem<engine::Gamepad>();
  return std::string(engine::PadButtonLabel(leftSide ? engine::PadButton::LeftShoulder : engine::PadButton::RightShoulder, pad->style()));
}

// The step's words for the device used last: a finger taps, keys and pads press the controls the
// hints name.
std::string KickStepLine(const engine::World& world) {
  if (LastDevice(world) == engine::InputDevice::Pointer) return TutorialManager::kTapStepLine;
  return "Press " + SideControl(world, true) + " or " + SideControl(world, false) + " to kick the ball";
}

std::string KicksLeft(const engine::World& world, std::int32_t left) {
  const bool taps = LastDevice(world) == engine::InputDevice::Pointer;
  const char* one = taps ? "1 tap left" : "1 kick left";
  // Only exactly 1 takes the singular: 2 gives "2 taps left" and 0 gives "0 taps left".
  return left == 1 ? one : std::to_string(left) + (taps ? " taps left" : " kicks left");
}

}  // namespace

// The hint shows once its half is fully lit and goes as the half starts to fade.
void TutorialManager::Update() {
  if (leftHintControl) leftHintControl->text = SideControl(world(), true);
  if (rightHintControl) rightHintControl->text = SideControl(world(), false);
  // Taps go on being counted after the third, so 5 taps would give -2 without the floor at 0.
  const std::int32_t left = std::max(kTapsPerSide - userTap, 0);
  const std::string count = KicksLeft(world(), left);
  const auto show = [&count](const engine::Ref<engine::Image>& panel, const engine::Ref<engine::CanvasGroup>& hint, const engine::Ref<engine::Label>& label) {
    if (!hint) return;
    // An unset panel counts as unlit, so its hint stays hidden.
    const bool lit = panel && panel->fillAmount > 0.999F;
    hint->alpha = lit ? 1.0F : 0.0F;
    if (lit && label) label->text = count;
  };
  show(leftPanel, leftHint, leftHintCount);
  show(rightPanel, rightHint, rightHintCount);
  ShowStepLine();
}

void TutorialManager::ShowStepLine() const {
  engine::Label* line = stepLine.Get();
  if (line == nullptr) return;
  const bool sideLit = (leftPanel && leftPanel->fillAmount > 0.999F) || (rightPanel && rightPanel->fillAmount > 0.999F);
  std::string text;
  if (sideLit) text = KickStepLine(world());
  // Comes second so that it wins over the side line. It goes as soon as the first goal sets
  // isTutorialCompleted, although the overlay stays up until the completion sequence ends.
  if (enableHoop && !isTutorialCompleted) text = kHoopStepLine;
  line->text = std::move(text);
  // The pill is the label's parent; its group hides with an empty text, so no blank pill is left
  // on screen.
  if (engine::Transform* pill = line->gameObject().transform().parent()) {
    if (auto* group = pill->gameObject().GetComponent<engine::CanvasGroup>()) group->alpha = line->text.empty() ? 0.0F : 1.0F;
  }
}

void TutorialManager::TutorialComplete(std::int32_t /*goalValue*/) {
  // Only the first goal counts. The flag is set before the sequence starts, so goals during its
  // 2.5 seconds stop here, and the save is told at once instead of after the prompt.
  if (isTutorialCompleted) return;
  isTutorialCompleted = true;
  StartSequence(CompletionSequence(), "CompletionSequence");
  if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData("TutorialComplete", true);
}

engine::Sequence TutorialManager::CompletionSequence() {
  co_await engine::Seconds(0.5);
  ShowPrompt("Tutorial Completed");
  co_await engine::Seconds(2.0);
  // Raised before the overlay is hidden, and only once the prompt has had its two seconds.
  TutorialCompletedBroadcast.Raise();
  SetTutorialObjActive(false);
}

void TutorialManager::CloseTutorial() {
  // Stopped before the reset, as a sequence still running could start a new fill or set enableHoop
  // afterwards. SetFill then ends the fills under way, which are tweens and not part of the
  // sequence.
  StopAllSequences();
  SetFill(leftPanel, 0.0F);
  SetFill(rightPanel, 0.0F);
  SetFill(dashedLine, 0.0F);
  SetTutorialObjActive(false);
  userTap = 0;
}

void TutorialManager::WriteState(nlohmann::ordered_json& state) const {
  state["isTutorialCompleted"] = isTutorialCompleted;
  state["enableHoop"] = enableHoop;
  state["userTap"] = userTap;
  state["userInitiatedGameMode"] = ToString(userInitiatedGameMode);
  const engine::GameObject* overlay = world().Resolve(tutorialObj);
  state["tutorialObjShown"] = overlay != nullptr && overlay->activeInHierarchy();
  state["leftPanel"] = leftPanel ? leftPanel->fillAmount : 0.0F;
  state["rightPanel"] = rightPanel ? rightPanel->fillAmount : 0.0F;
  state["dashedLine"] = dashedLine ? dashedLine->fillAmount : 0.0F;
  state["hintControls"] = {leftHintControl ? leftHintControl->text : "", rightHintControl ? rightHintControl->text : ""};
  state["stepLine"] = stepLine ? stepLine->text : "";
}

}  // namespace game
