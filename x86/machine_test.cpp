#include "x86/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexlune::x86 {
namespace {

using Code = std::vector<std::uint8_t>;
using Args = std::array<std::uint32_t, 10>;

class MachineTest : public ::testing::Test {
 protected:
  // Puts `code` in a fresh block and returns its address.
  Address place(const Code& code) {
    const Address at =
        machine.virtual_alloc(0, 0x1000, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE);
    EXPECT_NE(at, 0u);
    EXPECT_TRUE(machine.write(at, code.data(), code.size()));
    return at;
  }

  Machine machine;
};

// mov eax,[esp+4]; sub eax,[esp+8]; ret 8  (a WINAPI routine of two arguments)
const Code SUBTRACT = {0x8B, 0x44, 0x24, 0x04, 0x2B, 0x44, 0x24, 0x08, 0xC2, 0x08, 0x00};

TEST_F(MachineTest, CallPassesArgumentsFirstFirstAndServesCalleesOfAnyArity) {
  ASSERT_TRUE(machine.ready());
  const Address subtract = place(SUBTRACT);
  // A callee popping two of the ten, then one popping none: each call starts clean.
  EXPECT_EQ(machine.call(subtract, Args{50, 8}), 42u);
  EXPECT_EQ(machine.last_end(), CallEnd::Returned);
  const Address cdecl_sub = place({0x8B, 0x44, 0x24, 0x04, 0x2B, 0x44, 0x24, 0x08, 0xC3});
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(machine.call(cdecl_sub, Args{10, 3, 99, 99, 99, 99, 99, 99, 99, 99}), 7u);
  EXPECT_EQ(machine.call(subtract, Args{1, 2}), 0xFFFFFFFFu);
}

TEST_F(MachineTest, HostRoutinesSeeTheirArgumentsAndReturnAsStdcallOrCdecl) {
  std::vector<std::uint32_t> seen;
  machine.add_host_module(
      {"Host.DLL",
       {{"Pair", 0, 2, true,
         [&](Machine&, std::span<const std::uint32_t> args) {
           seen.assign(args.begin(), args.end());
           return args[0] * 10 + args[1];
         }},
        {"", 23, 1, false, [](Machine&, std::span<const std::uint32_t> a) { return a[0] + 1; }}}});
  const Address module = machine.load_library("host");
  ASSERT_NE(module, 0u);
  EXPECT_EQ(machine.load_library("HOST.dll"), module);
  EXPECT_EQ(machine.load_library("other.dll"), 0u);
  const Address pair = machine.get_proc_address(module, "Pair");
  const Address by_ordinal = machine.get_proc_address(module, "", 23);
  ASSERT_NE(pair, 0u);
  ASSERT_NE(by_ordinal, 0u);
  EXPECT_EQ(machine.get_proc_address(module, "pair"), 0u);
  EXPECT_EQ(machine.get_proc_address(module, "", 24), 0u);
  EXPECT_EQ(machine.get_proc_address(0, "Pair"), 0u);
  EXPECT_EQ(machine.get_proc_address(module, "Pair"), pair);

  // push 5; push 7; mov eax,pair; call eax   (stdcall: the callee pops)
  // push 1; mov ecx,ordinal; call ecx; add esp,4   (cdecl: the caller pops)
  // ... then the sum of both; the stack must balance for the final ret to reach the sentinel.
  Code code = {0x6A, 0x05, 0x6A, 0x07, 0xB8};
  for (int i = 0; i < 4; ++i)
    code.push_back(static_cast<std::uint8_t>(pair >> (8 * i)));
  code.insert(code.end(), {0xFF, 0xD0, 0x89, 0xC3, 0x6A, 0x01, 0xB9});
  for (int i = 0; i < 4; ++i)
    code.push_back(static_cast<std::uint8_t>(by_ordinal >> (8 * i)));
  code.insert(code.end(), {0xFF, 0xD1, 0x83, 0xC4, 0x04, 0x01, 0xD8, 0xC3});
  EXPECT_EQ(machine.call(place(code), Args{}), 75u + 2u);
  EXPECT_EQ(machine.last_end(), CallEnd::Returned);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{7, 5}));
}

TEST_F(MachineTest, CodeThatNeverReturnsIsStoppedByTheBudgetAndTheMachineGoesOn) {
  machine.set_call_budget(std::chrono::milliseconds(100));
  EXPECT_EQ(machine.call(place({0xEB, 0xFE}), Args{}), 0u);
  EXPECT_EQ(machine.last_end(), CallEnd::OutOfBudget);
  EXPECT_EQ(machine.call(place(SUBTRACT), Args{3, 1}), 2u);
  EXPECT_EQ(machine.last_end(), CallEnd::Returned);
}

TEST_F(MachineTest, FaultsEndTheCallWithZero) {
  const std::vector<std::pair<const char*, Code>> cases = {
      {"jump to unmapped memory", {0xB8, 0x00, 0x00, 0x00, 0x10, 0xFF, 0xE0}},
      {"read from address 0", {0xA1, 0x00, 0x00, 0x00, 0x00, 0xC3}},
      {"breakpoint", {0xCC, 0xC3}},
      {"system call", {0xCD, 0x2E, 0xC3}},
      {"invalid instruction", {0x0F, 0x0B}},
      {"halt", {0xF4}},
      // Invalid instructions that the engine would abort the process on if it translated them.
      {"far call through a register", {0xFF, 0xD8}},
      {"far jump through a register, behind prefixes", {0x66, 0x2E, 0xFF, 0xEB}},
      {"locked compare", {0xF0, 0x38, 0x00}},
      {"locked string compare", {0xF3, 0xF0, 0xA7}},
      {"locked bit test on a register", {0xF0, 0x0F, 0xAB, 0xC0}},
      {"far call after a valid instruction", {0xB8, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xDF}},
  };
  for (const auto& [name, code] : cases) {
    EXPECT_EQ(machine.call(place(code), Args{}), 0u) << name;
    EXPECT_NE(machine.last_end(), CallEnd::Returned) << name;
  }
  EXPECT_EQ(machine.call(0, Args{}), 0u);
  EXPECT_EQ(machine.last_end(), CallEnd::Fault);
}

TEST_F(MachineTest, UntranslatableBytesEndTheCallOnlyWhereTheyAreRun) {
  // mov eax,0xD8FF; ret   (the bytes of a far call, as an operand)
  EXPECT_EQ(machine.call(place({0xB8, 0xFF, 0xD8, 0x00, 0x00, 0xC3}), Args{}), 0xD8FFu);
  EXPECT_EQ(machine.last_end(), CallEnd::Returned);
  // call $+5; pop eax; mov word [eax+11],0xD8FF; nop x4; nop; nop; ret
  // The code writes a far call over the two nops it is about to run.
  const Code rewrites_itself = {0xE8, 0x00, 0x00, 0x00, 0x00, 0x58, 0x66, 0xC7, 0x40, 0x0B,
                                0xFF, 0xD8, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xC3};
  EXPECT_EQ(machine.call(place(rewrites_itself), Args{}), 0u);
  EXPECT_EQ(machine.last_end(), CallEnd::Fault);
  // mov eax,0x90C3D8FF; jmp -6   (into the operand, where the far call begins)
  EXPECT_EQ(machine.call(place({0xB8, 0xFF, 0xD8, 0xC3, 0x90, 0xEB, 0xFA}), Args{}), 0u);
  EXPECT_EQ(machine.last_end(), CallEnd::Fault);
  // xor edi,edi; inc edi; mov eax,7; cdq; idiv edi; jmp $+5; cmp edi,-24; ret
  // The same bytes met where one instruction's operand runs into the next one's opcode.
  const Code operands_then_opcodes = {0x31, 0xFF, 0x47, 0xB8, 0x07, 0x00, 0x00, 0x00, 0x99, 0xF7,
                                      0xFF, 0xE9, 0x00, 0x00, 0x00, 0x00, 0x83, 0xFF, 0xE8, 0xC3};
  EXPECT_EQ(machine.call(place(operands_then_opcodes), Args{}), 7u);
  EXPECT_EQ(machine.last_end(), CallEnd::Returned);
  EXPECT_EQ(machine.call(place(SUBTRACT), Args{3, 1}), 2u);
}

TEST_F(MachineTest, AnUntranslatableInstructionRunningIntoTheNextBlockEndsTheCall) {
  constexpr std::uint32_t TYPE = MEM_RESERVE | MEM_COMMIT;
  const Address first = machine.virtual_alloc(0x10000000, 0x10000, TYPE, PAGE_EXECUTE_READWRITE);
  const Address second = machine.virtual_alloc(0x10010000, 0x1000, TYPE, PAGE_EXECUTE_READWRITE);
  ASSERT_EQ(second, first + 0x10000);
  ASSERT_TRUE(machine.write32(second - 4, 0xFF909090));  // nop x3, then FF ...
  ASSERT_TRUE(machine.write32(second, 0xC3C3C3D8));      // ... D8: a far call through EAX
  EXPECT_EQ(machine.call(second - 4, Args{}), 0u);
  EXPECT_EQ(machine.last_end(), CallEnd::Fault);
}

TEST_F(MachineTest, StackIs32BitAndFsReachesTheThreadBlock) {
  // push 0x12345678; pop eax; ret
  EXPECT_EQ(machine.call(place({0x68, 0x78, 0x56, 0x34, 0x12, 0x58, 0xC3}), Args{}), 0x12345678u);
  // mov eax,fs:[0x18]; mov eax,[eax+4]; ret   (the stack's top through the self pointer)
  const std::uint32_t top =
      machine.call(place({0x64, 0xA1, 0x18, 0x00, 0x00, 0x00, 0x8B, 0x40, 0x04, 0xC3}), Args{});
  EXPECT_EQ(machine.last_end(), CallEnd::Returned);
  EXPECT_GT(top, 0x70000000u);
}

TEST_F(MachineTest, VirtualAllocAtThePreferredBaseOrAnywhere) {
  constexpr std::uint32_t TYPE = MEM_RESERVE | MEM_COMMIT;
  const Address first = machine.virtual_alloc(0x10000000, 0x3000, TYPE, PAGE_EXECUTE_READWRITE);
  EXPECT_EQ(first, 0x10000000u);
  struct Case {
    const char* what;
    Address preferred;
    std::uint32_t size;
    bool granted;
  };
  const Case cases[] = {
      {"taken", 0x10000000, 0x1000, false},
      {"overlapping the taken block's end", 0x0FFF0000, 0x20000, false},
      {"free, unaligned: rounded down", 0x20001234, 0x1000, true},
      {"size 0", 0x30000000, 0, false},
      {"over the limit", 0x30000000, MAX_ALLOCATION + 1, false},
      {"in the machine's own area", 0x7F000000, 0x1000, false},
      {"in the null page", 0x1000, 0x1000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(machine.virtual_alloc(c.preferred, c.size, TYPE, PAGE_EXECUTE_READWRITE) != 0,
              c.granted)
        << c.what;
  EXPECT_EQ(machine.virtual_alloc(0x20001234, 1, MEM_COMMIT, PAGE_EXECUTE_READWRITE), 0u);
  const Address anywhere = machine.virtual_alloc(0, 0x1800, TYPE, PAGE_EXECUTE_READWRITE);
  EXPECT_EQ(anywhere, 0x10000u);
  EXPECT_EQ(machine.region_of(anywhere + 0x1FFF)->size, 0x2000u);
  EXPECT_FALSE(machine.region_of(anywhere + 0x2000));
  EXPECT_FALSE(machine.virtual_free(anywhere + 0x1000, 0, MEM_RELEASE));
  EXPECT_FALSE(machine.virtual_free(anywhere, 0x2000, MEM_RELEASE));
  EXPECT_TRUE(machine.virtual_free(anywhere, 0, MEM_RELEASE));
  EXPECT_FALSE(machine.virtual_free(anywhere, 0, MEM_RELEASE));
  std::uint8_t byte;
  EXPECT_FALSE(machine.read(anywhere, &byte, 1));
}

TEST_F(MachineTest, CommittedMemoryHasABound) {
  int granted = 0;
  while (machine.virtual_alloc(0, MAX_ALLOCATION, MEM_RESERVE | MEM_COMMIT,
                               PAGE_EXECUTE_READWRITE) != 0)
    ++granted;
  EXPECT_EQ(granted, static_cast<int>(MAX_COMMITTED / MAX_ALLOCATION));
}

TEST_F(MachineTest, CodeRewrittenAtAFreedAddressRunsAsRewritten) {
  const Address at = place({0xB8, 0x01, 0x00, 0x00, 0x00, 0xC3});  // mov eax,1; ret
  EXPECT_EQ(machine.call(at, Args{}), 1u);
  ASSERT_TRUE(machine.virtual_free(at, 0, MEM_RELEASE));
  ASSERT_EQ(place({0xB8, 0x02, 0x00, 0x00, 0x00, 0xC3}), at);
  EXPECT_EQ(machine.call(at, Args{}), 2u);
}

TEST_F(MachineTest, SharedBytesStayAtOneAddressAndScratchTextEndsWithNul) {
  const std::string constant = "skin bytes";
  const Address shared = machine.share(constant);
  ASSERT_NE(shared, 0u);
  EXPECT_EQ(machine.share(constant), shared);
  EXPECT_EQ(machine.share(""), 0u);
  char back[11] = {};
  ASSERT_TRUE(machine.read(shared, back, 10));
  EXPECT_STREQ(back, "skin bytes");
  const Address text = machine.scratch_text("23");
  ASSERT_TRUE(machine.read(text, back, 3));
  EXPECT_STREQ(back, "23");
}

}  // namespace
}  // namespace vexlune::x86
