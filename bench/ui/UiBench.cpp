// CPU cost of the frame's UI and audio work: building the in-game HUD's draw list (every piece
// showing, text changing each frame as a running score and timer do), and mixing overlapping
// one-shots into one 1024-frame device buffer (21 ms of sound at 48 kHz).
//   bench_ui [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/Mixer.hpp"
#include "engine/audio/SoundRecipes.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "engine/ui/UiDrawList.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace {

void HudDrawList(benchmark::State& state) {
  engine::World world;
  const game::scenes::HudRefs hud = game::scenes::BuildGameHud(world);
  world.Resolve(hud.tutorialObj)->SetActive(true);
  for (auto* group : {hud.cg_timer.Get(), hud.cg_challengeCount.Get(), hud.cg.Get(), hud.cg_scoreFeedbackCanvas.Get()}) group->alpha = 1.0F;
  hud.promptRect->sizeDelta = {350.0F, 60.0F};
  hud.cheerWordsLabel->text = "Clean Shot";
  hud.leftPanel->fillAmount = 0.6F;
  hud.dashedLine->fillAmount = 1.0F;
  engine::UiAtlas atlas;
  const auto screen = engine::UiScreen::Full({1080.0F, 1920.0F});
  int frame = 0;
  std::size_t triangles = 0;
  for (auto _ : state) {
    // New text every frame: the worst case, as each label is laid out again.
    hud.scoreLabel->text = std::to_string(frame % 100);
    hud.timerText->text = "00 : " + std::to_string(10 + frame % 50);
    hud.tapCountCircle->fillAmount = static_cast<float>(frame % 10) / 10.0F;
    const engine::UiDrawList list = engine::BuildUiDrawList(world, screen, atlas);
    triangles = list.TriangleCount();
    benchmark::DoNotOptimize(triangles);
    ++frame;
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(HudDrawList)->Unit(benchmark::kMicrosecond);

void MixOneShots(benchmark::State& state) {
  engine::Mixer mixer(48000, 64);
  mixer.AddGroup("SFX", "SFXVolume");
  std::vector<std::shared_ptr<const engine::AudioClip>> clips;
  for (const auto& recipe : engine::StandardSoundRecipes()) clips.push_back(engine::Synthesize(recipe, 48000));
  const auto voices = static_cast<int>(state.range(0));
  std::vector<float> buffer(2 * 1024);
  for (auto _ : state) {
    state.PauseTiming();
    mixer.StopAll();
    mixer.ReleaseFinished();
    for (int i = 0; i < voices; ++i) mixer.Play(clips[static_cast<std::size_t>(i) % clips.size()], {.volume = 0.5F, .pitch = 1.0F + 0.01F * static_cast<float>(i % 7), .pan = 0.0F, .loop = true, .group = "SFX"});
    state.ResumeTiming();
    mixer.Render(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["voices"] = voices;
}
BENCHMARK(MixOneShots)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
