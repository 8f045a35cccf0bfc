// Start-up cost of skinning (a fresh machine, our library mapped, the skin attached) beside
// starting the machine alone; and calls per second through call_by_address into emulated code
// beside calls that go straight to a host routine's trap stub.

#include <benchmark/benchmark.h>

#include "skin/skin.h"

namespace vexlune {
namespace {

void BM_machine_start(benchmark::State& state) {
  for (auto _ : state) {
    SkinState skin;
    init_skin_state(skin);
    benchmark::DoNotOptimize(skin.skin_module.get());
  }
}

void BM_load_and_attach(benchmark::State& state) {
  for (auto _ : state) {
    SkinState skin;
    init_skin_state(skin);
    load_skin_library(skin);
    benchmark::DoNotOptimize(attach_skin(skin, SKIN_FILE, "", 180, 0, 0));
  }
}

// Mapping alone on a machine already running (unload between rounds).
void BM_load_only(benchmark::State& state) {
  SkinState skin;
  init_skin_state(skin);
  for (auto _ : state) {
    benchmark::DoNotOptimize(skin.skin_module->load(SKIN_LIBRARY_IMAGE));
    skin.skin_module->unload();
  }
}

// The attach export refusing bytes that are not a skin: a few dozen emulated instructions.
void BM_call_by_address(benchmark::State& state) {
  SkinState skin;
  init_skin_state(skin);
  load_skin_library(skin);
  const Address attach = skin.skin_module->find_export("SkinH_AttachRes");
  x86::Machine& machine = skin.skin_module->machine();
  for (auto _ : state)
    benchmark::DoNotOptimize(call_by_address(machine, attach, 0, 0, 0, 180));
  state.counters["calls/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

void BM_call_host_stub(benchmark::State& state) {
  x86::Machine machine;
  const Address stub =
      machine.host_routine(6, [](x86::Machine&, std::span<const std::uint32_t>) { return 1u; });
  for (auto _ : state)
    benchmark::DoNotOptimize(call_by_address(machine, stub, 0, 0, 0, 180));
  state.counters["calls/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_machine_start)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_and_attach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_only)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_call_by_address)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_call_host_stub)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vexlune

BENCHMARK_MAIN();
