#include "x86/machine.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstring>

namespace vexlune::x86 {
namespace {

constexpr std::uint32_t PAGE = 0x1000;
constexpr std::uint32_t GRANULARITY = 0x10000;  // where a reservation may start

// The user part of the address space that "VirtualAlloc" hands out.
constexpr Address USER_LOW = 0x00010000;
constexpr Address USER_HIGH = 0x70000000;
// Above it, the machine's own areas; module handles are names only and are never mapped.
constexpr Address SHARED_LOW = 0x70000000;
constexpr Address SHARED_HIGH = 0x71000000;
constexpr Address MODULE_HANDLES = 0x7E000000;
constexpr Address STACK_LOW = 0x7F000000;
constexpr std::uint32_t STACK_SIZE = 0x100000;
constexpr Address SCRATCH = 0x7FFB0000;
constexpr Address GDT = 0x7FFC0000;
constexpr Address TEB = 0x7FFD0000;
constexpr Address STUBS = 0x7FFE0000;
constexpr std::uint32_t STUB_AREA = 0x10000;
constexpr std::uint32_t STUB_SIZE = 16;
// Stub 0 is the return address every call pushes: reaching it ends the call.
constexpr Address SENTINEL = STUBS;
constexpr int MAX_STUB_ARGS = 16;

constexpr std::uint64_t align_up(std::uint64_t value, std::uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// A flat 4 GiB segment (granularity and 32-bit flags set, so the stack stays 32-bit), or a
// byte-granular one for the thread block that FS points at.
std::uint64_t segment_descriptor(std::uint32_t base, std::uint32_t limit, std::uint8_t access,
                                 bool flat) {
  const std::uint64_t flags = flat ? 0xC : 0x4;
  return (limit & 0xFFFFull) | (std::uint64_t(base & 0xFFFFFF) << 16) |
         (std::uint64_t(access) << 40) | (std::uint64_t((limit >> 16) & 0xF) << 48) |
         (flags << 52) | (std::uint64_t(base >> 24) << 56);
}

}  // namespace

Machine::Machine() : modules_(MODULE_HANDLES, GRANULARITY) {
  if (uc_open(UC_ARCH_X86, UC_MODE_32, &engine_) != UC_ERR_OK) {
    engine_ = nullptr;
    return;
  }
  // The stub hook must exist before any code is translated, or a stub reached first would be
  // translated without it.
  uc_hook hook;
  bool ok = uc_mem_map(engine_, STUBS, STUB_AREA, UC_PROT_ALL) == UC_ERR_OK &&
            uc_hook_add(engine_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&Machine::on_stub),
                        this, STUBS, STUBS + STUB_AREA - 1) == UC_ERR_OK &&
            uc_hook_add(engine_, &hook, UC_HOOK_INTR,
                        reinterpret_cast<void*>(&Machine::on_interrupt), this, 1, 0) == UC_ERR_OK &&
            uc_hook_add(engine_, &hook, UC_HOOK_MEM_FETCH_PROT,
                        reinterpret_cast<void*>(&Machine::on_translate), this, USER_LOW,
                        USER_HIGH - 1) == UC_ERR_OK &&
            uc_mem_map(engine_, STACK_LOW, STACK_SIZE, UC_PROT_READ | UC_PROT_WRITE) == UC_ERR_OK &&
            uc_mem_map(engine_, SCRATCH, PAGE, UC_PROT_READ | UC_PROT_WRITE) == UC_ERR_OK &&
            uc_mem_map(engine_, GDT, PAGE, UC_PROT_READ | UC_PROT_WRITE) == UC_ERR_OK &&
            uc_mem_map(engine_, TEB, PAGE, UC_PROT_READ | UC_PROT_WRITE) == UC_ERR_OK;
  if (ok) {
    // A stub that the hook somehow misses halts instead of running into its neighbour.
    std::vector<std::uint8_t> halts(STUB_AREA, 0xF4);
    ok = uc_mem_write(engine_, STUBS, halts.data(), halts.size()) == UC_ERR_OK &&
         uc_mem_protect(engine_, STUBS, STUB_AREA, UC_PROT_READ | UC_PROT_EXEC) == UC_ERR_OK;
  }
  if (!ok) {
    uc_close(engine_);
    engine_ = nullptr;
    return;
  }
  stubs_.push_back(Stub{});  // the sentinel
  set_up_segments();
  uc_mem_protect(engine_, GDT, PAGE, UC_PROT_READ);
  watchdog_ = std::make_unique<CallWatchdog>([engine = engine_] { uc_emu_stop(engine); });
  watchdog_->set_budget(DEFAULT_CALL_BUDGET);
}

Machine::~Machine() {
  watchdog_.reset();  // before the engine it stops goes
  if (engine_) uc_close(engine_);
}

void Machine::set_up_segments() {
  // FS reaches a thread block (SEH chain end, stack limits, self pointer) through a GDT entry;
  // loading segment registers from a GDT means SS, DS and ES need flat entries too.
  const std::uint64_t gdt[] = {
      0, segment_descriptor(0, 0xFFFFF, 0x9A, true),   // 0x08 code
      segment_descriptor(0, 0xFFFFF, 0x92, true),      // 0x10 data and stack
      segment_descriptor(TEB, PAGE - 1, 0x92, false),  // 0x18 thread block
  };
  uc_mem_write(engine_, GDT, gdt, sizeof gdt);
  const std::uint32_t teb[] = {0xFFFFFFFF, STACK_LOW + STACK_SIZE, STACK_LOW, 0, 0, 0, TEB};
  uc_mem_write(engine_, TEB, teb, sizeof teb);
  uc_x86_mmr gdtr{};
  gdtr.base = GDT;
  gdtr.limit = sizeof gdt - 1;
  uc_reg_write(engine_, UC_X86_REG_GDTR, &gdtr);
  const std::uint32_t data = 0x10;
  const std::uint32_t thread_block = 0x18;
  for (int reg : {UC_X86_REG_SS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_GS})
    uc_reg_write(engine_, reg, &data);
  uc_reg_write(engine_, UC_X86_REG_FS, &thread_block);
}

bool Machine::in_use(Address base, std::uint32_t size) const {
  const std::uint64_t end = std::uint64_t(base) + size;
  auto next = blocks_.lower_bound(base);
  if (next != blocks_.end() && next->first < end) return true;
  if (next != blocks_.begin()) {
    auto previous = std::prev(next);
    if (std::uint64_t(previous->first) + previous->second > base) return true;
  }
  return false;
}

std::optional<Address> Machine::free_place(std::uint32_t size) const {
  std::uint64_t candidate = USER_LOW;
  for (const auto& [base, length] : blocks_) {
    if (candidate + size <= base) break;
    candidate = std::max(candidate, align_up(std::uint64_t(base) + length, GRANULARITY));
  }
  if (candidate + size > USER_HIGH) return std::nullopt;
  return static_cast<Address>(candidate);
}

bool Machine::map_block(Address base, std::uint32_t size, std::uint32_t perms) {
  // Code translated from an earlier block at these addresses must not run again.
  for (std::uint64_t page = base; page < std::uint64_t(base) + size; page += PAGE)
    uc_ctl_remove_cache(engine_, page, page + PAGE);
  return uc_mem_map(engine_, base, size, perms) == UC_ERR_OK;
}

void Machine::unmap_block(Address base, std::uint32_t size) {
  // Translated code outlives an unmap unless it is dropped page by page first.
  for (std::uint64_t page = base; page < std::uint64_t(base) + size; page += PAGE)
    uc_ctl_remove_cache(engine_, page, page + PAGE);
  uc_mem_unmap(engine_, base, size);
}

Address Machine::virtual_alloc(Address preferred, std::uint32_t size, std::uint32_t type,
                               std::uint32_t protect) {
  std::lock_guard lock(mutex_);
  if (!engine_ || size == 0 || size > MAX_ALLOCATION) return 0;
  if ((type & (MEM_RESERVE | MEM_COMMIT)) != (MEM_RESERVE | MEM_COMMIT)) return 0;
  if (protect != PAGE_EXECUTE_READWRITE) return 0;
  Address base;
  std::uint64_t length;
  if (preferred != 0) {
    base = preferred & ~(GRANULARITY - 1);
    length = align_up(std::uint64_t(preferred) + size, PAGE) - base;
    if (base < USER_LOW || base + length > USER_HIGH || in_use(base, length)) return 0;
  } else {
    length = align_up(size, PAGE);
    auto place = free_place(static_cast<std::uint32_t>(length));
    if (!place) return 0;
    base = *place;
  }
  if (committed_ + length > MAX_COMMITTED) return 0;
  // Mapped without execute permission, so that every byte the translator reads from the block
  // passes on_translate first; emulated code sees read-write-execute memory all the same.
  if (!map_block(base, static_cast<std::uint32_t>(length), UC_PROT_READ | UC_PROT_WRITE)) return 0;
  blocks_.emplace(base, static_cast<std::uint32_t>(length));
  committed_ += length;
  return base;
}

bool Machine::virtual_free(Address base, std::uint32_t size, std::uint32_t type) {
  std::lock_guard lock(mutex_);
  auto block = blocks_.find(base);
  if (block == blocks_.end() || size != 0 || type != MEM_RELEASE) return false;
  unmap_block(block->first, block->second);
  committed_ -= block->second;
  blocks_.erase(block);
  return true;
}

std::optional<Region> Machine::region_of(Address address) const {
  std::lock_guard lock(mutex_);
  auto next = blocks_.upper_bound(address);
  if (next == blocks_.begin()) return std::nullopt;
  auto block = std::prev(next);
  if (std::uint64_t(block->first) + block->second <= address) return std::nullopt;
  return Region{block->first, block->second};
}

bool Machine::read(Address address, void* out, std::size_t size) const {
  std::lock_guard lock(mutex_);
  if (!engine_ || std::uint64_t(address) + size > 0x100000000ull) return false;
  return size == 0 || uc_mem_read(engine_, address, out, size) == UC_ERR_OK;
}

bool Machine::write(Address address, const void* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  if (!engine_ || std::uint64_t(address) + size > 0x100000000ull) return false;
  return size == 0 || uc_mem_write(engine_, address, data, size) == UC_ERR_OK;
}

std::optional<std::uint32_t> Machine::read32(Address address) const {
  std::uint32_t value;
  if (!read(address, &value, sizeof value)) return std::nullopt;
  return value;
}

bool Machine::write32(Address address, std::uint32_t value) {
  return write(address, &value, sizeof value);
}

void Machine::add_host_module(HostModule module) {
  std::lock_guard lock(mutex_);
  modules_.add(std::move(module));
}

Address Machine::load_library(std::string_view name) {
  std::lock_guard lock(mutex_);
  return modules_.handle_of(name);
}

Address Machine::get_proc_address(Address module, std::string_view name,
                                  std::optional<std::uint16_t> ordinal) {
  std::lock_guard lock(mutex_);
  const auto found = modules_.find_export(module, name, ordinal);
  if (!found) return 0;
  // One stub per export, however often it is asked for.
  if (auto known = module_exports_.find(found->key); known != module_exports_.end())
    return known->second;
  const HostExport& entry = *found->entry;
  const Address stub = add_stub(Stub{entry.arg_count, entry.callee_pops, entry.routine});
  if (stub) module_exports_.emplace(found->key, stub);
  return stub;
}

Address Machine::host_routine(int arg_count, HostRoutine routine) {
  std::lock_guard lock(mutex_);
  return add_stub(Stub{arg_count, true, std::move(routine)});
}

Address Machine::add_stub(Stub stub) {
  if (!engine_ || stubs_.size() >= STUB_AREA / STUB_SIZE) return 0;
  if (stub.arg_count < 0 || stub.arg_count > MAX_STUB_ARGS) return 0;
  stubs_.push_back(std::move(stub));
  return STUBS + static_cast<Address>(stubs_.size() - 1) * STUB_SIZE;
}

void Machine::on_stub(uc_struct* engine, std::uint64_t address, std::uint32_t, void* self) {
  auto& machine = *static_cast<Machine*>(self);
  const std::uint64_t offset = address - STUBS;
  const std::size_t index = offset / STUB_SIZE;
  if (index == 0 || offset % STUB_SIZE != 0 || index >= machine.stubs_.size()) {
    if (index != 0) machine.faulted_ = true;
    uc_emu_stop(engine);
    return;
  }
  const Stub& stub = machine.stubs_[index];
  std::uint32_t esp = 0;
  uc_reg_read(engine, UC_X86_REG_ESP, &esp);
  std::uint32_t frame[1 + MAX_STUB_ARGS] = {};
  if (uc_mem_read(engine, esp, frame, 4 * (1 + stub.arg_count)) != UC_ERR_OK) {
    machine.faulted_ = true;
    uc_emu_stop(engine);
    return;
  }
  const std::uint32_t result =
      stub.routine
          ? stub.routine(machine, std::span<const std::uint32_t>(frame + 1, stub.arg_count))
          : 0;
  // Returns as the routine would: EAX, the return address popped, stdcall arguments too.
  esp += 4 + (stub.callee_pops ? 4 * stub.arg_count : 0);
  uc_reg_write(engine, UC_X86_REG_EAX, &result);
  uc_reg_write(engine, UC_X86_REG_ESP, &esp);
  uc_reg_write(engine, UC_X86_REG_EIP, &frame[0]);
}

bool Machine::on_translate(uc_struct* engine, int, std::uint64_t address, int size, std::int64_t,
                           void* self) {
  auto& machine = *static_cast<Machine*>(self);
  // As many bytes as an instruction may have, or those up to the end of mapped memory: an
  // instruction may run on into a block mapped right behind this one.
  std::uint8_t code[TranslationGuard::MAX_INSTRUCTION];
  std::size_t length = sizeof code;
  if (uc_mem_read(engine, address, code, length) != UC_ERR_OK) {
    length = 0;
    while (length < sizeof code &&
           uc_mem_read(engine, address + length, code + length, 1) == UC_ERR_OK)
      ++length;
  }
  if (machine.translation_guard_.admits(address, size, std::span(code, length))) return true;
  // Refused: the engine stops before it translates the instruction, and the call ends as a fault.
  machine.faulted_ = true;
  return false;
}

void Machine::on_interrupt(uc_struct* engine, std::uint32_t, void* self) {
  // No system lives behind an interrupt here: the call ends as a fault.
  static_cast<Machine*>(self)->faulted_ = true;
  uc_emu_stop(engine);
}

std::uint32_t Machine::call(Address address, const std::array<std::uint32_t, 10>& args) {
  std::lock_guard lock(mutex_);
  last_end_ = CallEnd::Fault;
  if (!engine_) return 0;
  // Every call starts from the top of the machine's stack, so whatever the callee leaves on
  // it, or pops from it, the next call is unaffected.
  std::uint32_t esp = STACK_LOW + STACK_SIZE - 64 - 4 * (1 + args.size());
  std::uint32_t frame[11];
  frame[0] = SENTINEL;
  std::copy(args.begin(), args.end(), frame + 1);
  if (uc_mem_write(engine_, esp, frame, sizeof frame) != UC_ERR_OK) return 0;
  const std::uint32_t zero = 0;
  uc_reg_write(engine_, UC_X86_REG_ESP, &esp);
  uc_reg_write(engine_, UC_X86_REG_EBP, &zero);
  faulted_ = false;
  translation_guard_.reset();
  watchdog_->arm();
  const uc_err error = uc_emu_start(engine_, address, SENTINEL, 0, 0);
  const bool timed_out = watchdog_->disarm();
  std::uint32_t eip = 0;
  std::uint32_t eax = 0;
  uc_reg_read(engine_, UC_X86_REG_EIP, &eip);
  uc_reg_read(engine_, UC_X86_REG_EAX, &eax);
  if (error == UC_ERR_OK && !faulted_ && eip == SENTINEL) {
    last_end_ = CallEnd::Returned;
    return eax;
  }
  last_end_ = timed_out ? CallEnd::OutOfBudget : CallEnd::Fault;
  return 0;
}

CallEnd Machine::last_end() const {
  std::lock_guard lock(mutex_);
  return last_end_;
}

void Machine::set_call_budget(std::chrono::milliseconds budget) {
  if (watchdog_) watchdog_->set_budget(budget);
}

Address Machine::share(std::string_view bytes, bool with_nul) {
  std::lock_guard lock(mutex_);
  if (!engine_ || bytes.empty()) return 0;
  const std::pair key{bytes.data(), bytes.size()};
  auto known = shared_.find(key);
  if (known == shared_.end()) {
    if (shared_next_ == 0) shared_next_ = SHARED_LOW;
    const std::uint64_t length = align_up(bytes.size() + 1, PAGE);
    if (shared_next_ + length > SHARED_HIGH) return 0;
    if (!map_block(shared_next_, static_cast<std::uint32_t>(length), UC_PROT_READ | UC_PROT_WRITE))
      return 0;
    known = shared_.emplace(key, Shared{shared_next_, static_cast<std::uint32_t>(length)}).first;
    shared_next_ += static_cast<Address>(length);
  }
  const char nul = 0;
  if (uc_mem_write(engine_, known->second.address, bytes.data(), bytes.size()) != UC_ERR_OK ||
      (with_nul && uc_mem_write(engine_, known->second.address + static_cast<Address>(bytes.size()),
                                &nul, 1) != UC_ERR_OK))
    return 0;
  return known->second.address;
}

Address Machine::scratch_text(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!engine_ || text.size() >= PAGE) return 0;
  std::string copy(text);
  if (uc_mem_write(engine_, SCRATCH, copy.c_str(), copy.size() + 1) != UC_ERR_OK) return 0;
  return SCRATCH;
}

}  // namespace vexlune::x86
