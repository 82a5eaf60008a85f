/*
 * Holds the field tables of the struct blocks and the checks that decide whether a block's values
 * may be applied. A FILL_ lambda lists the members of one record in block order; it runs twice at
 * compile time, first to count the entries and then to fill a table of exactly that size. Static
 * asserts compare each table with its record and with the sizes of the format. A layout then ties
 * together tag, table, block length and check. The Accept functions look only at a block's packed
 * bytes, before the block is applied, and leave the running machine untouched.
 */
#include "common/states/freeze_blocks.h"

#include <cstddef>
#include <type_traits>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/cpu/cpu.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/sound/apu.h"

namespace
{

// A table's entries, collected at compile time.  A FieldCounter only counts
// them, so that the table gets exactly its size.
struct FieldCounter
{
  // The N of the finished table comes from this number, so it has to go up once for each Add a
  // filler makes.
  uint32_t Count = 0;
};

// The entry goes into the next free slot, so the order of the calls is the order in the block. One
// call more than N would write outside Fields, which constant evaluation rejects, so a wrong count
// stops the build.
template <uint32_t N> constexpr void Add(FreezeFieldTable<N>& list, FreezeFieldDescriptor field)
{
  list.Fields[list.Count++] = field;
}

// Same call shape as the overload above, so one filler serves both passes: the type of the list
// picks counting or storing. The descriptor is ignored here.
constexpr void Add(FieldCounter& counter, FreezeFieldDescriptor)
{
  counter.Count++;
}

// The result depends only on the filler, which must make the same calls in both passes. Loops
// count in full: eight rounds of fifteen calls in FILL_DMA give 120.
constexpr uint32_t CountFields(auto fill)
{
  FieldCounter counter;
  fill(counter);
  return counter.Count;
}

// N has to be what CountFields gives for the same filler. A larger N would leave trailing entries
// of zeros beyond Count.
template <uint32_t N> constexpr FreezeFieldTable<N> CollectFields(auto fill)
{
  FreezeFieldTable<N> list;
  fill(list);
  return list;
}

// One byte of an array member as a scalar of its own (the clip windows are
// stored layer by layer, across the five arrays).
constexpr FreezeFieldDescriptor ByteAt(size_t offset)
{
  // Kind and width are set by hand, so the element type is not examined as DescribeFreezeField
  // would do. The caller has to pass the offset of a single-byte element.
  return {static_cast<int32_t>(offset), 1, FREEZE_FIELD_SCALAR};
}

// Line-relative cycle counts the scheduler can work through: a general DMA
// of 64 KB adds about half a million cycles.  Far larger values would keep
// the sound catch-up or the event loop running for minutes.
constexpr int32_t CYCLE_LIMIT = 1 << 24;

// The order below is the block's layout, whatever the order of the members in the host record.
// Swapping two entries of equal width still passes the size asserts but makes existing files load
// into the wrong members. The same holds for every filler here.
constexpr auto FILL_CPU = [](auto& list)
{
  Add(list, FREEZE_FIELD(CpuState, Flags, 0));
  Add(list, FREEZE_FIELD(CpuState, BranchSkip, 0));
  Add(list, FREEZE_FIELD(CpuState, NmiActive, 0));
  Add(list, FREEZE_FIELD(CpuState, IrqSources, 0));
  Add(list, FREEZE_FIELD(CpuState, WaitingForInterrupt, 0));
  Add(list, FREEZE_FIELD(CpuState, EventKind, 0));
  Add(list, FREEZE_FIELD(CpuState, Cycles, 0));
  Add(list, FREEZE_FIELD(CpuState, NextEvent, 0));
  Add(list, FREEZE_FIELD(CpuState, Line, 0));
  Add(list, FREEZE_FIELD(CpuState, MemSpeed, 0));
  Add(list, FREEZE_FIELD(CpuState, MemSpeedX2, 0));
  Add(list, FREEZE_FIELD(CpuState, FastRomSpeed, 0));
};

// Also the source of the SA-1 register table further down, so a change here alters both blocks.
constexpr auto FILL_REG = [](auto& list)
{
  Add(list, FREEZE_FIELD(CpuRegisters, PB, 0));
  Add(list, FREEZE_FIELD(CpuRegisters, DB, 0));
  Add(list, FREEZE_FIELD(CpuRegisters, P, 0));
  Add(list, FREEZE_FIELD(CpuRegisters, A, 0));
  Add(list, FREEZE_FIELD(CpuRegisters, D, 0));
  Add(list, FREEZE_FIELD(CpuRegisters, S, 0));
  Add(list, FREEZE_FIELD(CpuRegisters, X, 0));
  Add(list, FREEZE_FIELD(CpuRegisters, Y, 0));
  Add(list, FREEZE_FIELD(CpuRegisters, PC, 0));
};

constexpr auto FILL_PPU = [](auto& list)
{
  Add(list, FREEZE_FIELD(PpuRegisters, BgMode, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Bg3Priority, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Brightness, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, VramIncrementAfterHigh, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, VramIncrement, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, VramAddress, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, VramRemapMask, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, VramRemapCount, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, VramRemapShift, 0));
  // The four backgrounds are stored one whole record after another. The base carries the member's
  // place into the outer record: for n = 2 it is the start of Bg plus two BgRegisters, and
  // FREEZE_FIELD adds the member's own offset to it.
  for (size_t n = 0; n < 4; n++)
  {
    const size_t bg = offsetof(PpuRegisters, Bg) + n * sizeof(BgRegisters);
    Add(list, FREEZE_FIELD(BgRegisters, TilemapBase, bg));
    Add(list, FREEZE_FIELD(BgRegisters, VerticalScroll, bg));
    Add(list, FREEZE_FIELD(BgRegisters, HorizontalScroll, bg));
    Add(list, FREEZE_FIELD(BgRegisters, LargeTiles, bg));
    Add(list, FREEZE_FIELD(BgRegisters, CharacterBase, bg));
    Add(list, FREEZE_FIELD(BgRegisters, TilemapSize, bg));
  }
  Add(list, FREEZE_FIELD(PpuRegisters, CgramFlip, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Palette, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, FirstSprite, 0));
  // Eight entries for each of 128 sprites make 1024 entries, each with its own offset. Padding
  // inside SpriteRecord therefore never reaches the block.
  for (size_t n = 0; n < 128; n++)
  {
    const size_t sprite = offsetof(PpuRegisters, Sprites) + n * sizeof(SpriteRecord);
    Add(list, FREEZE_FIELD(SpriteRecord, X, sprite));
    Add(list, FREEZE_FIELD(SpriteRecord, Y, sprite));
    Add(list, FREEZE_FIELD(SpriteRecord, Tile, sprite));
    Add(list, FREEZE_FIELD(SpriteRecord, VFlip, sprite));
    Add(list, FREEZE_FIELD(SpriteRecord, HFlip, sprite));
    Add(list, FREEZE_FIELD(SpriteRecord, Priority, sprite));
    Add(list, FREEZE_FIELD(SpriteRecord, Palette, sprite));
    Add(list, FREEZE_FIELD(SpriteRecord, Large, sprite));
  }
  Add(list, FREEZE_FIELD(PpuRegisters, OamPriorityRotation, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, OamAddress, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, OamByteFlip, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, OamSpare, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, VTimerLine, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, HTimerDot, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, LatchedVCounter, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, LatchedHCounter, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, HCounterFlip, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, VCounterFlip, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, CountersLatched, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Mode7A, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Mode7B, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Mode7C, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Mode7D, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Mode7CentreX, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Mode7CentreY, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, JoypadReadPosition, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, MultitapReadPosition, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, CgramAddress, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, FixedColourRed, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, FixedColourGreen, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, FixedColourBlue, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, SavedOamAddress, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, ScreenHeight, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, WramAddress, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, ForcedBlank, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, SpriteNameSelect, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, SpriteSizeSelect, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, SpriteNameBase, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, OamReadSpare, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, VTimerEnabled, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, HTimerEnabled, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, HTimerCycle, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, MosaicSize, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Mode7HFlip, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Mode7VFlip, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Mode7Repeat, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Window1Left, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Window1Right, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Window2Left, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, Window2Right, 0));
  // Each round stores index k of all five arrays, giving WindowLogic[0], Window1Enable[0],
  // Window2Enable[0], Window1Inside[0], Window2Inside[0], then the same for index 1, up to 30
  // bytes. Storing the arrays whole would take the same 30 bytes in another order, which the size
  // asserts could not notice.
  for (size_t k = 0; k < 6; k++)
  {
    Add(list, ByteAt(offsetof(PpuRegisters, WindowLogic) + k));
    Add(list, ByteAt(offsetof(PpuRegisters, Window1Enable) + k));
    Add(list, ByteAt(offsetof(PpuRegisters, Window2Enable) + k));
    Add(list, ByteAt(offsetof(PpuRegisters, Window1Inside) + k));
    Add(list, ByteAt(offsetof(PpuRegisters, Window2Inside) + k));
  }
  Add(list, FREEZE_FIELD(PpuRegisters, CgramReadFlip, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, MultiplyPending, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, BgMosaic, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, OamData, 0));
  // The product-pending flag a second time: a reader ends with this copy.
  Add(list, FREEZE_FIELD(PpuRegisters, MultiplyPending, 0));
  Add(list, FREEZE_FIELD(PpuRegisters, MouseSpeed, 0));
};

// The record here is the whole array of eight channels, not one channel. Pack and unpack calls
// with this table need a pointer to channel 0 with all eight behind it, since the offsets run past
// the first DmaChannel.
constexpr auto FILL_DMA = [](auto& list)
{
  for (size_t n = 0; n < 8; n++)
  {
    const size_t channel = n * sizeof(DmaChannel);
    Add(list, FREEZE_FIELD(DmaChannel, ReverseTransfer, channel));
    Add(list, FREEZE_FIELD(DmaChannel, AAddressFixed, channel));
    Add(list, FREEZE_FIELD(DmaChannel, AAddressDecrement, channel));
    Add(list, FREEZE_FIELD(DmaChannel, TransferMode, channel));
    Add(list, FREEZE_FIELD(DmaChannel, ABank, channel));
    Add(list, FREEZE_FIELD(DmaChannel, AAddress, channel));
    Add(list, FREEZE_FIELD(DmaChannel, HdmaTableAddress, channel));
    Add(list, FREEZE_FIELD(DmaChannel, BAddress, channel));
    Add(list, FREEZE_FIELD(DmaChannel, TransferBytes, channel));
    Add(list, FREEZE_FIELD(DmaChannel, HdmaIndirect, channel));
    Add(list, FREEZE_FIELD(DmaChannel, IndirectAddress, channel));
    Add(list, FREEZE_FIELD(DmaChannel, IndirectBank, channel));
    Add(list, FREEZE_FIELD(DmaChannel, HdmaSingleTransfer, channel));
    Add(list, FREEZE_FIELD(DmaChannel, LineCount, channel));
    Add(list, FREEZE_FIELD(DmaChannel, HdmaFirstLine, channel));
  }
};

constexpr auto FILL_APU = [](auto& list)
{
  Add(list, FREEZE_FIELD(SoundCpuState, Cycles, 0));
  Add(list, FREEZE_FIELD(SoundCpuState, BootRomMapped, 0));
  // Reserved members keep their entries like the others. Dropping one would move every later field
  // of the block forward by its width.
  Add(list, FREEZE_FIELD(SoundCpuState, Reserved, 0));
  Add(list, FREEZE_FIELD(SoundCpuState, KeyedVoices, 0));
  Add(list, FREEZE_FIELD(SoundCpuState, OutputPorts, 0));
  Add(list, FREEZE_FIELD(SoundCpuState, DspRegisters, 0));
  Add(list, FREEZE_FIELD(SoundCpuState, RamUnderBootRom, 0));
  Add(list, FREEZE_FIELD(SoundCpuState, TimerCounter, 0));
  Add(list, FREEZE_FIELD(SoundCpuState, TimerTarget, 0));
  Add(list, FREEZE_FIELD(SoundCpuState, TimerEnabled, 0));
  Add(list, FREEZE_FIELD(SoundCpuState, TimerTargetWritten, 0));
};

constexpr auto FILL_ARE = [](auto& list)
{
  Add(list, FREEZE_FIELD(SpcRegisters, P, 0));
  Add(list, FREEZE_FIELD(SpcRegisters, YA, 0));
  Add(list, FREEZE_FIELD(SpcRegisters, X, 0));
  Add(list, FREEZE_FIELD(SpcRegisters, S, 0));
  Add(list, FREEZE_FIELD(SpcRegisters, PC, 0));
};

constexpr auto FILL_SOU = [](auto& list)
{
  Add(list, FREEZE_FIELD(SoundDspState, MasterVolumeLeft, 0));
  Add(list, FREEZE_FIELD(SoundDspState, MasterVolumeRight, 0));
  Add(list, FREEZE_FIELD(SoundDspState, EchoVolumeLeft, 0));
  Add(list, FREEZE_FIELD(SoundDspState, EchoVolumeRight, 0));
  Add(list, FREEZE_FIELD(SoundDspState, EchoRingReady, 0));
  Add(list, FREEZE_FIELD(SoundDspState, EchoFeedback, 0));
  Add(list, FREEZE_FIELD(SoundDspState, EchoPosition, 0));
  Add(list, FREEZE_FIELD(SoundDspState, EchoLength, 0));
  Add(list, FREEZE_FIELD(SoundDspState, EchoWritesEnabled, 0));
  Add(list, FREEZE_FIELD(SoundDspState, EchoVoiceMask, 0));
  Add(list, FREEZE_FIELD(SoundDspState, PitchModulationMask, 0));
  Add(list, FREEZE_FIELD(SoundDspState, ReservedWords, 0));
  // The voices follow the fields shared by the whole DSP, one complete voice after another, with
  // the base working as it does for the backgrounds.
  for (size_t n = 0; n < 8; n++)
  {
    const size_t voice = offsetof(SoundDspState, Voices) + n * sizeof(SoundVoice);
    Add(list, FREEZE_FIELD(SoundVoice, EnvelopeState, voice));
    Add(list, FREEZE_FIELD(SoundVoice, NoiseEnabled, voice));
    Add(list, FREEZE_FIELD(SoundVoice, VolumeLeft, voice));
    Add(list, FREEZE_FIELD(SoundVoice, VolumeRight, voice));
    Add(list, FREEZE_FIELD(SoundVoice, Frequency, voice));
    Add(list, FREEZE_FIELD(SoundVoice, Position, voice));
    Add(list, FREEZE_FIELD(SoundVoice, LoopFlag, voice));
    Add(list, FREEZE_FIELD(SoundVoice, EnvelopeLevel, voice));
    Add(list, FREEZE_FIELD(SoundVoice, ReservedPair, voice));
    Add(list, FREEZE_FIELD(SoundVoice, EnvelopeTarget, voice));
    Add(list, FREEZE_FIELD(SoundVoice, EnvelopeCounter, voice));
    Add(list, FREEZE_FIELD(SoundVoice, EnvelopeStep, voice));
    Add(list, FREEZE_FIELD(SoundVoice, EnvelopeDirection, voice));
    Add(list, FREEZE_FIELD(SoundVoice, AttackTime, voice));
    Add(list, FREEZE_FIELD(SoundVoice, DecayTime, voice));
    Add(list, FREEZE_FIELD(SoundVoice, SustainTime, voice));
    Add(list, FREEZE_FIELD(SoundVoice, ReleaseTime, voice));
    Add(list, FREEZE_FIELD(SoundVoice, SustainLevel, voice));
    Add(list, FREEZE_FIELD(SoundVoice, CurrentSample, voice));
    Add(list, FREEZE_FIELD(SoundVoice, Samples, voice));
    Add(list, FREEZE_FIELD(SoundVoice, SavedFilterHistory, voice));
    Add(list, FREEZE_FIELD(SoundVoice, SourceNumber, voice));
    Add(list, FREEZE_FIELD(SoundVoice, BlockEnd, voice));
    Add(list, FREEZE_FIELD(SoundVoice, NeedsDecode, voice));
    Add(list, FREEZE_FIELD(SoundVoice, BlockAddress, voice));
    Add(list, FREEZE_FIELD(SoundVoice, SampleIndex, voice));
    Add(list, FREEZE_FIELD(SoundVoice, EnvelopeMode, voice));
  }
};

constexpr auto FILL_SA1 = [](auto& list)
{
  Add(list, FREEZE_FIELD(Sa1SavedState, Flags, 0));
  Add(list, FREEZE_FIELD(Sa1SavedState, NmiActive, 0));
  Add(list, FREEZE_FIELD(Sa1SavedState, IrqSources, 0));
  Add(list, FREEZE_FIELD(Sa1SavedState, WaitingForInterrupt, 0));
  // Math is a record inside the saved state, so its offset is the base for the five members after
  // it. With the four above they make the nine entries that the declaration of FREEZE_FIELDS_SA1
  // spells out.
  const size_t math = offsetof(Sa1SavedState, Math);
  Add(list, FREEZE_FIELD(Sa1Arithmetic, OperandA, math));
  Add(list, FREEZE_FIELD(Sa1Arithmetic, OperandB, math));
  Add(list, FREEZE_FIELD(Sa1Arithmetic, Mode, math));
  Add(list, FREEZE_FIELD(Sa1Arithmetic, Result, math));
  Add(list, FREEZE_FIELD(Sa1Arithmetic, SumOverflow, math));
};

// The filler's name stands twice because the count is a template argument and has to be known
// before the table's type exists. Both mentions must name the same filler.
constexpr auto FREEZE_FIELDS_CPU = CollectFields<CountFields(FILL_CPU)>(FILL_CPU);
constexpr auto FREEZE_FIELDS_REG = CollectFields<CountFields(FILL_REG)>(FILL_REG);
constexpr auto FREEZE_FIELDS_PPU = CollectFields<CountFields(FILL_PPU)>(FILL_PPU);
constexpr auto FREEZE_FIELDS_DMA = CollectFields<CountFields(FILL_DMA)>(FILL_DMA);
constexpr auto FREEZE_FIELDS_APU = CollectFields<CountFields(FILL_APU)>(FILL_APU);
constexpr auto FREEZE_FIELDS_ARE = CollectFields<CountFields(FILL_ARE)>(FILL_ARE);
constexpr auto FREEZE_FIELDS_SOU = CollectFields<CountFields(FILL_SOU)>(FILL_SOU);

// Every table fits its record, and packs to the format's size.
template <typename Record, uint32_t N>
constexpr bool TableIsFormat(const FreezeFieldTable<N>& table, size_t records, uint32_t packed,
                             uint32_t length)
{
  // The first test accepts any packed size up to the block length; the second demands the exact
  // one, so a member whose type changes width is caught even when the block has room to spare.
  // Offsets are measured against all the records together, which is what lets the DMA table reach
  // its eighth channel.
  return FreezeFieldsFit(table.Fields, table.Count, records * sizeof(Record), length) &&
         CountPackedFreezeBytes(table.Fields, table.Count) == packed;
}
// The numbers are the record count, the packed bytes and the block length. Here 33 bytes of fields
// leave 23 zero bytes at the end of a 56-byte block.
static_assert(TableIsFormat<CpuState>(FREEZE_FIELDS_CPU, 1, 33, 56));
static_assert(TableIsFormat<CpuRegisters>(FREEZE_FIELDS_REG, 1, 16, 16));
static_assert(TableIsFormat<PpuRegisters>(FREEZE_FIELDS_PPU, 1, 2625, 2774));
// Eight channels of 19 packed bytes make 152. The 24 spare bytes lie together at the end of the
// block, not after each channel.
static_assert(TableIsFormat<DmaChannel>(FREEZE_FIELDS_DMA, 8, 152, 176));
static_assert(TableIsFormat<SoundCpuState>(FREEZE_FIELDS_APU, 1, 221, 222));
static_assert(TableIsFormat<SpcRegisters>(FREEZE_FIELDS_ARE, 1, 7, 8));
static_assert(TableIsFormat<SoundDspState>(FREEZE_FIELDS_SOU, 1, 984, 1592));

// The checks.  Each unpacks the block into a record of its own and looks at
// the values that index a table or a buffer or that the frame loop relies on.

bool AcceptCpuBlock(const uint8_t* packed)
{
  // The record starts zeroed, and members without an entry stay zero, so a check may only judge
  // members that the table covers. The packed data must hold at least the table's packed size; the
  // checks receive no length to test.
  CpuState cpu{};
  UnpackFreezeStructBlock(&cpu, FREEZE_FIELDS_CPU.Fields, FREEZE_FIELDS_CPU.Count, packed);
  // The fetch cycles are rebuilt from the map at the loaded PC.
  return cpu.EventKind <= EVENT_HTIMER_AFTER_HBLANK && cpu.Line < LinesPerFrame() &&
         WithinFreezeCycleLimit(cpu.Cycles) && cpu.NextEvent >= -1 && cpu.NextEvent <= INT16_MAX &&
         (cpu.FastRomSpeed == 0 || cpu.FastRomSpeed == 6 || cpu.FastRomSpeed == 8);
}

// One bad value refuses the whole block; nothing is clamped into range.
bool AcceptPpuBlock(const uint8_t* packed)
{
  PpuRegisters ppu{};
  UnpackFreezeStructBlock(&ppu, FREEZE_FIELDS_PPU.Fields, FREEZE_FIELDS_PPU.Count, packed);
  for (uint8_t logic : ppu.WindowLogic)
  {
    // Six values are tested, one from each group of five bytes in the packed data.
    if (logic > 3)
      return false;
  }
  // The frame buffer holds 224 or 239 lines (twice that interlaced).
  return ppu.BgMode <= 7 && ppu.Brightness <= 15 && ppu.SpriteSizeSelect <= 7 &&
         (ppu.ScreenHeight == 224 || ppu.ScreenHeight == 239);
}

// The array decays to a pointer to its first channel, which is the form the table's offsets
// expect.
bool AcceptDmaBlock(const uint8_t* packed)
{
  DmaChannel channels[8] = {};
  UnpackFreezeStructBlock(channels, FREEZE_FIELDS_DMA.Fields, FREEZE_FIELDS_DMA.Count, packed);
  for (const DmaChannel& d : channels)
  {
    // A channel never written since the reset keeps the reset's $FF.
    if (d.TransferMode > 7 && d.TransferMode != 0xFF)
      return false;
  }
  return true;
}

bool AcceptApuBlock(const uint8_t* packed)
{
  SoundCpuState apu{};
  UnpackFreezeStructBlock(&apu, FREEZE_FIELDS_APU.Fields, FREEZE_FIELDS_APU.Count, packed);
  // Of this block only the cycle count is judged; the ports, DSP registers and timers are taken
  // with any value.
  return WithinFreezeCycleLimit(apu.Cycles);
}

bool AcceptSouBlock(const uint8_t* packed)
{
  SoundDspState dsp{};
  UnpackFreezeStructBlock(&dsp, FREEZE_FIELDS_SOU.Fields, FREEZE_FIELDS_SOU.Count, packed);
  // The length may equal the ring's size, since the position is then tested to stay below the
  // length. The order matters: the position test limits the index only once the length itself is
  // known to fit.
  if (dsp.EchoLength > SOUND_ECHO_RING_VALUES)
    return false;
  // With a length of zero no position could be below it, so zero is then the one position allowed.
  // For a length of 8, positions 0 to 7 pass and 8 is refused.
  if (dsp.EchoLength ? dsp.EchoPosition >= dsp.EchoLength : dsp.EchoPosition != 0)
    return false;
  for (const SoundVoice& v : dsp.Voices)
  {
    // The test relies on ENVELOPE_OFF and ENVELOPE_GAIN_EXP_DECREASE being the lowest and highest
    // states, so a new state has to be numbered between them or the bounds changed.
    if (v.EnvelopeState < ENVELOPE_OFF || v.EnvelopeState > ENVELOPE_GAIN_EXP_DECREASE)
      return false;
    if (v.EnvelopeMode > ENVELOPE_GAIN_EXP_DECREASE)
      return false;
    // The index into Samples: a whole block at most, or the finished mark.
    if (v.SampleIndex > 15 && v.SampleIndex != SAMPLE_FINISHED)
      return false;
    // The address has to fit in 16 bits, the 64 KB the sound CPU can address.
    if (v.BlockAddress > 0xFFFF)
      return false;
  }
  return true;
}

} // namespace

// The length is written here and again in the assert for the table above. The assert does not see
// this copy, so the two must be changed together.
constexpr FreezeBlockLayout FREEZE_BLOCK_CPU = {"CPU", FREEZE_FIELDS_CPU.Fields, FREEZE_FIELDS_CPU.Count, 56,
                                                AcceptCpuBlock};
// A null check means the register values are taken as they come. The fields fill all 16 bytes, so
// this block has no zero tail.
constexpr FreezeBlockLayout FREEZE_BLOCK_REG = {"REG", FREEZE_FIELDS_REG.Fields, FREEZE_FIELDS_REG.Count, 16,
                                                nullptr};
constexpr FreezeBlockLayout FREEZE_BLOCK_PPU = {"PPU", FREEZE_FIELDS_PPU.Fields, FREEZE_FIELDS_PPU.Count,
                                                2774, AcceptPpuBlock};
constexpr FreezeBlockLayout FREEZE_BLOCK_DMA = {"DMA", FREEZE_FIELDS_DMA.Fields, FREEZE_FIELDS_DMA.Count, 176,
                                                AcceptDmaBlock};
constexpr FreezeBlockLayout FREEZE_BLOCK_APU = {"APU", FREEZE_FIELDS_APU.Fields, FREEZE_FIELDS_APU.Count, 222,
                                                AcceptApuBlock};
constexpr FreezeBlockLayout FREEZE_BLOCK_ARE = {"ARE", FREEZE_FIELDS_ARE.Fields, FREEZE_FIELDS_ARE.Count, 8,
                                                nullptr};
constexpr FreezeBlockLayout FREEZE_BLOCK_SOU = {"SOU", FREEZE_FIELDS_SOU.Fields, FREEZE_FIELDS_SOU.Count,
                                                1592, AcceptSouBlock};

// Outside the unnamed namespace, unlike the CPU and sound checks above that use it. Negative
// counts are allowed, and both ends belong to the range: 16777216 passes and 16777217 does not.
bool WithinFreezeCycleLimit(int32_t cycles)
{
  return cycles >= -CYCLE_LIMIT && cycles <= CYCLE_LIMIT;
}

// The entry count is written out as 9, and CollectFields returns a table whose type carries the
// real count. Adding a field to FILL_SA1 therefore fails to compile until the number is changed
// too.
constexpr FreezeFieldTable<9> FREEZE_FIELDS_SA1 = CollectFields<CountFields(FILL_SA1)>(FILL_SA1);
// The SA-1's registers are a CpuRegisters record and pack as "REG" does.
static_assert(std::is_same_v<Sa1CpuRegisters, CpuRegisters>);
// A copy of the entries, not a reference to the other table. The offsets are valid for
// Sa1CpuRegisters only because the assert above proves it to be the same type.
constexpr FreezeFieldTable<9> FREEZE_FIELDS_SAR = FREEZE_FIELDS_REG;
static_assert(TableIsFormat<Sa1SavedState>(FREEZE_FIELDS_SA1, 1, SA1_FREEZE_PACKED_SIZE,
                                           SA1_FREEZE_BLOCK_SIZE));
static_assert(TableIsFormat<Sa1CpuRegisters>(FREEZE_FIELDS_SAR, 1, 16, 16));

// Only the arithmetic mode and the IRQ sources are judged; operands, result and flags may hold
// anything.
bool AcceptSa1Block(const uint8_t* packed)
{
  Sa1SavedState sa1{};
  UnpackFreezeStructBlock(&sa1, FREEZE_FIELDS_SA1.Fields, FREEZE_FIELDS_SA1.Count, packed);
  // $2250 bits 0-1: multiply, divide, cumulative sum (bit 1 wins).  Only the
  // three sources of bits 7-5 raise an SA-1 IRQ, and $220B clears only them:
  // any other bit would keep the IRQ pending for good.
  constexpr uint8_t sources = SA1_IRQ_FROM_CPU | SA1_IRQ_TIMER | SA1_IRQ_DMA;
  // Masking with the complement leaves just the bits outside the three sources, so any combination
  // of those three passes, none at all included.
  return sa1.Math.Mode <= 3 && (sa1.IrqSources & ~sources) == 0;
}

// Works on the packed bytes directly, without a table or a record. The positions 48, 52 and 56 are
// places in the block, so they must follow any change to the order or width of the fields before
// them. At least 60 bytes have to be there.
bool AcceptSp7Block(const uint8_t* packed)
{
  const uint32_t offset = Load32Be(packed + 48);
  const uint32_t size = Load32Be(packed + 52);
  const uint32_t position = Load32Be(packed + 56);
  // The offset is tested first so that the subtraction cannot wrap below zero. Adding offset and
  // size instead could overflow 32 bits and let a huge size through. An offset equal to
  // MAX_ROM_SIZE passes only with a size of zero.
  return offset <= MAX_ROM_SIZE && size <= MAX_ROM_SIZE - offset && position <= 0xFFFF;
}

// Also reads the block directly: the index is the big-endian 16-bit value in bytes 16 and 17, so
// bytes $00 $0F give 15.
bool AcceptRtcBlock(const uint8_t* packed)
{
  const uint32_t index = Load16Be(packed + 16);
  // $FFFF is accepted beside 0 to 15 as a value of its own; 16 to $FFFE are refused. Since the
  // value is held unsigned, one upper bound is enough for the normal range.
  return index <= 15 || index == 0xFFFF;
}
