/*
 * Loads made-up cartridges and checks which chips the set-up installs in g_CartridgeChips, and
 * that bus and register accesses reach just those chips. CartCase rows give the header bytes and
 * the expected chip mask, MakeImage turns a row into an image, and the fixture's LoadCart loads
 * it. The checks then walk CHIP_HOOKS, whose rows are compared with the table the load filled in.
 * To see bus traffic, tests replace the global DSP and SETA handler pairs with routines that log
 * to port_log, and TearDown puts the real ones back.
 */
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/chips.h"
#include "common/chips/dsp/dsp1.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/seta/st010.h"
#include "common/chips/superfx/superfx.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/cpuio.h"
#include "common/io/ppu.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"

namespace
{

constexpr size_t MB = 1024 * 1024;

// Sets bit n for a chip of kind n, the layout of PresentMask. Order and repeats in the list make
// no difference, and an empty list gives 0.
uint32_t MaskOf(std::initializer_list<ChipKind> kinds)
{
  uint32_t mask = 0;
  for (ChipKind kind : kinds)
    mask |= 1u << kind;
  return mask;
}

// Cartridge headers for every chip the set-up detects.
struct CartCase
{
  const char* what;
  uint32_t header;
  uint8_t map_mode;
  uint8_t type;
  uint8_t rom_size;
  const char* title;
  size_t size;
  bool satellaview; // header byte $xFD4 = 0
  // Compared with the whole PresentMask, so a chip too many fails the case as surely as a missing
  // one.
  uint32_t chips;   // expected
};

std::vector<uint8_t> MakeImage(const CartCase& c)
{
  HeaderSpec spec;
  spec.header = c.header;
  spec.map_mode = c.map_mode;
  spec.type = c.type;
  spec.rom_size = c.rom_size;
  spec.title = c.title;
  auto image = MakeCartImage(c.size, spec);
  if (c.satellaview)
  {
    // For a header at $7FC0 this is byte $7FD4. The checksum has to be set after it, because the
    // sum covers the byte just changed.
    image[c.header + 0x14] = 0;
    SetCartChecksum(image, c.header);
  }
  return image;
}

const CartCase PLAIN = {"no chip", 0x7FC0, 0x20, 0x02, 0x0A, "VELMOR PLAIN", 1 * MB, false, 0};
const CartCase SUPER_FX = {
    "Super FX", 0x7FC0, 0x20, 0x13, 0x0A, "VELMOR FX", 1 * MB, false, MaskOf({CHIP_SUPERFX})};
const CartCase SA1 = {"SA-1", 0x7FC0, 0x23, 0x35, 0x0A, "VELMOR SA1", 1 * MB, false, MaskOf({CHIP_SA1})};
const CartCase DSP1 = {"DSP-1", 0x7FC0, 0x20, 0x03, 0x0A, "VELMOR DSP", 1 * MB, false, MaskOf({CHIP_DSP})};
const CartCase ST010 = {
    "ST010", 0x7FC0, 0x20, 0xF6, 0x0A, "VELMOR SETA", 1 * MB, false, MaskOf({CHIP_SETA_DSP})};
const CartCase SDD1 = {
    "S-DD1", 0xFFC0, 0x22, 0x43, 0x0B, "VELMOR SDD1", 2 * MB, false, MaskOf({CHIP_SDD1, CHIP_DSP})};
// Map mode $22 maps the DSP at $6000-$7FFF whatever the type byte says.
const CartCase MODE_22 = {
    "map mode $22 without chips", 0xFFC0, 0x22, 0x02, 0x0B, "VELMOR WIDE", 2 * MB, false, MaskOf({CHIP_DSP})};

// The named cases are copied in, so they must stay defined above this table: globals in one source
// file are initialized in the order of their definitions.
const CartCase CART_CASES[] = {
    PLAIN,
    {"ROM only", 0x7FC0, 0x20, 0x00, 0x0A, "VELMOR ROM", 1 * MB, false, 0},
    {"Sufami Turbo adapter", 0x7FC0, 0x20, 0x00, 0x0A, "ADD-ON BASE CASSETE", 2 * MB, false, 0},
    SUPER_FX,
    SA1,
    DSP1,
    {"DSP-1 HiROM", 0xFFC0, 0x21, 0x05, 0x0B, "VELMOR DSP", 2 * MB, false, MaskOf({CHIP_DSP})},
    {"C4 with ST018", 0x7FC0, 0x20, 0xF3, 0x0A, "MEGAMAN X2", 1 * MB, false, MaskOf({CHIP_C4, CHIP_ST018})},
    ST010,
    {"ST011", 0x7FC0, 0x20, 0xF6, 0x09, "VELMOR SETA", 1 * MB, false, MaskOf({CHIP_SETA_DSP})},
    {"OBC1", 0x7FC0, 0x20, 0x25, 0x0A, "VELMOR OBC", 1 * MB, false, MaskOf({CHIP_OBC1})},
    SDD1,
    MODE_22,
    {"SPC7110", 0xFFC0, 0x3A, 0xF5, 0x0B, "VELMOR 7110", 2 * MB, false, MaskOf({CHIP_SPC7110})},
    {"SPC7110 with clock", 0xFFC0, 0x3A, 0xF9, 0x0B, "VELMOR 7110", 2 * MB, false,
     MaskOf({CHIP_SPC7110, CHIP_SPC7110_RTC})},
    {"S-RTC", 0xFFC0, 0x21, 0x55, 0x0B, "VELMOR RTC", 2 * MB, false, MaskOf({CHIP_SRTC})},
    {"Satellaview", 0x7FC0, 0x20, 0x00, 0x0A, "VELMOR BSX GAME", 1 * MB, true, MaskOf({CHIP_SATELLAVIEW})},
    // A Satellaview title never keeps the S-RTC its type byte names.
    {"Satellaview with S-RTC type", 0x7FC0, 0x20, 0x55, 0x0A, "VELMOR BSX GAME", 1 * MB, true,
     MaskOf({CHIP_SATELLAVIEW})},
};

// Records what reaches a chip port's installed routines.
struct PortLog
{
  std::vector<uint32_t> reads;
  // Address first, then value, the reverse of LoggedWrite's parameters.
  std::vector<std::pair<uint32_t, uint8_t>> writes;
};
PortLog port_log;

// The low four address bits show in the value, so neighbouring bytes differ and a swapped or
// repeated byte in a word read is noticed: $7FFE gives $CE and $7FFF gives $CF.
uint8_t LoggedValue(uint32_t address)
{
  return static_cast<uint8_t>(0xC0 | (address & 0x0F));
}

uint8_t LoggedRead(uint32_t address)
{
  port_log.reads.push_back(address);
  return LoggedValue(address);
}

void LoggedWrite(uint8_t value, uint32_t address)
{
  port_log.writes.push_back({address, value});
}

class ChipTableTest : public CartTest
{
protected:
  void TearDown() override
  {
    // The handler pairs are globals, so a logger left in them would still be installed when the
    // next test runs.
    DspHandlerPair = {Dsp1WriteByte, Dsp1ReadByte};
    SetaHandlerPair = {St010WriteByte, St010ReadByte};
    port_log = {};
    CartTest::TearDown();
  }
  // From a folder with the Satellaview BIOS, which its titles need.
  void LoadCart(const CartCase& c)
  {
    // Made at the first load and reused by later loads of the same test; each test gets a new
    // fixture and so starts with an empty name.
    if (bios_folder.empty())
      bios_folder = MakeFolderWithSatellaviewBios();
    // A failed ASSERT leaves only this helper, and the calling test goes on with its next
    // statement.
    ASSERT_TRUE(Load(MakeImage(c), (bios_folder + "/cart.sfc").c_str())) << c.what;
  }
  std::string bios_folder;
};

TEST_F(ChipTableTest, SetUpInstallsTheChipsOfEachCartridge)
{
  for (const CartCase& c : CART_CASES)
  {
    SCOPED_TRACE(c.what);
    // After a cartridge with other chips: nothing of it may stay behind.
    LoadCart((c.chips >> CHIP_SA1) & 1 ? SUPER_FX : SA1);
    // The SA-1 fills the per-instruction and frame-start slots and the Super FX the per-line slot,
    // so a slot the second load failed to clear shows up in the checks below.
    LoadCart(c);
    EXPECT_EQ(g_CartridgeChips.PresentMask, c.chips);

    uint32_t frame_steps = 0;
    // Goes over the rows of absent chips too, since those must report not present and must not
    // answer at their window.
    for (const ChipHooks& row : CHIP_HOOKS)
    {
      SCOPED_TRACE(row.Name);
      const bool expected = (c.chips >> row.Kind) & 1;
      EXPECT_EQ(ChipPresent(row.Kind), expected);
      // Adds 1 only for a present chip that has a frame step; the total is compared with
      // FrameStepCount after the loop.
      frame_steps += expected && row.FrameStep;
      if (row.Window.Port == CHIP_PORT_NONE)
        continue;
      // The window answers its first and last address while the chip is
      // present, and never otherwise.
      for (uint16_t address : {row.Window.First, row.Window.Last})
        EXPECT_EQ(FindChipRegisterWindow(row.Window.Port, address) == &row.Window, expected) << address;
    }
    EXPECT_EQ(g_CartridgeChips.LineStep, (c.chips >> CHIP_SUPERFX) & 1 ? RunSuperFx : nullptr);
    EXPECT_EQ(g_CartridgeChips.FrameStepCount, frame_steps);
    const bool sa1 = (c.chips >> CHIP_SA1) & 1;
    EXPECT_EQ(g_CartridgeChips.InstructionStep, sa1 ? RunSa1Step : nullptr);
    EXPECT_EQ(g_CartridgeChips.FrameStartStep, sa1 ? CountSa1TimerFrame : nullptr);
    EXPECT_EQ(g_CartridgeChips.InstructionStepWhile == &g_Sa1.Sa1Running, sa1);
    // The pointer must be valid even without an SA-1, where it leads to a value of 0 that stands
    // for nothing to run.
    ASSERT_NE(g_CartridgeChips.InstructionStepWhile, nullptr);
    if (!sa1)
    {
      EXPECT_EQ(*g_CartridgeChips.InstructionStepWhile, 0);
    }
  }
}

TEST_F(ChipTableTest, CartridgeWithoutChipsHasAnEmptyTable)
{
  // Loaded first so that the table has a chip to lose when the plain cartridge follows.
  LoadCart(DSP1);
  LoadCart(PLAIN);
  EXPECT_EQ(g_CartridgeChips.PresentMask, 0u);
  EXPECT_EQ(g_CartridgeChips.LineStep, nullptr);
  EXPECT_EQ(g_CartridgeChips.FrameStepCount, 0);
  for (uint32_t port = 0; port < CHIP_PORT_COUNT; port++)
    EXPECT_EQ(g_CartridgeChips.WindowCount[port], 0) << port;
  EXPECT_EQ(g_CartridgeChips.InstructionStep, nullptr);
  EXPECT_EQ(*g_CartridgeChips.InstructionStepWhile, 0);

  // A chip's kind put into the map by hand reaches no chip: the open-bus
  // byte, and the write is dropped.
  DspHandlerPair = {LoggedWrite, LoggedRead};
  // Entry $006 is the block of $006000, the address divided by $1000. Both maps are changed
  // because reads and writes look up their own.
  g_Memory.ReadMap[0x006] = g_Memory.WriteMap[0x006] = BLOCK_DSP_CHIP;
  g_Cpu.OpenBusByte = 0x5D;
  EXPECT_EQ(ReadBusByte(0x006000), 0x5D);
  // Both halves of the word are the open-bus byte.
  EXPECT_EQ(ReadBusWord(0x006000), 0x5D5D);
  WriteBusByte(0x006000, 0x11);
  WriteBusWord(0x006002, 0x2233);
  EXPECT_TRUE(port_log.reads.empty());
  EXPECT_TRUE(port_log.writes.empty());
}

TEST_F(ChipTableTest, MemoryKindsReachTheirChipPort)
{
  struct Case
  {
    const CartCase& cart;
    CoprocessorHandlerPair* port;
    uint32_t address;
    bool reached;
  } cases[] = {
      {DSP1, &DspHandlerPair, 0x006000, true},    {DSP1, &DspHandlerPair, 0xBF7FFE, true},
      {MODE_22, &DspHandlerPair, 0x806000, true}, {PLAIN, &DspHandlerPair, 0x006000, false},
      {ST010, &SetaHandlerPair, 0x600000, true},  {ST010, &SetaHandlerPair, 0x683FFE, true},
      {DSP1, &SetaHandlerPair, 0x600000, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.cart.what << " at " << std::hex << c.address);
    LoadCart(c.cart);
    *c.port = {LoggedWrite, LoggedRead};
    // Cleared after the load, so the log holds only the four accesses that follow.
    port_log = {};
    const uint8_t byte = ReadBusByte(c.address);
    const uint16_t word = ReadBusWord(c.address);
    WriteBusByte(c.address, 0x5A);
    WriteBusWord(c.address, 0x7B6C);
    if (!c.reached)
    {
      EXPECT_TRUE(port_log.reads.empty());
      EXPECT_TRUE(port_log.writes.empty());
      continue;
    }
    // A word is the byte at the address, then the byte after it.
    EXPECT_EQ(byte, LoggedValue(c.address));
    // At $006000 the expected word is $C1C0: $C0 from the address itself and $C1 from the next one
    // as the high byte.
    EXPECT_EQ(word, LoggedValue(c.address) | (LoggedValue(c.address + 1) << 8));
    // The first entry is the byte read, the other two are the word read.
    const std::vector<uint32_t> reads = {c.address, c.address, c.address + 1};
    EXPECT_EQ(port_log.reads, reads);
    // The word $7B6C goes out low byte first: $6C to the address, then $7B to the one after it.
    const std::vector<std::pair<uint32_t, uint8_t>> writes = {
        {c.address, 0x5A}, {c.address, 0x6C}, {c.address + 1, 0x7B}};
    EXPECT_EQ(port_log.writes, writes);
  }
}

TEST_F(ChipTableTest, RegisterWindowsGoToTheirChip)
{
  // The Super FX window: stored and read back with the chip, dropped and the
  // open-bus byte without it; its status reads reach the idle-loop detection
  // and the IRQ sources.
  for (const CartCase* cart : {&SUPER_FX, &PLAIN})
  {
    SCOPED_TRACE(cart->what);
    LoadCart(*cart);
    const bool fx = cart == &SUPER_FX;
    g_Cpu.OpenBusByte = 0x3C;
    // Without the chip the write must leave this value as it was, whatever it is.
    const uint8_t before = IoRegisterImage()[0x3100];
    WritePpuRegister(0x56, 0x3100);
    EXPECT_EQ(IoRegisterImage()[0x3100], fx ? 0x56 : before);
    EXPECT_EQ(ReadPpuRegister(0x3100), fx ? 0x56 : 0x3C);
    RaiseCpuIrq(IRQ_SOURCE_SUPERFX);
    ReadPpuRegister(0x3031);
    // Reading $3031 takes back the interrupt raised above only when the Super FX is there;
    // otherwise the source stays set and is cleared by hand for the next round.
    EXPECT_EQ((g_Cpu.IrqSources & IRQ_SOURCE_SUPERFX) != 0, !fx);
    ClearCpuIrq(IRQ_SOURCE_SUPERFX);
    // Only the address of this byte matters: the read of $3030 with the chip present must copy
    // OpcodeStart to IdleAddress.
    uint8_t opcode = 0;
    g_Cpu.OpcodeStart = &opcode;
    g_Cpu.IdleAddress = nullptr;
    ReadPpuRegister(0x3030);
    EXPECT_EQ(g_Cpu.IdleAddress, fx ? &opcode : nullptr);
    g_Cpu.OpcodeStart = nullptr;
  }

  // The S-DD1's bank registers read back what was written; elsewhere the
  // CPU port's page from $4800 reads the open-bus byte.
  for (const CartCase* cart : {&SDD1, &PLAIN})
  {
    SCOPED_TRACE(cart->what);
    LoadCart(*cart);
    g_Cpu.OpenBusByte = 0x3C;
    WriteCpuRegister(0x0B, 0x4805);
    WriteCpuRegister(0x22, 0x4808);
    // Unlike the Super FX window, the register image takes this write with or without the chip;
    // only the read back depends on the S-DD1.
    EXPECT_EQ(IoRegisterImage()[0x4805], 0x0B);
    EXPECT_EQ(ReadCpuRegister(0x4805), cart == &SDD1 ? 0x0B : 0x3C);
    // $4808 lies outside the S-DD1's registers, so it reads as open bus even on its own cartridge.
    EXPECT_EQ(ReadCpuRegister(0x4808), 0x3C);
  }
}

TEST_F(ChipTableTest, RowsFitTheMachine)
{
  uint32_t instruction_steps = 0, line_steps = 0, frame_start_steps = 0;
  bool kind_served[BLOCK_KIND_COUNT] = {};
  for (const ChipHooks& row : CHIP_HOOKS)
  {
    SCOPED_TRACE(row.Name);
    ASSERT_NE(row.Present, nullptr);
    // A row names a reset point exactly when it has at least one of the two reset routines.
    EXPECT_EQ(row.ResetPoint == CHIP_RESET_NONE, row.Reset == nullptr && row.PowerOnReset == nullptr);
    // The step and the flag that says when to run it come as a pair; one without the other is an
    // error in the row.
    EXPECT_EQ(row.InstructionStep == nullptr, row.InstructionStepWhile == nullptr);
    instruction_steps += row.InstructionStep != nullptr;
    line_steps += row.LineStep != nullptr;
    frame_start_steps += row.FrameStartStep != nullptr;
    // Windows lie in their port's page.
    if (row.Window.Port == CHIP_PORT_PPU)
    {
      EXPECT_GT(row.Window.First, 0x2183);
    }
    if (row.Window.Port == CHIP_PORT_CPU)
    {
      EXPECT_GE(row.Window.First, 0x4800);
    }
    EXPECT_LE(row.Window.First, row.Window.Last);
    // No kind of the machine's own, and no kind served twice.
    for (const ChipBlockKind& kind : row.Kinds)
    {
      // An entry without a read routine is an unused place in the row's list, and its Kind is not
      // looked at.
      if (!kind.Read)
        continue;
      // The flags last across all rows, so this also catches two different chips claiming one
      // memory kind.
      EXPECT_FALSE(kind_served[kind.Kind]) << int(kind.Kind);
      kind_served[kind.Kind] = true;
      for (MemoryBlockKind own : {BLOCK_PPU_REGS, BLOCK_CPU_REGS, BLOCK_SRAM_LOROM, BLOCK_SRAM_HIROM,
                                  BLOCK_UNMAPPED, BLOCK_BWRAM, BLOCK_SRAM_READ_ONLY})
        EXPECT_NE(kind.Kind, own);
    }
  }
  // The scheduler has one slot for a per-instruction, one for a per-line and
  // one for a frame-start step.
  EXPECT_LE(instruction_steps, 1u);
  EXPECT_LE(line_steps, 1u);
  EXPECT_LE(frame_start_steps, 1u);
}

} // namespace
