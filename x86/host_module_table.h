#pragma once
// The host modules a machine offers to "LoadLibraryA" and "GetProcAddress": each module's
// handle is a name only, never mapped, and an export is found by name or by ordinal.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "x86/host_module.h"

namespace vexlune::x86 {

class HostModuleTable {
 public:
  // Handles are `first_handle` plus a multiple of `spacing`, one per module in the order added.
  HostModuleTable(Address first_handle, std::uint32_t spacing)
      : first_handle_(first_handle), spacing_(spacing) {}

  void add(HostModule module) { modules_.push_back(std::move(module)); }

  // The handle of the module of that name, case and a ".dll" ending ignored; 0 for none.
  Address handle_of(std::string_view name) const;

  // Where an export stands: (module, export) indexes, the same for every lookup of it.
  using ExportKey = std::pair<std::size_t, std::size_t>;
  struct Found {
    ExportKey key;
    const HostExport* entry;
  };
  // The export of that module by ordinal when one is given, else by name.
  std::optional<Found> find_export(Address module, std::string_view name,
                                   std::optional<std::uint16_t> ordinal) const;

 private:
  Address first_handle_;
  std::uint32_t spacing_;
  std::vector<HostModule> modules_;
};

}  // namespace vexlune::x86
