/*
 * Builds the HUD alone in an empty world, without the game's managers, and checks its resting
 * state, its taps, its clipping and its layout. BuildGameHud returns references to the pieces, and
 * the tests set alpha, size, fill and text through them directly to reach states that play would
 * produce. Positions come from engine::Place for a given UiScreen, so the layout is worked out for
 * several screen sizes without drawing anything.
 */
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiLayout.hpp"
#include "engine/ui/UiTraversal.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace {

TEST(GameHud, EveryPieceIsBuiltInItsRestingState) {
  engine::World world;
  const game::scenes::HudRefs hud = game::scenes::BuildGameHud(world);
  // These references are checked first because the expectations below dereference them.
  ASSERT_TRUE(hud.canvas && hud.scoreLabel && hud.cg_scoreFeedbackCanvas && hud.scoreFeedbackLabel && hud.promptRect && hud.cg &&
              hud.cheerWordsLabel && hud.cg_challengeCount && hud.tapLeftLabel && hud.tapCountCircle && hud.cg_timer && hud.timerText &&
              hud.leftPanel && hud.rightPanel && hud.dashedLine);
  ASSERT_NE(world.Resolve(hud.cheerPrompt), nullptr);
  ASSERT_NE(world.Resolve(hud.tutorialObj), nullptr);

  EXPECT_FALSE(world.Resolve(hud.tutorialObj)->activeSelf());
  EXPECT_EQ(hud.cg_timer->alpha, 0.0F);
  EXPECT_EQ(hud.cg_challengeCount->alpha, 0.0F);
  EXPECT_EQ(hud.cg->alpha, 0.0F);
  EXPECT_EQ(hud.cg_scoreFeedbackCanvas->alpha, 0.0F);
  EXPECT_EQ(hud.tapCountCircle->fillAmount, 0.0F);
  // Only the width starts at zero; the cheer test below widens the banner through this same field.
  EXPECT_EQ(hud.promptRect->sizeDelta.x, 0.0F) << "the banner grows from nothing";
  // The components find the pieces by the names the console's state shows.
  EXPECT_NE(world.Find("HudCanvas/SafeArea/score/scoreLabel"), nullptr);
  EXPECT_NE(world.Find("tapCountCircle"), nullptr);
}

TEST(GameHud, NothingOnItStopsATap) {
  engine::World world;
  const game::scenes::HudRefs hud = game::scenes::BuildGameHud(world);
  // Everything showing at once, tutorial included.
  world.Resolve(hud.tutorialObj)->SetActive(true);
  // The groups rest at zero alpha, so without this the scan would only test a HUD that is mostly
  // invisible.
  for (auto* group : {hud.cg_timer.Get(), hud.cg_challengeCount.Get(), hud.cg.Get(), hud.cg_scoreFeedbackCanvas.Get()}) group->alpha = 1.0F;
  hud.promptRect->sizeDelta = {600.0F, 60.0F};
  hud.leftPanel->fillAmount = hud.rightPanel->fillAmount = hud.dashedLine->fillAmount = 1.0F;

  auto& events = engine::EventSystem::For(world);
  events.SetScreen(engine::UiScreen::Full({540.0F, 960.0F}));
  // Samples 18 columns by 32 rows, from 5 to 515 across and 5 to 935 up, so an element that
  // catches taps is missed only if it fits between points 30 pixels apart.
  for (float x = 5.0F; x < 540.0F; x += 30.0F) {
    for (float y = 5.0F; y < 960.0F; y += 30.0F) EXPECT_FALSE(events.IsPointerOverGameObject({x, y})) << x << ", " << y;
  }
}

// The cheer's words show while the banner unfolds, so the banner clips them: no word outside it.
TEST(GameHud, TheCheerWordsAreCutToTheirBannerAsItUnfolds) {
  engine::World world;
  const game::scenes::HudRefs hud = game::scenes::BuildGameHud(world);
  hud.cg->alpha = 1.0F;
  hud.cheerWordsLabel->text = "Tutorial Completed";
  // A width set by hand stands for one moment of the unfolding, so no animation has to run.
  hud.promptRect->sizeDelta = {200.0F, 84.0F};
  const engine::UiScreen screen = engine::UiScreen::Full({540.0F, 960.0F});
  const engine::UiRect banner = engine::Place(*world.Resolve(hud.cheerPrompt), screen)->ScreenBounds();
  // The checks sit inside the visitor, so without this flag the test would pass if the words were
  // never visited.
  bool seen = false;
  engine::VisitUi(world, screen, true, [&](const engine::UiNode& node) {
    if (&node.object != &hud.cheerWordsLabel->gameObject()) return;
    seen = true;
    // A failed ASSERT leaves only the lambda, which is enough to keep the next line from reading
    // an empty clip.
    ASSERT_TRUE(node.clip.has_value()) << "the words are clipped";
    EXPECT_TRUE(banner.Contains(node.clip->min) && banner.Contains(node.clip->max));
  });
  EXPECT_TRUE(seen);
}

TEST(GameHud, TheTopBarStaysOnScreenAndClearOfTheNotch) {
  engine::World world;
  const game::scenes::HudRefs hud = game::scenes::BuildGameHud(world);
  hud.scoreLabel->text = "88";
  struct Screen {
    glm::vec2 size;
    float notch;
  };
  for (const Screen screen : {Screen{{540, 960}, 0}, Screen{{540, 1200}, 50}, Screen{{1080, 2400}, 110}, Screen{{720, 1280}, 0}}) {
    // The notch is taken off the top, as y grows upwards: a 1080x2400 screen with a notch of 110
    // is safe from y 0 to 2290.
    const engine::UiScreen ui{screen.size, glm::vec2(0.0F), screen.size - glm::vec2(0.0F, screen.notch)};
    const engine::UiRect safe{ui.safeMin, ui.safeMax};
    std::vector<engine::UiRect> boxes;
    // The order matters: the checks below use box 0 as the score, 1 as the tap counter and 2 as
    // the timer.
    for (const engine::GameObject* piece : {&hud.scoreLabel->gameObject(), &hud.cg_challengeCount->gameObject(), &hud.cg_timer->gameObject()}) {
      const auto placement = engine::Place(*piece, ui);
      ASSERT_TRUE(placement.has_value());
      const engine::UiRect box = placement->ScreenBounds();
      EXPECT_TRUE(safe.Contains(box.min) && safe.Contains(box.max)) << piece->name() << " on " << screen.size.x << "x" << screen.size.y;
      boxes.push_back(box);
    }
    // A two-digit score fits between the counter and the timer.
    const auto score = engine::Place(hud.scoreLabel->gameObject(), ui);
    // Measures the text and not its box, which may be wider than the digits. Half the width in UI
    // units is turned into pixels, so text 60 units wide at 2 pixels per unit reaches 60 pixels to
    // each side of the centre.
    const float halfInk = hud.scoreLabel->Layout(score->rect).size.x * 0.5F * score->PixelsPerUnit();
    EXPECT_LT(boxes[1].max.x, boxes[0].center().x - halfInk);
    EXPECT_GT(boxes[2].min.x, boxes[0].center().x + halfInk);
  }
}

}  // namespace
