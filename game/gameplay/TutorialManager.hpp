#pragma once
// The first-start tutorial: highlights each screen half until three taps are counted on it, lets the
// hoop show, and ends at the first goal, saving that it is done.
#include <cstdint>

#include "engine/core/WorldBroadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "game/base/GameTypes.hpp"

namespace game {

class TutorialManager : public engine::Component {
 public:
  static engine::WorldInstance<TutorialManager> instance;
  static engine::WorldBroadcast<> TutorialCompletedBroadcast;

  static constexpr std::int32_t kTapsPerSide = 3;
  static constexpr const char* kTapStepLine = "Tap a side to kick the ball";
  static constexpr const char* kHoopStepLine = "Now drop it through the hoop";

  bool isTutorialCompleted = false;
  bool enableHoop = false;
  engine::ObjectHandle tutorialObj;
  engine::Ref<engine::Image> leftPanel;
  engine::Ref<engine::Image> rightPanel;
  engine::Ref<engine::Image> dashedLine;
  // On each half while it is lit: a tap badge and the count of taps left on that side.
  engine::Ref<engine::CanvasGroup> leftHint;
  engine::Ref<engine::CanvasGroup> rightHint;
  engine::Ref<engine::Label> leftHintCount;
  engine::Ref<engine::Label> rightHintCount;
  // On each tap badge: the key or pad button for that side, when a key or a pad was used last.
  engine::Ref<engine::Label> leftHintControl;
  engine::Ref<engine::Label> rightHintControl;
  // One short line for the step under way ("Tap a side to kick the ball"), hidden with its pill
  // between steps.
  engine::Ref<engine::Label> stepLine;
  std::int32_t userTap = 0;
  GameModes userInitiatedGameMode = GameModes::Challenge;

  void ShowTutorial();
  void CloseTutorial();
  void OnUserTap();
  void TutorialComplete(std::int32_t goalValue);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The saved-flag check of the first frame and of every level start; true when the tutorial must run.
  bool PrepareTutorial();
  void SetTutorialObjActive(bool active) const;
  void ShowStepLine() const;
  engine::Sequence TutorialSequence();
  engine::Sequence CompletionSequence();
};

}  // namespace game
