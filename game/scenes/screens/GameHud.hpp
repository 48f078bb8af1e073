#pragma once
// The in-game heads-up display of the scene "Game": score, "+N" feedback, cheer banner, tap counter,
// timer and tutorial overlay, on one canvas kept inside the safe area. The components that drive
// these pieces take them from HudRefs; the fields carry the names those components give them.
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game::scenes {

struct HudRefs {
  engine::Ref<engine::Canvas> canvas;

  // Score (ScoreManager): its punch scales this label's transform about its centre.
  engine::Ref<engine::Label> scoreLabel;

  // "+N" after a goal (HoopManager).
  engine::Ref<engine::CanvasGroup> cg_scoreFeedbackCanvas;
  engine::Ref<engine::Label> scoreFeedbackLabel;
  engine::Ref<engine::RectTransform> scoreFeedbackBacking;

  // Cheer banner (CheerPrompts lives on cheerPrompt; the banner's size and alpha are animated).
  engine::ObjectHandle cheerPrompt;
  engine::Ref<engine::RectTransform> promptRect;
  engine::Ref<engine::CanvasGroup> cg;
  engine::Ref<engine::Label> cheerWordsLabel;
  engine::Ref<engine::Image> cheerBanner;

  // Tap counter (GameModeManager): the count and the ring that fills as taps are spent.
  engine::Ref<engine::CanvasGroup> cg_challengeCount;
  engine::Ref<engine::Label> tapLeftLabel;
  engine::Ref<engine::Image> tapCountCircle;

  // Time-trial timer (Timer and GameModeManager share the one panel).
  engine::Ref<engine::CanvasGroup> cg_timer;
  engine::Ref<engine::Label> timerText;

  // Tutorial overlay (TutorialManager): tutorialObj holds the two half-screen highlights and the line.
  engine::ObjectHandle tutorialObj;
  engine::Ref<engine::Image> leftPanel;
  engine::Ref<engine::Image> rightPanel;
  engine::Ref<engine::Image> dashedLine;
  engine::Ref<engine::CanvasGroup> leftHint;
  engine::Ref<engine::CanvasGroup> rightHint;
  engine::Ref<engine::Label> leftHintCount;
  engine::Ref<engine::Label> tutorialStepLine;
  engine::Ref<engine::Label> rightHintCount;
  engine::Ref<engine::Label> leftHintControl;
  engine::Ref<engine::Label> rightHintControl;
};

// Creates the HUD canvas and everything on it, each piece in its resting state (panels hidden,
// fills empty, tutorial overlay off).
HudRefs BuildGameHud(engine::World& world);
// The cheer banner "cheerPrompt" under root, hidden and folded, with its label; fills the banner's fields
// of hud. The two-player scene's banner is the same one.
void AddCheerBanner(engine::World& world, engine::GameObject& root, HudRefs& hud);
// The colours a goal's "+N" and the cheer banner take as a clean-shot streak grows, from a plain goal up.
std::vector<engine::Color> FeedbackStreakColors();
std::vector<engine::Color> BannerStreakColors();

}  // namespace game::scenes
