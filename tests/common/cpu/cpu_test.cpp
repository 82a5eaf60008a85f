#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sa1/sa1_cpu.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/cpu/cpu_tables.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "tests/support/machine.h"

namespace
{

// Every instruction runs from $7F:8000 (work RAM, 8 cycles per byte); data,
// the direct page and the stack are in work RAM too, so every byte costs 8
// master cycles and every internal operation 6.
constexpr uint32_t CODE_ADDRESS = 0x7F8000;

// P values that choose the table (with E in bit 8).
constexpr uint16_t EMU = 0x130;   // emulation mode: table 0
constexpr uint16_t N8 = 0x030;    // table 0
constexpr uint16_t M8X16 = 0x020; // table 1
constexpr uint16_t N16 = 0x000;   // table 2
constexpr uint16_t M16X8 = 0x010; // table 3
constexpr uint16_t C = 0x01, Z = 0x02, I = 0x04, D = 0x08, V = 0x40, N = 0x80;

// The vectors of the test cartridge, each distinct.
constexpr uint16_t COP_NATIVE_TARGET = 0x8100;
constexpr uint16_t BRK_NATIVE_TARGET = 0x8200;
constexpr uint16_t COP_EMULATION_TARGET = 0x8300;
constexpr uint16_t BRK_EMULATION_TARGET = 0x8400;

struct Poke
{
  uint32_t address;
  std::vector<uint8_t> bytes;
};

struct Before
{
  uint16_t p = N8;
  uint16_t a = 0, x = 0, y = 0, s = 0x01FF, d = 0;
  uint8_t db = 0x7E;
};

// Registers left out are expected unchanged (PC: just past the code; PB $7F).
struct After
{
  std::optional<uint16_t> p{}, a{}, x{}, y{}, s{}, d{}, pc{};
  std::optional<uint8_t> db{}, pb{};
  std::optional<uint8_t> bus{}; // g_Cpu.OpenBusByte, which starts each case at $5A
};

struct OpcodeCase
{
  std::string name;
  std::vector<uint8_t> code;
  Before before;
  std::vector<Poke> memory;
  After after;
  std::vector<Poke> memory_after;
  int32_t cycles;
  int steps = 1;
  bool sa1_departs = false; // the SA-1 does otherwise, in a case of its own
};

uint8_t* HostByte(uint32_t address)
{
  MapEntry entry = g_Memory.ReadMap[(address >> BLOCK_SHIFT) & 0xFFF];
  EXPECT_FALSE(IsMapKind(entry)) << std::hex << address;
  return HostAddress(entry, address);
}

int TableFor(uint16_t p)
{
  if (p & 0x100)
    return 0;
  static const int BY_MX[4] = {2, 3, 1, 0}; // index: M << 1 | X
  return BY_MX[((p >> 5) & 1) << 1 | ((p >> 4) & 1)];
}

// ---- A second processor over the same handlers, as the SA-1's will be: its
// own registers, split flags, run-time record, open-bus cell and cycle count,
// and its own bus code over the main maps (8 cycles a byte in work RAM, as
// for the main CPU).  It logs its writes and counts the calls of its hooks.
// DEPARTURES gives it the SA-1's way with d,x and d,y in emulation mode and
// with 16-bit writes.
struct TestWrite
{
  uint32_t address;
  uint16_t value;
  bool word;
  bool operator==(const TestWrite&) const = default;
};

struct TestHooks
{
  int end_idle = 0, skips_branch = 0, loop_branch = 0, loop_jump = 0, irq_mask = 0, waiting = 0, brk = 0;
  bool operator==(const TestHooks&) const = default;
};

CpuRegisters g_TestReg;
CpuInternals g_TestCore;
CpuState g_TestState;
uint8_t g_TestOpenBus;
std::vector<TestWrite> g_TestWrites;
TestHooks g_TestHooks;

template <bool DEPARTURES> struct TestCpu
{
  static CpuRegisters& Reg() { return g_TestReg; }
  static CpuInternals& Core() { return g_TestCore; }
  static CpuState& Pc() { return g_TestState; }
  static CpuState& State() { return g_TestState; }

  static uint8_t ReadByte(uint32_t address)
  {
    uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
    g_TestState.Cycles += g_Memory.SpeedMap[block];
    MapEntry entry = g_Memory.ReadMap[block];
    return IsMapKind(entry) ? g_TestOpenBus : *HostAddress(entry, address);
  }
  static uint16_t ReadWord(uint32_t address)
  {
    uint8_t low = ReadByte(address);
    if ((address & 0xFFF) == 0xFFF)
      g_TestOpenBus = low;
    return static_cast<uint16_t>(low | (ReadByte((address + 1) & 0xFFFFFF) << 8));
  }
  static void Store(uint32_t address, uint8_t value)
  {
    uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
    g_TestState.Cycles += g_Memory.SpeedMap[block];
    MapEntry entry = g_Memory.WriteMap[block];
    if (!IsMapKind(entry))
      *HostAddress(entry, address) = value;
  }
  static void WriteByte(uint32_t address, uint8_t value)
  {
    g_TestWrites.push_back({address, value, false});
    Store(address, value);
  }
  static void WriteWord(uint32_t address, uint16_t value)
  {
    g_TestWrites.push_back({address, value, true});
    Store(address, static_cast<uint8_t>(value));
    Store((address + 1) & 0xFFFFFF, static_cast<uint8_t>(value >> 8));
  }
  static uint8_t* SetPcBase(uint32_t address)
  {
    uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
    g_TestState.MemSpeed = g_Memory.SpeedMap[block];
    g_TestState.MemSpeedX2 = 2 * g_TestState.MemSpeed;
    MapEntry entry = g_Memory.ReadMap[block];
    EXPECT_FALSE(IsMapKind(entry)) << std::hex << "code at " << address;
    g_TestState.PcBase = reinterpret_cast<uint8_t*>(entry);
    return HostAddress(entry, address);
  }
  static void NoteOpenBus(uint8_t value) { g_TestOpenBus = value; }
  static void ChargeFetch(int bytes) { g_TestState.Cycles += bytes * g_TestState.MemSpeed; }
  static void ChargeInternal(int operations) { g_TestState.Cycles += 6 * operations; }
  static void SelectOpcodeTable()
  {
    g_TestCore.OpcodeTable = CpuOps::OPCODE_TABLES<TestCpu>[OpcodeTableIndex(g_TestReg.P)];
  }

  static constexpr bool PAGE_ZERO_WRAP = !DEPARTURES;
  static constexpr bool BYTEWISE_WORD_WRITES = !DEPARTURES;

  static void EndIdleCandidate() { g_TestHooks.end_idle++; }
  static bool SkipsBranch(CpuOps::Condition, uint16_t, uint16_t)
  {
    g_TestHooks.skips_branch++;
    return false;
  }
  static void AfterLoopBranch() { g_TestHooks.loop_branch++; }
  static void AfterLoopJump() { g_TestHooks.loop_jump++; }
  static void AfterIrqMaskMayClear() { g_TestHooks.irq_mask++; }
  // WAI as on the main CPU without the idle-loop skip.
  static void WhileWaiting()
  {
    g_TestHooks.waiting++;
    ChargeInternal(2);
  }
  static void OnBrk() { g_TestHooks.brk++; }
};

static_assert(CpuOps::Processor<TestCpu<false>>);

// One instruction, as the main loop's fetch does it.
template <bool DEPARTURES> void StepTestCpu()
{
  g_TestState.OpcodeStart = g_TestState.PcPointer;
  uint8_t opcode = *g_TestState.PcPointer++;
  g_TestState.Cycles += g_TestState.MemSpeed;
  g_TestCore.OpcodeTable[opcode]();
}

// The processor a case runs on, and where its results are.
enum class Core
{
  MAIN,
  TEST,            // the test processor that works as the main CPU does
  TEST_DEPARTURES, // the test processor with the SA-1's departures
  SA1,             // the SA-1, over a copy of the main maps
};

// The four split flags of a processor, under the names the status packers
// take.
struct SplitFlags
{
  uint8_t& CarryFlag;
  uint8_t& ZeroResult;
  uint8_t& NegativeResult;
  uint8_t& OverflowFlag;
};

struct CoreView
{
  CpuRegisters& reg;
  SplitFlags flags;
  uint32_t& shifted_pb;
  uint32_t& shifted_db;
  const CpuOpcodeHandler* const& opcode_table;
  uint8_t*& pc_pointer;
  uint8_t*& pc_base;
  uint32_t& event_flags;
  uint8_t& irq_sources;
  uint8_t& nmi_active;
  uint8_t& waiting;
  CpuState* timing; // the record with the cycle count and the speed hacks; null: none
  uint8_t& open_bus;
  bool notes_operands; // leaves operand and address bytes on the open bus
  const CpuOpcodeHandler* const* tables;
  uint8_t* (*set_pc_base)(uint32_t);
  void (*select_table)();
  void (*step)();
};

// A processor whose split flags and banks are in `core`, whose PC is in `pc`
// and whose interrupt cells are in `state`, under the names of the handlers'
// concept.
template <class Core, class Pc, class State>
CoreView MakeView(CpuRegisters& reg, Core& core, Pc& pc, State& state,
                  const CpuOpcodeHandler* const& opcode_table, CpuState* timing, uint8_t& open_bus,
                  bool notes_operands, const CpuOpcodeHandler* const* tables,
                  uint8_t* (*set_pc_base)(uint32_t), void (*select_table)(), void (*step)())
{
  return {reg,
          {core.CarryFlag, core.ZeroResult, core.NegativeResult, core.OverflowFlag},
          core.ShiftedPb,
          core.ShiftedDb,
          opcode_table,
          pc.PcPointer,
          pc.PcBase,
          state.Flags,
          state.IrqSources,
          state.NmiActive,
          state.WaitingForInterrupt,
          timing,
          open_bus,
          notes_operands,
          tables,
          set_pc_base,
          select_table,
          step};
}

template <bool DEPARTURES> CoreView TestCpuView()
{
  using P = TestCpu<DEPARTURES>;
  return MakeView(g_TestReg, g_TestCore, g_TestState, g_TestState, g_TestCore.OpcodeTable, &g_TestState,
                  g_TestOpenBus, true, CpuOps::OPCODE_TABLES<P>, P::SetPcBase, P::SelectOpcodeTable,
                  StepTestCpu<DEPARTURES>);
}

CoreView ViewOf(Core which)
{
  if (which == Core::TEST)
    return TestCpuView<false>();
  if (which == Core::TEST_DEPARTURES)
    return TestCpuView<true>();
  if (which == Core::SA1)
    return MakeView(g_Sa1Reg, g_Sa1, g_Sa1, g_Sa1Saved, g_Sa1.Sa1OpcodeTable, nullptr, g_Cpu.OpenBusByte,
                    false, Sa1OpcodeTables, SetSa1PcBase, Sa1Cpu::SelectOpcodeTable, ExecuteSa1Opcode);
  return MakeView(g_Reg, g_CpuInt, g_Cpu, g_Cpu, g_CpuInt.OpcodeTable, &g_Cpu, g_Cpu.OpenBusByte, true,
                  CpuOpcodeTables, SetPcBase, SelectOpcodeTable, StepCpuInstruction);
}

// The main CPU's records as bytes, to see that another processor leaves
// them alone.  The open-bus byte is the one cell the SA-1 shares.
std::vector<uint8_t> MainCpuRecords()
{
  std::vector<uint8_t> bytes;
  auto add = [&](const void* record, size_t size)
  {
    const uint8_t* p = static_cast<const uint8_t*>(record);
    bytes.insert(bytes.end(), p, p + size);
  };
  CpuState state = g_Cpu;
  state.OpenBusByte = 0;
  add(&g_Reg, sizeof(g_Reg));
  add(&g_CpuInt, sizeof(g_CpuInt));
  add(&state, sizeof(state));
  return bytes;
}

class CpuOpcodeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    std::vector<uint8_t> image = MakeLoRomImage();
    auto vector = [&](uint32_t at, uint16_t target)
    {
      image[at - 0x8000] = static_cast<uint8_t>(target);
      image[at - 0x8000 + 1] = static_cast<uint8_t>(target >> 8);
    };
    vector(0xFFE4, COP_NATIVE_TARGET);
    vector(0xFFE6, BRK_NATIVE_TARGET);
    vector(0xFFF4, COP_EMULATION_TARGET);
    vector(0xFFFE, BRK_EMULATION_TARGET);
    FixHeaderChecksum(image, 0x7FC0);
    ASSERT_TRUE(LoadTestImage(image));
    g_Settings.IdleLoopSkip = 0;
  }

  static void Prepare(const OpcodeCase& c, Core which = Core::MAIN)
  {
    std::memset(g_Memory.WorkRam, 0, WORK_RAM_SIZE);
    for (const Poke& poke : c.memory)
      for (size_t i = 0; i < poke.bytes.size(); i++)
        *HostByte(poke.address + static_cast<uint32_t>(i)) = poke.bytes[i];
    for (size_t i = 0; i < c.code.size(); i++)
      *HostByte(CODE_ADDRESS + static_cast<uint32_t>(i)) = c.code[i];
    if (which == Core::SA1)
    {
      std::memcpy(g_Sa1Map.ReadMap, g_Memory.ReadMap, sizeof(g_Sa1Map.ReadMap));
      std::memcpy(g_Sa1Map.WriteMap, g_Memory.WriteMap, sizeof(g_Sa1Map.WriteMap));
      g_Sa1.Sa1IdleAddress = nullptr;
    }
    CoreView view = ViewOf(which);
    view.reg.P = c.before.p;
    view.reg.A = c.before.a;
    view.reg.X = c.before.x;
    view.reg.Y = c.before.y;
    view.reg.S = c.before.s;
    view.reg.D = c.before.d;
    view.reg.DB = c.before.db;
    view.reg.PB = CODE_ADDRESS >> 16;
    view.shifted_db = static_cast<uint32_t>(view.reg.DB) << 16;
    view.shifted_pb = static_cast<uint32_t>(view.reg.PB) << 16;
    UnpackStatus(view.reg.P, view.flags);
    view.select_table();
    view.pc_pointer = view.set_pc_base(CODE_ADDRESS);
    view.event_flags = 0;
    view.irq_sources = 0;
    view.nmi_active = 0;
    view.waiting = 0;
    if (view.timing)
    {
      view.timing->BranchSkip = 0;
      view.timing->BrkSeen = 0;
      view.timing->IdleAddress = nullptr;
      view.timing->Cycles = 0;
      view.timing->NextEvent = 1 << 30;
    }
    view.open_bus = 0x5A;
    g_TestWrites.clear();
    g_TestHooks = {};
  }

  // Runs a case on the main CPU or on another processor, which must give the
  // main CPU's results and leave the main CPU's records alone.  The cycle
  // count and the open-bus byte are checked where the processor keeps them.
  static void Check(const OpcodeCase& c, Core which = Core::MAIN)
  {
    SCOPED_TRACE(c.name);
    Prepare(c, which);
    CoreView view = ViewOf(which);
    std::vector<uint8_t> main_records = MainCpuRecords();
    for (int i = 0; i < c.steps; i++)
      view.step();
    if (which != Core::MAIN)
    {
      EXPECT_TRUE(MainCpuRecords() == main_records) << "another processor changed the main CPU's records";
    }
    view.reg.P = static_cast<uint16_t>((view.reg.P & 0xFF00) | PackStatusByte(view.reg.P, view.flags));
    const After& after = c.after;
    uint16_t p = after.p.value_or(c.before.p);
    const CpuRegisters& reg = view.reg;
    EXPECT_EQ(reg.P, p) << std::hex << "P " << reg.P;
    EXPECT_EQ(reg.A, after.a.value_or(c.before.a)) << std::hex << "A " << reg.A;
    EXPECT_EQ(reg.X, after.x.value_or(c.before.x)) << std::hex << "X " << reg.X;
    EXPECT_EQ(reg.Y, after.y.value_or(c.before.y)) << std::hex << "Y " << reg.Y;
    EXPECT_EQ(reg.S, after.s.value_or(c.before.s)) << std::hex << "S " << reg.S;
    EXPECT_EQ(reg.D, after.d.value_or(c.before.d)) << std::hex << "D " << reg.D;
    EXPECT_EQ(reg.DB, after.db.value_or(c.before.db)) << std::hex << "DB " << int(reg.DB);
    EXPECT_EQ(reg.PB, after.pb.value_or(CODE_ADDRESS >> 16)) << std::hex << "PB " << int(reg.PB);
    EXPECT_EQ(view.shifted_db, static_cast<uint32_t>(reg.DB) << 16);
    EXPECT_EQ(view.shifted_pb, static_cast<uint32_t>(reg.PB) << 16);
    uint16_t pc = static_cast<uint16_t>(view.pc_pointer - view.pc_base);
    EXPECT_EQ(pc, after.pc.value_or(static_cast<uint16_t>(CODE_ADDRESS + c.code.size())))
        << std::hex << "PC " << pc;
    EXPECT_EQ(view.opcode_table, view.tables[TableFor(p)]);
    if (after.bus && view.notes_operands)
    {
      EXPECT_EQ(view.open_bus, *after.bus) << std::hex << "open bus " << int(view.open_bus);
    }
    for (const Poke& poke : c.memory_after)
    {
      for (size_t i = 0; i < poke.bytes.size(); i++)
      {
        uint32_t address = poke.address + static_cast<uint32_t>(i);
        EXPECT_EQ(*HostByte(address), poke.bytes[i]) << std::hex << "memory at " << address;
      }
    }
    if (view.timing)
    {
      EXPECT_EQ(view.timing->Cycles, c.cycles);
    }
  }
};

TEST(CpuOpcodeTables, EverySlotOfEveryTableIsFilled)
{
  for (int table = 0; table < 4; table++)
    for (int opcode = 0; opcode < 256; opcode++)
      EXPECT_NE(CpuOpcodeTables[table][opcode], nullptr) << "table " << table << " opcode " << opcode;
}

// ---- The data instructions: every family in every addressing mode it has,
// in both widths, in every table and in emulation mode.
//
// Registers for the modes: D = $0100, X = $0004, Y = $0010, S = $01F0,
// DB = $7E.  The operand value sits at the effective address.

enum class ModeName
{
  IMM,
  ACC,
  DP,
  DPX,
  DPY,
  ABS,
  ABX,
  ABY,
  LONG,
  LONGX,
  IND,
  INDX,
  INDY,
  INDL,
  INDLY,
  SR,
  SRIY,
};

struct ModeSetup
{
  ModeName mode;
  const char* text;
  std::vector<uint8_t> operand;
  uint32_t address;           // native
  uint32_t emulation_address; // the page-zero wrap of d,x and d,y
  std::vector<Poke> pointers;
  int32_t cycles; // operand bytes, pointer accesses, internal operations
  int bus_read;   // g_Cpu.OpenBusByte after a read; -1: unchanged
  int bus_store;  // after a store
};

const std::vector<ModeSetup>& ModeSetups()
{
  // clang-format off
  static const std::vector<ModeSetup> modes = {
      {ModeName::IMM, "#", {}, 0, 0, {}, 0, -1, -1},
      {ModeName::ACC, "A", {}, 0, 0, {}, 0, -1, -1},
      {ModeName::DP, "$20", {0x20}, 0x000120, 0x000120, {}, 8, 0x20, -1},
      {ModeName::DPX, "$20,x", {0x20}, 0x000124, 0x000024, {}, 8 + 6, 0x20, -1},
      {ModeName::DPY, "$20,y", {0x20}, 0x000130, 0x000030, {}, 8 + 6, 0x20, -1},
      {ModeName::ABS, "$3000", {0x00, 0x30}, 0x7E3000, 0x7E3000, {}, 16, 0x30, -1},
      {ModeName::ABX, "$3000,x", {0x00, 0x30}, 0x7E3004, 0x7E3004, {}, 16, 0x30, -1},
      {ModeName::ABY, "$3000,y", {0x00, 0x30}, 0x7E3010, 0x7E3010, {}, 16, 0x30, -1},
      {ModeName::LONG, "$7F2000", {0x00, 0x20, 0x7F}, 0x7F2000, 0x7F2000, {}, 24, 0x7F, -1},
      {ModeName::LONGX, "$7F2000,x", {0x00, 0x20, 0x7F}, 0x7F2004, 0x7F2004, {}, 24, 0x7F, -1},
      {ModeName::IND, "($30)", {0x30}, 0x7E4000, 0x7E4000, {{0x000130, {0x00, 0x40}}}, 8 + 16, 0x40, 0x30},
      {ModeName::INDX, "($30,x)", {0x30}, 0x7E4100, 0x7E4100, {{0x000134, {0x00, 0x41}}}, 8 + 6 + 16, 0x41, 0x30},
      {ModeName::INDY, "($40),y", {0x40}, 0x7E4210, 0x7E4210, {{0x000140, {0x00, 0x42}}}, 8 + 16, 0x42, 0x40},
      {ModeName::INDL, "[$50]", {0x50}, 0x7F4300, 0x7F4300, {{0x000150, {0x00, 0x43, 0x7F}}}, 8 + 24, 0x7F, 0x50},
      {ModeName::INDLY, "[$50],y", {0x50}, 0x7F4310, 0x7F4310, {{0x000150, {0x00, 0x43, 0x7F}}}, 8 + 24, 0x7F, 0x50},
      {ModeName::SR, "$05,s", {0x05}, 0x0001F5, 0x0001F5, {}, 8 + 6, 0x05, -1},
      {ModeName::SRIY, "($07,s),y", {0x07}, 0x7E4410, 0x7E4410, {{0x0001F7, {0x00, 0x44}}}, 8 + 12 + 16, 0x44, 0x07},
  };
  // clang-format on
  return modes;
}

enum class Kind
{
  READ,   // the operand goes into (or is compared with) the register
  STORE,  // the register goes to memory
  MODIFY, // read-modify-write of memory or A
};

// One width of a family: register and operand before, register, memory
// result and NVZC flags after.
struct FamilyValues
{
  uint16_t reg_before;
  uint16_t operand;
  uint16_t reg_after;
  uint16_t memory_after;
  uint8_t flags_before;
  uint8_t flags_after;
};

struct Family
{
  const char* name;
  Kind kind;
  char reg;         // 'A', 'X' or 'Y'
  bool index_width; // the width follows X (else M)
  std::vector<std::pair<ModeName, uint8_t>> opcodes;
  FamilyValues narrow;
  FamilyValues wide;
};

std::vector<std::pair<ModeName, uint8_t>> GroupOpcodes(uint8_t base, bool with_immediate = true)
{
  using enum ModeName;
  std::vector<std::pair<ModeName, uint8_t>> opcodes = {
      {INDX, 0x01}, {SR, 0x03},   {DP, 0x05},  {INDL, 0x07},  {ABS, 0x0D}, {LONG, 0x0F}, {INDY, 0x11},
      {IND, 0x12},  {SRIY, 0x13}, {DPX, 0x15}, {INDLY, 0x17}, {ABY, 0x19}, {ABX, 0x1D},  {LONGX, 0x1F},
  };
  if (with_immediate)
    opcodes.push_back({IMM, 0x09});
  for (auto& entry : opcodes)
    entry.second = static_cast<uint8_t>(entry.second + base);
  return opcodes;
}

std::vector<std::pair<ModeName, uint8_t>> ShiftOpcodes(uint8_t base)
{
  using enum ModeName;
  return {{DP, base},
          {ACC, static_cast<uint8_t>(base + 4)},
          {ABS, static_cast<uint8_t>(base + 8)},
          {DPX, static_cast<uint8_t>(base + 0x10)},
          {ABX, static_cast<uint8_t>(base + 0x18)}};
}

const std::vector<Family>& Families()
{
  using enum ModeName;
  using enum Kind;
  // clang-format off
  static const std::vector<Family> families = {
      {"ORA", READ, 'A', false, GroupOpcodes(0x00), {0x120F, 0xF0, 0x12FF, 0, 0, N}, {0x0F0F, 0xF000, 0xFF0F, 0, 0, N}},
      {"AND", READ, 'A', false, GroupOpcodes(0x20), {0x12F0, 0x3C, 0x1230, 0, 0, 0}, {0xF0F0, 0x3C3C, 0x3030, 0, 0, 0}},
      {"EOR", READ, 'A', false, GroupOpcodes(0x40), {0x12FF, 0xFF, 0x1200, 0, 0, Z}, {0x8001, 0x0001, 0x8000, 0, 0, N}},
      {"ADC", READ, 'A', false, GroupOpcodes(0x60), {0x1240, 0x40, 0x1280, 0, 0, N | V}, {0x7FFF, 0x0001, 0x8000, 0, 0, N | V}},
      {"SBC", READ, 'A', false, GroupOpcodes(0xE0), {0x1200, 0x01, 0x12FF, 0, C, N}, {0x0000, 0x0001, 0xFFFF, 0, C, N}},
      {"CMP", READ, 'A', false, GroupOpcodes(0xC0), {0x1240, 0x40, 0x1240, 0, 0, Z | C}, {0x0100, 0x0200, 0x0100, 0, C, N}},
      {"LDA", READ, 'A', false, GroupOpcodes(0xA0), {0x1200, 0x80, 0x1280, 0, 0, N}, {0x1200, 0x8001, 0x8001, 0, 0, N}},
      {"STA", STORE, 'A', false, GroupOpcodes(0x80, false), {0x1234, 0xFF, 0x1234, 0x34, 0, 0}, {0x1234, 0xFFFF, 0x1234, 0x1234, 0, 0}},
      {"LDX", READ, 'X', true, {{IMM, 0xA2}, {DP, 0xA6}, {DPY, 0xB6}, {ABS, 0xAE}, {ABY, 0xBE}}, {0x0000, 0x80, 0x0080, 0, Z, N}, {0x0000, 0x8001, 0x8001, 0, Z, N}},
      {"LDY", READ, 'Y', true, {{IMM, 0xA0}, {DP, 0xA4}, {DPX, 0xB4}, {ABS, 0xAC}, {ABX, 0xBC}}, {0x0000, 0x00, 0x0000, 0, N, Z}, {0x0000, 0x8001, 0x8001, 0, 0, N}},
      {"CPX", READ, 'X', true, {{IMM, 0xE0}, {DP, 0xE4}, {ABS, 0xEC}}, {0x0040, 0x41, 0x0040, 0, C, N}, {0x1234, 0x1234, 0x1234, 0, 0, Z | C}},
      {"CPY", READ, 'Y', true, {{IMM, 0xC0}, {DP, 0xC4}, {ABS, 0xCC}}, {0x0041, 0x40, 0x0041, 0, 0, C}, {0x0100, 0x00FF, 0x0100, 0, 0, C}},
      {"STX", STORE, 'X', true, {{DP, 0x86}, {DPY, 0x96}, {ABS, 0x8E}}, {0x0034, 0xFF, 0x0034, 0x34, 0, 0}, {0x1234, 0xFFFF, 0x1234, 0x1234, 0, 0}},
      {"STY", STORE, 'Y', true, {{DP, 0x84}, {DPX, 0x94}, {ABS, 0x8C}}, {0x0056, 0xFF, 0x0056, 0x56, 0, 0}, {0x5678, 0xFFFF, 0x5678, 0x5678, 0, 0}},
      {"STZ", STORE, 'A', false, {{DP, 0x64}, {DPX, 0x74}, {ABS, 0x9C}, {ABX, 0x9E}}, {0x1234, 0xFF, 0x1234, 0x00, 0, 0}, {0x1234, 0xFFFF, 0x1234, 0x0000, 0, 0}},
      // BIT: Z from A AND memory, N and V from the memory's top two bits.
      {"BIT", READ, 'A', false, {{DP, 0x24}, {DPX, 0x34}, {ABS, 0x2C}, {ABX, 0x3C}}, {0x0001, 0xC0, 0x0001, 0, 0, N | V | Z}, {0x0001, 0xC000, 0x0001, 0, 0, N | V | Z}},
      // BIT #: Z only.
      {"BIT", READ, 'A', false, {{IMM, 0x89}}, {0x0001, 0xC0, 0x0001, 0, N | V, N | V | Z}, {0x0003, 0x8002, 0x0003, 0, 0, 0}},
      {"ASL", MODIFY, 'A', false, ShiftOpcodes(0x06), {0x1200, 0x81, 0, 0x02, 0, C}, {0x0000, 0x8001, 0, 0x0002, 0, C}},
      {"ROL", MODIFY, 'A', false, ShiftOpcodes(0x26), {0x1200, 0x80, 0, 0x01, C, C}, {0x0000, 0x8000, 0, 0x0001, C, C}},
      {"LSR", MODIFY, 'A', false, ShiftOpcodes(0x46), {0x1200, 0x01, 0, 0x00, 0, Z | C}, {0x0000, 0x0001, 0, 0x0000, 0, Z | C}},
      {"ROR", MODIFY, 'A', false, ShiftOpcodes(0x66), {0x1200, 0x01, 0, 0x80, C, N | C}, {0x0000, 0x0001, 0, 0x8000, C, N | C}},
      {"INC", MODIFY, 'A', false, {{DP, 0xE6}, {ACC, 0x1A}, {ABS, 0xEE}, {DPX, 0xF6}, {ABX, 0xFE}}, {0x1200, 0xFF, 0, 0x00, N, Z}, {0x0000, 0xFFFF, 0, 0x0000, 0, Z}},
      {"DEC", MODIFY, 'A', false, {{DP, 0xC6}, {ACC, 0x3A}, {ABS, 0xCE}, {DPX, 0xD6}, {ABX, 0xDE}}, {0x1200, 0x00, 0, 0xFF, Z, N}, {0x0000, 0x0000, 0, 0xFFFF, 0, N}},
      {"TSB", MODIFY, 'A', false, {{DP, 0x04}, {ABS, 0x0C}}, {0x0001, 0x10, 0x0001, 0x11, 0, Z}, {0x0011, 0x3300, 0x0011, 0x3311, 0, Z}},
      {"TRB", MODIFY, 'A', false, {{DP, 0x14}, {ABS, 0x1C}}, {0x0011, 0x33, 0x0011, 0x22, Z, 0}, {0x0011, 0x3300, 0x0011, 0x3300, 0, Z}},
  };
  // clang-format on
  return families;
}

std::vector<uint8_t> LittleEndian(uint16_t value, bool wide)
{
  if (wide)
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  return {static_cast<uint8_t>(value)};
}

OpcodeCase MakeFamilyCase(const Family& family, ModeName mode_name, uint8_t opcode, uint16_t p,
                          bool page_zero_wrap)
{
  const ModeSetup& mode = ModeSetups()[static_cast<size_t>(mode_name)];
  bool emulation = (p & 0x100) != 0;
  bool wide = family.index_width ? !(p & 0x10) : !(p & 0x20);
  const FamilyValues& values = wide ? family.wide : family.narrow;
  int bytes = wide ? 2 : 1;

  OpcodeCase c;
  char p_text[8];
  std::snprintf(p_text, sizeof(p_text), "%03X", p);
  c.name = std::string(family.name) + " " + mode.text + " P=" + p_text;
  c.code = {opcode};
  c.before = Before{static_cast<uint16_t>(p | values.flags_before), 0, 0x0004, 0x0010, 0x01F0, 0x0100, 0x7E};
  uint16_t* reg = family.reg == 'A' ? &c.before.a : family.reg == 'X' ? &c.before.x : &c.before.y;
  *reg = values.reg_before;
  c.after.p = static_cast<uint16_t>(p | values.flags_after);
  uint16_t reg_after = values.reg_after;
  std::optional<uint16_t>* after_reg = family.reg == 'A'   ? &c.after.a
                                       : family.reg == 'X' ? &c.after.x
                                                           : &c.after.y;

  uint32_t address = emulation && page_zero_wrap ? mode.emulation_address : mode.address;
  int32_t cycles = 8 + mode.cycles;
  int bus = family.kind == Kind::STORE ? mode.bus_store : mode.bus_read;
  if (mode_name == ModeName::IMM)
  {
    std::vector<uint8_t> operand = LittleEndian(values.operand, wide);
    c.code.insert(c.code.end(), operand.begin(), operand.end());
    cycles += 8 * bytes;
  }
  else if (mode_name == ModeName::ACC)
  {
    // The accumulator is the operand; its hidden high byte stays.
    c.before.a = wide ? values.operand : static_cast<uint16_t>((values.reg_before & 0xFF00) | values.operand);
    reg_after = wide ? values.memory_after
                     : static_cast<uint16_t>((values.reg_before & 0xFF00) | (values.memory_after & 0xFF));
    cycles += 6;
  }
  else
  {
    c.code.insert(c.code.end(), mode.operand.begin(), mode.operand.end());
    c.memory = mode.pointers;
    c.memory.push_back({address, LittleEndian(values.operand, wide)});
    if (family.kind == Kind::READ)
      cycles += 8 * bytes;
    else if (family.kind == Kind::STORE)
      cycles += 8 * bytes;
    else
      cycles += 16 * bytes + 6;
    if (family.kind != Kind::READ)
      c.memory_after.push_back({address, LittleEndian(values.memory_after, wide)});
  }
  // A read-modify-write of memory leaves the registers alone.
  if (family.kind != Kind::MODIFY || mode_name == ModeName::ACC)
    *after_reg = reg_after;
  c.after.bus = static_cast<uint8_t>(bus < 0 ? 0x5A : bus);
  c.cycles = cycles;
  return c;
}

// Every family in every mode it has: narrow in both 8-bit tables of the
// width and in emulation mode, wide in both 16-bit tables.  Emulation mode
// keeps d,x and d,y in page zero on the main CPU, not on the SA-1.
std::vector<OpcodeCase> FamilyCases(bool page_zero_wrap = true)
{
  std::vector<OpcodeCase> cases;
  for (const Family& family : Families())
  {
    std::vector<uint16_t> tables = family.index_width ? std::vector<uint16_t>{N8, M16X8, EMU, N16, M8X16}
                                                      : std::vector<uint16_t>{N8, M8X16, EMU, N16, M16X8};
    for (const auto& [mode, opcode] : family.opcodes)
      for (uint16_t p : tables)
        cases.push_back(MakeFamilyCase(family, mode, opcode, p, page_zero_wrap));
  }
  return cases;
}

TEST_F(CpuOpcodeTest, DataInstructionsInEveryModeAndWidth)
{
  for (const OpcodeCase& c : FamilyCases())
    Check(c);
}

// ---- Everything else, one row per behaviour.

const std::vector<OpcodeCase>& OtherCases()
{
  // clang-format off
  static const std::vector<OpcodeCase> cases = {
      // Transfers take the destination's width; 8-bit destinations keep their high byte.
      {"TAX 8", {0xAA}, {.p = N8, .a = 0x1280, .x = 0x0005}, {}, {.p = N8 | N, .x = 0x0080}, {}, 14},
      {"TAX 16 from 8-bit A", {0xAA}, {.p = M8X16, .a = 0x1280}, {}, {.x = 0x1280}, {}, 14},
      {"TAY 8", {0xA8}, {.p = N8, .a = 0x1200, .y = 0x0007}, {}, {.p = N8 | Z, .y = 0x0000}, {}, 14},
      {"TAY 16", {0xA8}, {.p = N16, .a = 0x8000}, {}, {.p = N16 | N, .y = 0x8000}, {}, 14},
      {"TXA 8", {0x8A}, {.p = N8, .a = 0x1200, .x = 0x0034}, {}, {.a = 0x1234}, {}, 14},
      {"TXA 16 from 8-bit X", {0x8A}, {.p = M16X8, .a = 0x1200, .x = 0x00FF}, {}, {.a = 0x00FF}, {}, 14},
      {"TYA 8 from 16-bit Y", {0x98}, {.p = M8X16, .a = 0x1200, .y = 0x8081}, {}, {.p = M8X16 | N, .a = 0x1281}, {}, 14},
      {"TYA 16", {0x98}, {.p = N16, .a = 0x1200, .y = 0x0000}, {}, {.p = N16 | Z, .a = 0x0000}, {}, 14},
      {"TSX 8", {0xBA}, {.p = N8, .s = 0x01F5}, {}, {.p = N8 | N, .x = 0x00F5}, {}, 14},
      {"TSX 16", {0xBA}, {.p = N16, .s = 0x01F5}, {}, {.x = 0x01F5}, {}, 14},
      {"TXS native copies 16 bits", {0x9A}, {.p = N16, .x = 0x1234}, {}, {.s = 0x1234}, {}, 14},
      {"TXS emulation keeps page one", {0x9A}, {.p = EMU, .x = 0x0034}, {}, {.s = 0x0134}, {}, 14},
      {"TXY 8", {0x9B}, {.p = N8, .x = 0x0080}, {}, {.p = N8 | N, .y = 0x0080}, {}, 14},
      {"TXY 16", {0x9B}, {.p = N16, .x = 0x8000}, {}, {.p = N16 | N, .y = 0x8000}, {}, 14},
      {"TYX 8", {0xBB}, {.p = N8, .x = 0x0012}, {}, {.p = N8 | Z, .x = 0x0000}, {}, 14},
      {"TYX 16", {0xBB}, {.p = N16, .y = 0x1234}, {}, {.x = 0x1234}, {}, 14},
      {"TCS native with 8-bit A", {0x1B}, {.p = N8, .a = 0x1234}, {}, {.s = 0x1234}, {}, 14},
      {"TCS emulation keeps page one", {0x1B}, {.p = EMU, .a = 0x1234}, {}, {.s = 0x0134}, {}, 14},
      {"TSC is 16-bit", {0x3B}, {.p = N8, .a = 0x0000, .s = 0x81FF}, {}, {.p = N8 | N, .a = 0x81FF}, {}, 14},
      {"TCD is 16-bit", {0x5B}, {.p = N8, .a = 0x8000}, {}, {.p = N8 | N, .d = 0x8000}, {}, 14},
      {"TDC is 16-bit", {0x7B}, {.p = M8X16, .a = 0x1234, .d = 0x0000}, {}, {.p = M8X16 | Z, .a = 0x0000}, {}, 14},
      {"XBA", {0xEB}, {.p = N8, .a = 0x8012}, {}, {.p = N8 | N, .a = 0x1280}, {}, 20},
      {"XBA flags from the new low byte", {0xEB}, {.p = N16, .a = 0x0080}, {}, {.p = N16 | Z, .a = 0x8000}, {}, 20},

      // Flags.
      {"CLC", {0x18}, {.p = N8 | C}, {}, {.p = N8}, {}, 14},
      {"SEC", {0x38}, {.p = N8}, {}, {.p = N8 | C}, {}, 14},
      {"CLI", {0x58}, {.p = N8 | I}, {}, {.p = N8}, {}, 14},
      {"SEI", {0x78}, {.p = N8}, {}, {.p = N8 | I}, {}, 14},
      {"CLD", {0xD8}, {.p = N8 | D}, {}, {.p = N8}, {}, 14},
      {"SED", {0xF8}, {.p = N8}, {}, {.p = N8 | D}, {}, 14},
      {"CLV", {0xB8}, {.p = N8 | V | N}, {}, {.p = N8 | N}, {}, 14},
      {"NOP", {0xEA}, {.p = N8}, {}, {}, {}, 14},
      {"REP #$30 native", {0xC2, 0x30}, {.p = N8}, {}, {.p = N16}, {}, 22},
      {"REP #$30 emulation keeps M and X", {0xC2, 0x30}, {.p = EMU}, {}, {.p = EMU}, {}, 22},
      {"REP #$C3", {0xC2, 0xC3}, {.p = N8 | N | V | Z | C}, {}, {.p = N8}, {}, 22},
      {"SEP #$10 clears the index high bytes", {0xE2, 0x10}, {.p = N16, .x = 0x1234, .y = 0x5678}, {}, {.p = M16X8, .x = 0x0034, .y = 0x0078}, {}, 22},
      {"SEP #$C3", {0xE2, 0xC3}, {.p = N8}, {}, {.p = N8 | N | V | Z | C}, {}, 22},
      {"SEP #$20 emulation", {0xE2, 0x20}, {.p = EMU}, {}, {.p = EMU}, {}, 22},
      {"XCE into emulation", {0xFB}, {.p = N16 | C, .x = 0x1234, .y = 0x5678, .s = 0x1234}, {}, {.p = EMU, .x = 0x0034, .y = 0x0078, .s = 0x0134}, {}, 14},
      {"XCE into native", {0xFB}, {.p = EMU}, {}, {.p = N8 | C}, {}, 14},
      {"XCE native stays native", {0xFB}, {.p = N16}, {}, {.p = N16}, {}, 14},

      // Stack.  S is a full 16-bit register in both modes.
      {"PHA 8", {0x48}, {.p = N8, .a = 0x1234}, {}, {.s = 0x01FE}, {{0x0001FF, {0x34}}}, 22},
      {"PHA 16", {0x48}, {.p = N16, .a = 0x1234}, {}, {.s = 0x01FD}, {{0x0001FE, {0x34, 0x12}}}, 30},
      {"PHA emulation leaves page one", {0x48}, {.p = EMU, .a = 0x0042, .s = 0x0100}, {}, {.s = 0x00FF}, {{0x000100, {0x42}}}, 22},
      {"PLA 8", {0x68}, {.p = N8, .a = 0x1200, .s = 0x01FD}, {{0x0001FE, {0x80}}}, {.p = N8 | N, .a = 0x1280, .s = 0x01FE}, {}, 28},
      {"PLA 16", {0x68}, {.p = N16, .s = 0x01FD}, {{0x0001FE, {0x00, 0x80}}}, {.p = N16 | N, .a = 0x8000, .s = 0x01FF}, {}, 36},
      {"PLA 16 from the top of bank 0", {0x68}, {.p = N16, .s = 0xFFFE}, {{0x010000, {0x12}}}, {.a = 0x1284, .s = 0x0000}, {}, 36},
      {"PHX 8", {0xDA}, {.p = N8, .x = 0x0012}, {}, {.s = 0x01FE}, {{0x0001FF, {0x12}}}, 22},
      {"PHX 16", {0xDA}, {.p = N16, .x = 0x1234}, {}, {.s = 0x01FD}, {{0x0001FE, {0x34, 0x12}}}, 30},
      {"PHY 8", {0x5A}, {.p = N8, .y = 0x0056}, {}, {.s = 0x01FE}, {{0x0001FF, {0x56}}}, 22},
      {"PHY 16", {0x5A}, {.p = N16, .y = 0x5678}, {}, {.s = 0x01FD}, {{0x0001FE, {0x78, 0x56}}}, 30},
      {"PLX 8", {0xFA}, {.p = N8, .x = 0x0011, .s = 0x01FE}, {{0x0001FF, {0x00}}}, {.p = N8 | Z, .x = 0x0000, .s = 0x01FF}, {}, 28},
      {"PLX 16", {0xFA}, {.p = N16, .s = 0x01FD}, {{0x0001FE, {0x34, 0x12}}}, {.x = 0x1234, .s = 0x01FF}, {}, 36},
      {"PLY 8", {0x7A}, {.p = N8, .s = 0x01FE}, {{0x0001FF, {0x99}}}, {.p = N8 | N, .y = 0x0099, .s = 0x01FF}, {}, 28},
      {"PLY 16", {0x7A}, {.p = N16, .s = 0x01FD}, {{0x0001FE, {0x00, 0x00}}}, {.p = N16 | Z, .s = 0x01FF}, {}, 36},
      {"PHB", {0x8B}, {.p = N8, .db = 0x7E}, {}, {.s = 0x01FE}, {{0x0001FF, {0x7E}}}, 22},
      {"PHD", {0x0B}, {.p = N8, .d = 0x1234}, {}, {.s = 0x01FD}, {{0x0001FE, {0x34, 0x12}}}, 30},
      {"PHK", {0x4B}, {.p = N8}, {}, {.s = 0x01FE}, {{0x0001FF, {0x7F}}}, 22},
      {"PHP packs the split flags", {0x08}, {.p = N8 | N | C}, {}, {.s = 0x01FE}, {{0x0001FF, {0xB1}}}, 22},
      {"PHP emulation", {0x08}, {.p = EMU | D}, {}, {.s = 0x01FE}, {{0x0001FF, {0x38}}}, 22},
      {"PLB", {0xAB}, {.p = N8, .s = 0x01FE}, {{0x0001FF, {0x80}}}, {.p = N8 | N, .s = 0x01FF, .db = 0x80}, {}, 28},
      {"PLD", {0x2B}, {.p = N8, .s = 0x01FD, .d = 0x1234}, {{0x0001FE, {0x00, 0x00}}}, {.p = N8 | Z, .s = 0x01FF, .d = 0x0000}, {}, 36},
      {"PLP into 16-bit", {0x28}, {.p = N8, .x = 0x0012, .s = 0x01FE}, {{0x0001FF, {0x00}}}, {.p = N16, .s = 0x01FF}, {}, 28},
      {"PLP setting X clears the index high bytes", {0x28}, {.p = N16, .x = 0x1234, .s = 0x01FE}, {{0x0001FF, {0xD3}}}, {.p = M16X8 | N | V | Z | C, .x = 0x0034, .s = 0x01FF}, {}, 28},
      {"PLP emulation keeps the pulled bits 4 and 5", {0x28, 0x08}, {.p = EMU, .s = 0x01FE}, {{0x0001FF, {0x00}}}, {.p = 0x100, .s = 0x01FE}, {{0x0001FF, {0x00}}}, 28 + 22, 2},
      {"PEA", {0xF4, 0x34, 0x12}, {.p = N8}, {}, {.s = 0x01FD}, {{0x0001FE, {0x34, 0x12}}}, 40},
      {"PEI", {0xD4, 0x20}, {.p = N8, .d = 0x0100}, {{0x000120, {0x34, 0x12}}}, {.s = 0x01FD, .bus = 0x20}, {{0x0001FE, {0x34, 0x12}}}, 48},
      {"PER", {0x62, 0x10, 0x00}, {.p = N8}, {}, {.s = 0x01FD}, {{0x0001FE, {0x13, 0x80}}}, 46},

      // Jumps, calls and returns.
      {"JMP a", {0x4C, 0x00, 0x90}, {}, {}, {.pc = 0x9000}, {}, 24},
      {"JMP (a) reads its pointer in bank 0", {0x6C, 0x10, 0x00}, {}, {{0x000010, {0x00, 0x90}}}, {.pc = 0x9000, .bus = 0x00}, {}, 40},
      {"JMP (a,x) reads its pointer in the program bank", {0x7C, 0x00, 0x90}, {.x = 0x0004}, {{0x7F9004, {0x34, 0x12}}}, {.pc = 0x1234, .bus = 0x90}, {}, 46},
      {"JML al", {0x5C, 0x56, 0x34, 0x7E}, {}, {}, {.pc = 0x3456, .pb = 0x7E}, {}, 32},
      {"JML [a]", {0xDC, 0x10, 0x00}, {}, {{0x000010, {0x00, 0x90, 0x7E}}}, {.pc = 0x9000, .pb = 0x7E, .bus = 0x00}, {}, 60},
      {"JSR a", {0x20, 0x00, 0x90}, {}, {}, {.s = 0x01FD, .pc = 0x9000}, {{0x0001FE, {0x02, 0x80}}}, 46},
      {"JSR (a,x)", {0xFC, 0x00, 0x90}, {.x = 0x0004}, {{0x7F9004, {0x34, 0x12}}}, {.s = 0x01FD, .pc = 0x1234, .bus = 0x90}, {{0x0001FE, {0x02, 0x80}}}, 62},
      {"JSL", {0x22, 0x00, 0x90, 0x7E}, {}, {}, {.s = 0x01FC, .pc = 0x9000, .pb = 0x7E}, {{0x0001FD, {0x03, 0x80, 0x7F}}}, 56},
      {"RTS", {0x60}, {.s = 0x01FD}, {{0x0001FE, {0xFF, 0x8F}}}, {.s = 0x01FF, .pc = 0x9000}, {}, 42},
      {"RTL", {0x6B}, {.s = 0x01FC}, {{0x0001FD, {0xFF, 0x8F, 0x7E}}}, {.s = 0x01FF, .pc = 0x9000, .pb = 0x7E}, {}, 44},
      {"RTI native", {0x40}, {.p = N8 | I, .x = 0x0012, .s = 0x01FB}, {{0x0001FC, {0x00, 0x00, 0x90, 0x7E}}}, {.p = N16, .s = 0x01FF, .pc = 0x9000, .pb = 0x7E}, {}, 52},
      {"RTI emulation keeps M, X and the bank", {0x40}, {.p = EMU | I, .s = 0x01FC}, {{0x0001FD, {0xC3, 0x00, 0x90}}}, {.p = EMU | N | V | Z | C, .s = 0x01FF, .pc = 0x9000}, {}, 44},

      // Branches: 6 more cycles when taken, none for page crossings.
      {"BRA forward", {0x80, 0x10}, {}, {}, {.pc = 0x8012}, {}, 22},
      {"BRA backward", {0x80, 0xFE}, {}, {}, {.pc = 0x8000}, {}, 22},
      {"BRL", {0x82, 0x00, 0x10}, {}, {}, {.pc = 0x9003}, {}, 30},
      {"BRL wraps in the bank", {0x82, 0xFD, 0x7F}, {}, {}, {.pc = 0x0000}, {}, 30},
      {"BPL taken", {0x10, 0x10}, {.p = N8}, {}, {.pc = 0x8012}, {}, 22},
      {"BPL not taken", {0x10, 0x10}, {.p = N8 | N}, {}, {}, {}, 16},
      {"BMI taken", {0x30, 0x10}, {.p = N8 | N}, {}, {.pc = 0x8012}, {}, 22},
      {"BMI not taken", {0x30, 0x10}, {.p = N8}, {}, {}, {}, 16},
      {"BVC taken", {0x50, 0x10}, {.p = N8}, {}, {.pc = 0x8012}, {}, 22},
      {"BVC not taken", {0x50, 0x10}, {.p = N8 | V}, {}, {}, {}, 16},
      {"BVS taken", {0x70, 0x10}, {.p = N8 | V}, {}, {.pc = 0x8012}, {}, 22},
      {"BVS not taken", {0x70, 0x10}, {.p = N8}, {}, {}, {}, 16},
      {"BCC taken", {0x90, 0x10}, {.p = N8}, {}, {.pc = 0x8012}, {}, 22},
      {"BCC not taken", {0x90, 0x10}, {.p = N8 | C}, {}, {}, {}, 16},
      {"BCS taken", {0xB0, 0x10}, {.p = N8 | C}, {}, {.pc = 0x8012}, {}, 22},
      {"BCS not taken", {0xB0, 0x10}, {.p = N8}, {}, {}, {}, 16},
      {"BNE taken backward", {0xD0, 0xFC}, {.p = N8}, {}, {.pc = 0x7FFE}, {}, 22},
      {"BNE not taken", {0xD0, 0xFC}, {.p = N8 | Z}, {}, {}, {}, 16},
      {"BEQ taken", {0xF0, 0x10}, {.p = N8 | Z}, {}, {.pc = 0x8012}, {}, 22},
      {"BEQ not taken", {0xF0, 0x10}, {.p = N8}, {}, {}, {}, 16},

      // BRK and COP: three bytes pushed in emulation mode, four in native.
      {"BRK native", {0x00, 0xEE}, {.p = N8 | D | C}, {}, {.p = N8 | I | C, .s = 0x01FB, .pc = BRK_NATIVE_TARGET, .pb = 0x00, .bus = 0x39}, {{0x0001FC, {0x39, 0x02, 0x80, 0x7F}}}, 8 + 12 + 32 + 16},
      {"BRK emulation", {0x00, 0xEE}, {.p = EMU | D}, {}, {.p = EMU | I, .s = 0x01FC, .pc = BRK_EMULATION_TARGET, .pb = 0x00, .bus = 0x38}, {{0x0001FD, {0x38, 0x02, 0x80}}}, 8 + 6 + 24 + 16},
      {"COP native", {0x02, 0xEE}, {.p = N16 | N}, {}, {.p = N16 | N | I, .s = 0x01FB, .pc = COP_NATIVE_TARGET, .pb = 0x00, .bus = 0x80}, {{0x0001FC, {0x80, 0x02, 0x80, 0x7F}}}, 8 + 12 + 32 + 16},
      {"COP emulation", {0x02, 0xEE}, {.p = EMU}, {}, {.p = EMU | I, .s = 0x01FC, .pc = COP_EMULATION_TARGET, .pb = 0x00, .bus = 0x30}, {{0x0001FD, {0x30, 0x02, 0x80}}}, 8 + 6 + 24 + 16},

      // Processor control.
      {"WAI stays on its opcode", {0xCB}, {}, {}, {.pc = 0x8000}, {}, 20},
      {"STP stays on its opcode", {0xDB}, {}, {}, {.pc = 0x8000}, {}, 8},
      {"WDM fetches its signature byte and skips it", {0x42, 0xEA}, {}, {}, {.pc = 0x8002}, {}, 16},
      {"WDM #$00 is no BRK", {0x42, 0x00, 0xEA}, {.p = N8 | D}, {}, {.pc = 0x8003}, {}, 16 + 14, 2},
      {"WDM then the byte after its signature", {0x42, 0xE8, 0xE8}, {.x = 0x0001}, {}, {.x = 0x0002, .pc = 0x8003}, {}, 16 + 14, 2},

      // Block moves: one byte per execution until A passes zero.
      {"MVN with A = 2 moves three bytes", {0x54, 0x7E, 0x7F}, {.p = N16, .a = 0x0002, .x = 0x1000, .y = 0x2000, .db = 0x00}, {{0x7F1000, {0x11, 0x22, 0x33, 0x44}}}, {.a = 0xFFFF, .x = 0x1003, .y = 0x2003, .db = 0x7E, .bus = 0x7F}, {{0x7E2000, {0x11, 0x22, 0x33, 0x00}}}, 3 * (8 + 16 + 8 + 8 + 12), 3},
      {"MVN stops after one byte", {0x54, 0x7E, 0x7F}, {.p = N16, .a = 0x0002, .x = 0x1000, .y = 0x2000}, {{0x7F1000, {0x11}}}, {.a = 0x0001, .x = 0x1001, .y = 0x2001, .pc = 0x8000, .bus = 0x7F}, {{0x7E2000, {0x11}}}, 8 + 16 + 8 + 8 + 12},
      {"MVP with 8-bit index registers wraps them", {0x44, 0x7E, 0x7F}, {.p = N8, .a = 0x0001, .x = 0x0001, .y = 0x0011}, {{0x7F0000, {0xAA, 0xBB}}}, {.a = 0xFFFF, .x = 0x00FF, .y = 0x000F}, {{0x7E0010, {0xAA, 0xBB}}}, 2 * (8 + 16 + 8 + 8 + 12), 2},

      // Decimal mode.
      {"ADC decimal $09 + $01", {0x69, 0x01}, {.p = N8 | D, .a = 0x0009}, {}, {.a = 0x0010}, {}, 16},
      {"ADC decimal $99 + $01", {0x69, 0x01}, {.p = N8 | D, .a = 0x0099}, {}, {.p = N8 | D | Z | C, .a = 0x0000}, {}, 16},
      {"ADC decimal $0F + $0F", {0x69, 0x0F}, {.p = N8 | D, .a = 0x000F}, {}, {.a = 0x0014}, {}, 16},
      {"ADC decimal $58 + $46 + C", {0x69, 0x46}, {.p = N8 | D | C, .a = 0x0058}, {}, {.p = N8 | D | C, .a = 0x0005}, {}, 16},
      {"ADC decimal $9999 + $0001", {0x69, 0x01, 0x00}, {.p = N16 | D, .a = 0x9999}, {}, {.p = N16 | D | Z | C, .a = 0x0000}, {}, 24},
      {"ADC decimal $1234 + $5678", {0x69, 0x78, 0x56}, {.p = N16 | D, .a = 0x1234}, {}, {.a = 0x6912}, {}, 24},
      {"SBC decimal $10 - $01", {0xE9, 0x01}, {.p = N8 | D | C, .a = 0x0010}, {}, {.a = 0x0009}, {}, 16},
      {"SBC decimal $00 - $01", {0xE9, 0x01}, {.p = N8 | D | C, .a = 0x0000}, {}, {.p = N8 | D | N, .a = 0x0099}, {}, 16},
      {"SBC decimal $46 - $12 with borrow", {0xE9, 0x12}, {.p = N8 | D, .a = 0x0046}, {}, {.p = N8 | D | C, .a = 0x0033}, {}, 16},
      {"SBC decimal $1000 - $0001", {0xE9, 0x01, 0x00}, {.p = N16 | D | C, .a = 0x1000}, {}, {.p = N16 | D | C, .a = 0x0999}, {}, 24},
      {"SBC decimal $0000 - $0001", {0xE9, 0x01, 0x00}, {.p = N16 | D | C, .a = 0x0000}, {}, {.p = N16 | D | N, .a = 0x9999}, {}, 24},
      // V of a decimal SBC is the signed overflow of the binary subtraction.
      {"SBC decimal $10 - $90 sets V", {0xE9, 0x90}, {.p = N8 | D | C, .a = 0x0010}, {}, {.p = N8 | D | V, .a = 0x0020}, {}, 16},
      {"SBC decimal $1000 - $9000 sets V", {0xE9, 0x00, 0x90}, {.p = N16 | D | C, .a = 0x1000}, {}, {.p = N16 | D | V, .a = 0x2000}, {}, 24},
      {"SBC decimal $8000 - $0001 sets V", {0xE9, 0x01, 0x00}, {.p = N16 | D | C, .a = 0x8000}, {}, {.p = N16 | D | V | C, .a = 0x7999}, {}, 24},
      {"SBC decimal $50 - $01 keeps V clear", {0xE9, 0x01}, {.p = N8 | D | V | C, .a = 0x0050}, {}, {.p = N8 | D | C, .a = 0x0049}, {}, 16},
      {"SBC binary signed overflow", {0xE9, 0x01}, {.p = N8 | C, .a = 0x0080}, {}, {.p = N8 | V | C, .a = 0x007F}, {}, 16},
      {"ADC binary carry in and out", {0x69, 0xFF, 0xFF}, {.p = N16 | C, .a = 0x0001}, {}, {.p = N16 | C, .a = 0x0001}, {}, 24},

      // Address wrap rules.
      {"LDA d,x emulation wraps in page zero", {0xB5, 0x10}, {.p = EMU, .x = 0x0005, .d = 0x0100}, {{0x000015, {0x42}}, {0x000115, {0x99}}}, {.a = 0x0042, .bus = 0x10}, {}, 30, 1, true},
      {"LDA (d) takes the pointer's high byte from the next page", {0xB2, 0xFF}, {.p = N8}, {{0x0000FF, {0x00}}, {0x000100, {0x50}}, {0x7E5000, {0x66}}}, {.a = 0x0066, .bus = 0x50}, {}, 40},
      {"LDA d 16-bit at $FFFF reads into bank 1", {0xA5, 0xFF}, {.p = N16, .d = 0xFF00}, {{0x010000, {0x12}}}, {.a = 0x1284}, {}, 32},
      {"LDA a,x carries into the next bank", {0xBD, 0xFC, 0xFF}, {.p = N8, .x = 0x0004}, {{0x7F0000, {0x99}}}, {.p = N8 | N, .a = 0x0099}, {}, 32},
      {"LDA (d),y carries into the next bank", {0xB1, 0x20}, {.p = N8, .y = 0x0010}, {{0x000020, {0xF0, 0xFF}}, {0x7F0000, {0x01}}}, {.a = 0x0001}, {}, 40},
      {"LDA al,x carries into the next bank", {0xBF, 0xFF, 0xFF, 0x7E}, {.p = N8, .x = 0x0001}, {{0x7F0000, {0x07}}}, {.a = 0x0007}, {}, 40},
      {"STA d,s 16-bit", {0x83, 0x01}, {.p = N16, .a = 0xBEEF, .s = 0x01F0}, {}, {}, {{0x0001F1, {0xEF, 0xBE}}}, 38},
      {"INC a 16-bit carries through both bytes", {0xEE, 0x00, 0x30}, {.p = N16}, {{0x7E3000, {0xFF, 0x7F}}}, {.p = N16 | N, .bus = 0x30}, {{0x7E3000, {0x00, 0x80}}}, 8 + 16 + 16 + 6 + 16},
      {"INX 8 wraps", {0xE8}, {.p = N8, .x = 0x00FF}, {}, {.p = N8 | Z, .x = 0x0000}, {}, 14},
      {"INX 16", {0xE8}, {.p = N16, .x = 0x00FF}, {}, {.x = 0x0100}, {}, 14},
      {"INY 8", {0xC8}, {.p = N8, .y = 0x007F}, {}, {.p = N8 | N, .y = 0x0080}, {}, 14},
      {"INY 16", {0xC8}, {.p = N16, .y = 0xFFFF}, {}, {.p = N16 | Z, .y = 0x0000}, {}, 14},
      {"DEX 8 wraps", {0xCA}, {.p = N8, .x = 0x0000}, {}, {.p = N8 | N, .x = 0x00FF}, {}, 14},
      {"DEX 16", {0xCA}, {.p = N16, .x = 0x0100}, {}, {.x = 0x00FF}, {}, 14},
      {"DEY 8", {0x88}, {.p = N8, .y = 0x0001}, {}, {.p = N8 | Z, .y = 0x0000}, {}, 14},
      {"DEY 16", {0x88}, {.p = N16, .y = 0x0000}, {}, {.p = N16 | N, .y = 0xFFFF}, {}, 14},
      {"INC A keeps the hidden B", {0x1A}, {.p = N8, .a = 0x12FF}, {}, {.p = N8 | Z, .a = 0x1200}, {}, 14},
  };
  // clang-format on
  return cases;
}

TEST_F(CpuOpcodeTest, OtherInstructions)
{
  for (const OpcodeCase& c : OtherCases())
    Check(c);
}

// The handlers reach their processor only through its type: a second one,
// with its own records and bus, gives the same results and leaves the main
// CPU as it was.
TEST_F(CpuOpcodeTest, ASecondProcessorRunsEveryCaseOnItsOwnRecords)
{
  for (const OpcodeCase& c : FamilyCases())
    Check(c, Core::TEST);
  for (const OpcodeCase& c : OtherCases())
    Check(c, Core::TEST);
}

// The SA-1's tables are the same handlers over the SA-1: every case gives the
// main CPU's registers and memory, apart from the departures, which have
// cases of their own (here and in tests/common/chips/sa1/).
TEST_F(CpuOpcodeTest, TheSa1RunsEveryCaseOnItsOwnRecordsAndBus)
{
  for (const OpcodeCase& c : FamilyCases(false))
    Check(c, Core::SA1);
  for (const OpcodeCase& c : OtherCases())
  {
    if (!c.sa1_departs)
      Check(c, Core::SA1);
  }
}

// The two ways a 65c816 here may write a 16-bit value: the main CPU's two
// byte writes, the high byte first (at S for a push), or the SA-1's one word
// write, the low byte first (at S - 1); and its d,x with or without the
// page-zero wrap of emulation mode.
TEST_F(CpuOpcodeTest, WordWritesAndTheDirectPageWrapFollowTheProcessor)
{
  struct Row
  {
    OpcodeCase c;
    std::vector<TestWrite> bytewise;
    std::vector<TestWrite> word;
  };
  // clang-format off
  const Row rows[] = {
      {{"PHA 16", {0x48}, {.p = N16, .a = 0x1234}, {}, {.s = 0x01FD}, {{0x0001FE, {0x34, 0x12}}}, 30},
       {{0x0001FF, 0x12, false}, {0x0001FE, 0x34, false}},
       {{0x0001FE, 0x1234, true}}},
      // With S = 0 the word write steps the 24-bit address into bank 1 (its
      // work-RAM mirror); the byte writes stay in bank 0.
      {{"PHD with S at 0", {0x0B}, {.p = N16, .s = 0x0000, .d = 0xBEEF}, {}, {.s = 0xFFFE}, {{0x7E0000, {0xBE}}}, 30},
       {{0x000000, 0xBE, false}, {0x00FFFF, 0xEF, false}},
       {{0x00FFFF, 0xBEEF, true}}},
      {{"JSL", {0x22, 0x00, 0x90, 0x7E}, {}, {}, {.s = 0x01FC, .pc = 0x9000, .pb = 0x7E}, {{0x0001FD, {0x03, 0x80, 0x7F}}}, 56},
       {{0x0001FF, 0x7F, false}, {0x0001FE, 0x80, false}, {0x0001FD, 0x03, false}},
       {{0x0001FF, 0x7F, false}, {0x0001FD, 0x8003, true}}},
      {{"BRK native", {0x00, 0xEE}, {.p = N8 | C}, {}, {.p = N8 | I | C, .s = 0x01FB, .pc = BRK_NATIVE_TARGET, .pb = 0x00, .bus = 0x31}, {{0x0001FC, {0x31, 0x02, 0x80, 0x7F}}}, 8 + 12 + 32 + 16},
       {{0x0001FF, 0x7F, false}, {0x0001FE, 0x80, false}, {0x0001FD, 0x02, false}, {0x0001FC, 0x31, false}},
       {{0x0001FF, 0x7F, false}, {0x0001FD, 0x8002, true}, {0x0001FC, 0x31, false}}},
      {{"INC a 16", {0xEE, 0x00, 0x30}, {.p = N16}, {{0x7E3000, {0xFF, 0x00}}}, {.bus = 0x30}, {{0x7E3000, {0x00, 0x01}}}, 8 + 16 + 16 + 6 + 16},
       {{0x7E3001, 0x01, false}, {0x7E3000, 0x00, false}},
       {{0x7E3000, 0x0100, true}}},
      {{"ASL d 8", {0x06, 0x20}, {.p = N8}, {{0x000020, {0x41}}}, {.p = N8 | N, .bus = 0x20}, {{0x000020, {0x82}}}, 8 + 8 + 8 + 6 + 8},
       {{0x000020, 0x82, false}},
       {{0x000020, 0x82, false}}},
  };
  // clang-format on
  for (const Row& row : rows)
  {
    for (Core which : {Core::TEST, Core::TEST_DEPARTURES})
    {
      OpcodeCase c = row.c;
      c.name += which == Core::TEST ? ", byte writes" : ", word writes";
      Check(c, which);
      EXPECT_EQ(g_TestWrites, which == Core::TEST ? row.bytewise : row.word) << c.name;
    }
    // The SA-1's word writes leave the same memory.
    OpcodeCase c = row.c;
    c.name += ", SA-1";
    Check(c, Core::SA1);
  }

  // LDA $10,x in emulation mode with D = $0100 and X = $FF.
  OpcodeCase wrap{"LDA d,x emulation",
                  {0xB5, 0x10},
                  {.p = EMU, .x = 0x00FF, .d = 0x0100},
                  {{0x00000F, {0x11}}, {0x00020F, {0x22}}},
                  {.a = 0x0011, .bus = 0x10},
                  {},
                  30};
  Check(wrap, Core::TEST);
  wrap.name += " without the page-zero wrap";
  wrap.after.a = 0x0022;
  Check(wrap, Core::TEST_DEPARTURES);
  Check(wrap, Core::SA1);
}

// The hooks through which a processor's speed hacks and interrupt checks
// see the program, and the instructions that call them.
TEST_F(CpuOpcodeTest, TheProcessorsHooksAreCalledByTheirInstructions)
{
  struct Row
  {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t p;
    TestHooks hooks;
  };
  // clang-format off
  const Row rows[] = {
      {"INC A", {0x1A}, N8, {.end_idle = 1}},
      {"DEC a", {0xCE, 0x00, 0x30}, N16, {.end_idle = 1}},
      {"INX", {0xE8}, N8, {.end_idle = 1}},
      {"INY", {0xC8}, N16, {.end_idle = 1}},
      {"DEX", {0xCA}, N8, {.end_idle = 1}},
      {"DEY", {0x88}, N8, {.end_idle = 1}},
      {"ASL A", {0x0A}, N8, {}},
      {"BEQ taken", {0xF0, 0x10}, N8 | Z, {.skips_branch = 1, .loop_branch = 1}},
      {"BEQ not taken", {0xF0, 0x10}, N8, {.skips_branch = 1}},
      {"BPL taken", {0x10, 0x10}, N8, {.skips_branch = 1, .loop_branch = 1}},
      {"BVS taken", {0x70, 0x10}, N8 | V, {.skips_branch = 1, .loop_branch = 1}},
      {"BCC taken", {0x90, 0x10}, N8, {.skips_branch = 1}},
      {"BCS taken", {0xB0, 0x10}, N8 | C, {.skips_branch = 1}},
      {"BRA", {0x80, 0x10}, N8, {.loop_jump = 1}},
      {"JMP a", {0x4C, 0x00, 0x90}, N8, {.loop_jump = 1}},
      {"JML al", {0x5C, 0x00, 0x90, 0x7F}, N8, {}},
      {"BRL", {0x82, 0x00, 0x10}, N8, {}},
      {"JSR a", {0x20, 0x00, 0x90}, N8, {}},
      {"REP", {0xC2, 0x04}, N8 | I, {.irq_mask = 1}},
      {"SEP", {0xE2, 0x04}, N8, {}},
      {"PLP", {0x28}, N8 | I, {.irq_mask = 1}},
      {"RTI", {0x40}, N8 | I, {.irq_mask = 1}},
      {"CLI", {0x58}, N8 | I, {}},
      {"WAI", {0xCB}, N8, {.waiting = 1}},
      {"BRK", {0x00, 0x00}, N8, {.brk = 1}},
      {"COP", {0x02, 0x00}, N8, {}},
  };
  // clang-format on
  for (const Row& row : rows)
  {
    Prepare({row.name, row.code, {.p = row.p}, {}, {}, {}, 0}, Core::TEST);
    StepTestCpu<false>();
    EXPECT_EQ(g_TestHooks, row.hooks) << row.name;
  }
}

// ---- The internal operations of every opcode, in master cycles: conditional
// branches taken, BRK and COP in native mode, WAI with the idle skip off.
// clang-format off
constexpr uint8_t INTERNAL_CYCLES[256] = {
//  x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    12,  6, 12,  6,  6,  0,  6,  0,  6,  0,  6,  6,  6,  0,  6,  0, // 0x
     6,  0,  0, 12,  6,  6, 12,  0,  6,  0,  6,  6,  6,  0,  6,  0, // 1x
     6,  6,  0,  6,  0,  0,  6,  0, 12,  0,  6, 12,  0,  0,  6,  0, // 2x
     6,  0,  0, 12,  6,  6, 12,  0,  6,  0,  6,  6,  0,  0,  6,  0, // 3x
    12,  6,  0,  6, 12,  0,  6,  0,  6,  0,  6,  6,  0,  0,  6,  0, // 4x
     6,  0,  0, 12, 12,  6, 12,  0,  6,  0,  6,  6,  0,  0,  6,  0, // 5x
    18,  6,  6,  6,  0,  0,  6,  0, 12,  0,  6, 12,  0,  0,  6,  0, // 6x
     6,  0,  0, 12,  6,  6, 12,  0,  6,  0, 12,  6,  6,  0,  6,  0, // 7x
     6,  6,  6,  6,  0,  0,  0,  0,  6,  0,  6,  6,  0,  0,  0,  0, // 8x
     6,  0,  0, 12,  6,  6,  6,  0,  6,  0,  6,  6,  0,  0,  0,  0, // 9x
     0,  6,  0,  6,  0,  0,  0,  0,  6,  0,  6, 12,  0,  0,  0,  0, // Ax
     6,  0,  0, 12,  6,  6,  6,  0,  6,  0,  6,  6,  0,  0,  0,  0, // Bx
     0,  6,  6,  6,  0,  0,  6,  0,  6,  0,  6, 12,  0,  0,  6,  0, // Cx
     6,  0,  0, 12,  0,  6, 12,  0,  6,  0,  6,  0, 12,  0,  6,  0, // Dx
     0,  6,  6,  6,  0,  0,  6,  0,  6,  0,  6, 12,  0,  0,  6,  0, // Ex
     6,  0,  0, 12,  0,  6, 12,  0,  6,  0, 12,  6,  6,  0,  6,  0, // Fx
};
// clang-format on

TEST_F(CpuOpcodeTest, InternalCyclesOfEveryOpcodeInEveryTable)
{
  // Each opcode runs once with every block at 8 cycles per access and once
  // at 6: the difference counts the bytes fetched and accessed, and what is
  // left of the cost is internal operations.
  auto cost = [](uint8_t opcode, uint16_t p, uint8_t speed)
  {
    std::memset(g_Memory.SpeedMap, speed, sizeof(g_Memory.SpeedMap));
    // The branches in the right half of the x0 column wait for a set flag,
    // the others for a clear one: both are taken.
    uint16_t flags = (opcode & 0x20) ? (N | V | Z | C) : 0;
    OpcodeCase c{"cost", {opcode, 0x00, 0x00, 0x00}, {.p = static_cast<uint16_t>(p | flags)}, {}, {}, {}, 0};
    c.before.x = c.before.y = 0x0010;
    c.before.d = 0x0100;
    c.before.s = 0x01F0;
    Prepare(c);
    StepCpuInstruction();
    return g_Cpu.Cycles;
  };
  for (uint16_t p : {N8, M8X16, N16, M16X8, EMU})
  {
    for (int opcode = 0; opcode < 256; opcode++)
    {
      int32_t slow = cost(static_cast<uint8_t>(opcode), p, 8);
      int32_t fast = cost(static_cast<uint8_t>(opcode), p, 6);
      int32_t accesses = (slow - fast) / 2;
      int32_t internal = slow - 8 * accesses;
      int32_t expected = INTERNAL_CYCLES[opcode];
      if (p == EMU && (opcode == 0x00 || opcode == 0x02))
        expected = 6; // BRK and COP push no program bank in emulation mode
      EXPECT_EQ(internal, expected) << std::hex << "opcode " << opcode << " P " << p;
    }
  }
  g_Memory.BuildSpeedMap();
}

TEST_F(CpuOpcodeTest, BrkMarksTheInterleaveRetryAndCopDoesNot)
{
  Check({"BRK",
         {0x00, 0x00},
         {.p = EMU},
         {},
         {.p = EMU | I, .s = 0x01FC, .pc = BRK_EMULATION_TARGET, .pb = 0},
         {},
         54});
  EXPECT_EQ(g_Cpu.BrkSeen, 1);
  Check({"COP",
         {0x02, 0x00},
         {.p = EMU},
         {},
         {.p = EMU | I, .s = 0x01FC, .pc = COP_EMULATION_TARGET, .pb = 0},
         {},
         54});
  EXPECT_EQ(g_Cpu.BrkSeen, 0);
}

TEST_F(CpuOpcodeTest, WaiAndStpMarkTheirState)
{
  Check({"WAI", {0xCB}, {}, {}, {.pc = 0x8000}, {}, 20});
  EXPECT_EQ(g_Cpu.WaitingForInterrupt, 1);
  Check({"STP", {0xDB}, {}, {}, {.pc = 0x8000}, {}, 8});
  EXPECT_TRUE(g_Cpu.Flags & CPU_FLAG_STOPPED);
  g_Cpu.Flags = 0;
}

TEST_F(CpuOpcodeTest, CliDropsIrqSourcesOnlyWhileTheNmiIsActive)
{
  for (uint8_t nmi_active : {0, 1})
  {
    OpcodeCase c{"CLI", {0x58}, {.p = N8 | I}, {}, {.p = N8}, {}, 14};
    Prepare(c);
    g_Cpu.NmiActive = nmi_active;
    g_Cpu.IrqSources = IRQ_SOURCE_VTIMER;
    StepCpuInstruction();
    EXPECT_EQ(g_Cpu.IrqSources, nmi_active ? 0 : IRQ_SOURCE_VTIMER);
    EXPECT_FALSE(g_Reg.P & P_IRQ_DISABLE);
  }
}

TEST_F(CpuOpcodeTest, BranchOutOfItsBlockKeepsTheResolvedBlock)
{
  // A branch from $7F:8FF0 to $7F:9012 crosses into the next 4 KB block,
  // which is made faster here: the branch does not consult the map.
  OpcodeCase c{"BRA", {}, {}, {}, {}, {}, 0};
  Prepare(c);
  g_Cpu.PcPointer = SetPcBase(0x7F8FF0);
  *HostByte(0x7F8FF0) = 0x80;
  *HostByte(0x7F8FF1) = 0x20;
  *HostByte(0x7F9012) = 0xEA;
  uint8_t saved = g_Memory.SpeedMap[0x7F9];
  g_Memory.SpeedMap[0x7F9] = 6;
  uint8_t* base = g_Cpu.PcBase;
  StepCpuInstruction();
  EXPECT_EQ(g_Cpu.PcBase, base);
  EXPECT_EQ(g_Cpu.PcPointer - g_Cpu.PcBase, 0x9012);
  EXPECT_EQ(g_Cpu.MemSpeed, 8);
  g_Cpu.Cycles = 0;
  StepCpuInstruction(); // the NOP there is still fetched at the old speed
  EXPECT_EQ(g_Cpu.Cycles, 8 + 6);
  // A jump re-resolves.
  *HostByte(0x7F9013) = 0x4C;
  *HostByte(0x7F9014) = 0x20;
  *HostByte(0x7F9015) = 0x90;
  StepCpuInstruction();
  EXPECT_EQ(g_Cpu.MemSpeed, 6);
  g_Memory.SpeedMap[0x7F9] = saved;
}

TEST_F(CpuOpcodeTest, IncrementsAndDecrementsEndAnIdleCandidate)
{
  struct Row
  {
    std::vector<uint8_t> code;
    uint16_t p;
    bool clears;
  } rows[] = {
      {{0x1A}, N8, true},             // INC A
      {{0x3A}, N16, true},            // DEC A
      {{0xE8}, N8, true},             // INX
      {{0xC8}, N16, true},            // INY
      {{0xCA}, N8, true},             // DEX
      {{0x88}, N8, true},             // DEY
      {{0xEE, 0x00, 0x30}, N8, true}, // INC a
      {{0xEA}, N8, false},            // NOP
      {{0x0A}, N8, false},            // ASL A
      {{0x69, 0x01}, N8, false},      // ADC #
  };
  uint8_t marker = 0;
  for (const Row& row : rows)
  {
    OpcodeCase c{"idle", row.code, {.p = row.p}, {}, {}, {}, 0};
    Prepare(c);
    g_Cpu.IdleAddress = &marker;
    StepCpuInstruction();
    EXPECT_EQ(g_Cpu.IdleAddress == nullptr, row.clears) << std::hex << int(row.code[0]);
  }
}

// ---- The whole machine: a fixture computes a set of results from its reset
// vector and counts NMIs; the values are worked out by hand in the fixture.
TEST(CpuFixture, ComputesItsResultsAndCountsFrames)
{
  std::string folder = MakeTempFolder();
  ProcessResult run = RunVelmorRun(
      {FixturePath("cpu_compute.sfc"), "--frames", "60", "--wram", folder + "/wram.bin", "--no-render"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram.bin");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  struct Expected
  {
    const char* what;
    uint32_t offset;
    std::vector<uint8_t> bytes;
  } expected[] = {
      {"NMI count", 0x00, {60, 0}},
      {"multiply", 0x10, {0x78, 0x1D, 0x06, 0x00}},
      {"decimal add", 0x14, {0x83, 0x01}},
      {"decimal 16-bit add and subtract", 0x16, {0x00, 0x20, 0x99, 0x19}},
      {"sum to 100", 0x1A, {0xBA, 0x13}},
      {"Fibonacci 24", 0x1C, {0x20, 0xB5}},
      {"block move", 0x20, {'V', 'E', 'L', 'M', 'O', 'R', ' ', 'C', 'P', 'U', ' ', 'T', 'E', 'S', 'T', '!'}},
      {"stack-relative arguments", 0x30, {0x33, 0x33}},
      {"emulation page-zero wrap", 0x32, {0x78}},
      {"decimal carry result", 0x33, {0x01}},
      {"EOR, TSB, TRB", 0x34, {0x0F, 0x0F, 0x11, 0x10}},
      {"(d),y table walk", 0x38, {0x00, 0x0F}},
      {"done marker", 0xFF, {0xA5}},
  };
  for (const Expected& e : expected)
  {
    std::vector<uint8_t> got(wram.begin() + e.offset, wram.begin() + e.offset + e.bytes.size());
    EXPECT_EQ(got, e.bytes) << e.what;
  }
}

// WDM skips its signature byte on the whole machine too: the byte after $42
// (INC A, then BRK) never runs.
TEST(CpuFixture, WdmSkipsItsSignatureByte)
{
  std::string folder = MakeTempFolder();
  ProcessResult run = RunVelmorRun(
      {FixturePath("cpu_wdm.sfc"), "--frames", "3", "--wram", folder + "/wram.bin", "--no-render"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram.bin");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  EXPECT_EQ(wram[0], 0x11) << "the signature byte $1A ran as INC A";
  EXPECT_EQ(wram[1], 0xA5) << "WDM #$00 ran a BRK";
}

// ---- Idle-loop skipping and the branch skip.

class CpuIdleSkipTest : public CpuOpcodeTest
{
protected:
  // Starts a loop at $7F:8000 with the next event, an H-blank start, ahead.
  void StartLoop(const std::vector<uint8_t>& code, uint16_t p, uint8_t skip_setting)
  {
    Prepare({"loop", code, {.p = p, .x = 0x0005}, {}, {}, {}, 0});
    g_Settings.IdleLoopSkip = skip_setting;
    g_Cpu.Line = 10;
    g_Cpu.EventKind = EVENT_HBLANK_START;
    g_Cpu.NextEvent = g_Settings.HBlankStartCycle;
    g_Cpu.IdleCounter = 0;
  }

  // Runs one pass of the loop; true when it ended in a skip to the event.
  bool RunPass(int instructions)
  {
    uint8_t kind = g_Cpu.EventKind;
    for (int i = 0; i < instructions; i++)
      StepCpuInstruction();
    return g_Cpu.EventKind != kind;
  }

  void TearDown() override
  {
    g_Settings.IdleLoopSkip = 0;
    g_Settings.SoundSkipMethod = 0;
    g_Cpu.Flags = 0;
  }
};

// LDA $7E0010 / Bxx back onto the LDA.
std::vector<uint8_t> PollLoop(uint8_t branch)
{
  return {0xAF, 0x10, 0x00, 0x7E, branch, 0xFA};
}

TEST_F(CpuIdleSkipTest, OnlyLoopsThatPollRamAndBranchBackSkip)
{
  struct Row
  {
    const char* name;
    std::vector<uint8_t> code;
    int instructions; // one pass
    uint8_t value;    // at $7E0010
    uint16_t p;
    uint8_t skip_setting;
    uint32_t pending; // CpuEventFlag bits
    bool skips;
  };
  // clang-format off
  const Row rows[] = {
      {"BEQ on a RAM flag", PollLoop(0xF0), 2, 0x00, N8, 1, 0, true},
      {"BNE on a RAM flag", PollLoop(0xD0), 2, 0x01, N8, 1, 0, true},
      {"BMI on a RAM flag", PollLoop(0x30), 2, 0x80, N8, 1, 0, true},
      {"BPL on a RAM flag", PollLoop(0x10), 2, 0x00, N8, 1, 0, true},
      {"BVC on a RAM flag", PollLoop(0x50), 2, 0x00, N8, 1, 0, true},
      {"BVS on a RAM flag", PollLoop(0x70), 2, 0x00, N8 | V, 1, 0, true},
      {"16-bit BEQ on a RAM word", {0xAF, 0x10, 0x00, 0x7E, 0xF0, 0xFA}, 2, 0x00, N16, 1, 0, true},
      {"skip switched off", PollLoop(0xF0), 2, 0x00, N8, 0, 0, false},
      {"BCC never skips", PollLoop(0x90), 2, 0x00, N8, 1, 0, false},
      {"BCS never skips", PollLoop(0xB0), 2, 0x00, N8 | C, 1, 0, false},
      {"BRA never skips", PollLoop(0x80), 2, 0x00, N8, 1, 0, false},
      {"polling ROM", {0xAF, 0x00, 0x80, 0x00, 0xD0, 0xFA}, 2, 0x00, N8, 1, 0, false},
      {"a loop that counts", {0xAF, 0x10, 0x00, 0x7E, 0xCA, 0xD0, 0xF9}, 3, 0x00, N8, 1, 0, false},
      {"a loop that writes", {0xAF, 0x10, 0x00, 0x7E, 0x8F, 0x20, 0x00, 0x7E, 0xF0, 0xF6}, 3, 0x00, N8, 1, 0, false},
      {"NMI pending", PollLoop(0xF0), 2, 0x00, N8, 1, CPU_FLAG_NMI, false},
      {"IRQ pending", PollLoop(0xF0), 2, 0x00, N8 | I, 1, CPU_FLAG_IRQ, false},
  };
  // clang-format on
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    StartLoop(row.code, row.p, row.skip_setting);
    *HostByte(0x7E0010) = row.value;
    g_Cpu.Flags = row.pending;
    g_Cpu.NmiCountdown = 1000;
    g_Cpu.IrqDelay = 1000;
    g_Cpu.IrqSources = row.pending & CPU_FLAG_IRQ ? IRQ_SOURCE_HTIMER : 0;
    int32_t next_event = g_Cpu.NextEvent;
    EXPECT_EQ(RunPass(row.instructions), row.skips);
    if (row.skips)
    {
      EXPECT_EQ(g_Cpu.Cycles, next_event); // an H-blank start moves no cycles
      EXPECT_EQ(g_Cpu.IdleAddress, nullptr);
      EXPECT_EQ(g_Cpu.IdleCounter, 1u); // the event counted itself
    }
    EXPECT_EQ(g_Cpu.PcPointer - g_Cpu.PcBase, 0x8000); // back at the loop start either way
  }
}

TEST_F(CpuIdleSkipTest, EverySecondPassSkipsAfterASkip)
{
  StartLoop(PollLoop(0xF0), N8, 1);
  std::vector<bool> skips;
  for (int pass = 0; pass < 6; pass++)
    skips.push_back(RunPass(2));
  EXPECT_EQ(skips, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(CpuIdleSkipTest, RefusalsBringTheCounterBackToOne)
{
  struct Row
  {
    uint32_t before;
    bool nmi_pending;
    uint32_t after;
  } rows[] = {
      {5, false, 1}, {3, false, 1},         {2, false, 1},
      {1, false, 0}, {0, true, 0xFFFFFFFF}, {0xFFFFFFFF, true, 1},
  };
  for (const Row& row : rows)
  {
    StartLoop(PollLoop(0xF0), N8, 1);
    g_Cpu.IdleCounter = row.before;
    g_Cpu.Flags = row.nmi_pending ? uint32_t{CPU_FLAG_NMI} : 0u;
    g_Cpu.NmiCountdown = 1000;
    EXPECT_FALSE(RunPass(2));
    EXPECT_EQ(g_Cpu.IdleCounter, row.after) << "from " << row.before;
  }
}

TEST_F(CpuIdleSkipTest, WaiSkipsToEveryEventUntilAnInterruptIsPending)
{
  StartLoop({0xCB}, N8, 1);
  g_Cpu.IdleCounter = 5; // the counter does not hold WAI back
  int32_t next_event = g_Cpu.NextEvent;
  EXPECT_TRUE(RunPass(1));
  EXPECT_EQ(g_Cpu.Cycles, next_event);
  EXPECT_TRUE(RunPass(1));
  EXPECT_EQ(g_Cpu.WaitingForInterrupt, 1);
  EXPECT_EQ(g_Cpu.PcPointer - g_Cpu.PcBase, 0x8000);

  // A pending NMI counts its delay in WAI executions at their normal cost.
  StartLoop({0xCB}, N8, 1);
  g_Cpu.Flags = CPU_FLAG_NMI;
  g_Cpu.NmiCountdown = 4;
  uint16_t s = g_Reg.S;
  for (int i = 0; i < 3; i++)
    EXPECT_FALSE(RunPass(1));
  EXPECT_EQ(g_Cpu.Cycles, 3 * (8 + 12));
  StepCpuInstruction(); // the NMI leaves WAI and is entered
  EXPECT_EQ(g_Cpu.WaitingForInterrupt, 0);
  EXPECT_EQ(g_Reg.S, static_cast<uint16_t>(s - 4));
  EXPECT_EQ(*HostByte(0x0001FE), 0x80); // return address: past the WAI
  EXPECT_EQ(*HostByte(0x0001FD), 0x01);

  StartLoop({0xCB}, N8, 0);
  EXPECT_FALSE(RunPass(1));
  EXPECT_EQ(g_Cpu.Cycles, 8 + 12);
}

TEST_F(CpuIdleSkipTest, TheSoundCpuIsRunAheadToTheEvent)
{
  for (bool wai : {false, true})
  {
    StartLoop(wai ? std::vector<uint8_t>{0xCB} : PollLoop(0xF0), N8, 1);
    g_SoundCtx.Running = 1;
    g_SoundCpu.Cycles = 0;
    int32_t next_event = g_Cpu.NextEvent;
    EXPECT_TRUE(RunPass(wai ? 1 : 2));
    EXPECT_GE(g_SoundCpu.Cycles, next_event);
    EXPECT_EQ(g_CpuInt.CpuRunning, 1);
    g_SoundCtx.Running = 0;
    g_SoundCpu.Cycles = 0;
  }
}

TEST_F(CpuIdleSkipTest, BranchSkipForcesTheNextConditionalBranch)
{
  // Forward branches go to $8012, backward ones to $7FFE.
  struct Row
  {
    const char* name;
    uint8_t method;
    std::vector<uint8_t> code;
    uint16_t p;
    uint16_t pc;
    int32_t cycles;
    uint8_t branch_skip_after;
  } rows[] = {
      {"method 0: a backward BNE falls through", 0, {0xD0, 0xFC}, N8, 0x8002, 16, 0},
      {"method 0: a forward BNE is normal", 0, {0xD0, 0x10}, N8, 0x8012, 22, 0},
      {"method 0: a backward BCS falls through", 0, {0xB0, 0xFC}, N8 | C, 0x8002, 16, 0},
      {"method 0: a forward BEQ not taken", 0, {0xF0, 0x10}, N8, 0x8002, 16, 0},
      {"method 1: BEQ jumps without the internal cycle", 1, {0xF0, 0x10}, N8, 0x8012, 16, 0},
      {"method 1: a backward BEQ jumps too", 1, {0xF0, 0xFC}, N8, 0x7FFE, 16, 0},
      {"method 1: BNE falls through", 1, {0xD0, 0x10}, N8, 0x8002, 16, 0},
      {"method 1: BMI falls through", 1, {0x30, 0x10}, N8 | N, 0x8002, 16, 0},
      {"method 1: BCC is normal", 1, {0x90, 0x10}, N8, 0x8012, 22, 0},
      {"method 3: a backward BNE falls through", 3, {0xD0, 0xFC}, N8, 0x8002, 16, 0},
      {"method 3: a forward BNE not taken ends at its target", 3, {0xD0, 0x10}, N8 | Z, 0x8012, 16, 0},
      {"method 3: a forward BPL taken", 3, {0x10, 0x10}, N8, 0x8012, 22, 0},
      {"method 3: BVC is normal", 3, {0x50, 0xFC}, N8, 0x7FFE, 22, 0},
      {"method 2: everything is normal", 2, {0xD0, 0xFC}, N8, 0x7FFE, 22, 0},
      {"BRA takes no part", 0, {0x80, 0xFC}, N8, 0x7FFE, 22, 1},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Prepare({"branch", row.code, {.p = row.p}, {}, {}, {}, 0});
    g_Settings.SoundSkipMethod = row.method;
    g_Cpu.BranchSkip = 1;
    StepCpuInstruction();
    EXPECT_EQ(g_Cpu.PcPointer - g_Cpu.PcBase, row.pc);
    EXPECT_EQ(g_Cpu.Cycles, row.cycles);
    EXPECT_EQ(g_Cpu.BranchSkip, row.branch_skip_after);
  }
}

// The whole machine: a program that waits for every NMI computes the same
// with the skip on and off, and gets there much faster with it on.
struct IdleRun
{
  std::vector<uint8_t> wram;
  double fps = 0;
};

IdleRun RunIdleFixture(int frames, bool skip)
{
  std::string folder = MakeTempFolder();
  std::vector<std::string> args = {FixturePath("cpu_idle.sfc"),
                                   "--frames",
                                   std::to_string(frames),
                                   "--wram",
                                   folder + "/wram.bin",
                                   "--no-render",
                                   "--no-sound"};
  if (!skip)
    args.push_back("--no-idle-skip");
  ProcessResult run = RunVelmorRun(args);
  EXPECT_EQ(run.status, 0) << run.err;
  IdleRun result;
  result.wram = ReadFileBytes(folder + "/wram.bin");
  if (run.cpu_seconds > 0)
    result.fps = frames / run.cpu_seconds;
  return result;
}

TEST(CpuIdleFixture, SameResultsWithAndWithoutTheSkip)
{
  const int frames = 120;
  IdleRun on = RunIdleFixture(frames, true);
  IdleRun off = RunIdleFixture(frames, false);
  ASSERT_EQ(on.wram.size(), WORK_RAM_SIZE);
  ASSERT_EQ(off.wram.size(), WORK_RAM_SIZE);
  // The results page; the stack page holds the return addresses of the NMIs,
  // which the skip legitimately moves.
  EXPECT_TRUE(std::equal(on.wram.begin(), on.wram.begin() + 0x100, off.wram.begin()));
  uint16_t checksum = 0;
  for (int k = 1; k <= frames; k++)
    checksum = static_cast<uint16_t>(3 * checksum + k);
  uint16_t counted = static_cast<uint16_t>(200 * frames);
  auto word = [](uint16_t value) {
    return std::vector<uint8_t>{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  };
  std::vector<uint8_t> expected;
  for (uint16_t value : {uint16_t{0}, uint16_t{frames}, uint16_t{frames}, checksum, counted})
  {
    std::vector<uint8_t> bytes = word(value);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(std::vector<uint8_t>(on.wram.begin(), on.wram.begin() + 10), expected);
}

TEST(CpuIdleFixture, TheSkipRunsAtLeastTwiceAsFast)
{
  // Rates are frames per second of the runner's own processor time, which
  // other work on a shared machine disturbs far less than the wall clock;
  // the best of three runs of each keeps the comparison about the skip.
  double on_fps = 0, off_fps = 0;
  for (int attempt = 0; attempt < 3; attempt++)
  {
    on_fps = std::max(on_fps, RunIdleFixture(6000, true).fps);
    off_fps = std::max(off_fps, RunIdleFixture(6000, false).fps);
  }
  ASSERT_GT(off_fps, 0);
  EXPECT_GE(on_fps, 2 * off_fps) << on_fps << " against " << off_fps;
}

} // namespace
