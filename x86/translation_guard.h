#pragma once
// Instructions that the emulator's translator cannot take. A processor raises an invalid-opcode
// fault on each of them, but the engine aborts the whole process while translating them, so the
// machine must see them before the translator does and end the call as a fault instead.

#include <cstddef>
#include <cstdint>
#include <span>

struct cs_insn;

namespace vexlune::x86 {

// True when the bytes at `code` begin such an instruction: a far call or jump through a register
// (FF /3, FF /5 with a register operand), a locked compare (F0 with CMP r/m,r or CMPS), or a
// locked bit test on a register (F0 with BT, BTS, BTR, BTC). Prefixes may come first in any
// order. Bytes past the end of `code` count as not there.
bool begins_untranslatable(std::span<const std::uint8_t> code);

// Follows the reads the translator makes, in the order it makes them, to tell which bytes begin
// instructions: the same bytes may be an operand in one instruction and an opcode in the next
// (IDIV EDI then JMP reads F7 FF E9), so the check above holds only where an instruction begins.
// The translator reads an instruction's bytes front to back, each once, and one instruction
// right after another until its block ends; a read anywhere else begins a new block.
class TranslationGuard {
 public:
  TranslationGuard();
  ~TranslationGuard();
  TranslationGuard(const TranslationGuard&) = delete;
  TranslationGuard& operator=(const TranslationGuard&) = delete;

  // Forgets where the translator was.
  void reset();
  // One read of `size` bytes at `address`; `code` holds the bytes from `address` on, as many as
  // an instruction may have. False when the read begins an instruction the translator cannot
  // take.
  bool admits(std::uint64_t address, int size, std::span<const std::uint8_t> code);

  // The most bytes one instruction may have.
  static constexpr std::size_t MAX_INSTRUCTION = 15;

 private:
  std::uint64_t length_of(std::uint64_t address, std::span<const std::uint8_t> code);

  std::size_t disassembler_ = 0;
  cs_insn* instruction_ = nullptr;
  std::uint64_t next_read_ = 0;        // where a read that goes on from the last one begins
  std::uint64_t instruction_end_ = 0;  // past the instruction being read
};

}  // namespace vexlune::x86
