#pragma once
// An emulated 32-bit Windows process for code we map from bytes: an i386 CPU and address space
// on the Unicorn engine, the memory functions ("VirtualAlloc", "VirtualFree"), the module
// functions ("LoadLibraryA", "GetProcAddress") over a table of host modules, and calls into
// emulated code under a time budget. Every operation locks the machine, so one machine may be
// shared by threads; calls into it are serialised.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "x86/call_watchdog.h"
#include "x86/host_module.h"
#include "x86/host_module_table.h"
#include "x86/translation_guard.h"

struct uc_struct;

namespace vexlune::x86 {

inline constexpr std::uint32_t MEM_COMMIT = 0x1000;
inline constexpr std::uint32_t MEM_RESERVE = 0x2000;
inline constexpr std::uint32_t MEM_RELEASE = 0x8000;
inline constexpr std::uint32_t PAGE_EXECUTE_READWRITE = 0x40;

// Limits on what emulated code and the images mapped for it may take from the host.
inline constexpr std::uint32_t MAX_ALLOCATION = 16u << 20;
inline constexpr std::uint64_t MAX_COMMITTED = 64u << 20;
inline constexpr std::chrono::milliseconds DEFAULT_CALL_BUDGET{2000};

struct Region {
  Address base = 0;
  std::uint32_t size = 0;
};

// How the last call into emulated code ended.
enum class CallEnd { Returned, OutOfBudget, Fault };

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // False when the engine could not be started; every operation then fails quietly.
  bool ready() const { return engine_ != nullptr; }

  // "VirtualAlloc" for one committed read-write-execute block: at `preferred` (rounded down
  // to 64 KiB, as a reservation is) or, with `preferred` 0, at the lowest free place. 0 when
  // the place is taken, the size is 0 or over MAX_ALLOCATION, or MAX_COMMITTED would be passed.
  Address virtual_alloc(Address preferred, std::uint32_t size, std::uint32_t type,
                        std::uint32_t protect);
  // "VirtualFree" with MEM_RELEASE of a whole block from its base; false for anything else.
  bool virtual_free(Address base, std::uint32_t size, std::uint32_t type);
  // The allocated block that holds `address`.
  std::optional<Region> region_of(Address address) const;

  // Emulated memory; false when any byte of the range is not mapped.
  bool read(Address address, void* out, std::size_t size) const;
  bool write(Address address, const void* data, std::size_t size);
  std::optional<std::uint32_t> read32(Address address) const;
  bool write32(Address address, std::uint32_t value);

  // Host modules that "LoadLibraryA" finds. Add them before loading code that imports them.
  void add_host_module(HostModule module);
  // "LoadLibraryA": the handle of a host module, 0 when none has the name.
  Address load_library(std::string_view name);
  // "GetProcAddress": by name, or by ordinal when `ordinal` is set; 0 when not exported.
  Address get_proc_address(Address module, std::string_view name,
                           std::optional<std::uint16_t> ordinal = std::nullopt);
  // A trap stub for a host routine outside any module (a callback handed to emulated code).
  Address host_routine(int arg_count, HostRoutine routine);

  // Calls the code at `address` as a WINAPI routine with ten arguments, first argument first,
  // on the machine's own stack, and restores that stack itself afterwards, so callees taking
  // fewer arguments are served. Returns EAX, or 0 when the call did not return (see last_end).
  std::uint32_t call(Address address, const std::array<std::uint32_t, 10>& args);
  CallEnd last_end() const;
  // Wall-clock time one call may run before it is stopped.
  void set_call_budget(std::chrono::milliseconds budget);

  // A read-only mirror of host bytes in the address space, kept for the machine's life and
  // refreshed when the same host range is shared again; `with_nul` adds a NUL behind a text.
  // 0 for no bytes or no room.
  Address share(std::string_view bytes, bool with_nul = false);
  // Copies `text` and a NUL into a scratch page that the next scratch call reuses.
  Address scratch_text(std::string_view text);

 private:
  struct Stub {
    int arg_count = 0;
    bool callee_pops = true;
    HostRoutine routine;
  };
  struct Shared {
    Address address = 0;
    std::uint32_t capacity = 0;
  };

  static void on_stub(uc_struct* engine, std::uint64_t address, std::uint32_t size, void* self);
  static void on_interrupt(uc_struct* engine, std::uint32_t number, void* self);
  // Sees each read the translator makes from a block before it translates what it read.
  static bool on_translate(uc_struct* engine, int type, std::uint64_t address, int size,
                           std::int64_t value, void* self);
  void set_up_segments();
  Address add_stub(Stub stub);
  bool map_block(Address base, std::uint32_t size, std::uint32_t perms);
  void unmap_block(Address base, std::uint32_t size);
  std::optional<Address> free_place(std::uint32_t size) const;
  bool in_use(Address base, std::uint32_t size) const;

  mutable std::recursive_mutex mutex_;
  uc_struct* engine_ = nullptr;
  std::map<Address, std::uint32_t> blocks_;  // VirtualAlloc blocks by base
  std::uint64_t committed_ = 0;
  HostModuleTable modules_;
  std::map<HostModuleTable::ExportKey, Address> module_exports_;
  std::vector<Stub> stubs_;
  std::map<std::pair<const char*, std::size_t>, Shared> shared_;
  Address shared_next_ = 0;
  CallEnd last_end_ = CallEnd::Returned;
  bool faulted_ = false;
  TranslationGuard translation_guard_;
  std::unique_ptr<CallWatchdog> watchdog_;  // only on a machine whose engine opened
};

}  // namespace vexlune::x86
