#pragma once

#include <cstddef>
#include <cstdint>

// The sound CPU (SPC700): its registers, its saved state and its run-time
// context.  It runs in lock-step with the main CPU: before every main-CPU
// instruction it is stepped until its cycle count (in master cycles, relative
// to the same line start) has passed the main CPU's.
//
// The sound unit's public surface is this header (the sound CPU, its ports
// and timers), common/sound/sounddsp.h (the DSP records and the output stage) and
// common/sound/spcfile.h (SPC sound files); the last two are included here so that
// a unit that talks to the sound unit needs one include.

// Stored whole as the "ARE" freeze block.
struct SpcRegisters
{
  uint8_t P;   // bit 7 N, 6 V, 5 P (direct page 1), 4 B, 3 H, 2 I, 1 Z, 0 C
  uint16_t YA; // A low, Y high
  uint8_t X;
  uint8_t S;   // stack at $0100 + S
  uint16_t PC; // valid after PackSoundCpuRegisters; PcPointer leads while running
};

// Status bits of SpcRegisters::P.
constexpr uint8_t SPC_P_CARRY = 0x01;
constexpr uint8_t SPC_P_ZERO = 0x02;
constexpr uint8_t SPC_P_IRQ = 0x04;
constexpr uint8_t SPC_P_HALF_CARRY = 0x08;
constexpr uint8_t SPC_P_BREAK = 0x10;
constexpr uint8_t SPC_P_DIRECT_PAGE = 0x20;
constexpr uint8_t SPC_P_OVERFLOW = 0x40;
constexpr uint8_t SPC_P_NEGATIVE = 0x80;

// The machine state around the registers: stored whole as the "APU" freeze
// block, in the block's order.
struct SoundCpuState
{
  int32_t Cycles;        // master cycles since the start of the current line
  uint8_t BootRomMapped; // the boot program is visible at $FFC0-$FFFF
  uint8_t Reserved;
  uint8_t KeyedVoices;    // mask of voices keyed on, kept by the DSP
  uint8_t OutputPorts[4]; // last bytes the sound CPU wrote to $F4-$F7
  uint8_t DspRegisters[128];
  uint8_t RamUnderBootRom[64]; // RAM of $FFC0-$FFFF; the TCALL and BRK vectors
  uint16_t TimerCounter[3];    // stage counters
  uint16_t TimerTarget[3];     // divisors 1-256; 0 only before a timer is first enabled
  uint8_t TimerEnabled[3];
  uint8_t TimerTargetWritten[3];
};

// Clock ratio of every cartridge unless a title fix sets another.
constexpr int32_t SPC_CLOCK_RATIO_DEFAULT = 14;

// The run-time state: never stored.  ResetSoundUnit builds it, and after a
// load UnpackSoundCpuRegisters derives the pointers and flags from
// SpcRegisters (PcPointer from PC, DirectPage and the split flags from P).
struct SoundCpuContext
{
  uint8_t* PcPointer;  // next byte to fetch, inside Ram: Ram + SpcRegisters::PC
  uint8_t* Ram;        // 64 KB (plus a few bytes that mirror $0000 for fetches across $FFFF)
  uint8_t* DirectPage; // Ram or Ram + 0x100, following P bit 5
  uint8_t Running;     // 0: sound off, after SLEEP/STOP, or halted by the idle check
  uint8_t BitNumber;
  uint32_t EffectiveAddress;
  uint8_t* IdlePc; // opcode of the last instruction that polled a port or a timer
  uint8_t* PreviousIdlePc;
  uint32_t IdleCounter;                         // events that postpone an idle halt
  uint8_t Carry;                                // 0 or 1
  uint8_t ZeroNegative;                         // Z when 0, N from bit 7
  uint8_t Overflow;                             // 0 or 1
  uint32_t PlayerStep;                          // SPC player's timer step, modulo 8
  int32_t ClockRatio = SPC_CLOCK_RATIO_DEFAULT; // master cycles per SPC700 cycle
  int32_t TakenBranchCycles = 2 * SPC_CLOCK_RATIO_DEFAULT;
  uint8_t* OpcodeStart; // opcode byte of the instruction being executed
};

// The sound RAM at SoundCpuContext::Ram, in bytes.
constexpr size_t SOUND_RAM_SIZE = 0x10000;

extern SpcRegisters g_SpcReg;
extern SoundCpuState g_SoundCpu;
extern SoundCpuContext g_SoundCtx;

// The console's 64-byte IPL boot program, mapped at $FFC0-$FFFF.
extern const uint8_t SPC_BOOT_ROM[64];
// The cost of each opcode in master cycles (SPC700 cycles x ClockRatio),
// rebuilt by ResetSoundUnit.
extern int32_t SpcCycleTable[256];

bool AllocateSoundMemory();
void FreeSoundMemory();
void ResetSoundUnit();
// Runs one sound-CPU instruction.
void StepSoundCpu();
// The per-line step of timer n (0-2) made by the scheduler: timer 2 every
// line (four stage steps), timers 0 and 1 on odd lines (one stage step).
void TickSoundTimer(int timer);
void PackSoundCpuRegisters();
void UnpackSoundCpuRegisters();
// Stores a byte into sound RAM; $FA-$FC also reload that timer's target.
void StoreSoundPortByte(uint16_t address, uint8_t value);

// The main CPU's side of the four ports ($2140-$217F).
void WriteSoundPortFromCpu(uint16_t address, uint8_t value);
uint8_t ReadSoundPortFromCpu(uint16_t address);

#include "common/sound/sounddsp.h"
#include "common/sound/spcfile.h"
