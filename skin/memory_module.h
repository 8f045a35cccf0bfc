#pragma once
// A 32-bit DLL image mapped from bytes by our own loader into an emulated machine, and the
// loader's routines. Images come from outside: every read and write stays inside the image
// bytes or the mapped block, and a malformed image fails to map instead.

#include <cstdint>
#include <memory>
#include <string_view>

#include "x86/machine.h"

namespace vexlune {

using x86::Address;

// Address of emulated code called as (library name address, function name or ordinal text
// address, user value) that returns the function's address, or 0 to let the machine resolve it.
using ImportResolver = Address;

// One mapped image. Copies share the handle and the machine, so they refer to one mapping.
class MemoryModule {
 public:
  // A module of its own machine, or of `machine` (which holds the host modules it may import).
  MemoryModule();
  explicit MemoryModule(std::shared_ptr<x86::Machine> machine);
  // destroy: a mapped image stays mapped.
  ~MemoryModule() = default;
  MemoryModule(const MemoryModule&) = default;
  MemoryModule& operator=(const MemoryModule&) = default;

  std::unique_ptr<MemoryModule> copy() const { return std::make_unique<MemoryModule>(*this); }
  // Unloads what is loaded, then maps `image`; true when it is mapped.
  bool load(std::string_view image, ImportResolver resolver = 0, std::uint32_t user_value = 0);
  // True when nothing is loaded afterwards.
  bool unload();
  Address find_export(std::string_view name) const;
  Address entry_point() const;
  Address base_address() const { return handle_; }

  x86::Machine& machine() const { return *machine_; }

 private:
  std::shared_ptr<x86::Machine> machine_;
  Address handle_ = 0;
};

// Maps `image` into a fresh block of `machine`: headers, sections, relocations, imports, and
// the attach call of a DLL. The block's base, or 0.
Address map_image(x86::Machine& machine, std::string_view image, ImportResolver resolver,
                  std::uint32_t user_value);
// Adds `delta` to every HIGHLOW target; false (nothing written) for a malformed table.
bool apply_relocations(x86::Machine& machine, Address base, std::uint32_t delta);
// Fills the import address tables; false when an import cannot be supplied or is malformed.
bool resolve_imports(x86::Machine& machine, Address base, ImportResolver resolver,
                     std::uint32_t user_value);
// Detaches a DLL and releases its block; false, releasing nothing, for a block without headers.
bool unmap_image(x86::Machine& machine, Address base);
Address image_entry_point(const x86::Machine& machine, Address base);
// By canonical decimal ordinal ("7", not " 7" or "07") or by exact name; 0 when not exported.
Address lookup_export(const x86::Machine& machine, Address base, std::string_view name);

// Calls a WINAPI routine with ten arguments; callees taking fewer are served.
std::uint32_t call_by_address(x86::Machine& machine, Address address, std::uint32_t a1 = 0,
                              std::uint32_t a2 = 0, std::uint32_t a3 = 0, std::uint32_t a4 = 0,
                              std::uint32_t a5 = 0, std::uint32_t a6 = 0, std::uint32_t a7 = 0,
                              std::uint32_t a8 = 0, std::uint32_t a9 = 0, std::uint32_t a10 = 0);
// Where emulated code sees these bytes or this text; 0 when empty. Bytes at one host place
// keep one address for the machine's life.
Address address_of_bytes(x86::Machine& machine, std::string_view bytes);
Address address_of_text(x86::Machine& machine, std::string_view text);

}  // namespace vexlune
