#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sa1/sa1_cpu.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/settings.h"
#include "tests/common/chips/sa1/sa1_cart.h"

// The SA-1's core: its bus over its own maps, its PC bases, the step after
// every main-CPU instruction and the departures from the main CPU's
// handlers.  The shared instruction semantics are checked on the SA-1 by
// the opcode table cases of tests/common/cpu/cpu_test.cpp.
namespace
{

constexpr uint16_t C = 0x01, Z = 0x02, I = 0x04, V = 0x40, N = 0x80;
constexpr uint16_t NATIVE8 = 0x030, NATIVE16 = 0x000;
constexpr uint16_t IRQ_VECTOR = 0x0400;
constexpr uint16_t NMI_VECTOR = 0x0480;

class Sa1CoreTest : public Sa1Test
{
protected:
  void SetUp() override
  {
    Sa1Test::SetUp();
    WriteWord(0x2207, IRQ_VECTOR);
    WriteWord(0x2205, NMI_VECTOR);
  }

  // Starts the SA-1 on `code` at I-RAM $0200 with P, S and the split flags
  // given.
  static void Start(const std::vector<uint8_t>& code, uint16_t p, uint16_t s = 0x01FF)
  {
    StartSa1(0x0200, code);
    g_Sa1Reg.P = p;
    g_Sa1Reg.S = s;
    UnpackStatus(p, g_Sa1);
    Sa1Cpu::SelectOpcodeTable();
  }
};

TEST_F(Sa1CoreTest, TheBusReachesEveryKindOfBlockThroughTheSa1Maps)
{
  uint8_t* sram = g_Memory.SaveRam;
  for (uint32_t i = 0; i < 0x20000; i++)
    sram[i] = static_cast<uint8_t>(i * 7 + 1);
  IRam()[0x10] = 0x42;
  g_Memory.WorkRam[5] = 0x77;
  IoRegisterImage()[0x2209] = 0x0A;
  // Kinds that no SA-1 layout maps, put into the map by hand.
  g_Sa1Map.ReadMap[0x703] = g_Sa1Map.WriteMap[0x703] = BLOCK_SRAM_LOROM;
  g_Sa1Map.ReadMap[0x306] = g_Sa1Map.WriteMap[0x306] = BLOCK_SRAM_HIROM;
  g_Cpu.OpenBusByte = 0x5D;
  const uint8_t rom = g_Memory.RomImage[0x1234];

  struct Read
  {
    const char* what;
    uint32_t address;
    uint8_t expected;
  } reads[] = {
      {"I-RAM at address 0", 0x000010, 0x42},
      {"I-RAM in the upper half", 0x800010, 0x42},
      {"I-RAM where the main CPU has it", 0x003010, 0x42},
      {"nothing at $1000-$1FFF", 0x001000, 0x5D},
      {"the registers", 0x002300, 0x0A},
      {"the CPU register page", 0x004210, 0x00},
      {"the BW-RAM window", 0x006005, sram[5]},
      {"BW-RAM banks", 0x401234, sram[0x1234]},
      {"the next 64 KB of BW-RAM", 0x411234, sram[0x11234]},
      {"4-bit bit-map pixel 3", 0x600003, static_cast<uint8_t>(sram[1] >> 4)},
      {"work RAM", 0x7E0005, 0x77},
      {"LoROM", 0x009234, rom},
      {"HiROM", 0xC01234, rom},
      {"LoROM save RAM kind, masked", 0x703234, sram[0x1234]},
      {"HiROM save RAM kind", 0x306010, sram[0x0010]},
  };
  for (const Read& r : reads)
    EXPECT_EQ(ReadSa1BusByte(r.address), r.expected) << r.what;

  // Two bits per pixel, and the window's bit-map view 2 KB into BW-RAM.
  Write(0x223F, 0x80);
  EXPECT_EQ(ReadSa1BusByte(0x600003), sram[0] >> 6);
  Write(0x2225, 0x81);
  EXPECT_EQ(ReadSa1BusByte(0x006002), (sram[0x800] >> 4) & 3);
  Write(0x223F, 0x00);
  EXPECT_EQ(ReadSa1BusByte(0x006003), sram[0x801] >> 4);
  Write(0x2225, 0x00);

  g_Cpu.SaveRamModified = 0;
  const uint8_t cpu_page = IoRegisterImage()[0x4210];
  const uint8_t ppu_page = IoRegisterImage()[0x2100];
  struct Written
  {
    const char* what;
    uint32_t address;
    uint8_t value;
    const uint8_t* lands; // null: dropped
  } writes[] = {
      {"I-RAM", 0x000020, 0x11, IRam() + 0x20},
      {"the BW-RAM window", 0x007FFF, 0x22, sram + 0x1FFF},
      {"BW-RAM banks", 0x400100, 0x33, sram + 0x100},
      {"work RAM", 0x7F0001, 0x44, g_Memory.WorkRam + 0x10001},
      {"LoROM save RAM kind, masked", 0x703456, 0x55, sram + 0x1456},
      {"HiROM save RAM kind", 0x306020, 0x66, sram + 0x0020},
      {"the CPU register page", 0x004210, 0x77, nullptr},
      {"the PPU's registers", 0x002100, 0x88, nullptr},
      {"nothing at $1000", 0x001000, 0x99, nullptr},
  };
  for (const Written& w : writes)
  {
    WriteSa1BusByte(w.address, w.value);
    if (w.lands)
    {
      EXPECT_EQ(*w.lands, w.value) << w.what;
    }
  }
  EXPECT_EQ(IoRegisterImage()[0x4210], cpu_page);
  EXPECT_EQ(IoRegisterImage()[0x2100], ppu_page);
  EXPECT_EQ(g_Cpu.SaveRamModified, 0) << "SA-1 writes do not mark the save RAM";

  // A bit-map write replaces the pixel's bits only.
  sram[1] = 0x5A;
  WriteSa1BusByte(0x600003, 0xF3);
  EXPECT_EQ(sram[1], 0x3A);
  Write(0x223F, 0x80);
  const uint8_t before = sram[0];
  WriteSa1BusByte(0x600002, 0xFE);
  EXPECT_EQ(sram[0], (before & ~0x30) | 0x20);
}

TEST_F(Sa1CoreTest, WordAccessesStepTheFullAddressAndLeaveTheLowByteOnTheOpenBus)
{
  g_Memory.SaveRam[0x1000] = 0x34;
  g_Memory.SaveRam[0x1001] = 0x12;
  g_Cpu.OpenBusByte = 0;
  EXPECT_EQ(ReadSa1BusWord(0x401000), 0x1234);
  EXPECT_EQ(g_Cpu.OpenBusByte, 0x34);
  // From the end of a block into the unmapped block, which reads the low byte
  // back.
  IoRegisterImage()[0x3FFF] = 0xC7;
  EXPECT_EQ(ReadSa1BusWord(0x000FFF), 0xC7C7);
  // A word written at the end of bank 0 puts its high byte into bank 1.
  IRam()[0] = 0;
  WriteSa1BusWord(0x00FFFF, 0xBEEF);
  EXPECT_EQ(IRam()[0], 0xBE);
}

TEST_F(Sa1CoreTest, JumpTargetsResolveThroughTheSa1ReadMap)
{
  uint8_t* io = IoRegisterImage();
  uint8_t* sram = g_Memory.SaveRam;
  Write(0x2225, 0x02);
  g_Sa1Map.ReadMap[0x706] = BLOCK_SRAM_HIROM;
  g_Sa1Map.ReadMap[0x701] = BLOCK_SRAM_LOROM;
  struct Row
  {
    const char* what;
    uint32_t address;
    uint8_t* base;
    uint8_t* pointer;
  } rows[] = {
      {"I-RAM", 0x000123, io + 0x3000, io + 0x3123},
      {"ROM", 0x008123, g_Memory.RomImage - 0x8000, g_Memory.RomImage + 0x0123},
      {"the registers: the image byte of the address", 0x002345, io, io + 0x2345},
      {"the CPU register page", 0x004345, io, io + 0x4345},
      {"LoROM save RAM", 0x701234, sram, sram + 0x1234},
      {"HiROM save RAM", 0x706010, sram - 0x6000, sram + 0x0010},
      {"the BW-RAM window", 0x006010, sram + 0x4000 - 0x6000, sram + 0x4010},
      {"nothing: the start of save RAM", 0x001234, sram, sram},
      {"the bit-map view: the start of save RAM", 0x601234, sram, sram},
  };
  for (const Row& row : rows)
  {
    EXPECT_EQ(SetSa1PcBase(row.address), row.pointer) << row.what;
    EXPECT_EQ(g_Sa1.PcBase, row.base) << row.what;
  }
}

TEST_F(Sa1CoreTest, OnlyWordReadsLeaveAByteOnTheOpenBus)
{
  IRam()[0x100] = 0x21;
  IRam()[0x101] = 0x43;
  IRam()[0x10] = 0x00; // pointer $0100
  IRam()[0x11] = 0x01;
  struct Row
  {
    const char* what;
    std::vector<uint8_t> code;
    uint16_t p;
    uint8_t bus;
  } rows[] = {
      {"LDA a, 8-bit", {0xAD, 0x00, 0x01}, NATIVE8, 0x5D},
      {"LDA a, 16-bit", {0xAD, 0x00, 0x01}, NATIVE16, 0x21},
      {"LDA (d): the pointer's low byte", {0xB2, 0x10}, NATIVE8, 0x00},
      {"LDA al, 8-bit", {0xAF, 0x00, 0x01, 0x00}, NATIVE8, 0x5D},
  };
  for (const Row& row : rows)
  {
    Start(row.code, row.p);
    g_Sa1Reg.D = 0;
    g_Cpu.OpenBusByte = 0x5D;
    ExecuteSa1Opcode();
    EXPECT_EQ(g_Cpu.OpenBusByte, row.bus) << row.what;
  }
}

// BEQ, BNE, BMI, BPL, BVC, BVS and BRA when taken, and JMP a, end at the
// title's idle address: the first arrival counts, the second stops the SA-1.
TEST_F(Sa1CoreTest, TheSecondArrivalAtTheIdleAddressStopsTheSa1)
{
  struct Row
  {
    const char* what;
    std::vector<uint8_t> code; // at $0200, to $0200
    uint16_t flags;
    bool stops;
  } rows[] = {
      {"BRA", {0x80, 0xFE}, 0, true},        {"BEQ", {0xF0, 0xFE}, Z, true},
      {"BNE", {0xD0, 0xFE}, 0, true},        {"BMI", {0x30, 0xFE}, N, true},
      {"BPL", {0x10, 0xFE}, 0, true},        {"BVC", {0x50, 0xFE}, 0, true},
      {"BVS", {0x70, 0xFE}, V, true},        {"JMP a", {0x4C, 0x00, 0x02}, 0, true},
      {"BCC", {0x90, 0xFE}, 0, false},       {"BCS", {0xB0, 0xFE}, C, false},
      {"BRL", {0x82, 0xFD, 0xFF}, 0, false}, {"JML", {0x5C, 0x00, 0x02, 0x00}, 0, false},
      {"JSR", {0x20, 0x00, 0x02}, 0, false}, {"BEQ not taken", {0xF0, 0xFE}, 0, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.what);
    Start(row.code, static_cast<uint16_t>(NATIVE8 | row.flags));
    g_Sa1.Sa1IdleAddress = IRam() + 0x200;
    g_Sa1.Sa1IdleCounter = 0;
    ExecuteSa1Opcode();
    EXPECT_EQ(g_Sa1.Sa1Running, 1);
    EXPECT_EQ(g_Sa1.Sa1IdleCounter, row.stops ? 1 : 0);
    g_Sa1.PcPointer = IRam() + 0x200;
    ExecuteSa1Opcode();
    EXPECT_EQ(g_Sa1.Sa1Running, row.stops ? 0 : 1);
  }

  // A main-CPU write to a wake address restarts it with the count at 0; a
  // step then runs nothing while it is stopped.
  Start({0x80, 0xFE}, NATIVE8);
  g_Sa1.Sa1IdleAddress = IRam() + 0x200;
  g_Sa1.Sa1WakeAddress1 = IRam() + 0x40;
  RunSa1Step();
  EXPECT_EQ(g_Sa1.Sa1Running, 0) << "the step ends at the instruction that stops";
  WriteBusByte(0x003040, 0x01);
  EXPECT_EQ(g_Sa1.Sa1Running, 1);
  EXPECT_EQ(g_Sa1.Sa1IdleCounter, 0);
  g_Sa1.Sa1IdleAddress = g_Sa1.Sa1WakeAddress1 = nullptr;
}

// An instruction that leaves I clear while an IRQ source is set takes the
// interrupt inside itself when it is PLP, REP or RTI; CLI waits for the
// next step.
TEST_F(Sa1CoreTest, PlpRepAndRtiTakeAPendingIrqAtOnce)
{
  struct Row
  {
    const char* what;
    std::vector<uint8_t> code;
    std::vector<uint8_t> stack; // from S + 1
    bool enters;
    uint16_t returns_to; // the PC pushed by the entry
  } rows[] = {
      {"REP #$04", {0xC2, 0x04}, {}, true, 0x0202},
      {"PLP of $00", {0x28}, {0x00}, true, 0x0201},
      {"PLP keeping I", {0x28}, {0x04}, false, 0},
      {"RTI to $0300", {0x40}, {0x00, 0x00, 0x03, 0x00}, true, 0x0300},
      {"SEP #$04", {0xE2, 0x04}, {}, false, 0},
      {"CLI", {0x58}, {}, false, 0},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.what);
    Start(row.code, NATIVE8 | I, 0x01F0);
    std::copy(row.stack.begin(), row.stack.end(), IRam() + 0x1F1);
    g_Sa1Saved.IrqSources = SA1_IRQ_FROM_CPU;
    ExecuteSa1Opcode();
    EXPECT_EQ(Sa1Pc() == IRQ_VECTOR, row.enters);
    if (row.enters)
    {
      uint16_t s = g_Sa1Reg.S;
      EXPECT_EQ(IRam()[s + 2] | (IRam()[s + 3] << 8), row.returns_to);
      EXPECT_TRUE(g_Sa1Reg.P & P_IRQ_DISABLE);
    }
    // The SA-1's NMI-active cell is never set: CLI keeps the sources.
    EXPECT_EQ(g_Sa1Saved.IrqSources, SA1_IRQ_FROM_CPU);
  }
  g_Sa1Saved.IrqSources = 0;
}

TEST_F(Sa1CoreTest, TheStepTakesPendingInterruptsFirst)
{
  // WAI repeats until the interrupt, which returns past it.
  Start({0x58, 0xCB, 0xEA}, NATIVE8 | I, 0x01F0); // CLI, WAI, NOP
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), 0x0201);
  EXPECT_EQ(g_Sa1Saved.WaitingForInterrupt, 1);
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), 0x0201) << "still in WAI";
  RaiseSa1Irq(SA1_IRQ_DMA);
  std::memset(IRam() + IRQ_VECTOR, 0xEA, 8);
  RunSa1Step();
  EXPECT_EQ(g_Sa1Saved.WaitingForInterrupt, 0);
  EXPECT_EQ(Sa1Pc(), IRQ_VECTOR + 3);
  // PB at $01F0, then the PC as one word at $01EE.
  EXPECT_EQ(IRam()[0x1EE] | (IRam()[0x1EF] << 8), 0x0202) << "the PC after WAI";
  EXPECT_TRUE(g_Sa1Saved.Flags & SA1_FLAG_IRQ) << "$220B clears the request, not the entry";

  // With I set a request ends WAI without being taken.
  Start({0xCB, 0xE8}, NATIVE8 | I, 0x01F0); // WAI, INX
  g_Sa1Reg.X = 0;
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), 0x0200);
  RaiseSa1Irq(SA1_IRQ_FROM_CPU);
  RunSa1Step();
  EXPECT_EQ(g_Sa1Saved.WaitingForInterrupt, 0);
  EXPECT_EQ(g_Sa1Reg.X, 1);
  EXPECT_EQ(g_Sa1Reg.S, 0x01F0) << "nothing pushed";
  g_Sa1Saved.IrqSources = 0;

  // With I set the request stays pending; without a source it goes away.
  Start({0xEA, 0xEA, 0xEA}, NATIVE8 | I);
  RaiseSa1Irq(SA1_IRQ_FROM_CPU);
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), 0x0203);
  EXPECT_TRUE(g_Sa1Saved.Flags & SA1_FLAG_IRQ);
  g_Sa1Saved.IrqSources = 0;
  RunSa1Step();
  EXPECT_FALSE(g_Sa1Saved.Flags & SA1_FLAG_IRQ);

  // An NMI is taken whatever I says, once.
  Start({0xEA, 0xEA, 0xEA}, NATIVE8 | I);
  Write(0x220A, 0x10);
  Write(0x2200, 0x10);
  std::memset(IRam() + NMI_VECTOR, 0xEA, 8);
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), NMI_VECTOR + 3);
  EXPECT_FALSE(g_Sa1Saved.Flags & SA1_FLAG_NMI);
}

TEST_F(Sa1CoreTest, AStepIsThreeInstructionsWhileTheSa1Runs)
{
  Start(std::vector<uint8_t>(12, 0xE8), NATIVE8); // INX
  g_Sa1Reg.X = 0;
  RunSa1Step();
  EXPECT_EQ(g_Sa1Reg.X, 3);

  // STP stays on its opcode and marks the flag word.
  Start({0xDB}, NATIVE8);
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), 0x0200);
  EXPECT_TRUE(g_Sa1Saved.Flags & SA1_FLAG_STOPPED);
}

TEST_F(Sa1CoreTest, TheSa1StepsAfterEveryMainCpuInstructionWhileItRuns)
{
  // The main CPU runs the NOPs of the ROM from its reset vector.
  Start(std::vector<uint8_t>(32, 0xE8), NATIVE8);
  g_Sa1Reg.X = 0;
  for (int i = 0; i < 4; i++)
    StepCpuInstruction();
  EXPECT_EQ(g_Sa1Reg.X, 12);

  // Stopped, it is not stepped: a pending IRQ does not wake it.
  g_Sa1.Sa1Running = 0;
  g_Sa1Reg.P &= ~P_IRQ_DISABLE;
  Write(0x220A, 0x20);
  RaiseSa1Irq(SA1_IRQ_DMA);
  StepCpuInstruction();
  EXPECT_EQ(g_Sa1Reg.X, 12);
  EXPECT_NE(Sa1Pc(), IRQ_VECTOR);
}

// The main CPU's idle skips would take the SA-1's steps away with the time
// they jump over: while the SA-1 runs they wait.
TEST_F(Sa1CoreTest, TheMainCpuSkipsNoTimeWhileTheSa1Runs)
{
  struct Row
  {
    const char* what;
    std::vector<uint8_t> code; // at $00:0100, work RAM
    int steps;
  } rows[] = {
      {"WAI", {0xCB}, 1},
      {"a loop polling work RAM", {0xAD, 0x00, 0x02, 0xF0, 0xFB}, 6}, // LDA $0200, BEQ back
  };
  uint8_t skip = g_Settings.IdleLoopSkip;
  g_Settings.IdleLoopSkip = 1;
  for (const Row& row : rows)
  {
    for (bool sa1_runs : {true, false})
    {
      SCOPED_TRACE(testing::Message() << row.what << (sa1_runs ? ", SA-1 running" : ", SA-1 stopped"));
      Start(std::vector<uint8_t>(64, 0xEA), NATIVE8);
      g_Sa1.Sa1Running = sa1_runs;
      std::memcpy(g_Memory.WorkRam + 0x100, row.code.data(), row.code.size());
      g_Memory.WorkRam[0x200] = 0;
      g_Cpu.PcPointer = SetPcBase(0x000100);
      g_Cpu.Cycles = 0;
      g_Cpu.NextEvent = 1000;
      g_Cpu.IdleCounter = 0;
      for (int i = 0; i < row.steps; i++)
        StepCpuInstruction();
      EXPECT_EQ(g_Cpu.Cycles >= 1000, !sa1_runs);
      EXPECT_EQ(Sa1Pc() == 0x0200 + 3 * row.steps, sa1_runs);
    }
  }
  g_Settings.IdleLoopSkip = skip;
}

TEST_F(Sa1CoreTest, APcThatRunsOffItsBankIsResolvedAgainInTheBank)
{
  // JML to $01:FFFD in ROM (NOPs), then on past the end of the bank.
  Start({0x5C, 0xFD, 0xFF, 0x01}, NATIVE8);
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), 0xFFFF);
  RunSa1Step();
  // Bank $01 begins with I-RAM on the SA-1.
  EXPECT_EQ(g_Sa1.PcPointer, IRam() + 0x0002);
  EXPECT_EQ(g_Sa1Reg.PB, 0x01);
}

TEST_F(Sa1CoreTest, AWordPushWithTheStackAtZeroStepsIntoBankOne)
{
  Start({0x48}, NATIVE16, 0x0000); // PHA
  g_Sa1Reg.A = 0xBEEF;
  IRam()[0] = 0;
  ExecuteSa1Opcode();
  EXPECT_EQ(IRam()[0], 0xBE) << "the high byte at $01:0000";
  EXPECT_EQ(g_Sa1Reg.S, 0xFFFE);
}

} // namespace
