#pragma once

#include <atomic>
#include <cstdint>

// The sound CPU (SPC700): its registers, its saved state and its run-time
// context.  It runs in lock-step with the main CPU: before every main-CPU
// instruction it is stepped until its cycle count (in master cycles, relative
// to the same line start) has passed the main CPU's.

struct SpcRegisters
{
  uint8_t P;
  uint16_t YA; // A low, Y high
  uint8_t X;
  uint8_t S;
  uint16_t PC;
};

struct SoundCpuState
{
  int32_t Cycles; // master cycles since the start of the current line
  uint8_t BootRomMapped;
  uint8_t Reserved;
  uint8_t KeyedVoices;
  uint8_t OutputPorts[4];
  uint8_t DspRegisters[128];
  uint8_t RamUnderBootRom[64];
  uint16_t TimerCounter[3];
  uint16_t TimerTarget[3];
  uint8_t TimerEnabled[3];
  uint8_t TimerTargetWritten[3];
};

struct SoundCpuContext
{
  uint8_t* PcPointer;
  uint8_t* Ram; // 64 KB
  uint8_t* DirectPage;
  uint8_t Running;
  uint8_t BitNumber;
  uint32_t EffectiveAddress;
  uint8_t* IdlePc;
  uint8_t* PreviousIdlePc;
  uint32_t IdleCounter;
  uint8_t Carry;
  uint8_t ZeroNegative;
  uint8_t Overflow;
  uint32_t PlayerStep;
  int32_t ClockRatio; // master cycles per SPC700 cycle
  int32_t TakenBranchCycles;
};

extern SpcRegisters g_SpcReg;
extern SoundCpuState g_SoundCpu;
extern SoundCpuContext g_SoundCtx;

bool AllocateSoundMemory();
void FreeSoundMemory();
void ResetSoundUnit();
// Runs one sound-CPU instruction.
void StepSoundCpu();
// The per-line step of timer n (0-2) made by the scheduler: timer 2 every
// line, timers 0 and 1 on odd lines.
void TickSoundTimer(int timer);
void PackSoundCpuRegisters();
void UnpackSoundCpuRegisters();

// The main CPU's side of the four ports ($2140-$217F).
void WriteSoundPortFromCpu(uint16_t address, uint8_t value);
uint8_t ReadSoundPortFromCpu(uint16_t address);

// The output format and mixing control shared by the sound unit and the front
// end.  The front end mixes either per scan line on the emulation thread or
// from its streaming refill on the timer thread, never both at once.
struct SoundOutputState
{
  uint32_t VoiceEnableMask; // voices the mixers process
  int32_t PlaybackRate;     // Hz; 0 until the front end sets a format
  int32_t BlockSize;        // bytes of one output block (front end)
  uint32_t NoiseState;
  std::atomic<uint8_t> Muted; // 1 = output silence; read and written by both threads
  int32_t Stereo;
  uint8_t SixteenBit;
  int32_t MixPosition;            // values already produced into the current block (front end)
  uint32_t LineSampleAccumulator; // 16.16 per-line sample accumulator (front end)
  uint32_t LineSampleStep;        // 16.16 output values per scan line
};

extern SoundOutputState g_SoundOut;

// The most values one MixSoundBlock call may produce.
constexpr int SOUND_MIX_CHUNK = 16384;

// Mixes n output values (interleaved in stereo) into buffer + byte_offset in
// the current output format.
void MixSoundBlock(void* buffer, int n, int byte_offset);
bool InitSoundOutput(int mode, bool stereo, int block_size);
// Sets the mute flag and returns its previous value.
bool SetSoundMuted(bool muted);
void SetSoundPlaybackRate(int rate);
void RestoreSoundDspState();

// SPC sound files.  LoadSpcFile returns 0 on success, 1 when the file cannot
// be opened or read.
int LoadSpcFile(const char* path);
void RunSpcPlayerFrame();
bool WriteSpcDumpFile(const char* path, bool stay_muted);
