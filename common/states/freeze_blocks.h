#pragma once

#include <cstdint>

#include "common/states/freeze.h"

// The struct blocks of a freeze file: one field table per record, its block
// length and the check of its values.  The packed layouts (offsets within a
// block's data; every multi-byte value most significant byte first):
//
// "CPU", CpuState, 56 bytes (33 packed, then zeros):
//   0 event flags (32)  4 branch skip  5 NMI active  6 IRQ sources  7 WAI
//   8 scanline event kind  9 cycles in the line (32)  13 next event (32)
//   17 line (32)  21 fetch cycles (32)  25 word fetch cycles (32)
//   29 fast-ROM access cycles (32)
// "REG", CpuRegisters, 16 bytes: 0 PB, 1 DB, 2 P (16, E in bit 8), 4 A, 6 D,
//   8 S, 10 X, 12 Y, 14 PC (16 each).
// "PPU", PpuRegisters, 2774 bytes (2625 packed): 0 the 13-byte head (BG mode,
//   BG3 priority, brightness, VRAM increment after high byte, increment, VRAM
//   address, remap mask, count and shift); 13 + 11n background n (screen
//   base, vertical and horizontal scroll, tile size, name base, screen
//   size); 57 CGRAM write toggle; 58 the 256 colours (16 each); 570 first
//   sprite; 571 + 11n sprite n (X, Y, tile (16 each), V flip, H flip,
//   priority, palette, size); 1979 the tail of PpuRegisters in record order
//   up to window 2 right at 2041 (OAM spare at 1983, screen height at 2017,
//   sprite size selection at 2026); 2042 + 5k the clip window settings of
//   layer k (logic, window 1 and 2 enabled, window 1 and 2 inside); 2072
//   CGRAM read toggle; 2073 Mode 7 product pending; 2074 BG mosaic (4);
//   2078 OAM (544); 2622 Mode 7 product pending again; 2623 mouse speeds (2).
// "DMA", the eight DmaChannel records, 176 bytes: channel n at 19n, its
//   fields in record order (152 packed).
// "APU", SoundCpuState, 222 bytes: its fields in record order (221 packed).
// "ARE", SpcRegisters, 8 bytes: P, YA (16), X, S, PC (16) (7 packed).
// "SOU", SoundDspState, 1592 bytes: the 48-byte head, then voice n at
//   48 + 117n (984 packed).  Of a voice: 0 envelope state, 4 noise (32 each),
//   8 volume left and right (16), 12 frequency, 16 position (32), 20 loop
//   flag, 21 envelope level (32), 25 reserved pair (2 x 16), 29 target (16),
//   31 counter, 35 step, 39 direction, 43 attack, 47 decay, 51 sustain,
//   55 release, 59 sustain level (32 each), 63 current sample (16), 65 the
//   16 decoded samples, 97 the two previous samples, 101 source (16 each),
//   103 block end, 104 first block pending, 105 block address, 109 sample
//   index, 113 requested envelope mode (32 each).

extern const FreezeBlockLayout FREEZE_BLOCK_CPU;
extern const FreezeBlockLayout FREEZE_BLOCK_REG;
extern const FreezeBlockLayout FREEZE_BLOCK_PPU;
extern const FreezeBlockLayout FREEZE_BLOCK_DMA;
extern const FreezeBlockLayout FREEZE_BLOCK_APU;
extern const FreezeBlockLayout FREEZE_BLOCK_ARE;
extern const FreezeBlockLayout FREEZE_BLOCK_SOU;

// The SA-1's blocks, whose tables its chip row carries (common/chips/chips.cpp):
//   "SA1", Sa1SavedState, SA1_FREEZE_BLOCK_SIZE bytes (24 packed, then
//     zeros), mapped where the record is defined (common/chips/sa1/sa1.h).
//     What the SA-1 runs on besides it is rebuilt after a load.
//   "SAR", Sa1CpuRegisters, 16 bytes: the layout of "REG".
extern const FreezeFieldTable<9> FREEZE_FIELDS_SA1;
extern const FreezeFieldTable<9> FREEZE_FIELDS_SAR;
bool AcceptSa1Block(const uint8_t* packed);

// The other chips' blocks, whose records land with their chips: the checks
// of their packed data, by the format's offsets.
//   "SP7" (65596 bytes): 0 the registers $4800-$482F, 48 data-ROM offset in
//     the ROM image, 52 data-ROM size, 56 read position of the output buffer
//     (32 each), 60 the 64 KB output buffer.
//   "RTC" (24 bytes): 0 the 16 clock registers, 16 register index (16: 0-15,
//     or $FFFF before one is chosen), 18 command, 19 started, 20 time (32).
//   "CRA" (8192 bytes): the C4's RAM at $6000-$7FFF as it lies; the last
//     block of a C4 cartridge's file, and one a file may lack (common/chips/c4/c4.h).
bool AcceptSp7Block(const uint8_t* packed);
bool AcceptRtcBlock(const uint8_t* packed);

// A line-relative cycle count (of the main or the sound CPU) the scheduler
// can work through.
bool WithinFreezeCycleLimit(int32_t cycles);
