#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/chips/superfx/superfx_core.h"

// The building blocks of the Super FX handlers, shared by the instruction
// files (prefixes, control flow, arithmetic and logic, loads and stores,
// plotting) and the tables.
//
// A slice keeps its working state in one SuperFxSlice on the stack of the
// slice loop.  A handler is entered with its opcode taken from the pipe and
// the program counter at the byte after the opcode.  It reads its operand
// bytes, does its work, prefetches the next opcode into the pipe and returns.
//
// Prefixes (ALT1-ALT3, TO, WITH, FROM) and branches wrap exactly one
// following instruction.  Instead of calling it they name the handler group
// that runs it (NextGroup) and record what they must undo once it has run
// (Undo); the slice loop runs the chain and then the undo steps.  An
// instruction without prefixes leaves NextGroup alone (STOP excepted), so it
// costs the loop one test.  Every undo
// step resets a selection to its default, so a chain of any length needs no
// host stack.  A top-level instruction with its prefixes (and a branch with
// its delay slot) counts once against the budget.

struct SuperFxSlice
{
  uint8_t* Code;      // CodeBankPointer
  uint32_t Pc;        // R15: the offset of the next byte to fetch, 16 bits
  uint32_t Pipe;      // the opcode that runs next
  uint32_t Alt;       // ALT mode 0-3: the row of the handler group
  uint32_t* Sreg;     // the source register's slot
  uint32_t* Dreg;     // the destination register's slot
  uint32_t NextGroup; // the group that runs the wrapped instruction, or GROUP_NONE
  uint32_t Undo;      // UNDO_* steps owed by the prefixes of this instruction
  uint32_t R15Shadow; // Dreg while TO R15 or WITH R15 is in force; R15_NOT_WRITTEN until written
  int32_t Budget;     // InstructionBudget
  int32_t HeldBudget; // the part of the slice's budget held back from Budget (see RunSuperFx)
  bool Stop;          // STOP ran: the slice ends after this instruction
};

using SuperFxHandler = void (*)(SuperFxSlice& s);

// Handler groups: the row is the ALT mode, the column the opcode.
enum : uint32_t
{
  GROUP_MAIN = 0,       // every instruction, at the top level and nested
  GROUP_AFTER_R15 = 1,  // the instruction after FROM R15 or WITH R15
  GROUP_AFTER_WITH = 2, // the instruction after WITH R0-R14
  GROUP_COUNT = 3,
  GROUP_STOP = 0xFE, // in NextGroup: STOP ran, the slice ends after this instruction
  GROUP_NONE = 0xFF,
};

struct SuperFxOpcodeTables
{
  SuperFxHandler Groups[GROUP_COUNT][4][256];
};
extern SuperFxOpcodeTables g_SuperFxOpcodes;
using SuperFxRows = SuperFxHandler[4][256];

// Undo steps of the prefixes, run in this order once the wrapped instruction
// has completed.
enum : uint32_t
{
  UNDO_R15 = 0x01,  // TO R15 / WITH R15: jump to a value written through Dreg
  UNDO_R14 = 0x02,  // TO R14 / WITH R14: the ROM buffer follows R14
  UNDO_ALT = 0x04,  // ALT1-ALT3: ALT mode 0
  UNDO_SREG = 0x08, // FROM / WITH: Sreg = R0
  UNDO_DREG = 0x10, // TO / WITH: Dreg = R0
  UNDO_B = 0x20,    // WITH: B = 0
};
constexpr uint32_t R15_NOT_WRITTEN = 0xFFFFFFFF;

// The precomputed tables of the core.
struct SuperFxLookupTables
{
  uint8_t* Banks[256];             // byte 0 of the 64 KB view of every bank number
  uint32_t PixelMasks[256];        // NOT($0101 << (7 - (x AND 7))): clears pixel x in a plane pair
  uint32_t ColourPlanes[4][256];   // [k][c]: $00FF if bit 2k of c, OR $FF00 if bit 2k + 1
  SuperFxHandler PlotVariants[64]; // by (SCMR AND 3) OR ((POR AND $0F) << 2)
};
extern SuperFxLookupTables g_SuperFxTables;

// The character tables: four tables of 65536 entries indexed by x x 256 + y,
// each the number of the 8x8 character that holds pixel (x, y), or
// CHARACTER_OFF_SCREEN below the screen.
constexpr uint32_t CHARACTER_OFF_SCREEN = 0xFFFFFFFF;
constexpr uint32_t CHARACTER_TABLE_ENTRIES = 0x10000;
enum : uint32_t
{
  CHARACTERS_128_LINES = 0,
  CHARACTERS_160_LINES = 1,
  CHARACTERS_192_LINES = 2,
  CHARACTERS_OBJ = 3,
};
// They fill the scratch area from 2 MB on (image offsets 6-7 MB), clear of
// the doubled LoROM views that the cartridge set-up writes at 2-6 MB.
constexpr uint32_t SUPERFX_CHARACTER_TABLES_OFFSET = 0x200000;

// ---- Program stream.

inline uint32_t FetchOperand(SuperFxSlice& s)
{
  uint32_t value = s.Code[s.Pc];
  s.Pc = (s.Pc + 1) & 0xFFFF;
  return value;
}

// The common end of every instruction: the next opcode into the pipe.
inline void Prefetch(SuperFxSlice& s)
{
  s.Pipe = s.Code[s.Pc];
  s.Pc = (s.Pc + 1) & 0xFFFF;
}

// Register N read by name.  R15 is the offset of the byte after the running
// instruction's opcode (its operand bytes not yet read).
template <int N> inline uint32_t ReadRegister(const SuperFxSlice& s)
{
  if constexpr (N == 15)
    return s.Pc;
  else
    return g_SuperFx.R[N];
}

// The ROM buffer follows R14.
inline void FollowR14()
{
  g_SuperFxCore.RomBufferPointer = g_SuperFxCore.RomBankPointer + (g_SuperFx.R[14] & 0xFFFF);
}

// Register N written by name: R14 moves the ROM buffer, R15 jumps after the
// opcode already in the pipe (the R15 slot is brought up to date at the end
// of the slice).
template <int N> inline void WriteRegister(SuperFxSlice& s, uint32_t value)
{
  if constexpr (N == 15)
    s.Pc = value & 0xFFFF;
  else
  {
    g_SuperFx.R[N] = value & 0xFFFF;
    if constexpr (N == 14)
      FollowR14();
  }
}

// Super FX RAM word at offset a of the bank in force: the low byte at a, the
// high byte at a XOR 1.
inline uint32_t ReadRamWord(uint32_t a)
{
  const uint8_t* bank = g_SuperFxCore.RamBankPointer;
  return bank[a] | (uint32_t{bank[a ^ 1]} << 8);
}
inline void WriteRamWord(uint32_t a, uint32_t value)
{
  uint8_t* bank = g_SuperFxCore.RamBankPointer;
  bank[a] = static_cast<uint8_t>(value);
  bank[a ^ 1] = static_cast<uint8_t>(value >> 8);
}

// COLR from a byte by the colour-set rule of COLOR and GETC (POR bit 2: both
// nibbles from the high one; bit 3: COLR's high nibble kept); the plane
// masks are reloaded only when the colour changes.
void SetSuperFxColour(uint32_t value);

// Each instruction family stores its handlers in the main group.
// The prefixes and branches store the handlers of the named group.
void FillSuperFxPrefixHandlers(SuperFxRows& rows, uint32_t group);
void FillSuperFxBranchHandlers(SuperFxRows& rows, uint32_t group);
void FillSuperFxAluHandlers(SuperFxRows& main);
void FillSuperFxLoadStoreHandlers(SuperFxRows& main);
void FillSuperFxPlotHandlers(SuperFxRows& main, SuperFxHandler (&variants)[64]);

// Stores a handler in the given ALT rows (bit k of `rows` = row k).
inline void PutHandler(SuperFxRows& group, uint32_t rows, uint32_t opcode, SuperFxHandler handler)
{
  for (uint32_t alt = 0; alt < 4; alt++)
    if (rows & (1u << alt))
      group[alt][opcode] = handler;
}
constexpr uint32_t ALL_ROWS = 0xF;
constexpr uint32_t ROW_ALT0 = 0x1;
constexpr uint32_t ROW_ALT1 = 0x2;
constexpr uint32_t ROW_ALT2 = 0x4;
constexpr uint32_t ROW_ALT3 = 0x8;

// Stores a run of handlers for consecutive opcodes from `first` on.
inline void PutRun(SuperFxRows& group, uint32_t rows, uint32_t first,
                   std::initializer_list<SuperFxHandler> handlers)
{
  for (SuperFxHandler handler : handlers)
    PutHandler(group, rows, first++, handler);
}

// The sixteen register forms of a handler template, in opcode order.
#define SUPERFX_REGISTERS(F)                                                                                 \
  F<0>, F<1>, F<2>, F<3>, F<4>, F<5>, F<6>, F<7>, F<8>, F<9>, F<10>, F<11>, F<12>, F<13>, F<14>, F<15>
#define SUPERFX_R0_TO_R11(F) F<0>, F<1>, F<2>, F<3>, F<4>, F<5>, F<6>, F<7>, F<8>, F<9>, F<10>, F<11>
#define SUPERFX_R0_TO_R14(F) SUPERFX_R0_TO_R11(F), F<12>, F<13>, F<14>
