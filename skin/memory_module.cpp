/*
 * MemoryModule keeps one mapped image's base as its handle, with 0 meaning nothing is loaded, on a
 * machine that copies may share. load unmaps any current image before mapping anew, and unload
 * clears the handle only when unmap_image succeeds. The queries return 0 for an empty module
 * without touching memory, and the free helpers forward to the machine.
 */
#include "skin/memory_module.h"

namespace vexlune {

MemoryModule::MemoryModule() : MemoryModule(std::make_shared<x86::Machine>()) {}

MemoryModule::MemoryModule(std::shared_ptr<x86::Machine> machine) : machine_(std::move(machine)) {}

bool MemoryModule::load(std::string_view image, ImportResolver resolver, std::uint32_t user_value) {
  if (handle_ != 0) unload();
  handle_ = map_image(*machine_, image, resolver, user_value);
  return handle_ != 0;
}

bool MemoryModule::unload() {
  // When unmap_image fails, the handle is kept and false is returned.
  if (handle_ != 0 && unmap_image(*machine_, handle_)) handle_ = 0;
  return handle_ == 0;
}

Address MemoryModule::find_export(std::string_view name) const {
  return handle_ == 0 ? 0 : lookup_export(*machine_, handle_, name);
}

Address MemoryModule::entry_point() const {
  return handle_ == 0 ? 0 : image_entry_point(*machine_, handle_);
}

std::uint32_t call_by_address(x86::Machine& machine, Address address, std::uint32_t a1,
                              std::uint32_t a2, std::uint32_t a3, std::uint32_t a4,
                              std::uint32_t a5, std::uint32_t a6, std::uint32_t a7,
                              std::uint32_t a8, std::uint32_t a9, std::uint32_t a10) {
  // Arguments the caller omits arrive as the zero defaults.
  return machine.call(address, {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10});
}

Address address_of_bytes(x86::Machine& machine, std::string_view bytes) {
  // Empty input gives 0 without asking the machine to share anything.
  return bytes.empty() ? 0 : machine.share(bytes);
}

Address address_of_text(x86::Machine& machine, std::string_view text) {
  return text.empty() ? 0 : machine.share(text, true);
}

}  // namespace vexlune
