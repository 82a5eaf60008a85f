#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "common/sound/apu.h"
#include "common/sound/sounddsp.h"

// The sound DSP's own interface, shared by its sources (common/sound/sounddsp.cpp
// registers and voice control, common/sound/envelope.cpp, common/sound/brrmix.cpp,
// common/sound/echo.cpp), the sound CPU's reset and the SPC files.  Not part of the
// core's public surface.
//
// Every function here expects the caller to hold SoundDspMutex(): the public
// entry points of common/sound/sounddsp.h take it, so that a mix on the front end's
// timer thread never sees a voice half-changed by a register write.

std::mutex& SoundDspMutex();
// Takes the lock and mixes the values owed to the front end first, so that
// what the caller reads or changes is what it would have been had they been
// mixed when they fell due.  Every entry point takes the lock this way.
std::unique_lock<std::mutex> LockSoundDsp();
// Mixes the owed values; the caller holds the lock.
void MixOwedSoundLocked();
// A sound-CPU write to a watched page of sound RAM: the owed values are
// mixed first when the owed frames may read the byte.
void MixOwedSoundBeforeRamWrite(uint32_t address);

// Counts the changes made to the voices from outside the mixer.  Every entry
// point that may change a voice adds one (a register write, a key on or off,
// the echo sends, the resets, the rebuild after a load, a new rate or
// layout); the mixer keeps what it works out from a voice's registers for
// as long as the count stands.  Code that changes a voice's fields without
// going through one of them must call NoteVoiceChange as well.
extern uint32_t g_VoiceChangeCount;
inline void NoteVoiceChange()
{
  g_VoiceChangeCount++;
}

// The mixer's and the filter's vector paths are SSE2, which every x86-64
// processor has; elsewhere, or built with VELMOR_PORTABLE_SOUND, the
// portable paths run.  Both give the same output bit for bit.
#if defined(__SSE2__) && !defined(VELMOR_PORTABLE_SOUND)
#define VELMOR_SOUND_SSE2 1
#include <emmintrin.h>
#else
#define VELMOR_SOUND_SSE2 0
#endif

// Global registers of the image (voice x adds x << 4 to the voice registers).
constexpr uint8_t DSP_MVOLL = 0x0C;
constexpr uint8_t DSP_MVOLR = 0x1C;
constexpr uint8_t DSP_EVOLL = 0x2C;
constexpr uint8_t DSP_EVOLR = 0x3C;
constexpr uint8_t DSP_KON = 0x4C;
constexpr uint8_t DSP_KOF = 0x5C;
constexpr uint8_t DSP_FLG = 0x6C; // bit 7 soft reset, 6 mute, 5 echo writes off, 0-4 noise clock
constexpr uint8_t DSP_ENDX = 0x7C;
constexpr uint8_t DSP_EFB = 0x0D;
constexpr uint8_t DSP_PMON = 0x2D;
constexpr uint8_t DSP_NON = 0x3D;
constexpr uint8_t DSP_EON = 0x4D;
constexpr uint8_t DSP_DIR = 0x5D;
constexpr uint8_t DSP_ESA = 0x6D;
constexpr uint8_t DSP_EDL = 0x7D;
constexpr uint8_t DSP_VOLL = 0x0;
constexpr uint8_t DSP_VOLR = 0x1;
constexpr uint8_t DSP_PITCHL = 0x2;
constexpr uint8_t DSP_PITCHH = 0x3;
constexpr uint8_t DSP_SRCN = 0x4;
constexpr uint8_t DSP_ADSR1 = 0x5;
constexpr uint8_t DSP_ADSR2 = 0x6;
constexpr uint8_t DSP_GAIN = 0x7;
constexpr uint8_t DSP_ENVX = 0x8;
constexpr uint8_t DSP_OUTX = 0x9;
constexpr uint8_t DSP_FIR = 0xF;

// The register image lives with the sound CPU's saved state.
inline uint8_t* DspImage()
{
  return g_SoundCpu.DspRegisters;
}

// Hz of the noise clock by flag bits 0-4.
extern const int32_t NOISE_CLOCK_HZ[32];

// Voice control (common/sound/sounddsp.cpp).
void KeyOnVoice(int voice);
void KeyOffVoice(int voice);
void SetVoiceVolume(int voice, int8_t left, int8_t right);
void SetVoiceFrequency(int voice, int32_t hertz);
void UpdateVoiceStep(int voice, int32_t hertz);
void SetVoiceNoiseMode(int voice, bool on);
void SetVoiceSource(int voice, uint8_t number);
void SetPitchModulationMask(uint8_t mask);
// The pitch registers' 14-bit value as a frequency in Hz.
int32_t PitchToFrequency(uint16_t pitch);
// A sample without loop has been played out, or a four-phase envelope has
// fallen to 0.
void StopVoiceAtSampleEnd(int voice);
// A looping sample has passed its end block.
void SetVoiceEndFlag(int voice);

// Envelopes (common/sound/envelope.cpp).
void SetVoiceEnvelope(int voice, uint8_t gain, uint8_t adsr1, uint8_t adsr2);
bool RequestVoiceEnvelopeMode(int voice, uint32_t mode);
void SetVoiceAdsr(int voice, int32_t attack_ms, int32_t decay_ms, int32_t sustain_ms, int32_t sustain_field,
                  int32_t release_ms);
void SetVoiceDirectGain(int voice, int32_t level);
void SetVoiceEnvelopeRate(SoundVoice& voice, int32_t time_ms, int32_t direction, int32_t target);
void SetVoiceEnvelopeRateByIndex(int voice, int32_t time_ms, int32_t direction, int32_t target);
// Step 5 of a key on with envelope mode 1: the first phase of the four.
void StartFourPhaseEnvelope(SoundVoice& voice);
uint8_t ReadVoiceEnvelopeHeight(int voice);
// The part of the per-sample update that runs once the counter has passed a
// whole step.  Returns false when the voice has ended (StopVoiceAtSampleEnd
// has been called and nothing more of it is mixed in this block).
template <bool STEREO> bool AdvanceVoiceEnvelope(int voice);

// The per-sample envelope update: mostly a 16.16 addition.
template <bool STEREO> inline bool UpdateVoiceEnvelope(int voice)
{
  SoundVoice& v = g_SoundDsp.Voices[voice];
  v.EnvelopeCounter += v.EnvelopeStep;
  if (v.EnvelopeCounter <= 0xFFFF) [[likely]]
    return true;
  return AdvanceVoiceEnvelope<STEREO>(voice);
}

// BRR decoding and voice mixing (common/sound/brrmix.cpp).
void DecodeBrrBlock(SoundVoice& voice);
void BuildInterpolationTable();
// The front end's calls that one mix stands for (owed values mixed
// together): the frame at which each of them ends, ascending.  A voice that
// the mixer stops for the rest of a call while it stays on goes on at the
// start of the next.  No ends: the mix is one call.
struct MixCalls
{
  const uint32_t* ends;
  int count;
};
void MixVoicesStereo(int n, const MixCalls& calls);
void MixVoicesMono(int n, const MixCalls& calls);
// 1024 constants in four bell-shaped quarters; tap k of fraction f is entry
// 256 k + f, tap 0 weighting the newest of the four samples.
extern const int16_t INTERPOLATION_KERNEL[1024];
extern int16_t InterpolationTable[256][4];
// Pitch-modulation rate factor: PlaybackRate x 65536 / 32000.
extern int64_t PitchModulationRate;

// The mix buffers (SOUND_MIX_CHUNK values each): the voice mix, the echo
// send, and the discard buffer that voices without echo send to.
extern int32_t SoundVoiceMix[SOUND_MIX_CHUNK];
extern int32_t SoundEchoSend[SOUND_MIX_CHUNK];
extern int32_t SoundEchoDiscard[SOUND_MIX_CHUNK];

// The sound RAM that owed frames will read (common/sound/brrmix.cpp).  While
// the front end's values are owed (QueueSoundBlock), a sound-CPU write
// there must first have them mixed, as they would have been when they fell
// due.  g_SoundRamWatchPages marks the pages that hold such ranges, for the
// write paths to test in one look-up; the emulation thread reads it without
// the lock, so that a mark cleared by the other thread is at worst seen
// late (a needless look at the ranges).
extern std::atomic<uint8_t> g_SoundRamWatchPages[256];
// Works out what the voices may read in the next `frames` output frames and
// marks it.  False when it cannot be watched (it reaches pages the sound CPU
// writes without the test, or two noise voices or a modulation too strong
// to bound play): the values are then mixed at once.
bool WatchOwedReads(uint32_t frames);
bool OwedReadsInclude(uint32_t address);
void ForgetOwedReads();

// Echo, filter, volumes, reset and rebuild (common/sound/echo.cpp).
void ApplyMasterVolume(int32_t left, int32_t right);
void ApplyEchoVolume(int32_t left, int32_t right);
void ApplyEchoFeedback(int8_t value);
void ApplyEchoDelay(uint8_t delay);
void SetEchoEnableMask(uint8_t mask);
void SetEchoWriteFlag(bool on);
void SetFirTap(int tap, int8_t value);
void ResetSoundDspLocked(bool full);
void RestoreSoundDspStateLocked();
