/*
 * These tests drive the loader through MemoryModule on a machine offering one host library,
 * TEST_HOST.DLL. Its Note export records its argument, and its ordinal-23 export doubles it. Test
 * DLLs are read from disk and, for the failure cases, bent in memory through Image before loading.
 * Each test checks both the result and the side effects: the base, what the probe's entry reported
 * through Note (101 on attach, 100 on detach, as the expectations show), and whether any block
 * remains.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "skin/memory_module.h"
#include "skin/pe_image.h"

namespace vexlune {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty string. The size assertion in the first test
// catches that.
std::string read_dll(const std::string& name) {
  std::ifstream in(std::string(VEXLUNE_TEST_DLLS) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A DLL image to bend for a test, with the offsets of the fields a case changes.
struct Image {
  std::string bytes;

  // Reads dereference the optional, so an offset past the end is a test bug. Writes copy
  // host-order bytes straight into the image.
  std::uint32_t u32(std::uint64_t at) const { return *pe::Bytes(bytes).u32(at); }
  void put32(std::uint64_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
  void put16(std::uint64_t at, std::uint16_t value) { std::memcpy(bytes.data() + at, &value, 2); }
  std::uint32_t nt() const { return u32(pe::E_LFANEW); }
  // Section headers are 40 bytes each and start right after the NT headers.
  std::uint32_t section(int i) const { return nt() + pe::NT_HEADERS_SIZE + 40 * i; }
  std::uint32_t directory(pe::Directory d) const { return nt() + pe::nt::DATA_DIRECTORY + 8 * d; }
  // The file offset of an RVA, through the section that holds it.
  std::uint32_t file_offset(std::uint32_t rva) const {
    // The section count is the 16-bit field 6 bytes into the NT headers. An RVA inside no
    // section's raw data adds a test failure and gives offset 0.
    for (int i = 0; i < static_cast<int>(*pe::Bytes(bytes).u16(nt() + 6)); ++i) {
      const std::uint32_t start = u32(section(i) + pe::section::VIRTUAL_ADDRESS);
      const std::uint32_t size = u32(section(i) + pe::section::SIZE_OF_RAW_DATA);
      if (rva >= start && rva < start + size)
        return u32(section(i) + pe::section::POINTER_TO_RAW_DATA) + (rva - start);
    }
    ADD_FAILURE() << "no section holds " << rva;
    return 0;
  }
  void replace(std::string_view from, std::string_view to) {
    // Only the first occurrence is replaced, and the test fails when the text is absent.
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
  }
};

class LoaderTest : public ::testing::Test {
 protected:
  LoaderTest() {
    // The host module is registered before anything loads, so the probe's imports can bind to it.
    machine->add_host_module(
        {"TEST_HOST.DLL",
         {{"Note", 0, 1, true,
           [this](x86::Machine&, std::span<const std::uint32_t> a) {
             notes.push_back(static_cast<int>(a[0]));
             return 0u;
           }},
          {"", 23, 1, true,
           [](x86::Machine&, std::span<const std::uint32_t> a) { return a[0] * 2; }}}});
  }

  std::uint32_t call(Address address, std::uint32_t a1 = 0, std::uint32_t a2 = 0) {
    // Missing arguments are passed as 0.
    return call_by_address(*machine, address, a1, a2);
  }
  std::string read_text(Address address) {
    std::string text;
    char c;
    // Reads one byte at a time until a zero or an unreadable byte.
    while (machine->read(address + text.size(), &c, 1) && c)
      text.push_back(c);
    return text;
  }
  // The failure cases use this to show that no block survived.
  bool mapped_anywhere() { return machine->region_of(0x10000000) || machine->region_of(0x10000); }

  // Shared with `module`, so the tests read and alter the same memory the loader uses.
  std::shared_ptr<x86::Machine> machine = std::make_shared<x86::Machine>();
  MemoryModule module{machine};
  std::vector<int> notes;
  const std::string probe = read_dll("probe.dll");
};

TEST_F(LoaderTest, MapsAtThePreferredBaseAttachesLinksAndFindsExports) {
  ASSERT_GT(probe.size(), 1000u);
  ASSERT_TRUE(module.load(probe));
  EXPECT_EQ(module.base_address(), 0x10000000u);
  EXPECT_EQ(notes, std::vector<int>{101});
  // Peek(2) reads 33 before Poke(2, 5) and 5 after it. ViaOrdinal reaches the import bound by
  // ordinal 23, which doubles 21.
  EXPECT_EQ(call(module.find_export("Peek"), 2), 33u);
  call(module.find_export("Poke"), 2, 5);
  EXPECT_EQ(call(module.find_export("Peek"), 2), 5u);
  EXPECT_EQ(call(module.find_export("ViaOrdinal"), 21), 42u);  // imported by ordinal 23
  EXPECT_EQ(module.entry_point(), image_entry_point(*machine, module.base_address()));
  EXPECT_NE(module.entry_point(), module.base_address());
  // A copy shares the handle, so it reports the same base.
  EXPECT_EQ(module.copy()->base_address(), module.base_address());
}

TEST_F(LoaderTest, RelocatesWhenThePreferredBaseIsTaken) {
  // Flags 0x3000 and 0x40 ask for reserve-and-commit and execute-read-write. Taking the preferred
  // base forces the probe to move.
  ASSERT_NE(machine->virtual_alloc(0x10000000, 0x1000, 0x3000, 0x40), 0u);
  ASSERT_TRUE(module.load(probe));
  EXPECT_NE(module.base_address(), 0x10000000u);
  // Peek(i) returning 11 * (i + 1) for i from 0 to 3 shows that the relocated addresses still
  // resolve.
  for (std::uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(call(module.find_export("Peek"), i), 11u * (i + 1));
}

// The same code linked at two bases must come out byte for byte the same once both are
// relocated to one address.
TEST_F(LoaderTest, GoldenRelocationTwoBasesMatchAfterRelocation) {
  // With both bases taken, both images must relocate. Each is unloaded before the next load, so
  // both land at one address, and any relocation left undone shows up as a byte difference.
  ASSERT_NE(machine->virtual_alloc(0x10000000, 0x1000, 0x3000, 0x40), 0u);
  ASSERT_NE(machine->virtual_alloc(0x20000000, 0x1000, 0x3000, 0x40), 0u);
  auto sections_of = [&](const std::string& image) {
    module.load(image);
    EXPECT_NE(module.base_address(), 0u);
    const Image headers{image};
    const std::uint32_t first = headers.u32(headers.section(0) + pe::section::VIRTUAL_ADDRESS);
    // The comparison runs from the first section to the end of the block and leaves out the
    // headers, which differ between the two files.
    std::string mapped(machine->region_of(module.base_address())->size - first, '\0');
    machine->read(module.base_address() + first, mapped.data(), mapped.size());
    std::pair result{module.base_address(), mapped};
    EXPECT_TRUE(module.unload());
    return result;
  };
  const std::string high = read_dll("probe_high.dll");
  ASSERT_NE(probe, high);
  const auto [low_base, low_sections] = sections_of(probe);
  const auto [high_base, high_sections] = sections_of(high);
  EXPECT_EQ(low_base, high_base);
  EXPECT_TRUE(low_sections == high_sections);
}

TEST_F(LoaderTest, MalformedImagesLoadNothingAndLeaveNoBlock) {
  struct Case {
    const char* what;
    std::function<void(Image&)> bend;
  };
  // Each case bends one field of a fresh probe copy so that exactly one check fails, in mapping,
  // relocation or imports.
  const Case cases[] = {
      {"63 bytes", [](Image& i) { i.bytes.resize(63); }},
      {"no MZ", [](Image& i) { i.put16(0, 0x4D5A); }},
      {"NT headers past the end", [](Image& i) { i.put32(pe::E_LFANEW, i.bytes.size() - 247); }},
      {"NT headers offset wrapping", [](Image& i) { i.put32(pe::E_LFANEW, 0xFFFFFFF0); }},
      {"no PE signature", [](Image& i) { i.put32(i.nt(), 0x4551); }},
      {"not an executable image",
       [](Image& i) { i.put16(i.nt() + pe::nt::CHARACTERISTICS, pe::IMAGE_FILE_DLL); }},
      {"section table too long",
       [](Image& i) { i.put16(i.nt() + pe::nt::NUMBER_OF_SECTIONS, 0xFFFF); }},
      {"section data past the end",
       [](Image& i) { i.put32(i.section(0) + pe::section::POINTER_TO_RAW_DATA, 0xFFFFFF00); }},
      {"section alignment 0", [](Image& i) { i.put32(i.nt() + pe::nt::SECTION_ALIGNMENT, 0); }},
      {"image larger than any block",
       [](Image& i) { i.put32(i.nt() + pe::nt::SIZE_OF_IMAGE, 0xFFFFF000); }},
      {"relocation directory outside the image",
       [](Image& i) { i.put32(i.directory(pe::BASE_RELOCATION), 0x7FFFFFF0); }},
      {"relocation block shorter than its header",
       [](Image& i) { i.put32(i.file_offset(i.u32(i.directory(pe::BASE_RELOCATION))) + 4, 4); }},
      {"relocation target outside the image, at the preferred base",
       [](Image& i) {
         // The first relocation block's page moves far past the image. The probe maps at its
         // preferred base, so this shows that targets are checked at delta 0 too.
         i.put32(i.file_offset(i.u32(i.directory(pe::BASE_RELOCATION))), 0x00FFF000);
       }},
      {"import descriptors outside the image",
       [](Image& i) { i.put32(i.directory(pe::IMPORT), 0x00FFFFF0); }},
      {"import library name outside the image",
       [](Image& i) {
         // The first import descriptor's Name field is pointed outside the image.
         i.put32(i.file_offset(i.u32(i.directory(pe::IMPORT))) + pe::IMPORT_NAME, 0x00FFFFF0);
       }},
      {"import that no module supplies", [](Image& i) { i.replace("Note", "Nope"); }},
      {"import library unknown", [](Image& i) { i.replace("test_host.dll", "nowhere_.dll"); }},
  };
  // One module is reused for every case; each failed load must leave base 0 and no block.
  for (const Case& c : cases) {
    Image image{probe};
    c.bend(image);
    EXPECT_FALSE(module.load(image.bytes)) << c.what;
    EXPECT_EQ(module.base_address(), 0u) << c.what;
    EXPECT_FALSE(mapped_anywhere()) << c.what;
  }
  // No case reached the entry point.
  EXPECT_TRUE(notes.empty());
}

TEST_F(LoaderTest, EntryPointZeroIsNotEntered) {
  Image image{probe};
  // With entry 0, neither attach nor detach runs, even though the image maps and unmaps.
  image.put32(image.nt() + pe::nt::ADDRESS_OF_ENTRY_POINT, 0);
  EXPECT_TRUE(module.load(image.bytes));
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(module.unload());
  EXPECT_TRUE(notes.empty());
}

TEST_F(LoaderTest, TheResolverSeesEveryImportOrdinalsAsDecimalText) {
  std::vector<std::pair<std::string, std::string>> asked;
  std::uint32_t user = 0;
  // The argument is recorded negated, so -101 in `notes` proves that the probe's Note import was
  // bound to this routine rather than to the host module's.
  const Address own_note = machine->host_routine(1, [&](x86::Machine&, auto args) {
    notes.push_back(-static_cast<int>(args[0]));
    return 0u;
  });
  const Address resolver = machine->host_routine(3, [&](x86::Machine&, auto args) {
    asked.emplace_back(read_text(args[0]), read_text(args[1]));
    user = args[2];
    // Supplies Note itself and leaves the ordinal to the module table.
    return read_text(args[1]) == "Note" ? own_note : 0u;
  });
  ASSERT_TRUE(module.load(probe, resolver, 0xC0FFEE));
  // The ordinal import arrives as "23", with the library name as the text stored in the image.
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"test_host.dll", "Note"},
                                                                     {"test_host.dll", "23"}}));
  EXPECT_EQ(user, 0xC0FFEEu);
  EXPECT_EQ(notes, std::vector<int>{-101});
  // The ordinal import fell through to the host module, which doubles 4.
  EXPECT_EQ(call(module.find_export("ViaOrdinal"), 4), 8u);
}

TEST_F(LoaderTest, ExportsByExactNameOrCanonicalOrdinal) {
  ASSERT_TRUE(module.load(probe));
  struct Case {
    const char* name;
    int answer;  // what the export returns; -1: not found
  };
  // " 7" is not an ordinal and matches an export with that name. "07", "0", "-1" and the
  // overflowing number find nothing, and names match only with exact case and no trailing space.
  const Case cases[] = {
      {"Seven", 7}, {"7", 7},   {" 7", 77},          {"9", 77}, {"07", -1},    {"8", -1},
      {"0", -1},    {"-1", -1}, {"99999999999", -1}, {"", -1},  {"seven", -1}, {"Seven ", -1},
  };
  for (const Case& c : cases) {
    const Address found = module.find_export(c.name);
    if (c.answer < 0) {
      EXPECT_EQ(found, 0u) << '"' << c.name << '"';
    } else {
      ASSERT_NE(found, 0u) << '"' << c.name << '"';
      EXPECT_EQ(call(found), static_cast<std::uint32_t>(c.answer)) << '"' << c.name << '"';
    }
  }
  EXPECT_NE(module.find_export("SkinH_AttachRes"), 0u);
  EXPECT_EQ(module.find_export("skinh_attachres"), 0u);
  EXPECT_EQ(module.find_export("SKINH_ATTACHRES"), 0u);
}

TEST_F(LoaderTest, AnEmptyModuleAnswersWithoutReadingMemory) {
  // With nothing mapped, every query returns 0 or false.
  EXPECT_EQ(module.find_export("SkinH_AttachRes"), 0u);
  EXPECT_EQ(module.entry_point(), 0u);
  EXPECT_EQ(module.base_address(), 0u);
  EXPECT_TRUE(module.unload());
  EXPECT_EQ(lookup_export(*machine, 0x10000000, "Peek"), 0u);
  EXPECT_EQ(image_entry_point(*machine, 0x10000000), 0u);
  EXPECT_FALSE(unmap_image(*machine, 0x10000000));
}

TEST_F(LoaderTest, LoadingAgainDetachesTheOldImageFirstAndUnloadDetaches) {
  ASSERT_TRUE(module.load(probe));
  ASSERT_TRUE(module.load(probe));
  // The second load detaches the first image (100) before attaching the new one (101). It lands at
  // the same base because the old block was released.
  EXPECT_EQ(notes, (std::vector<int>{101, 100, 101}));
  EXPECT_EQ(module.base_address(), 0x10000000u);
  EXPECT_TRUE(module.unload());
  EXPECT_EQ(notes, (std::vector<int>{101, 100, 101, 100}));
  EXPECT_EQ(module.base_address(), 0u);
  EXPECT_FALSE(mapped_anywhere());
}

TEST_F(LoaderTest, UnloadOfABlockWithoutHeadersKeepsTheHandle) {
  ASSERT_TRUE(module.load(probe));
  const std::uint16_t not_mz = 0;
  // Zeroing the MZ bytes makes unmap_image refuse, so there is no detach note and both the handle
  // and the block remain.
  machine->write(module.base_address(), &not_mz, 2);
  EXPECT_FALSE(module.unload());
  EXPECT_EQ(module.base_address(), 0x10000000u);
  EXPECT_TRUE(mapped_anywhere());
  EXPECT_EQ(notes, std::vector<int>{101});
}

TEST_F(LoaderTest, AnEntryPointThatRefusesIsDetachedAndReleased) {
  // refuse.dll notes 101 and refuses the attach; the loader then detaches it (100) and releases
  // the block.
  EXPECT_FALSE(module.load(read_dll("refuse.dll")));
  EXPECT_EQ(notes, (std::vector<int>{101, 100}));
  EXPECT_FALSE(mapped_anywhere());
}

TEST_F(LoaderTest, AnEntryPointThatNeverReturnsIsEndedByTheBudget) {
  // The 200 ms budget ends the endless attach. Because the call never returned, no detach is
  // attempted, and the machine still loads the probe afterwards.
  machine->set_call_budget(200ms);
  EXPECT_FALSE(module.load(read_dll("forever.dll")));
  EXPECT_EQ(machine->last_end(), x86::CallEnd::OutOfBudget);
  EXPECT_FALSE(mapped_anywhere());
  EXPECT_TRUE(module.load(probe));  // the machine goes on
}

}  // namespace
}  // namespace vexlune
