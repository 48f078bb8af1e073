/*
 * Creates two canvases, a clear veil that takes the taps and the bar above it, and fills a
 * ReplayControls component with references to the buttons and labels. The component is added early
 * but gets its references as the widgets are built, so Wire is called last. Nothing here handles a
 * press: this code only lays out the widgets and hands them over.
 */
#include "game/scenes/screens/ReplayControlsCanvas.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/scenes/screens/PrivacyFormPanel.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;
using layout::Child;
using layout::Fill;
using layout::Place;

// Works out at 1120, above the privacy form's 1100, with the veil one below at 1119. Both stay
// over the form if that constant changes.
constexpr int kSortingOrder = PrivacyFormPanel::kSortingOrder + 20;
constexpr glm::vec2 kButtonSize{220.0F, 110.0F};
constexpr float kButtonRowY = 0.07F;

ButtonStyle BarButton(const Theme& theme, bool primary) {
  ButtonStyle style = primary ? theme.primaryButton : theme.secondaryButton;
  style.size = kButtonSize;
  // Half the height, 55 here, so the ends stay round if kButtonSize changes.
  style.surface.cornerRadius = kButtonSize.y * 0.5F;
  style.labelSize = theme.type.body + 6.0F;
  return style;
}

// The button must have a label beneath it, because the result is dereferenced unchecked. The
// buttons passed in come from theme.Button with a caption.
engine::Label& LabelOf(engine::Button& button) { return *button.gameObject().GetComponentInChildren<engine::Label>(); }

}  // namespace

ReplayControls& AddReplayControls(engine::World& world) {
  const Theme& theme = Theme::Game();
  const Palette& palette = theme.palette;
  // Clear, but it takes the taps: the replayed game's own buttons stay out of the watcher's reach.
  GameObject& veilCanvas = world.CreateObject("ReplayVeilCanvas");
  veilCanvas.AddComponent<engine::Canvas>().sortingOrder = kSortingOrder - 1;
  GameObject& veil = Child(veilCanvas, "replayVeil");
  Fill(veil);
  theme.Paint(veil, {.top = engine::kClear}, true);

  GameObject& canvasObject = world.CreateObject("ReplayControlsCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  // Zero scales the canvas by the screen's width alone, so the bar's 1040 units keep the same
  // share of the width on tall and short screens.
  canvas.matchWidthOrHeight = 0.0F;
  canvas.sortingOrder = kSortingOrder;

  GameObject& safe = Child(canvasObject, "SafeArea");
  safe.AddComponent<SafeArea>();
  auto& controls = safe.AddComponent<ReplayControls>();

  GameObject& bar = Child(safe, "replayBar");
  Place(bar, {0.5F, kButtonRowY}, {1040.0F, 150.0F});
  theme.Paint(bar, {.top = palette.glass, .bottom = palette.glass, .cornerRadius = 75.0F, .edge = palette.glassEdge, .edgeWidth = 4.0F});
  // The four anchors are the centres of equal quarters of the bar: 1040 / 4 = 260 for each, so
  // buttons 220 wide stand 40 apart. Another button needs new anchors and narrower buttons or a
  // wider bar.
  engine::Button& pause = layout::Centred(theme.Button(bar, "replayPauseButton", "Pause", BarButton(theme, true), {0.125F, 0.5F}));
  engine::Button& speed = layout::Centred(theme.Button(bar, "replaySpeedButton", "2x", BarButton(theme, false), {0.375F, 0.5F}));
  engine::Button& restart = layout::Centred(theme.Button(bar, "replayRestartButton", "Start", BarButton(theme, false), {0.625F, 0.5F}));
  engine::Button& leave = layout::Centred(theme.Button(bar, "replayLeaveButton", "Leave", BarButton(theme, false), {0.875F, 0.5F}));
  controls.pauseButton = world.MakeRef(pause);
  controls.speedButton = world.MakeRef(speed);
  controls.restartButton = world.MakeRef(restart);
  controls.leaveButton = world.MakeRef(leave);
  // Only the pause and speed captions are kept for later changes; the other two buttons keep the
  // text given here.
  controls.pauseLabel = world.MakeRef(LabelOf(pause));
  controls.speedLabel = world.MakeRef(LabelOf(speed));

  GameObject& progress = Child(safe, "replayProgress");
  Place(progress, {0.5F, 0.165F}, {900.0F, 70.0F});
  theme.Paint(progress, {.top = palette.glass, .bottom = palette.glass, .cornerRadius = 35.0F});
  GameObject& progressText = Child(progress, "label");
  Fill(progressText);
  controls.progressLabel = world.MakeRef(theme.Text(progressText, "Replay", theme.type.body, palette.text));

  GameObject& message = Child(safe, "replayMessage");
  Place(message, {0.5F, 0.6F}, {900.0F, 300.0F});
  // Starts empty, so the message takes up no visible space until the controls give it text.
  engine::Label& messageText = theme.Text(message, "", theme.type.cardTitle, palette.text);
  messageText.wrap = true;
  theme.Shadow(message, theme.shadow.raised);
  controls.messageLabel = world.MakeRef(messageText);
  // Comes after every reference above is set, so that the controls find their buttons and labels
  // in place.
  controls.Wire();
  return controls;
}

}  // namespace game::scenes
