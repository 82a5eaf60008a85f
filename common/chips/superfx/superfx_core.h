#pragma once

#include <cstdint>

#include "common/chips/superfx/superfx.h"

// The Super FX (GSU): the cartridge's RISC graphics co-processor.  The main
// CPU reaches it through the register window $3000-$303F, starts it with a
// write of R15's high byte or of SFR with GO set, and the machine steps it at
// the end of every scan line.  A slice runs Super FX code until STOP or until
// the instruction budget is spent, and costs the main CPU no time.
//
// The chip's memory: its ROM banks are 64 KB views of the cartridge image
// (the LoROM banks $00-$3F as the doubled copies the cartridge set-up makes
// at image offsets 2-6 MB), its RAM is the cartridge's save RAM seen as four
// 64 KB banks ($70-$73), and its plot look-up tables live in the
// co-processor scratch area.

// The saved register file: 692 bytes of 32-bit little-endian slots.  The
// record travels in freeze files as bytes $7000-$72B3 of the I/O register
// image, so its layout is a file format.  A register is the low 16 bits of its
// slot; every 16-bit store leaves the upper half 0.  The two host pointers of
// the chip (the last RAM address and the ROM buffer) are kept in
// SuperFxCoreContext; their slots here hold them as offsets (from
// RamBankPointer and RomBankPointer) only in the image.
struct SuperFxState
{
  uint32_t R[16];                  // $000 R0-R15; R14 the ROM address, R15 the program counter
  uint32_t SFR;                    // $040 status: Z 1, CY 2, S 3, OV 4, GO 5, R 6, ALT1 8, ALT2 9, IL 10,
                                   //      IH 11, B 12, IRQ 15; the flags are folded in by a $3030 read
  uint32_t BRAMR;                  // $044 backup RAM register, bit 0 always stored 0
  uint32_t PBR;                    // $048 program bank
  uint32_t ROMBR;                  // $04C ROM bank
  uint32_t CFGR;                   // $050 configuration; bit 7 masks the IRQ flag
  uint32_t SCBR;                   // $054 screen base in units of 1024 bytes
  uint32_t CLSR;                   // $058 clock select
  uint32_t SCMR;                   // $05C screen mode: bits 0-1 depth, 2 and 5 height, 3 RAN, 4 RON
  uint32_t Reserved060;            // $060
  uint32_t RAMBR;                  // $064 RAM bank, 0 to RamBankCount - 1
  uint32_t CBR;                    // $068 cache base
  uint32_t COLR;                   // $06C plot colour
  uint32_t POR;                    // $070 plot option: bit 0 plot colour 0, 1 dither, 2 high nibble,
                                   //      3 freeze high nibble, 4 OBJ layout
  uint32_t Reserved074;            // $074
  uint32_t LastRamAddressOffset;   // $078 image only: LastRamAddress - RamBankPointer (signed)
  uint32_t DestinationIndex;       // $07C number of Dreg
  uint32_t SourceIndex;            // $080 number of Sreg
  uint32_t RomBufferPointerOffset; // $084 image only: RomBufferPointer - RomBankPointer (signed), as
                                   //      positions in the chip's memory (SUPERFX_RAM_POSITION)
  uint32_t PipeByte;               // $088 the prefetched opcode
  uint32_t Reserved08C;            // $08C
  uint32_t RamBankCount;           // $090 always 4
  uint32_t Reserved094[3];         // $094-$09F
  uint32_t CacheBaseSet;           // $0A0 CACHE sets CBR only while 0; LJMP clears it
  uint32_t CarryFlag;              // $0A4 split flag: bit 0 is CY
  uint32_t ResultWord;             // $0A8 split flag: the last result; Z from bits 0-15, S bit 15
                                   //      (BPL and BMI also take bit 19, where MERGE keeps its S)
  uint32_t BFlag;                  // $0AC split flag: nonzero while a WITH-wrapped instruction runs
  uint32_t OverflowFlag;           // $0B0 split flag: OV
  uint32_t Reserved0B4[128];       // $0B4-$2B3
};
constexpr uint32_t SUPERFX_STATE_SIZE = 692;
static_assert(sizeof(SuperFxState) == SUPERFX_STATE_SIZE);
extern SuperFxState g_SuperFx;

// Where the record lies in the I/O register image while a freeze file is
// written or read.
constexpr uint32_t SUPERFX_STATE_IMAGE_OFFSET = 0x7000;

constexpr uint32_t SUPERFX_RAM_BANKS = 4;
constexpr uint32_t SUPERFX_RAM_SIZE = SUPERFX_RAM_BANKS * 0x10000;
// Where Super FX RAM lies, in the one space of the chip's memory in which the
// image keeps the ROM buffer's distance from its bank (the cartridge image
// from 0): past the largest image, whatever the host's addresses.
constexpr int64_t SUPERFX_RAM_POSITION = 0x1000000;

// SFR bits.
constexpr uint32_t SFR_Z = 0x0002;
constexpr uint32_t SFR_CY = 0x0004;
constexpr uint32_t SFR_S = 0x0008;
constexpr uint32_t SFR_OV = 0x0010;
constexpr uint32_t SFR_GO = 0x0020;
constexpr uint32_t SFR_ALT_SHIFT = 8;
constexpr uint32_t SFR_ALT_MASK = 0x0300;
constexpr uint32_t SFR_B = 0x1000;
constexpr uint32_t SFR_IRQ = 0x8000;
// SCMR bits.
constexpr uint32_t SCMR_RAN = 0x08;
constexpr uint32_t SCMR_RON = 0x10;

// Each slice starts with this many instructions unless the title is one of
// the two that are limited to 350 (700 with CLSR bit 0): in practice a slice
// runs to STOP.
constexpr int32_t SUPERFX_UNLIMITED_BUDGET = 0x0FFFFFFF;

// The unsaved working state of the core, derived from SuperFxState and the
// cartridge memory.
struct SuperFxCoreContext
{
  uint32_t StateLength;               // 692: the bytes of SuperFxState that are copied
  uint8_t* CodeBankPointer;           // byte 0 of bank PBR
  uint8_t* RomBankPointer;            // byte 0 of bank ROMBR
  uint8_t* RamBankPointer;            // Super FX RAM + RAMBR x 64 KB
  uint8_t* RomBufferPointer;          // the ROM buffer: the byte at ROMBR:R14 when R14 was last written
  uint8_t* LastRamAddress;            // the RAM byte of the last load or store (the low byte of a word)
  const uint32_t* CharacterTable;     // the character table in use
  uint8_t* ScreenBase;                // Super FX RAM + SCBR x 1024
  uint32_t ScreenOffset;              // SCBR x 1024, from the start of Super FX RAM
  uint32_t ColourPlaneMasks[4];       // COLR's bits for plane pairs 0-3, spread over 16 bits
  int32_t IrqTimingCounter;           // falls by one per instruction at STOP; $3031 reads pay it back
  int32_t InstructionBudget;          // instructions left in the running slice
  int32_t SliceBudget;                // the budget every slice starts with
  uint8_t LimitedSliceTitle;          // the title runs 350-instruction slices
  uint8_t RunawayProgram;             // the program outran the unlimited slice: short slices until it stops
  uint8_t IrqClearTitle;              // the title's $3031 reads always clear IRQ
  uint8_t* Ram;                       // Super FX RAM (the save RAM), SUPERFX_RAM_SIZE bytes
  uint8_t* Rom;                       // the cartridge image
  const uint32_t* CharacterTables[4]; // 128, 160 and 192 lines, OBJ layout
};
extern SuperFxCoreContext g_SuperFxCore;

// The machine reset of a Super FX cartridge: takes the memory pointers,
// builds the tables, stops the chip and chooses the slice budget.
void ResetSuperFxCore();
// The reset of every other cartridge: the record goes back to its start-up
// value.
void ClearSuperFxState();

// The freeze-file copy of SuperFxState at SUPERFX_STATE_IMAGE_OFFSET of the
// I/O register image.  Saving leaves the running state as it was; restoring
// bounds every field to the memory it addresses and rebuilds what derives
// from the record.
void SaveSuperFxState();
void RestoreSuperFxState();

// The slice budget from the title and CLSR.
void SetSuperFxSpeed();
// The character table and the PLOT variant from SCMR and POR.
void SelectSuperFxPlotMode();
// ScreenBase from SCBR and the colour masks from COLR.
void SetSuperFxScreenBase();
// Fills the bank, character, mask and handler tables.
void BuildSuperFxTables();
