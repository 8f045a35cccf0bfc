#pragma once
// Reading the 32-bit PE/COFF structures out of bytes that nobody vouches for: every read says
// whether it fell inside, with offsets summed in 64 bits so that no field can wrap around.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace vexlune::pe {

// Offsets of the fields the loader reads, from the start of their structure.
inline constexpr std::uint32_t DOS_HEADER_SIZE = 64;
inline constexpr std::uint32_t E_LFANEW = 0x3C;
inline constexpr std::uint32_t NT_HEADERS_SIZE = 248;
inline constexpr std::uint32_t SECTION_HEADER_SIZE = 40;
inline constexpr std::uint16_t MZ = 0x5A4D;
inline constexpr std::uint32_t PE_SIGNATURE = 0x4550;

namespace nt {
inline constexpr std::uint32_t NUMBER_OF_SECTIONS = 6;
inline constexpr std::uint32_t CHARACTERISTICS = 22;
inline constexpr std::uint32_t ADDRESS_OF_ENTRY_POINT = 40;
inline constexpr std::uint32_t IMAGE_BASE = 52;
inline constexpr std::uint32_t SECTION_ALIGNMENT = 56;
inline constexpr std::uint32_t SIZE_OF_IMAGE = 80;
inline constexpr std::uint32_t DATA_DIRECTORY = 120;
}  // namespace nt

namespace section {
inline constexpr std::uint32_t VIRTUAL_SIZE = 8;
inline constexpr std::uint32_t VIRTUAL_ADDRESS = 12;
inline constexpr std::uint32_t SIZE_OF_RAW_DATA = 16;
inline constexpr std::uint32_t POINTER_TO_RAW_DATA = 20;
}  // namespace section

namespace exports {
inline constexpr std::uint32_t SIZE = 40;
inline constexpr std::uint32_t BASE = 16;
inline constexpr std::uint32_t NUMBER_OF_FUNCTIONS = 20;
inline constexpr std::uint32_t NUMBER_OF_NAMES = 24;
inline constexpr std::uint32_t ADDRESS_OF_FUNCTIONS = 28;
inline constexpr std::uint32_t ADDRESS_OF_NAMES = 32;
inline constexpr std::uint32_t ADDRESS_OF_NAME_ORDINALS = 36;
}  // namespace exports

inline constexpr std::uint32_t IMPORT_DESCRIPTOR_SIZE = 20;
inline constexpr std::uint32_t IMPORT_NAME = 12;
inline constexpr std::uint32_t IMPORT_FIRST_THUNK = 16;

inline constexpr std::uint16_t IMAGE_FILE_EXECUTABLE_IMAGE = 0x0002;
inline constexpr std::uint16_t IMAGE_FILE_DLL = 0x2000;
inline constexpr int IMAGE_REL_BASED_HIGHLOW = 3;
inline constexpr std::uint32_t DLL_PROCESS_DETACH = 0;
inline constexpr std::uint32_t DLL_PROCESS_ATTACH = 1;

enum Directory { EXPORT = 0, IMPORT = 1, BASE_RELOCATION = 5 };

// Bytes read by offset; nothing outside them is ever touched.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }
  bool holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::optional<std::uint16_t> u16(std::uint64_t offset) const {
    return read<std::uint16_t>(offset);
  }
  std::optional<std::uint32_t> u32(std::uint64_t offset) const {
    return read<std::uint32_t>(offset);
  }
  // The NUL-terminated text at `offset`; empty when the NUL is not inside the bytes.
  std::optional<std::string_view> text(std::uint64_t offset) const {
    if (offset >= bytes_.size()) return std::nullopt;
    const std::string_view rest = bytes_.substr(offset);
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    return rest.substr(0, end);
  }
  std::string_view span(std::uint64_t offset, std::uint64_t length) const {
    return holds(offset, length) ? bytes_.substr(offset, length) : std::string_view();
  }

 private:
  template <typename T>
  std::optional<T> read(std::uint64_t offset) const {
    if (!holds(offset, sizeof(T))) return std::nullopt;
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  std::string_view bytes_;
};

}  // namespace vexlune::pe
