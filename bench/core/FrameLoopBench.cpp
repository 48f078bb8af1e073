// The frame loop's own overhead: components that do nothing, in objects of one to three levels, beside
// the floor it is measured against: a plain loop making one virtual call per object.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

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
  for (int i = 0; i < count; i += 4) {
    auto& root = world.CreateObject("root");
    root.AddComponent<Idle>();
    auto& child = world.CreateObject("child", &root.transform());
    child.AddComponent<Idle>();
    child.AddComponent<Idle>();
    world.CreateObject("leaf", &child.transform()).AddComponent<Idle>();
  }
  world.Frame(1.0F / 60.0F);
  for (auto _ : state) world.Frame(1.0F / 60.0F);
  state.counters["components"] = static_cast<double>(count);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

class PlainObject {
 public:
  PlainObject() = default;
  PlainObject(const PlainObject&) = delete;
  PlainObject& operator=(const PlainObject&) = delete;
  virtual ~PlainObject() = default;
  // Kept a real call, as the components' Update is: inlined, the loop would measure nothing.
  [[gnu::noinline]] virtual void Update() { benchmark::ClobberMemory(); }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainObject>> objects;
  for (std::int64_t i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<PlainObject>());
  for (auto _ : state) {
    for (const auto& object : objects) object->Update();
  }
  state.counters["components"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
