#include "x86/translation_guard.h"

#include <capstone/capstone.h>

#include <algorithm>
#include <array>

namespace vexlune::x86 {
namespace {

constexpr std::uint8_t LOCK = 0xF0;

// Segment overrides, operand and address size, lock and the two repeats.
constexpr std::array<std::uint8_t, 11> PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65,
                                                   0x66, 0x67, LOCK, 0xF2, 0xF3};

bool is_prefix(std::uint8_t byte) {
  return std::ranges::find(PREFIXES, byte) != PREFIXES.end();
}

// The group-5 operations whose operand is a far pointer in memory.
constexpr bool is_far_transfer(int modrm) {
  const unsigned operation = (modrm >> 3) & 7;
  return operation == 3 || operation == 5;
}

constexpr bool names_a_register(int modrm) {
  return (modrm >> 6) == 3;
}

}  // namespace

bool begins_untranslatable(std::span<const std::uint8_t> code) {
  bool locked = false;
  std::size_t at = 0;
  while (at < code.size() && at < TranslationGuard::MAX_INSTRUCTION && is_prefix(code[at]))
    locked |= code[at++] == LOCK;
  const auto byte = [&](std::size_t offset) -> int {
    return at + offset < code.size() ? code[at + offset] : -1;
  };
  const int opcode = byte(0);
  if (opcode == 0xFF) return byte(1) >= 0 && names_a_register(byte(1)) && is_far_transfer(byte(1));
  if (!locked) return false;
  if (opcode == 0x38 || opcode == 0x39 || opcode == 0xA6 || opcode == 0xA7) return true;
  // BT, BTS, BTR and BTC by a register (A3, AB, B3, BB) or an immediate (BA).
  constexpr std::array<int, 5> BIT_TESTS = {0xA3, 0xAB, 0xB3, 0xBB, 0xBA};
  return opcode == 0x0F && std::ranges::find(BIT_TESTS, byte(1)) != BIT_TESTS.end() &&
         byte(2) >= 0 && names_a_register(byte(2));
}

TranslationGuard::TranslationGuard() {
  csh handle = 0;
  if (cs_open(CS_ARCH_X86, CS_MODE_32, &handle) != CS_ERR_OK) return;
  disassembler_ = handle;
  instruction_ = cs_malloc(handle);
}

TranslationGuard::~TranslationGuard() {
  if (instruction_) cs_free(instruction_, 1);
  if (disassembler_) {
    csh handle = disassembler_;
    cs_close(&handle);
  }
}

void TranslationGuard::reset() {
  next_read_ = 0;
  instruction_end_ = 0;
}

bool TranslationGuard::admits(std::uint64_t address, int size, std::span<const std::uint8_t> code) {
  const bool goes_on = address == next_read_;
  next_read_ = address + static_cast<std::uint64_t>(std::max(size, 1));
  if (goes_on && address < instruction_end_) return true;  // an operand of the one being read
  if (begins_untranslatable(code)) return false;
  instruction_end_ = address + length_of(address, code);
  return true;
}

std::uint64_t TranslationGuard::length_of(std::uint64_t address,
                                          std::span<const std::uint8_t> code) {
  // Where the disassembler knows no instruction, the translator raises a fault there and reads
  // no further; should it read on after all, every byte is then checked as a beginning.
  if (!instruction_) return 1;
  const std::uint8_t* bytes = code.data();
  std::size_t left = code.size();
  if (!cs_disasm_iter(disassembler_, &bytes, &left, &address, instruction_)) return 1;
  return instruction_->size;
}

}  // namespace vexlune::x86
