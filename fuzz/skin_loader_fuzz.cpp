// Arbitrary bytes handed to MemoryModule::load: a malformed image must fail quietly, and code
// that loops or faults must end within the call budget. A mapped image is searched for
// exports and unloaded again, so that one machine serves every input.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "skin/memory_module.h"
#include "skin/skin_host.h"

namespace {

std::shared_ptr<vexlune::x86::Machine> make_machine() {
  auto machine = std::make_shared<vexlune::x86::Machine>();
  machine->set_call_budget(std::chrono::milliseconds(5));
  machine->add_host_module(vexlune::skin_host_module(std::make_shared<vexlune::ui::Style>()));
  auto any = [](vexlune::x86::Machine&, std::span<const std::uint32_t>) { return 1u; };
  machine->add_host_module({"test_host.dll", {{"Note", 0, 1, true, any}, {"", 23, 1, true, any}}});
  return machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::shared_ptr<vexlune::x86::Machine> machine = make_machine();
  static vexlune::MemoryModule loader(machine);
  if (loader.load(std::string_view(reinterpret_cast<const char*>(data), size))) {
    for (std::string_view name : {"SkinH_AttachRes", "7", "Peek"})
      loader.find_export(name);
    loader.entry_point();
    if (!loader.unload()) {
      // Headers the image's own code overwrote: release the block by hand for the next input.
      machine->virtual_free(loader.base_address(), 0, vexlune::x86::MEM_RELEASE);
      loader = vexlune::MemoryModule(machine);
    }
  }
  return 0;
}
