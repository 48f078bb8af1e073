/*
 * Renders small UI scenes to an offscreen GL target and checks the result by reading pixels back,
 * along with the draw list and the backend's frame statistics. The fixture sets up the world, the
 * render system, the UI pass, a flat-coloured camera and a canvas; tests add boxes to it, run a
 * frame and probe canvas points. Where no GL context can be made these tests are skipped, while
 * the headless test at the end runs on a null backend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/OffscreenGl.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/UiRenderPass.hpp"

namespace {

using engine::Color;

// No channel of the background comes near those of the red or white ink, so a probe can tell which
// of them it hit.
constexpr Color kBackground{0.1F, 0.2F, 0.3F, 1.0F};
constexpr Color kRed{0.9F, 0.1F, 0.1F, 1.0F};
constexpr Color kWhiteInk{1.0F, 1.0F, 1.0F, 1.0F};

// Compares red, green and blue only; alpha is ignored. The default tolerance allows four steps of
// an 8-bit channel for rounding.
bool Near(const Color& a, const Color& b, float tolerance = 4.0F / 255.0F) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(const Color& c) { return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")"; }

// A 540x960 screen showing a 1080x1920 canvas (two canvas units per pixel) over a flat background.
class UiRender : public ::testing::Test {
 protected:
  // The order matters: the window feeds the backend, the backend goes into the render system, and
  // the UI pass is attached to that system. A skip or a failed assertion here also keeps the test
  // body from running. Both ends of the camera's gradient get one colour, so an uncovered pixel
  // has the same expected value anywhere.
  void SetUp() override {
    window_ = engine::test::MakeOffscreenWindow({540, 960});
    if (!window_) GTEST_SKIP() << "no GL context on this machine";
    auto backend = engine::GlRenderBackend::Create(window_);
    ASSERT_NE(backend, nullptr);
    backend->SetPresentToWindow(false);
    render_ = &world_.AddSystem<engine::RenderSystem>(world_, std::move(backend), glm::ivec2{540, 960});
    engine::UiRenderPass::For(world_, *render_);
    auto& camera = world_.CreateObject("Main Camera").AddComponent<engine::Camera>();
    camera.backgroundTop = camera.backgroundBottom = kBackground;
    canvas_ = &world_.CreateObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
  }

  // An element centred at `centre` (canvas units from the bottom-left).
  engine::GameObject& Element(const std::string& name, glm::vec2 centre, glm::vec2 size, engine::GameObject* parent = nullptr) {
    // Without a parent the element goes directly under the canvas. The pivot is set after Anchor,
    // which places the pivot at the anchor point; the other way round, `centre` would end up as
    // the bottom-left corner.
    auto& object = world_.CreateObject(name, &(parent != nullptr ? *parent : *canvas_).transform());
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.Anchor(glm::vec2(0.0F), size, centre);
    rect.pivot = glm::vec2(0.5F);
    return object;
  }
  engine::Image& Box(const std::string& name, glm::vec2 centre, glm::vec2 size, Color color, engine::GameObject* parent = nullptr) {
    auto& image = Element(name, centre, size, parent).AddComponent<engine::Image>();
    image.color = color;
    return image;
  }

  // The frame has to run before the read, since it draws what is read back. If reading fails, the
  // expectation records it and a 1x1 texture stands in, so the caller never moves from an empty
  // optional.
  engine::Texture Frame() {
    world_.Frame(1.0F / 60.0F);
    auto image = render_->backend().ReadScreen(std::nullopt);
    EXPECT_TRUE(image.has_value());
    return image ? std::move(*image) : engine::Texture({1, 1}, engine::TextureFormat::Rgba8);
  }
  // A canvas point's pixel.
  static Color At(const engine::Texture& image, glm::vec2 canvasPoint) { return image.GetPixel(glm::ivec2(canvasPoint * 0.5F)); }

  engine::World world_;
  std::shared_ptr<engine::Window> window_;
  // Both pointers refer to objects owned by world_ and stay null when SetUp skips.
  engine::RenderSystem* render_ = nullptr;
  engine::GameObject* canvas_ = nullptr;
};

TEST_F(UiRender, ShapesFillsAndPanelAlpha) {
  Box("plain", {200, 1700}, {200, 200}, kRed);
  // A radius of half the side turns the square into a circle. The probe at (450, 1610) is about
  // 127 units from the centre, inside the square but beyond the radius of 100.
  Box("disc", {540, 1700}, {200, 200}, kRed).cornerRadius = 100.0F;
  auto& ring = Box("ring", {880, 1700}, {200, 200}, kRed);
  ring.cornerRadius = 100.0F;
  // The outline leaves a band from 70 to 100 units around the centre. Both ring probes are 60
  // units off on each axis, about 85 from the centre, so they differ only in the quarter they fall
  // in.
  ring.outlineWidth = 30.0F;
  ring.fillMethod = engine::FillMethod::Radial360;
  ring.fillAmount = 0.25F;
  auto& bar = Box("bar", {540, 1300}, {800, 100}, kRed);
  bar.fillMethod = engine::FillMethod::Horizontal;
  // The bar spans 140 to 940, so half of it is filled up to 540; the probes at 300 and 800 lie on
  // either side.
  bar.fillAmount = 0.5F;
  // The panel has no RectTransform, and its child is still measured from the canvas's bottom-left
  // corner.
  auto& panel = world_.CreateObject("panel", &canvas_->transform());
  panel.AddComponent<engine::CanvasGroup>().alpha = 0.5F;
  Box("faded", {540, 1000}, {200, 200}, kWhiteInk, &panel);
  Box("pressedButton", {200, 1000}, {200, 200}, kWhiteInk).tint = {0.5F, 0.5F, 0.5F, 1.0F};

  const engine::Texture image = Frame();
  const struct {
    glm::vec2 point;
    Color expected;
    const char* what;
  } cases[] = {
      {{200, 1700}, kRed, "a plain rectangle"},
      {{540, 1700}, kRed, "the disc's middle"},
      {{450, 1610}, kBackground, "outside the disc's rounded corner"},
      {{880, 1700}, kBackground, "the ring's hole"},
      {{940, 1760}, kRed, "the ring's first quarter (half past one)"},
      {{820, 1640}, kBackground, "the ring's unfilled part (half past seven)"},
      {{300, 1300}, kRed, "the bar's filled left half"},
      {{800, 1300}, kBackground, "the bar's empty right half"},
      {{540, 1000}, glm::mix(kBackground, kWhiteInk, 0.5F), "a half-faded panel blends"},
      {{200, 1000}, {0.5F, 0.5F, 0.5F, 1.0F}, "a button's state tint darkens its image"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(At(image, c.point), c.expected, 8.0F / 255.0F)) << c.what << ": " << Describe(At(image, c.point));
  const auto* pass = render_->FindPass<engine::UiRenderPass>();
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->lastDrawList().batches.size(), 1U) << "plain UI shares one atlas batch";
}

TEST_F(UiRender, FullyTransparentShapesAreNotDrawn) {
  Box("visible", {540, 1700}, {200, 200}, kRed);
  Frame();
  const auto* pass = render_->FindPass<engine::UiRenderPass>();
  ASSERT_NE(pass, nullptr);
  // Taken before the next frame replaces the draw list. It must be above zero, or the doubled
  // count below would hold even if nothing were drawn.
  const std::size_t visibleOnly = pass->lastDrawList().TriangleCount();
  ASSERT_GT(visibleOnly, 0U);

  Box("clearShadow", {540, 1000}, {1000, 600}, kRed).gameObject().AddComponent<engine::Shadow>().color = {0.0F, 0.0F, 0.0F, 0.0F};
  const engine::Texture image = Frame();
  EXPECT_TRUE(Near(At(image, {540, 1000}), kRed)) << "the shape over its invisible shadow still shows";
  // Both boxes are plain rectangles with equal triangle counts, so two of them make exactly twice
  // the first frame's number; a drawn shadow would push it higher.
  EXPECT_EQ(pass->lastDrawList().TriangleCount(), visibleOnly * 2) << "the invisible shadow adds no triangles";
}

TEST_F(UiRender, TextInkStaysInItsBoxAndMasksClip) {
  auto& label = Element("label", {540, 960}, {600, 300}).AddComponent<engine::Label>();
  label.text = "<size=200>88</size>";
  label.color = kWhiteInk;
  auto& mask = Element("mask", {540, 400}, {200, 200});
  mask.AddComponent<engine::RectMask>();
  // Centred on the mask but 1000 units wide, it would reach from 40 to 1040 unclipped. The probe
  // at x = 300 would then be red; the mask lets through only 440 to 640.
  Box("wide", {100, 100}, {1000, 200}, kRed, &mask);

  const engine::Texture image = Frame();
  int inkInside = 0;
  int inkOutside = 0;
  for (int y = 0; y < 960; y += 2) {
    for (int x = 0; x < 540; x += 2) {
      // Only nearly solid white counts as ink, so soft glyph edges, the red box and the background
      // are passed over. Every second pixel is sampled in both directions.
      if (!Near(image.GetPixel({x, y}), kWhiteInk, 0.1F)) continue;
      // The label's box in pixels: 600x300 units about (540, 960) run from 240 to 840 and 810 to
      // 1110, halved to 120 to 420 and 405 to 555.
      const bool inBox = x >= 120 && x < 420 && y >= 405 && y < 555;
      (inBox ? inkInside : inkOutside) += 1;
    }
  }
  EXPECT_GT(inkInside, 200) << "the digits show";
  EXPECT_EQ(inkOutside, 0);
  EXPECT_TRUE(Near(At(image, {540, 400}), kRed)) << "inside the mask";
  EXPECT_TRUE(Near(At(image, {300, 400}), kBackground)) << "the wide image is cut at the mask's edge";
}

TEST_F(UiRender, AnOpaquePageOverTheWholeScreenSparesTheWorldUnderIt) {
  // The world is skipped only when the page is opaque and covers the whole screen. The 1200x2040
  // page reaches 60 units past each edge, more than its corner radius of 40, so its rounding stays
  // off the screen; the 1900-unit page leaves 10 units open at top and bottom.
  const struct {
    const char* what;
    glm::vec2 size;
    float cornerRadius;
    float outlineWidth;
    float alpha;
    float groupAlpha;
    bool worldDrawn;
  } cases[] = {
      {"an opaque page the screen's size", {1080, 1920}, 0.0F, 0.0F, 1.0F, 1.0F, false},
      {"a page whose rounded corners lie off the screen", {1200, 2040}, 40.0F, 0.0F, 1.0F, 1.0F, false},
      {"a page a little short of the screen", {1080, 1900}, 0.0F, 0.0F, 1.0F, 1.0F, true},
      {"rounded corners that leave the screen's corners open", {1080, 1920}, 40.0F, 0.0F, 1.0F, 1.0F, true},
      {"a see-through page", {1080, 1920}, 0.0F, 0.0F, 0.9F, 1.0F, true},
      {"a page fading in with its group", {1080, 1920}, 0.0F, 0.0F, 1.0F, 0.5F, true},
      {"a frame around the screen", {1080, 1920}, 0.0F, 30.0F, 1.0F, 1.0F, true},
  };
  Box("under the page", {540, 1700}, {200, 200}, kRed);
  auto& group = Element("group", {540, 960}, {1080, 1920});
  auto& fade = group.AddComponent<engine::CanvasGroup>();
  auto& page = Box("page", {540, 960}, {1080, 1920}, kWhiteInk, &group);
  Box("over the page", {540, 960}, {200, 200}, kRed);
  for (const auto& c : cases) {
    // The same page serves all the cases, so each varying property is set again every time and
    // nothing carries over from the case before.
    page.gameObject().GetComponent<engine::RectTransform>()->sizeDelta = c.size;
    page.cornerRadius = c.cornerRadius;
    page.outlineWidth = c.outlineWidth;
    page.color.a = c.alpha;
    fade.alpha = c.groupAlpha;
    const engine::Texture image = Frame();
    EXPECT_EQ(render_->backend().lastFrameStats().sceneDraws, c.worldDrawn ? 1 : 0) << c.what;
    EXPECT_TRUE(Near(At(image, {540, 960}), kRed)) << c.what << ": what is over the page shows";
    if (!c.worldDrawn) {
      // Two probes sit at opposite corners, in the first and last pixels, and the third lies on
      // the red box beneath, which the page must hide.
      for (const glm::vec2 point : {glm::vec2(1, 1), glm::vec2(1078, 1918), glm::vec2(540, 1700)}) {
        EXPECT_TRUE(Near(At(image, point), kWhiteInk)) << c.what << ": the page at " << point.x << "," << point.y << " is "
                                                       << Describe(At(image, point));
      }
    }
  }
  group.SetActive(false);
  const engine::Texture image = Frame();
  EXPECT_EQ(render_->backend().lastFrameStats().sceneDraws, 1) << "the world shows again once the page is gone";
  EXPECT_TRUE(Near(At(image, {100, 100}), kBackground)) << Describe(At(image, {100, 100}));
  EXPECT_TRUE(Near(At(image, {540, 1700}), kRed));
}

// Needs no GL context. The world holds no canvas, so the draw list stays empty, yet the frame
// still passes the render size on to the event system, which measures the pointer against it.
TEST(UiRenderHeadless, DrawsNothingButMeasuresThePointerOnTheScreen) {
  engine::World world;
  auto& render = world.AddSystem<engine::RenderSystem>(world, std::make_unique<engine::NullRenderBackend>(), glm::ivec2{720, 1280});
  engine::UiRenderPass::For(world, render);
  EXPECT_EQ(&engine::UiRenderPass::For(world, render), render.FindPass<engine::UiRenderPass>()) << "one pass per render system";
  world.Frame(1.0F / 60.0F);
  EXPECT_EQ(engine::EventSystem::For(world).screen().size, glm::vec2(720.0F, 1280.0F));
  EXPECT_TRUE(render.FindPass<engine::UiRenderPass>()->lastDrawList().batches.empty());
}

}  // namespace
