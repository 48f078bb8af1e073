// The frame loop's own overhead: 1,000 components that do nothing, in objects of one to three levels.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace {

class Idle : public engine::Component {
 protected:
  void Update() override { benchmark::ClobberMemory(); }
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
  engine::World world;
  const auto count = static_cast<int>(state.range(0));
  // Each pass adds four components on three nested objects, so an argument of 1000 makes 250 trees
  // with 750 objects; arguments should be multiples of four.
  for (int i = 0; i < count; i += 4) {
    auto& root = world.CreateObject("root");
    root.AddComponent<Idle>();
    auto& child = world.CreateObject("child", &root.transform());
    child.AddComponent<Idle>();
    child.AddComponent<Idle>();
    world.CreateObject("leaf", &child.transform()).AddComponent<Idle>();
  }
  // One frame runs untimed first, so work done only once for new components stays out of the
  // figures.
  world.Frame(1.0F / 60.0F);
  for (auto _ : state) world.Frame(1.0F / 60.0F);
  state.counters["components"] = static_cast<double>(count);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
