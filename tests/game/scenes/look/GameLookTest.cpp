/*
 * Boots the whole game on an offscreen GL context, steps it at a fixed rate and judges the drawn
 * picture, either by reading pixels back or by the draw counts of the last frame. SetUp brings the
 * game to the bare play field; the tests then change the game, step frames until it has settled,
 * project a world point through the main camera and check the colour found there. Colours are held
 * to ranges and ratios rather than exact values. The world, the backend inside it and the save
 * folder live as long as one test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/OffscreenGl.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/services/GoogleAdsManager.hpp"
#include "sdk/ads/HouseAds.hpp"
#include "game/ui/MenuManager.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace {

constexpr glm::ivec2 kScreen{270, 480};

// The scene "Game" drawn for real on the offscreen driver, with a returning player's save.
class GameLookRender : public ::testing::Test {
 protected:
  // The window is checked before it is moved into the backend, because a missing GL context skips
  // the test while a backend that cannot be built on a good window fails it. Either way SetUp
  // returns early and GoogleTest does not run the test body.
  void SetUp() override {
    auto window = engine::test::MakeOffscreenWindow(kScreen);
    if (!window) GTEST_SKIP() << "no GL context on this machine";
    auto backend = engine::GlRenderBackend::Create(std::move(window));
    ASSERT_NE(backend, nullptr);
    testsupport::BootGame(world_, {.dataDirectory = folder_.path(),
                                   .input = std::nullopt,
                                   .nullAudio = false,
                                   .renderScreen = kScreen,
                                   .backend = std::move(backend),
                                   .settings = [](game::GameSettings& s) { s.headless = false; }});
    render_ = world_.FindSystem<engine::RenderSystem>();
    Step(1);
    game::SaveManager::instance->SaveNewGameData("TutorialComplete", true);
    game::SaveManager::instance->SaveNewGameData("IsAdConsentShown", true);
    // The play field as a level shows it, with the main menu put away.
    game::MenuManager::instance->HideMenu();
    Step(20);
  }

  void Step(int frames) {
    // A count of frames is a length of game time, whatever the speed of the machine: Step(90) is
    // 1.5 s.
    for (int i = 0; i < frames; ++i) world_.Frame(1.0F / 60.0F);
  }

  // The colour drawn where a world point lands on the screen.
  engine::Color PixelAt(const glm::vec3& world) {
    // The casts cut the projected position down to whole pixels, so 134.7 reads column 134. The
    // camera is looked up at each call, so its current position counts.
    const glm::vec3 screen = engine::Camera::Main(world_)->WorldToScreenPoint(world);
    return PixelAtScreen({static_cast<int>(screen.x), static_cast<int>(screen.y)});
  }
  engine::Color PixelAtScreen(glm::ivec2 point) {
    // Each sample reads the screen again, so it shows the latest frame. A read that gives no image
    // yields kClear instead of touching an empty result.
    const auto image = render_->backend().ReadScreen(std::nullopt);
    return image ? image->GetPixel(point) : engine::kClear;
  }

  // Dereferenced without a check, so call this only while the ball manager has an active ball.
  engine::GameObject& Ball() { return *world_.Resolve(game::BallManager::instance->activeBall); }

  // Declared before the world, so it is destroyed after it: the world's data directory still
  // exists while the world shuts down.
  testsupport::TempDir folder_;
  engine::World world_{7};
  engine::RenderSystem* render_ = nullptr;
};

bool Near(const engine::Color& a, const engine::Color& b, float tolerance) {
  // Alpha is left out. The tolerance holds for each channel by itself: with 0.12, an expected red
  // of 0.97 accepts anything from about 0.85 upwards.
  return glm::all(glm::lessThanEqual(glm::abs(glm::vec3(a) - glm::vec3(b)), glm::vec3(tolerance)));
}

TEST_F(GameLookRender, TheBallIsDrawnInItsColoursOverTheSky) {
  Step(90);  // the ball falls to the court and settles
  const glm::vec3 centre = Ball().transform().WorldPosition();
  const float r = 0.4F;
  // Across the ball's face, however it has turned: mostly orange leather, crossed by dark seams.
  int leather = 0;
  int seam = 0;
  int samples = 0;
  // The offsets are fractions of r. The bound is 0.71 because adding 0.1 repeatedly may end
  // slightly above 0.7, which would lose the last column.
  for (float x = -0.7F; x <= 0.71F; x += 0.1F) {
    for (float y = -0.7F; y <= 0.71F; y += 0.1F) {
      // Keeps the samples away from the ball's edge: (0.6, 0.3) sums to 0.45 and stays, (0.6, 0.4)
      // sums to 0.52 and is dropped.
      if (x * x + y * y > 0.5F) continue;
      const engine::Color c = PixelAt(centre + glm::vec3(x * r, y * r, 0.0F));
      ++samples;
      // Ratios keep the test of hue apart from shading: (0.8, 0.45, 0.2) counts, since 0.8 is
      // above 0.585 and 0.45 is above 0.26.
      if (c.r > 0.45F && c.r > c.g * 1.3F && c.g > c.b * 1.3F) ++leather;
      // The brightest channel must be under 0.3, so no sample counts as both seam and leather.
      // Samples between the two count as neither.
      if (glm::max(c.r, glm::max(c.g, c.b)) < 0.3F) ++seam;
    }
  }
  EXPECT_GT(leather, samples / 2) << leather << " of " << samples << " orange";
  EXPECT_GT(seam, 0) << "seams show";
  EXPECT_LT(seam, samples / 3);

  // Beside the ball, well above the court: the sky, blue over the whole height, lighter lower down.
  const engine::Color beside = PixelAt(centre + glm::vec3(1.5F, 1.5F, 0.0F));
  const engine::Color high = PixelAtScreen({kScreen.x * 4 / 5, kScreen.y * 4 / 5});
  EXPECT_GT(beside.b, beside.r + 0.15F);
  EXPECT_GT(high.b, high.r + 0.15F);
  EXPECT_GT(beside.r + beside.g, high.r + high.g) << "the gradient lightens towards the court";
}

TEST_F(GameLookRender, EquippedBallsAndBackboardsChangeTheirLook) {
  game::BallManager::instance->NewBallEquipped("Bowling Ball");
  Step(90);
  const glm::vec3 centre = Ball().transform().WorldPosition();
  const engine::Color bowling = PixelAt(centre + glm::vec3(-0.12F, -0.12F, 0.0F));
  EXPECT_LT(glm::max(bowling.r, glm::max(bowling.g, bowling.b)), 0.35F) << "a dark plain ball";

  game::GameManager::instance->gameModes = game::GameModes::Practice;
  game::GameManager::instance->LevelStarted();
  Step(30);
  // Looks the board up afresh at each call, since the second reading comes after a new backboard
  // is equipped and the hoop is enabled again. A missing hoop or child gives kClear.
  const auto boardPixel = [this] {
    const engine::GameObject* model = world_.Resolve(game::HoopManager::instance->activeHoop);
    const engine::Transform* board = model != nullptr ? model->transform().Find("BackboardLook") : nullptr;
    board = board != nullptr ? board->Find("Board") : nullptr;
    return board != nullptr ? PixelAt(board->WorldPosition()) : engine::kClear;
  };
  EXPECT_TRUE(Near(boardPixel(), {0.97F, 0.97F, 0.98F, 1.0F}, 0.12F)) << "the schoolyard's white board";

  game::HoopManager::instance->NewBackboardEquipped("Zero-G Deck");
  game::HoopManager::instance->EnableHoop();
  Step(30);
  const engine::Color deck = boardPixel();
  EXPECT_LT(deck.g, 0.35F) << "the space deck's dark violet board";
  EXPECT_GT(deck.b, deck.g);
}

TEST_F(GameLookRender, AnAdOverTheLevelHidesTheWorldUntilItCloses) {
  game::GameManager::instance->gameModes = game::GameModes::Practice;
  game::GameManager::instance->LevelStarted();
  Step(10);
  const auto& stats = [this]() -> const engine::FrameStats& { return render_->backend().lastFrameStats(); };
  // The counts before the ad are the baseline: without them, the zeros below could come from a
  // level that was not drawn at all.
  ASSERT_EQ(stats().sceneDraws, 1);
  ASSERT_GT(stats().meshDraws, 0);
  ASSERT_NE(game::GoogleAdsManager::instance, nullptr);
  game::GoogleAdsManager::instance->LoadInterstitialAd();
  Step(120);
  game::GoogleAdsManager::instance->ShowInterstitalAd();
  Step(60);
  EXPECT_EQ(stats().sceneDraws, 0) << "the ad covers the level";
  EXPECT_EQ(stats().meshDraws, 0);
  auto* house = world_.FindSystem<sdk::ads::HouseAds>();
  ASSERT_NE(house, nullptr);
  // With the 60 frames above, the ad has now been up for 2.5 s.
  Step(90);  // until its close control shows
  ASSERT_EQ(house->CloseAdOnScreen(), "");
  Step(60);
  EXPECT_EQ(stats().sceneDraws, 1) << "the level shows again once the ad is closed";
  EXPECT_GT(stats().meshDraws, 0);
}

}  // namespace
