/*
 * Draws a small scene in a hidden window and judges the renderer by the pixels it reads back. The
 * fixture builds a world with a render system, a camera and one ball; a test changes settings,
 * material, volume or passes, then calls Frame() to run one world frame and fetch the finished
 * image. Where to look is mostly worked out with the scene's own camera, so projection and drawing
 * are checked against each other. The shader test stands apart and only builds the programs in an
 * embedded GL context. Without a context the tests are skipped.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "OffscreenGl.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/ShaderSources.hpp"
#include "support/TempDir.hpp"

namespace {

using engine::Color;

constexpr Color kBallColor{0.9F, 0.3F, 0.1F, 1.0F};
constexpr Color kTop{0.2F, 0.4F, 0.8F, 1.0F};
constexpr Color kBottom{0.6F, 0.8F, 1.0F, 1.0F};

// Alpha is not compared. The default tolerance is three steps of an 8-bit channel: 0.3 falls
// between 76 and 77 of 255, so even an exact colour comes back slightly off.
bool Near(const Color& a, const Color& b, float tolerance = 3.0F / 255.0F) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(const Color& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A world with an unlit ball at (2, 1, 0) seen by a camera at the origin: flat colours are exact to read.
class GlScene : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = engine::test::MakeOffscreenWindow({270, 480});
    // A skip in SetUp also keeps the test body from running, so the pointers that are still null
    // are not used.
    if (!window_) GTEST_SKIP() << "no GL context on this machine";
    auto backend = engine::GlRenderBackend::Create(window_);
    ASSERT_NE(backend, nullptr);
    backend->SetPresentToWindow(false);
    // The render system takes over the backend, so from here on it is reached through render_. The
    // world owns the system, and render_ only points into it.
    render_ = &world_.AddSystem<engine::RenderSystem>(world_, std::move(backend), glm::ivec2{270, 480});

    engine::GameObject& cameraObject = world_.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    // The camera stands on the z axis, ten units from the ball's plane z = 0. A point in that
    // plane and its negative therefore land mirrored across the screen's centre, which the tests
    // use to find empty sky.
    cameraObject.transform().localPosition = {0.0F, 0.0F, 10.0F};
    camera_ = &cameraObject.AddComponent<engine::Camera>();
    camera_->backgroundTop = kTop;
    camera_->backgroundBottom = kBottom;

    engine::GameObject& ball = world_.CreateObject("Ball");
    ball.transform().localPosition = kBallPosition;
    auto material = std::make_shared<engine::Material>();
    material->baseColor = kBallColor;
    material->lit = false;
    ball.AddComponent<engine::MeshRenderer>(engine::primitives::Sphere(0.5F), material);
  }

  engine::Texture Frame() {
    world_.Frame(1.0F / 60.0F);
    auto image = render_->backend().ReadScreen(std::nullopt);
    // EXPECT records a failed read but does not leave the function, so a one-pixel texture is
    // returned in that case.
    EXPECT_TRUE(image.has_value());
    return image ? std::move(*image) : engine::Texture({1, 1}, engine::TextureFormat::Rgba8);
  }

  // Screen points and image rows both count upwards from the bottom, so no flip is needed. The
  // cast drops the fraction, which picks the pixel the point lies in.
  static Color At(const engine::Texture& image, glm::vec3 screen) {
    return image.GetPixel(glm::ivec2(static_cast<int>(screen.x), static_cast<int>(screen.y)));
  }

  static constexpr glm::vec3 kBallPosition{2.0F, 1.0F, 0.0F};
  engine::World world_;
  std::shared_ptr<engine::Window> window_;
  engine::RenderSystem* render_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

TEST_F(GlScene, BallColourWhereTheCameraPutsItAndBackgroundElsewhere) {
  const engine::Texture image = Frame();
  const glm::vec3 ballOnScreen = camera_->WorldToScreenPoint(kBallPosition);
  EXPECT_TRUE(Near(At(image, ballOnScreen), kBallColor)) << Describe(At(image, ballOnScreen));
  // Mirrored across the screen's centre there is nothing but the gradient.
  const glm::vec3 mirrored = camera_->WorldToScreenPoint(-kBallPosition);
  const Color background = At(image, mirrored);
  EXPECT_FALSE(Near(background, kBallColor));
  const float height = mirrored.y / 480.0F;
  // The gradient follows a smooth step, not a straight line: a quarter of the way up t is 0.0625 *
  // 2.5, about 0.16, and halfway it is 0.5. A plain mix by height would miss the expected colour
  // here.
  const float t = height * height * (3.0F - 2.0F * height);
  EXPECT_TRUE(Near(background, glm::mix(kBottom, kTop, t), 4.0F / 255.0F)) << Describe(background);
  // The top and bottom rows are the gradient's two ends.
  EXPECT_TRUE(Near(image.GetPixel({5, 479}), kTop, 4.0F / 255.0F));
  EXPECT_TRUE(Near(image.GetPixel({5, 0}), kBottom, 4.0F / 255.0F));
}

TEST_F(GlScene, SceneScaleAndMultisamplingKeepTheImageInPlace) {
  struct Case {
    float scale;
    int samples;
  };
  for (const Case c : {Case{1.0F, 0}, Case{0.5F, 0}, Case{0.5F, 4}, Case{1.0F, 4}}) {
    // The edge filter is not named here and keeps its default.
    render_->settings() = {c.scale, c.samples};
    const engine::Texture image = Frame();
    EXPECT_EQ(image.size(), glm::ivec2(270, 480)) << "the finished image stays at the screen size";
    const glm::vec3 ball = camera_->WorldToScreenPoint(kBallPosition);
    // The tolerance is twice the usual one, since the scene may have been scaled or resolved on
    // its way to the screen.
    EXPECT_TRUE(Near(At(image, ball), kBallColor, 6.0F / 255.0F)) << "scale " << c.scale << " samples " << c.samples;
    EXPECT_FALSE(Near(At(image, camera_->WorldToScreenPoint(-kBallPosition)), kBallColor));
  }
}

TEST_F(GlScene, EdgesAreSmoothedByTheFilterOrMultisamplingAndFlatAreasKeptExact) {
  const glm::vec3 centre = camera_->WorldToScreenPoint(kBallPosition);
  // The ball's radius in pixels, from projecting a point half a unit to its right, so it follows
  // the camera and the screen size.
  const float radius = camera_->WorldToScreenPoint(kBallPosition + glm::vec3(0.5F, 0.0F, 0.0F)).x - centre.x;
  // Around the ball's outline, the pixels that are neither ball nor sky: the blend a smooth edge needs.
  const auto blended = [&](const engine::Texture& image) {
    int count = 0;
    // The search covers the ball's square and about two pixels more on each side, so that the
    // whole outline is inside.
    for (int y = static_cast<int>(centre.y - radius) - 2; y <= static_cast<int>(centre.y + radius) + 2; ++y) {
      const Color sky = image.GetPixel({5, y});  // the sky depends on the height alone
      for (int x = static_cast<int>(centre.x - radius) - 2; x <= static_cast<int>(centre.x + radius) + 2; ++x) {
        const Color c = image.GetPixel({x, y});
        // A pixel counts when it is more than 12 steps of 255 away from both colours in at least
        // one channel.
        if (!Near(c, kBallColor, 12.0F / 255.0F) && !Near(c, sky, 12.0F / 255.0F)) ++count;
      }
    }
    return count;
  };
  // Scale, samples and edge filter, with both kinds of smoothing off. This image is the reference
  // for the two below.
  render_->settings() = {1.0F, 0, false};
  const engine::Texture hard = Frame();
  EXPECT_EQ(blended(hard), 0) << "without either, every pixel is ball or sky";
  const struct {
    const char* what;
    engine::RenderSettings settings;
  } cases[] = {{"the edge filter", {1.0F, 0, true}}, {"4x multisampling", {1.0F, 4, false}}};
  for (const auto& c : cases) {
    render_->settings() = c.settings;
    const engine::Texture smooth = Frame();
    // The outline is about six radii long, so asking for more than one radius of blended pixels
    // leaves ample room.
    EXPECT_GT(blended(smooth), static_cast<int>(radius)) << c.what << " blends along the outline";
    for (const glm::vec3 point : {centre, camera_->WorldToScreenPoint(-kBallPosition), glm::vec3(5.0F, 5.0F, 0.0F)}) {
      // Equality is exact here: inside the ball and in the open sky, smoothing may not shift a
      // colour by even one step.
      EXPECT_TRUE(At(smooth, point) == At(hard, point)) << c.what << " leaves flat colour alone at " << point.x << "," << point.y;
    }
  }
}

TEST_F(GlScene, LitBallIsBrighterOnTheLightsSide) {
  // The fixture's ball is unlit, so lighting has to be switched on before the frame is drawn.
  world_.Find("Ball")->GetComponent<engine::MeshRenderer>()->material().lit = true;
  const engine::Texture image = Frame();
  // The default light comes from the upper right, in front.
  const glm::vec3 lit = camera_->WorldToScreenPoint(kBallPosition + glm::vec3(0.25F, 0.25F, 0.0F));
  // Both points lie on the ball: they are about 0.35 and 0.42 from its centre, with a radius of
  // 0.5.
  const glm::vec3 shaded = camera_->WorldToScreenPoint(kBallPosition + glm::vec3(-0.3F, -0.3F, 0.0F));
  EXPECT_GT(At(image, lit).r, At(image, shaded).r + 0.1F);
}

TEST_F(GlScene, PostProcessWeightScalesTheVignette) {
  auto& volumeObject = world_.CreateObject("Post");
  auto& volume = volumeObject.AddComponent<engine::PostProcessVolume>();
  volume.vignette.intensity = 1.0F;
  volume.vignette.smoothness = 0.6F;
  std::array<float, 3> corner{};
  std::array<float, 3> centre{};
  const std::array<float, 3> weights{0.0F, 0.5F, 1.0F};
  for (std::size_t i = 0; i < weights.size(); ++i) {
    volume.SetWeight(weights[i]);
    const engine::Texture image = Frame();
    // The bottom of the sky has a blue of 1.0, its strongest channel, so darkening shows best
    // there. Each step in weight must darken the corner by more than 0.05.
    corner[i] = image.GetPixel({1, 1}).b;
    centre[i] = image.GetPixel({135, 200}).b;
  }
  EXPECT_GT(corner[0], corner[1] + 0.05F);
  EXPECT_GT(corner[1], corner[2] + 0.05F);
  EXPECT_NEAR(centre[0], centre[2], 3.0F / 255.0F) << "the middle of the screen is left alone";
}

// A pass that draws one opaque white square over the finished image, as the UI will.
class SquarePass final : public engine::RenderPass {
 public:
  [[nodiscard]] int order() const override { return engine::render_order::kOverlay; }
  [[nodiscard]] std::string_view name() const override { return "Square"; }
  void Render(engine::RenderContext& context) override {
    // Positions are in screen pixels: the square spans 10 to 60 across and 20 to 70 up.
    const std::array<engine::OverlayVertex, 4> vertices{{{{10, 20}, {0, 0}, engine::kWhite},
                                                         {{60, 20}, {1, 0}, engine::kWhite},
                                                         {{60, 70}, {1, 1}, engine::kWhite},
                                                         {{10, 70}, {0, 1}, engine::kWhite}}};
    // Two triangles share the diagonal from corner 0 to corner 2, and both run counter-clockwise
    // with y pointing up.
    const std::array<std::uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
    engine::OverlayBatch batch;
    batch.vertices = vertices;
    batch.indices = indices;
    context.backend.DrawOverlay(batch);
  }
};

TEST_F(GlScene, OverlayDrawsOverTheGradedImageInScreenPixelsFromTheBottomLeft) {
  auto& volume = world_.CreateObject("Post").AddComponent<engine::PostProcessVolume>();
  // So low an exposure would turn the white square dark if the grade reached it.
  volume.grade.exposure = -3.0F;  // the overlay must not be graded
  render_->AddPass(std::make_unique<SquarePass>());
  const engine::Texture image = Frame();
  // This is the square's middle, and the next two points lie ten pixels above and below it. Were y
  // counted from the top, the square would cover rows 410 to 460 and this check would fail.
  EXPECT_TRUE(Near(image.GetPixel({35, 45}), engine::kWhite));
  EXPECT_FALSE(Near(image.GetPixel({35, 80}), engine::kWhite));
  EXPECT_FALSE(Near(image.GetPixel({35, 10}), engine::kWhite));
}

TEST_F(GlScene, ScreenshotIsSavedAtTheNativeSizeAfterTheResolutionDrops) {
  render_->screen().SetResolution({135, 240});
  // One frame runs at the lower resolution before the picture is taken, so the size checked below
  // cannot come from an earlier frame.
  world_.Frame(1.0F / 60.0F);
  testsupport::TempDir folder;
  // The folder "shots" does not exist yet, so saving has to create it.
  const auto path = folder.path() / "shots" / "frame.png";
  ASSERT_TRUE(render_->SaveScreenshot(path));
  int width = 0;
  int height = 0;
  int channels = 0;
  // The 4 asks for four channels whatever the file holds, so the first three bytes are the red,
  // green and blue of the first pixel.
  stbi_uc* pixels = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 270);
  EXPECT_EQ(height, 480);
  // PNG rows run top down: the first row is the top of the screen.
  const Color top(pixels[0] / 255.0F, pixels[1] / 255.0F, pixels[2] / 255.0F, 1.0F);
  EXPECT_TRUE(Near(top, kTop, 6.0F / 255.0F)) << Describe(top);
  stbi_image_free(pixels);
}

TEST(GlShaders, EveryProgramBuildsAsGlslEs300) {
  // The window is held until the end of the test because building a program needs its context.
  const auto window = engine::test::MakeOffscreenWindow({64, 64}, engine::GlApi::EmbeddedOnly);
  if (!window) GTEST_SKIP() << "no GL ES 3.0 context on this machine";
  for (const engine::shaders::Source* source : engine::shaders::All()) {
    // A failed build does not end the loop, so one run names every program that does not compile.
    EXPECT_TRUE(engine::gl::ShaderProgram::Build(source->name, engine::gl::GlslDialect::Es300, source->vertex,
                                                 source->fragment)
                    .has_value())
        << source->name;
  }
}

}  // namespace
