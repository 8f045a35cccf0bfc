/*
 * Finds host modules by name and their exports by name or ordinal. A module's handle is
 * first_handle_ plus (index+1) times spacing_, so handle_of and find_export convert between
 * handles and table positions by arithmetic alone. A handle of 0 means no module.
 */
#include "x86/host_module_table.h"

#include <string>

namespace vexlune::x86 {
namespace {

// Lower-cases ASCII letters and drops a trailing ".dll" from both names, so "KERNEL32.DLL" matches
// "kernel32"; a name that is just ".dll" keeps its suffix.
bool same_module_name(std::string_view wanted, std::string_view known) {
  auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (out.size() > 4 && out.compare(out.size() - 4, 4, ".dll") == 0) out.resize(out.size() - 4);
    return out;
  };
  return lower(wanted) == lower(known);
}

}  // namespace

Address HostModuleTable::handle_of(std::string_view name) const {
  for (std::size_t i = 0; i < modules_.size(); ++i) {
    if (same_module_name(name, modules_[i].name))
      return first_handle_ + static_cast<Address>(i + 1) * spacing_;
  }
  return 0;
}

std::optional<HostModuleTable::Found> HostModuleTable::find_export(
    Address module, std::string_view name, std::optional<std::uint16_t> ordinal) const {
  // first_handle_ itself, anything below it, and addresses off the spacing grid are rejected
  // before the index is checked against the table.
  if (module <= first_handle_ || (module - first_handle_) % spacing_ != 0) return std::nullopt;
  const std::size_t index = (module - first_handle_) / spacing_ - 1;
  if (index >= modules_.size()) return std::nullopt;
  const std::vector<HostExport>& exports = modules_[index].exports;
  for (std::size_t e = 0; e < exports.size(); ++e) {
    const HostExport& candidate = exports[e];
    // An ordinal lookup ignores names and a name lookup ignores ordinals; an ordinal of 0 or an
    // empty name never matches, and the first match is returned.
    const bool match = ordinal ? candidate.ordinal != 0 && candidate.ordinal == *ordinal
                               : !candidate.name.empty() && candidate.name == name;
    if (match) return Found{{index, e}, &candidate};
  }
  return std::nullopt;
}

}  // namespace vexlune::x86
