#pragma once

#include <cstddef>
#include <cstdint>

// The SPC7110: a decompressor with a data-ROM port and an arithmetic unit.
// Its register file is $4800-$4842 of the I/O page (the names are in
// common/chips/spc7110/spc7110_regs.h); the data ROM answers in
// banks $D0-$FF (memory-block kind BLOCK_SPC7110_ROM) and the decompressed
// data in bank $50 (BLOCK_SPC7110_PORT).  The chip does its work inside the
// register access that triggers it.
//
// The cartridge holds a 1 MB program ROM followed by the data ROM.  The
// decompressor is not computed: a request ($4806 write) copies one entry of
// already decompressed data from the graphics pack into the 64 KB output
// buffer (common/chips/spc7110/spc7110_pack.h), which $4800 reads out.

// Where the data ROM starts in the ROM image.
constexpr uint32_t SPC7110_DATA_ROM_OFFSET = 0x100000;
constexpr uint32_t SPC7110_OUTPUT_SIZE = 0x10000;

// The chip's state.  The "SP7" freeze block (SPC7110_FREEZE_BLOCK_SIZE
// bytes) holds the fields in this order, each multi-byte field most
// significant byte first:
//   0   13 bytes  $4800-$480C
//   13   8 bytes  $4811-$4818
//   21  15 bytes  $4820-$482E
//   36   1        ArithmeticDone
//   37   5 bytes  $4830-$4834
//   42   1        ClockEnable ($4840)
//   43   1        Reserved
//   44   1        ClockReady ($4842)
//   45   1        UnitSize
//   46   1        WrittenFlags
//   47   1        AdjustLatch
//   48   32-bit   DataRomStart
//   52   32-bit   DataRomSize
//   56   32-bit   ReadPosition
//   60   65536    OutputBuffer
struct Spc7110State
{
  // $4800 the last byte the port gave; $4801-$4803 the table address (low,
  // middle, high); $4804 the entry of the table; $4805-$4806 the offset into
  // the entry's data, in units; $4807-$4808 stored only; $4809-$480A the
  // port's length counter (low, high); $480B the mode; $480C the status.
  uint8_t Decompression[13];
  // $4811-$4813 the pointer P (low, middle, high); $4814-$4815 the adjust A;
  // $4816-$4817 the step S; $4818 the port mode M.
  uint8_t DataRomPort[8];
  // $4820-$4823 the multiplicand (bytes 0-1) or dividend (bytes 0-3),
  // $4824-$4825 the multiplier, $4826-$4827 the divisor, $4828-$482B the
  // product or quotient, $482C-$482D the remainder, $482E bit 0 signed.
  uint8_t Arithmetic[15];
  uint8_t ArithmeticDone; // $80 after an operation, until $482F is read
  // $4830 bit 7 save RAM writable; $4831, $4832, $4833 the data-ROM bank
  // (in MB) of banks $D0-$DF, $E0-$EF, $F0-$FF; $4834 stored only.
  uint8_t Banks[5];
  uint8_t ClockEnable;   // $4840 (the clock's chip enable)
  uint8_t Reserved;      // stored, never used
  uint8_t ClockReady;    // $4842 (the clock's ready status)
  uint8_t UnitSize;      // bytes per unit of $4805/$4806: 1, 2, 4 or 8; 0 while $480B is 0
  uint8_t WrittenFlags;  // bits 0-2: $4811-$4813 written; bit 3 $4814; bit 4 $4815
  uint8_t AdjustLatch;   // bit 0 $4814, bit 1 $4815 written since the last accepted $4818
  uint32_t DataRomStart; // offset of the data ROM in the ROM image
  uint32_t DataRomSize;  // bytes
  uint32_t ReadPosition; // of the $4800 port in OutputBuffer, 0-$FFFF
  uint8_t OutputBuffer[SPC7110_OUTPUT_SIZE];
};
constexpr uint32_t SPC7110_FREEZE_BLOCK_SIZE = 65596;
static_assert(offsetof(Spc7110State, DataRomStart) == 48 && offsetof(Spc7110State, OutputBuffer) == 60 &&
              sizeof(Spc7110State) == SPC7110_FREEZE_BLOCK_SIZE);

extern Spc7110State g_Spc7110;

// The field table that packs Spc7110State into the "SP7" block.
struct FreezeFieldDescriptor;
constexpr uint32_t SPC7110_FREEZE_FIELD_COUNT = 15;
extern const FreezeFieldDescriptor SPC7110_FREEZE_FIELDS[SPC7110_FREEZE_FIELD_COUNT];

// Set-up before the SPC7110 map is built: data ROM from 1 MB, registers
// cleared, the graphics pack loaded.
void InitSpc7110();
// Installed by the SPC7110 pack loader; null while none is loaded.  It
// writes the pack's usage log and frees the pack.
extern void (*UnloadSpc7110PackInMemory)();
// Every machine reset: the registers and the output buffer as at set-up.
void ResetSpc7110();
// After a freeze file was loaded: keeps the restored data-ROM bounds and
// read position inside the image and the buffer, and switches the save-RAM
// window as $4830 says.
void RestoreSpc7110AfterLoad();

// A register byte stored as the chip keeps it, without what a write would
// set off (no decompression or arithmetic starts): a foreign save state's
// register values.  Addresses the chip keeps no byte for are ignored.
void StoreSpc7110Register(uint16_t address, uint8_t value);
uint8_t Spc7110ReadRegister(uint32_t address);
void Spc7110WriteRegister(uint8_t value, uint32_t address);
// Kind BLOCK_SPC7110_ROM: a byte of the data ROM through the bank registers.
uint8_t Spc7110ReadDataRom(uint32_t address);
// Kind BLOCK_SPC7110_PORT: every address reads the decompressed-data port
// ($4800).
uint8_t Spc7110ReadDataPort(uint32_t address);
// Host base of the data-ROM bank that holds the 24-bit address: base +
// (address & 0xFFFF) is the byte Spc7110ReadDataRom gives there, for every
// address of the bank.  Never null; the 64 KB behind it are readable.
const uint8_t* Spc7110DataRomBankBase(uint32_t address);

// The decompressed-data port as DMA consumes it: `count` bytes taken as
// count reads of $4800 would take them.  Returns the offset in
// g_Spc7110.OutputBuffer of the first (the run wraps within the buffer);
// the read position advances and the length counter drops by count.
uint32_t TakeSpc7110PortBytes(uint32_t count);

// The I/O page from $4800 as the CPU register port hands it over: reads of
// $4800-$4842 reach the register file (above it the open-bus byte); writes
// of the chip's registers reach it, and every write keeps its byte in the
// register image.
uint8_t Spc7110ReadWindow(uint16_t address);
void Spc7110WriteWindow(uint8_t value, uint16_t address);
