// The loader's routines: map, relocate, link, detach and search a 32-bit DLL image.

#include <charconv>
#include <string>
#include <vector>

#include "skin/memory_module.h"
#include "skin/pe_image.h"

namespace vexlune {
namespace {

using pe::Bytes;

// Rounds up to the next multiple of `alignment`, which must not be 0: 0x1234 at alignment 0x1000
// gives 0x2000, while 0x2000 stays 0x2000.
std::uint64_t align_up(std::uint64_t value, std::uint64_t alignment) {
  return alignment * ((value + alignment - 1) / alignment);
}

// A host copy of a whole mapped block, so that its structures are read with bounds checks.
struct Snapshot {
  Address base = 0;
  std::string bytes;
  Bytes view() const { return Bytes(bytes); }
};

// This succeeds only when `base` is the start of a region. An address inside a block, or outside
// every block, yields nothing, and each reader below then returns its failure value. The whole
// region is copied, so later reads see the block as it was at this moment.
std::optional<Snapshot> snapshot(const x86::Machine& machine, Address base) {
  const std::optional<x86::Region> region = machine.region_of(base);
  if (!region || region->base != base) return std::nullopt;
  Snapshot copy{base, std::string(region->size, '\0')};
  if (!machine.read(base, copy.bytes.data(), copy.bytes.size())) return std::nullopt;
  return copy;
}

// The NT headers' offset when `image` starts with "MZ" and carries "PE" there.
std::optional<std::uint32_t> nt_headers(const Bytes& image) {
  // Only the two signatures and the NT header span are checked here. These readers work on a block
  // that mapping already accepted, and any read that fails gives nullopt.
  const auto magic = image.u16(0);
  const auto lfanew = image.u32(pe::E_LFANEW);
  if (!magic || *magic != pe::MZ || !lfanew) return std::nullopt;
  const auto signature = image.u32(*lfanew);
  if (!signature || *signature != pe::PE_SIGNATURE) return std::nullopt;
  if (!image.holds(*lfanew, pe::NT_HEADERS_SIZE)) return std::nullopt;
  return *lfanew;
}

// One entry of the data directory array: eight bytes, the RVA followed by the size.
struct DataDirectory {
  std::uint32_t rva = 0;
  std::uint32_t size = 0;
};

DataDirectory directory(const Bytes& image, std::uint32_t nt, pe::Directory which) {
  // Entry `which` sits 8 * which bytes into the array. An entry past the end of the bytes reads as
  // rva 0 and size 0, which map_image takes as an absent directory.
  const std::uint64_t at = std::uint64_t(nt) + pe::nt::DATA_DIRECTORY + 8 * which;
  return {image.u32(at).value_or(0), image.u32(at + 4).value_or(0)};
}

bool is_dll(const Bytes& image, std::uint32_t nt) {
  // Unreadable characteristics count as not a DLL, so neither an attach nor a detach call is made.
  return image.u16(nt + pe::nt::CHARACTERISTICS).value_or(0) & pe::IMAGE_FILE_DLL;
}

// "7" is an ordinal; " 7", "07" and "+7" are names, as converting to a number and back shows.
std::optional<std::int64_t> canonical_number(std::string_view name) {
  // from_chars rejects a leading space or '+', and an int32 overflow such as "99999999999" is an
  // error, so these fall through to a name lookup. "07" parses as 7 but prints back as "7" and is
  // refused. "-1" passes and is left to the range check in lookup_export.
  std::int32_t number = 0;
  const char* end = name.data() + name.size();
  auto [stop, error] = std::from_chars(name.data(), end, number);
  if (error != std::errc() || stop != end || std::to_string(number) != name) return std::nullopt;
  return number;
}

// What check_headers found: the NT header offset, the section count, the bytes of headers to copy
// (DOS part, NT headers and section table) and the block size to reserve.
struct Headers {
  std::uint32_t nt = 0;
  std::uint32_t sections = 0;
  std::uint32_t headers_size = 0;
  std::uint64_t image_size = 0;
};

// Steps 1 to 5 of mapping: the headers checked against the image bytes.
std::optional<Headers> check_headers(const Bytes& image) {
  // The order of these checks matters. Each read below is dereferenced unchecked and is in range
  // only because the test before it passed; for example, e_lfanew is read only once
  // DOS_HEADER_SIZE bytes are known to exist.
  if (image.size() < pe::DOS_HEADER_SIZE) return std::nullopt;
  if (image.u16(0) != pe::MZ) return std::nullopt;
  const std::uint32_t nt = *image.u32(pe::E_LFANEW);
  if (!image.holds(nt, pe::NT_HEADERS_SIZE)) return std::nullopt;
  if (image.u32(nt) != pe::PE_SIGNATURE) return std::nullopt;
  if (!(*image.u16(nt + pe::nt::CHARACTERISTICS) & pe::IMAGE_FILE_EXECUTABLE_IMAGE))
    return std::nullopt;
  const std::uint32_t sections = *image.u16(nt + pe::nt::NUMBER_OF_SECTIONS);
  const std::uint64_t headers_size =
      std::uint64_t(nt) + pe::NT_HEADERS_SIZE + std::uint64_t(pe::SECTION_HEADER_SIZE) * sections;
  // The section table must fit in the image bytes. A NumberOfSections of 0xFFFF asks for over 2.6
  // MB of section headers and fails for a small file.
  if (headers_size > image.size()) return std::nullopt;

  // Zero is refused here because align_up divides by the alignment.
  const std::uint32_t alignment = *image.u32(nt + pe::nt::SECTION_ALIGNMENT);
  if (alignment == 0) return std::nullopt;
  // Starting from SizeOfImage, the size grows to cover every section's end, rounded up to the
  // alignment. A section at 0x3000 with 0x1200 raw bytes at alignment 0x1000 needs 0x5000.
  std::uint64_t image_size = *image.u32(nt + pe::nt::SIZE_OF_IMAGE);
  for (std::uint32_t i = 0; i < sections; ++i) {
    const std::uint64_t header = std::uint64_t(nt) + pe::NT_HEADERS_SIZE + 40ull * i;
    // Only the low 16 bits of VirtualSize count, as the program always took them.
    const std::uint64_t virtual_size = *image.u32(header + pe::section::VIRTUAL_SIZE) & 0xFFFF;
    const std::uint64_t raw_size = *image.u32(header + pe::section::SIZE_OF_RAW_DATA);
    const std::uint64_t start = *image.u32(header + pe::section::VIRTUAL_ADDRESS);
    image_size =
        std::max(image_size, align_up(start + std::max(raw_size, virtual_size), alignment));
  }
  // The block must hold at least the copied headers and must not exceed what the machine can
  // allocate. The sums above are 64-bit, so a huge section end cannot wrap below these limits.
  if (image_size == 0 || image_size < headers_size || image_size > x86::MAX_ALLOCATION)
    return std::nullopt;
  return Headers{nt, sections, static_cast<std::uint32_t>(headers_size), image_size};
}

// Steps 7 and 8: headers and sections into the block; false when a section lies outside the
// image bytes or would land outside the block.
bool copy_image(x86::Machine& machine, const Bytes& image, const Headers& headers, Address base,
                std::uint64_t block_size) {
  // Headers go in first, then each section at its RVA. The size check in check_headers guarantees
  // that headers_size bytes are present.
  if (!machine.write(base, image.span(0, headers.headers_size).data(), headers.headers_size))
    return false;
  for (std::uint32_t i = 0; i < headers.sections; ++i) {
    const std::uint64_t header = std::uint64_t(headers.nt) + pe::NT_HEADERS_SIZE + 40ull * i;
    const std::uint32_t raw_size = *image.u32(header + pe::section::SIZE_OF_RAW_DATA);
    const std::uint32_t start = *image.u32(header + pe::section::VIRTUAL_ADDRESS);
    // A section with no file data, or one at RVA 0, is skipped, and that part of the block stays
    // as allocated.
    if (raw_size == 0 || start == 0) continue;
    const std::uint32_t raw = *image.u32(header + pe::section::POINTER_TO_RAW_DATA);
    // Both the source range in the file and the destination range in the block must hold the
    // section; the destination end is summed in 64 bits so it cannot wrap.
    if (!image.holds(raw, raw_size) || std::uint64_t(start) + raw_size > block_size) return false;
    if (!machine.write(base + start, image.span(raw, raw_size).data(), raw_size)) return false;
  }
  return true;
}

void release_image(x86::Machine& machine, Address base) {
  machine.virtual_free(base, 0, x86::MEM_RELEASE);
}

}  // namespace

// The stages run in order: header checks, allocation, copy, relocation, imports, then attach. Once
// the block exists, any failure releases it, so a failed map leaves nothing allocated.
Address map_image(x86::Machine& machine, std::string_view bytes, ImportResolver resolver,
                  std::uint32_t user_value) {
  const Bytes image(bytes);
  const std::optional<Headers> headers = check_headers(image);
  if (!headers) return 0;
  const std::uint32_t nt = headers->nt;
  const std::uint32_t preferred = *image.u32(nt + pe::nt::IMAGE_BASE);
  const auto size = static_cast<std::uint32_t>(headers->image_size);
  constexpr std::uint32_t TYPE = x86::MEM_RESERVE | x86::MEM_COMMIT;
  // The preferred base is tried first. When it is taken, the machine picks any free address and
  // the relocations make up the difference.
  Address base = machine.virtual_alloc(preferred, size, TYPE, x86::PAGE_EXECUTE_READWRITE);
  if (base == 0) base = machine.virtual_alloc(0, size, TYPE, x86::PAGE_EXECUTE_READWRITE);
  if (base == 0) return 0;

  // The short-circuit order matters: relocation needs the copied sections, and imports are bound
  // after addresses are fixed. The delta is 32-bit: base 0x00400000 with preferred 0x10000000
  // gives 0xF0400000, which adds back correctly modulo 2^32.
  const bool mapped = copy_image(machine, image, *headers, base, size) &&
                      (directory(image, nt, pe::BASE_RELOCATION).size == 0 ||
                       apply_relocations(machine, base, base - preferred)) &&
                      (directory(image, nt, pe::IMPORT).rva == 0 ||
                       resolve_imports(machine, base, resolver, user_value));
  if (!mapped) {
    release_image(machine, base);
    return 0;
  }
  const std::uint32_t entry = *image.u32(nt + pe::nt::ADDRESS_OF_ENTRY_POINT);
  // An entry point of 0 would enter the headers: such a DLL is mapped without an entry call.
  if (!is_dll(image, nt) || entry == 0) return base;
  // A nonzero attach result keeps the mapping. Zero counts as a refusal.
  if (call_by_address(machine, base + entry, 0, pe::DLL_PROCESS_ATTACH, 0) != 0) return base;
  // A refusal is told to detach; code that faulted or ran out of time is not entered again.
  if (machine.last_end() == x86::CallEnd::Returned)
    call_by_address(machine, base + entry, 0, pe::DLL_PROCESS_DETACH, 0);
  release_image(machine, base);
  return 0;
}

// The table is walked twice. The first pass collects every HIGHLOW target and fails on any
// malformed block before anything changes. The second pass patches the snapshot, which is then
// written back whole, so a failure leaves the mapped block untouched.
bool apply_relocations(x86::Machine& machine, Address base, std::uint32_t delta) {
  std::optional<Snapshot> block = snapshot(machine, base);
  if (!block) return false;
  const Bytes view = block->view();
  const std::optional<std::uint32_t> nt = nt_headers(view);
  if (!nt) return false;
  const DataDirectory relocations = directory(view, *nt, pe::BASE_RELOCATION);
  const std::uint64_t end = std::uint64_t(relocations.rva) + relocations.size;
  if (end > view.size()) return false;
  std::vector<std::uint32_t> targets;
  // Each block is an 8-byte header (page RVA, then block size) followed by 2-byte entries. A page
  // RVA of 0 ends the table early.
  for (std::uint64_t at = relocations.rva; at + 8 <= end;) {
    const std::uint32_t page = *view.u32(at);
    if (page == 0) break;
    const std::uint32_t block_size = *view.u32(at + 4);
    // A size under 8 would not advance past its own header, and a size past `end` would read
    // outside the directory.
    if (block_size < 8 || at + block_size > end) return false;
    for (std::uint64_t entry = at + 8; entry + 2 <= at + block_size; entry += 2) {
      const std::uint16_t value = *view.u16(entry);
      // The top 4 bits give the type and the low 12 bits the offset within the page. With page
      // 0x1000, entry 0x3123 is HIGHLOW at RVA 0x1123. Other types, padding included, are skipped.
      if (value >> 12 != pe::IMAGE_REL_BASED_HIGHLOW) continue;
      const std::uint64_t target = std::uint64_t(page) + (value & 0x0FFF);
      if (!view.holds(target, 4)) return false;
      targets.push_back(static_cast<std::uint32_t>(target));
    }
    at += block_size;
  }
  // Visited even at delta 0, so that a table pointing outside the block fails there too.
  for (std::uint32_t target : targets) {
    std::uint32_t value;
    std::memcpy(&value, block->bytes.data() + target, 4);
    value += delta;
    std::memcpy(block->bytes.data() + target, &value, 4);
  }
  // At delta 0 the patched copy equals the block, so nothing is written.
  return delta == 0 || machine.write(base, block->bytes.data(), block->bytes.size());
}

bool resolve_imports(x86::Machine& machine, Address base, ImportResolver resolver,
                     std::uint32_t user_value) {
  // Reads come from the snapshot and writes go to the machine, so the names and ordinals stay
  // readable while the block's slots receive addresses.
  const std::optional<Snapshot> block = snapshot(machine, base);
  if (!block) return false;
  const Bytes view = block->view();
  const std::optional<std::uint32_t> nt = nt_headers(view);
  if (!nt) return false;
  for (std::uint64_t descriptor = directory(view, *nt, pe::IMPORT).rva;;
       descriptor += pe::IMPORT_DESCRIPTOR_SIZE) {
    // The descriptor array ends at the first entry whose FirstThunk is 0. Running past the block
    // before that is a failure, which also bounds this otherwise endless loop.
    if (!view.holds(descriptor, pe::IMPORT_DESCRIPTOR_SIZE)) return false;
    const std::uint32_t first_thunk = *view.u32(descriptor + pe::IMPORT_FIRST_THUNK);
    if (first_thunk == 0) return true;
    const std::uint32_t name_rva = *view.u32(descriptor + pe::IMPORT_NAME);
    const std::optional<std::string_view> library_name = view.text(name_rva);
    if (!library_name) return false;
    const Address library = machine.load_library(*library_name);
    // The FirstThunk array serves both as lookup table and as address table. Each entry is read as
    // a name or an ordinal and then overwritten with the function's address; a zero entry ends the
    // library.
    for (std::uint64_t thunk = first_thunk;; thunk += 4) {
      const std::optional<std::uint32_t> value = view.u32(thunk);
      if (!value) return false;
      if (*value == 0) break;
      std::optional<std::uint16_t> ordinal;
      std::string_view function_name;
      Address name_address;
      // With the high bit set, the low 16 bits are the ordinal, and the resolver receives it as
      // decimal text: 0x80000017 arrives as "23".
      if (*value & 0x80000000u) {
        ordinal = static_cast<std::uint16_t>(*value & 0xFFFF);
        name_address = machine.scratch_text(std::to_string(*ordinal));
      } else {
        // Otherwise the entry is the RVA of a hint/name record. The 2-byte hint is skipped, and
        // the resolver gets the name's address inside the block.
        const std::optional<std::string_view> text = view.text(std::uint64_t(*value) + 2);
        if (!text) return false;
        function_name = *text;
        name_address = base + *value + 2;
      }
      Address function = 0;
      // The resolver runs as emulated code. If it returns 0, or there is no resolver, the
      // machine's export tables are asked instead.
      if (resolver != 0)
        function = call_by_address(machine, resolver, base + name_rva, name_address, user_value);
      if (function == 0) function = machine.get_proc_address(library, function_name, ordinal);
      // An import that nobody supplies fails the whole map, which then releases the block.
      if (function == 0 || !machine.write32(base + static_cast<Address>(thunk), function))
        return false;
    }
  }
}

// MZ and the PE signature are checked before anything runs, so a block whose headers were
// overwritten is neither detached nor released. The NT headers are copied to a local buffer, so
// offsets in `view` count from 0 rather than from `nt`.
bool unmap_image(x86::Machine& machine, Address base) {
  std::uint8_t headers[pe::DOS_HEADER_SIZE];
  if (!machine.read(base, headers, sizeof headers)) return false;
  const Bytes dos(std::string_view(reinterpret_cast<const char*>(headers), sizeof headers));
  if (dos.u16(0) != pe::MZ) return false;
  const std::uint32_t nt = *dos.u32(pe::E_LFANEW);
  if (machine.read32(base + nt) != pe::PE_SIGNATURE) return false;
  std::uint8_t nt_bytes[pe::NT_HEADERS_SIZE];
  if (!machine.read(base + nt, nt_bytes, sizeof nt_bytes)) return false;
  const Bytes view(std::string_view(reinterpret_cast<const char*>(nt_bytes), sizeof nt_bytes));
  const std::uint32_t entry = *view.u32(pe::nt::ADDRESS_OF_ENTRY_POINT);
  if (is_dll(view, 0) && entry != 0)
    call_by_address(machine, base + entry, 0, pe::DLL_PROCESS_DETACH, 0);
  return machine.virtual_free(base, 0, x86::MEM_RELEASE);
}

Address image_entry_point(const x86::Machine& machine, Address base) {
  // The fields are read directly, with no signature check. An unreadable field gives 0, while an
  // entry RVA of 0 gives the base itself.
  const std::optional<std::uint32_t> nt = machine.read32(base + pe::E_LFANEW);
  if (!nt) return 0;
  const std::optional<std::uint32_t> entry =
      machine.read32(base + *nt + pe::nt::ADDRESS_OF_ENTRY_POINT);
  return entry ? base + *entry : 0;
}

Address lookup_export(const x86::Machine& machine, Address base, std::string_view name) {
  // A canonical decimal string is looked up only as an ordinal, never also as a name. Any other
  // string must match a name exactly, case included.
  const std::optional<Snapshot> block = snapshot(machine, base);
  if (!block) return 0;
  const Bytes view = block->view();
  const std::optional<std::uint32_t> nt = nt_headers(view);
  if (!nt) return 0;
  const DataDirectory exported = directory(view, *nt, pe::EXPORT);
  if (exported.size == 0 || !view.holds(exported.rva, pe::exports::SIZE)) return 0;
  auto field = [&](std::uint32_t offset) { return *view.u32(exported.rva + offset); };
  const std::uint32_t functions = field(pe::exports::NUMBER_OF_FUNCTIONS);
  const std::uint32_t function_table = field(pe::exports::ADDRESS_OF_FUNCTIONS);
  auto function_at = [&](std::int64_t index) -> Address {
    // The index is signed 64-bit, so an ordinal below Base comes out negative and is refused. An
    // empty slot also gives 0.
    if (index < 0 || index >= functions) return 0;
    const std::uint32_t rva = view.u32(function_table + 4ull * index).value_or(0);
    return rva == 0 ? 0 : base + rva;
  };

  if (const std::optional<std::int64_t> ordinal = canonical_number(name))
    return function_at(*ordinal - field(pe::exports::BASE));

  const std::uint32_t names = field(pe::exports::NUMBER_OF_NAMES);
  const std::uint32_t ordinals = field(pe::exports::ADDRESS_OF_NAME_ORDINALS);
  if (names == 0) return 0;
  // The names are walked as one packed run of strings from the first one on.
  std::optional<std::uint32_t> at = view.u32(field(pe::exports::ADDRESS_OF_NAMES));
  if (!at) return 0;
  std::uint64_t position = *at;
  for (std::uint32_t i = 0; i < names; ++i) {
    const std::optional<std::string_view> candidate = view.text(position);
    const std::optional<std::uint16_t> index = view.u16(std::uint64_t(ordinals) + 2ull * i);
    if (!candidate || !index) return 0;
    if (*candidate == name) {
      // A matching name whose function slot is empty does not end the search; later names are
      // still compared.
      if (const Address found = function_at(*index)) return found;
    }
    // This steps past the terminator: after "Peek", the next name starts 5 bytes on.
    position += candidate->size() + 1;
  }
  return 0;
}

}  // namespace vexlune
