#pragma once
// Host routines that emulated code reaches through "LoadLibraryA" and "GetProcAddress": each
// export is a trap stub in the emulated address space that runs a C++ routine instead.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vexlune::x86 {

using Address = std::uint32_t;

class Machine;

// Runs on the thread that called into the emulated code, while the machine is locked; it may
// read and write emulated memory but must not call into emulated code itself.
using HostRoutine = std::function<std::uint32_t(Machine&, std::span<const std::uint32_t> args)>;

struct HostExport {
  std::string name;       // empty: reachable by ordinal only
  std::uint16_t ordinal;  // 0: reachable by name only
  int arg_count;          // 32-bit arguments read from the caller's stack
  bool callee_pops;       // stdcall (WINAPI) pops its arguments; cdecl leaves them
  HostRoutine routine;
};

struct HostModule {
  std::string name;  // matched without regard to ASCII case, with or without ".dll"
  std::vector<HostExport> exports;
};

}  // namespace vexlune::x86
