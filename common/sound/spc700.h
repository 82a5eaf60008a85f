#pragma once

#include <cstdint>

#include "common/byteorder.h"
#include "common/sound/apu.h"
#include "common/sound/sounddsp_internal.h"

// The SPC700 core's own interface, shared by common/sound/apu.cpp, the opcode
// sources (common/spc700_ops_*.cpp), their table and the SPC player.  Not part
// of the core's public surface.
//
// The four memory-access rules every handler applies are inlined here so that
// the common case (a direct-page offset below $F0 or page 1, an address
// outside $00F0-$00FF and $FFC0-$FFFF) costs one or two comparisons.  The
// pointer bytes of [d+X] and [d]+Y, the stack and the vectors are plain RAM
// and bypass the rules.

using SpcOpcodeHandler = void (*)();

// The 256 handlers by opcode byte, and the SPC700 cycles of each opcode (a
// conditional branch counts its cost when not taken).
extern const SpcOpcodeHandler SpcOpcodeTable[256];
extern const uint8_t SPC_OPCODE_CYCLES[256];

// The I/O page $F0-$FF (common/sound/apu.cpp).
uint8_t ReadSoundIoPort(uint8_t port);
void WriteSoundIoPort(uint8_t port, uint8_t value);
void WriteSoundControlRegister(uint8_t value);
// The part of a $F1 write that the SPC restore replays: the timer enables and
// the boot program's mapping, without clearing the input ports.
void ApplySoundControlTimersAndBootRom(uint8_t value);
// A timer's divisor from its target byte: 0 means 256.
uint16_t TimerTargetFromByte(uint8_t value);
// The idle check after a taken BPL, BMI, BCC, BCS, BNE, BEQ or CBNE.
void CheckSoundIdleLoop(const uint8_t* target);

inline uint8_t ReadSoundDirectPage(uint8_t offset)
{
  if (offset < 0xF0 || g_SoundCtx.DirectPage != g_SoundCtx.Ram) [[likely]]
    return g_SoundCtx.DirectPage[offset];
  return ReadSoundIoPort(offset);
}

inline void WriteSoundDirectPage(uint8_t offset, uint8_t value)
{
  if (offset < 0xF0 || g_SoundCtx.DirectPage != g_SoundCtx.Ram) [[likely]]
    g_SoundCtx.DirectPage[offset] = value;
  else
    WriteSoundIoPort(offset, value);
}

inline uint8_t ReadSoundMemory(uint16_t address)
{
  if ((address & 0xFFF0) != 0x00F0) [[likely]]
    return g_SoundCtx.Ram[address];
  return ReadSoundIoPort(static_cast<uint8_t>(address));
}

inline void WriteSoundMemory(uint16_t address, uint8_t value)
{
  if ((address & 0xFFF0) == 0x00F0) [[unlikely]]
  {
    WriteSoundIoPort(static_cast<uint8_t>(address), value);
  }
  else if (address >= 0xFFC0) [[unlikely]]
  {
    // The boot program hides the RAM beneath it: writes always reach the
    // shadow, and the visible RAM only while the program is unmapped.
    g_SoundCpu.RamUnderBootRom[address - 0xFFC0] = value;
    if (!g_SoundCpu.BootRomMapped)
      g_SoundCtx.Ram[address] = value;
  }
  else
  {
    // Sound the front end is owed may read its samples here.
    if (g_SoundRamWatchPages[address >> 8].load(std::memory_order_relaxed)) [[unlikely]]
      MixOwedSoundBeforeRamWrite(address);
    g_SoundCtx.Ram[address] = value;
  }
}

// Operand fetches.  StepSoundCpu keeps the three bytes past $FFFF mirroring
// $0000-$0002 while the PC is near the top, so a fetch never leaves the RAM.
inline uint8_t FetchSpcByte()
{
  return *g_SoundCtx.PcPointer++;
}

inline uint16_t FetchSpcWord()
{
  uint16_t word = Load16Le(g_SoundCtx.PcPointer);
  g_SoundCtx.PcPointer += 2;
  return word;
}

inline uint16_t SpcPcAddress()
{
  return static_cast<uint16_t>(g_SoundCtx.PcPointer - g_SoundCtx.Ram);
}

inline void SetSpcPc(uint16_t address)
{
  g_SoundCtx.PcPointer = g_SoundCtx.Ram + address;
}

inline uint8_t SpcA()
{
  return static_cast<uint8_t>(g_SpcReg.YA);
}

inline uint8_t SpcY()
{
  return static_cast<uint8_t>(g_SpcReg.YA >> 8);
}

inline void SetSpcA(uint8_t value)
{
  g_SpcReg.YA = static_cast<uint16_t>((g_SpcReg.YA & 0xFF00) | value);
}

inline void SetSpcY(uint8_t value)
{
  g_SpcReg.YA = static_cast<uint16_t>((g_SpcReg.YA & 0x00FF) | (value << 8));
}

// ZeroNegative of a 16-bit result: its high byte, ORed with 1 when the word is
// not zero, so that Z means a zero word and N is bit 15.
inline uint8_t SpcWordZeroNegative(uint16_t word)
{
  return static_cast<uint8_t>((word >> 8) | (word != 0 ? 1 : 0));
}

inline void SetSpcHalfCarry(bool on)
{
  g_SpcReg.P = static_cast<uint8_t>((g_SpcReg.P & ~SPC_P_HALF_CARRY) | (on ? SPC_P_HALF_CARRY : 0));
}

// P with the split flags folded in (PUSH PSW, BRK, PackSoundCpuRegisters).
inline uint8_t PackSpcStatus()
{
  return static_cast<uint8_t>((g_SpcReg.P & 0x3C) | g_SoundCtx.Carry | (g_SoundCtx.ZeroNegative & 0x80) |
                              (g_SoundCtx.Overflow << 6) | (g_SoundCtx.ZeroNegative == 0 ? SPC_P_ZERO : 0));
}

// Takes P apart into the split flags and the direct page (POP PSW, RETI,
// UnpackSoundCpuRegisters).  N and Z both set come back as N set, Z clear.
inline void UnpackSpcStatus(uint8_t p)
{
  g_SpcReg.P = p;
  g_SoundCtx.ZeroNegative = static_cast<uint8_t>((p & SPC_P_NEGATIVE) | ((p & SPC_P_ZERO) ? 0 : 1));
  g_SoundCtx.Carry = p & SPC_P_CARRY;
  g_SoundCtx.Overflow = (p >> 6) & 1;
  g_SoundCtx.DirectPage = g_SoundCtx.Ram + ((p & SPC_P_DIRECT_PAGE) ? 0x100 : 0);
}

// The stack is page 1; pushes and pops are plain RAM accesses.
inline void PushSpcByte(uint8_t value)
{
  g_SoundCtx.Ram[0x100 + g_SpcReg.S] = value;
  g_SpcReg.S--;
}

inline uint8_t PopSpcByte()
{
  g_SpcReg.S++;
  return g_SoundCtx.Ram[0x100 + g_SpcReg.S];
}

inline void PushSpcWord(uint16_t value)
{
  g_SoundCtx.Ram[0x100 + g_SpcReg.S] = static_cast<uint8_t>(value >> 8);
  g_SoundCtx.Ram[0x100 + static_cast<uint8_t>(g_SpcReg.S - 1)] = static_cast<uint8_t>(value);
  g_SpcReg.S = static_cast<uint8_t>(g_SpcReg.S - 2);
}

inline uint16_t PopSpcWord()
{
  uint8_t low = g_SoundCtx.Ram[0x100 + static_cast<uint8_t>(g_SpcReg.S + 1)];
  uint8_t high = g_SoundCtx.Ram[0x100 + static_cast<uint8_t>(g_SpcReg.S + 2)];
  g_SpcReg.S = static_cast<uint8_t>(g_SpcReg.S + 2);
  return static_cast<uint16_t>(low | (high << 8));
}

// A word of the RAM under the boot program, where the TCALL and BRK vectors
// are always read from.
inline uint16_t ReadSpcVector(uint16_t address)
{
  const uint8_t* shadow = g_SoundCpu.RamUnderBootRom + (address - 0xFFC0);
  return Load16Le(shadow);
}

// Operand locations of the addressing modes.  Direct-page kinds locate an
// offset inside the direct page and go through the direct-page rules; the
// others locate a 16-bit address and go through the absolute rules.
enum class SpcOperand
{
  Imm,    // #i
  Dp,     // d
  DpX,    // d+X
  DpY,    // d+Y
  IndX,   // (X)
  IndY,   // (Y)
  Abs,    // !a
  AbsX,   // !a+X
  AbsY,   // !a+Y
  DpXInd, // [d+X]
  DpIndY, // [d]+Y
};

constexpr bool IsSpcDirectOperand(SpcOperand operand)
{
  return operand == SpcOperand::Dp || operand == SpcOperand::DpX || operand == SpcOperand::DpY ||
         operand == SpcOperand::IndX || operand == SpcOperand::IndY;
}

// The pointer of [d+X] and [d]+Y: two bytes of the direct page read straight
// from RAM, the high byte at the next offset within the page.
inline uint16_t ReadSpcDirectPointer(uint8_t offset)
{
  const uint8_t* page = g_SoundCtx.DirectPage;
  return static_cast<uint16_t>(page[offset] | (page[static_cast<uint8_t>(offset + 1)] << 8));
}

// Fetches the operand bytes of the mode and returns the location.
template <SpcOperand O> inline uint16_t LocateSpcOperand()
{
  if constexpr (O == SpcOperand::Dp)
    return FetchSpcByte();
  else if constexpr (O == SpcOperand::DpX)
    return static_cast<uint8_t>(FetchSpcByte() + g_SpcReg.X);
  else if constexpr (O == SpcOperand::DpY)
    return static_cast<uint8_t>(FetchSpcByte() + SpcY());
  else if constexpr (O == SpcOperand::IndX)
    return g_SpcReg.X;
  else if constexpr (O == SpcOperand::IndY)
    return SpcY();
  else if constexpr (O == SpcOperand::Abs)
    return FetchSpcWord();
  else if constexpr (O == SpcOperand::AbsX)
    return static_cast<uint16_t>(FetchSpcWord() + g_SpcReg.X);
  else if constexpr (O == SpcOperand::AbsY)
    return static_cast<uint16_t>(FetchSpcWord() + SpcY());
  else if constexpr (O == SpcOperand::DpXInd)
    return ReadSpcDirectPointer(static_cast<uint8_t>(FetchSpcByte() + g_SpcReg.X));
  else if constexpr (O == SpcOperand::DpIndY)
    return static_cast<uint16_t>(ReadSpcDirectPointer(FetchSpcByte()) + SpcY());
  else
    static_assert(O != SpcOperand::Imm, "an immediate has no location");
}

template <SpcOperand O> inline uint8_t ReadSpcAt(uint16_t location)
{
  if constexpr (IsSpcDirectOperand(O))
    return ReadSoundDirectPage(static_cast<uint8_t>(location));
  else
    return ReadSoundMemory(location);
}

template <SpcOperand O> inline void WriteSpcAt(uint16_t location, uint8_t value)
{
  if constexpr (IsSpcDirectOperand(O))
    WriteSoundDirectPage(static_cast<uint8_t>(location), value);
  else
    WriteSoundMemory(location, value);
}

template <SpcOperand O> inline uint8_t ReadSpcOperand()
{
  if constexpr (O == SpcOperand::Imm)
    return FetchSpcByte();
  else
    return ReadSpcAt<O>(LocateSpcOperand<O>());
}

// A relative branch's target: the address of the next instruction plus the
// signed offset, wrapped at 64 KB.  Called after every operand byte has been
// fetched.
inline uint16_t SpcBranchTarget(uint8_t offset)
{
  return static_cast<uint16_t>(SpcPcAddress() + static_cast<int8_t>(offset));
}
