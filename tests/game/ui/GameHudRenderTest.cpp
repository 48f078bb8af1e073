#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/OffscreenGl.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace {

// The HUD mid-level with every piece showing, drawn over the game's sky; the frame is kept as
// GameHud.png in the test's temporary folder for a look.
TEST(GameHudRender, EveryPieceShowsWhereItBelongs) {
  auto window = engine::test::MakeOffscreenWindow({540, 960});
  if (!window) GTEST_SKIP() << "no GL context on this machine";
  auto backend = engine::GlRenderBackend::Create(window);
  ASSERT_NE(backend, nullptr);
  backend->SetPresentToWindow(false);
  engine::World world;
  auto& render = world.AddSystem<engine::RenderSystem>(world, std::move(backend), glm::ivec2{540, 960});
  engine::UiRenderPass::For(world, render);
  world.CreateObject("Main Camera").AddComponent<engine::Camera>();

  const game::scenes::HudRefs hud = game::scenes::BuildGameHud(world);
  hud.scoreLabel->text = "27";
  hud.cg_scoreFeedbackCanvas->alpha = 1.0F;
  hud.scoreFeedbackLabel->text = "+2";
  hud.cg->alpha = 1.0F;
  hud.cheerWordsLabel->text = "Clean Shot";
  hud.promptRect->sizeDelta = {10.0F * 35.0F, 60.0F};
  hud.cg_challengeCount->alpha = 1.0F;
  hud.tapLeftLabel->text = "6";
  hud.tapCountCircle->fillAmount = 0.4F;
  hud.cg_timer->alpha = 1.0F;
  hud.timerText->text = "00 : 42";
  world.Resolve(hud.tutorialObj)->SetActive(true);
  hud.leftPanel->fillAmount = 1.0F;
  hud.dashedLine->fillAmount = 1.0F;

  world.Frame(1.0F / 60.0F);
  const auto image = render.backend().ReadScreen(std::nullopt);
  ASSERT_TRUE(image.has_value());
  const std::string picture = ::testing::TempDir() + "GameHud.png";
  EXPECT_TRUE(engine::WritePng(picture, *image)) << picture;
  RecordProperty("picture", picture);

  const auto brightness = [&image](int x, int y) {
    const engine::Color c = image->GetPixel({x, y});
    return (c.r + c.g + c.b) / 3.0F;
  };
  // The ring's spent share (clockwise from twelve) is gold; the rest shows only the faint track.
  const glm::ivec2 ring{75, 960 - 95};
  const engine::Color spent = image->GetPixel(ring + glm::ivec2(29, 29));
  const engine::Color left = image->GetPixel(ring + glm::ivec2(-29, 29));
  EXPECT_GT(spent.r, spent.b + 0.3F) << "gold at half past one";
  EXPECT_LT(left.r, left.b + 0.2F) << "no gold at ten o'clock";
  // The left half is highlighted, the right is not.
  EXPECT_GT(brightness(100, 480), brightness(440, 480) + 0.03F);
}

}  // namespace
