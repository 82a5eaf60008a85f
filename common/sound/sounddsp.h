#pragma once

#include <atomic>
#include <cstdint>

// The sound DSP and the output stage.
//
// The DSP is not clocked.  Its 128 registers are an image the sound CPU writes
// through $F2/$F3, and every write is turned at once into a change of the
// working state below.  Positions, envelope counters and steps are 16.16
// values per output sample derived from Hz and millisecond tables and the
// current playback rate, so the mixer advances the voices one output sample
// at a time.  All arithmetic is integer.
//
// Threads: MixSoundBlock runs on the emulation thread (per-line mixing) or on
// the front end's timer thread (buffer refill); DSP register writes come from
// the emulation thread.  The two are serialised by a lock inside the sound
// unit, so callers need no lock of their own.  The mute flag is atomic.

// VoiceEnvelopeState: the values of SoundVoice::EnvelopeState.
enum VoiceEnvelopeState : int32_t
{
  ENVELOPE_OFF = 0,
  ENVELOPE_ATTACK = 1,
  ENVELOPE_DECAY = 2,
  ENVELOPE_SUSTAIN = 3,
  ENVELOPE_RELEASE = 4,
  ENVELOPE_GAIN_DIRECT = 5,
  ENVELOPE_GAIN_LINEAR_INCREASE = 6,
  ENVELOPE_GAIN_BENT_INCREASE = 7,
  ENVELOPE_GAIN_LINEAR_DECREASE = 8,
  ENVELOPE_GAIN_EXP_DECREASE = 9,
};

// One voice.  The first part is what the "SOU" freeze block stores of a
// voice, in the block's order; the second is rebuilt after a load by
// RestoreSoundDspState or keeps what the reset gave it.
struct SoundVoice
{
  // Stored.
  int32_t EnvelopeState;         // VoiceEnvelopeState
  int32_t NoiseEnabled;          // the voice's bit of $3D at the last noise update
  int16_t VolumeLeft;            // mono output: (|left| + |right|) / 2
  int16_t VolumeRight;           // as VolumeLeft
  int32_t Frequency;             // Hz of the sample
  uint32_t Position;             // 16.16, only the fraction survives an output sample
  uint8_t LoopFlag;              // loop bit of the last header with its end bit set
  int32_t EnvelopeLevel;         // 0-127
  int16_t ReservedPair[2];       // never consulted
  int16_t EnvelopeTarget;        // level at which the current phase ends
  uint32_t EnvelopeCounter;      // 16.16 step accumulator
  uint32_t EnvelopeStep;         // 16.16 envelope steps per output sample
  int32_t EnvelopeDirection;     // 1 rising, -1 falling, 0; not consulted
  int32_t AttackTime;            // ms
  int32_t DecayTime;             // ms
  int32_t SustainTime;           // ms, -1 = never
  int32_t ReleaseTime;           // always 8, not consulted
  int32_t SustainLevel;          // sustain level field + 1 (1-8)
  int16_t CurrentSample;         // sample before envelope and volume (register $x9)
  int16_t Samples[16];           // decoded samples of the current block
  int16_t SavedFilterHistory[2]; // FilterHistory as the freeze block stores it
  uint16_t SourceNumber;         // used at the next loop point
  uint8_t BlockEnd;              // end bit of the block in Samples
  uint8_t NeedsDecode;           // the first block is decoded at the next mix
  uint32_t BlockAddress;         // sound-RAM address of the next block
  uint32_t SampleIndex;          // newest sample of the interpolation window, SAMPLE_FINISHED when done
  uint32_t EnvelopeMode;         // requested mode: 0, 1 (four-phase), 4 (release) or 5-9

  // Not stored: rebuilt after a load from the stored part and the DSP image.
  uint32_t Step;            // 16.16 source samples per output sample, from Frequency
  int32_t* EchoSend;        // the echo-send buffer or the discard buffer, from EchoVoiceMask and FLG bit 5
  int32_t EnvelopeValue;    // envelope height in 8.24 (height in the top byte), from EnvelopeLevel
  int32_t FilterHistory[2]; // the decoder's two previous outputs, newest first, from SavedFilterHistory
  // Not stored: kept from the reset.
  int16_t PreviousBlockTail[4]; // last four samples of the previous block
  uint8_t Looped;               // bit 7 once the voice has jumped to its loop point
};

// SampleIndex of a voice whose sample has been played out.
constexpr uint32_t SAMPLE_FINISHED = 0xFFFFFF;

// The DSP's working state.  The fields up to and including Voices are what
// the "SOU" freeze block stores (the head, then the stored part of each
// voice); the rest is rebuilt after a load by RestoreSoundDspState.
struct SoundDspState
{
  // Stored.
  int16_t MasterVolumeLeft; // as applied; mono output: mean of the two magnitudes
  int16_t MasterVolumeRight;
  int16_t EchoVolumeLeft;
  int16_t EchoVolumeRight;
  uint32_t EchoRingReady;       // 1 after a full reset; while 0 enabling echo sends clears the ring
  int32_t EchoFeedback;         // -128..127
  uint32_t EchoPosition;        // index into the echo ring
  uint32_t EchoLength;          // ring length in stored values (0 allowed)
  uint32_t EchoWritesEnabled;   // flag bit 5 clear
  uint32_t EchoVoiceMask;       // register $4D as last applied
  uint32_t PitchModulationMask; // register $2D without bit 0
  uint32_t ReservedWords[3];
  SoundVoice Voices[8];

  // Not stored: rebuilt after a load.
  uint8_t FirPassThrough; // the taps make the filter a plain copy (from the FIR registers)
  int32_t MasterGain[2];  // working master volumes by output slot (from MasterVolumeLeft/Right)
  int32_t EchoGain[2];    // working echo volumes by output slot (from EchoVolumeLeft/Right)
  int32_t NoiseFrequency; // Hz of the noise clock (from FLG bits 0-4)
};

extern SoundDspState g_SoundDsp;

// The output format and mixing control shared by the sound unit and the front
// end.  The front end mixes either per scan line on the emulation thread or
// from its streaming refill on the timer thread, never both at once.
struct SoundOutputState
{
  uint32_t VoiceEnableMask;       // voices the mixers process
  int32_t PlaybackRate;           // Hz; 0 until the front end sets a format
  int32_t BlockSize;              // bytes of one output block (front end)
  uint32_t NoiseState;            // noise shift register, 1 after every DSP reset
  std::atomic<uint8_t> Muted;     // 1 = output silence; read and written by both threads
  int32_t Stereo;                 // interleaved left/right values
  uint8_t SixteenBit;             // 16-bit signed values, else 8-bit unsigned
  int32_t MixPosition;            // values already produced into the current block (front end)
  uint32_t LineSampleAccumulator; // 16.16 per-line sample accumulator (front end)
  uint32_t LineSampleStep;        // 16.16 output frames per scan line
};

extern SoundOutputState g_SoundOut;

// Values of the echo ring (96000 bytes): the longest delay, 15 x 16 ms of
// stereo output, at every supported rate.  SoundDspState::EchoLength never
// exceeds it.
constexpr uint32_t SOUND_ECHO_RING_VALUES = 24000;

// The most values one MixSoundBlock call may produce.
constexpr int SOUND_MIX_CHUNK = 16384;

// One row of SOUND_MODES.
struct SoundMode
{
  int32_t Rate; // Hz
  uint8_t Stereo;
  uint8_t SixteenBit;
};

// The 24 output formats by sound-mode index: rows 0-5 mono 8-bit, 6-11 mono
// 16-bit, 12-17 stereo 8-bit, 18-23 stereo 16-bit, each group at 8000, 11025,
// 22050, 32000, 44100 and 48000 Hz.
constexpr int SOUND_MODE_COUNT = 24;
extern const SoundMode SOUND_MODES[SOUND_MODE_COUNT];

// Mixes n output values (interleaved in stereo) into buffer + byte_offset in
// the current output format.
void MixSoundBlock(void* buffer, int n, int byte_offset);
// The per-line form of MixSoundBlock: the values are owed and mixed later,
// together with the next lines' values, bit for bit as MixSoundBlock would
// have mixed them now.  The sound unit mixes them before anything could
// tell the difference (a DSP register access that sees or changes what the
// mixer keeps, a write to sound RAM the owed frames read, any other call
// into the sound unit); the caller keeps the buffer in place and reads none
// of the owed values before FlushSoundBlocks.
void QueueSoundBlock(void* buffer, int n, int byte_offset);
// Mixes every value QueueSoundBlock has noted into its buffer.
void FlushSoundBlocks();
// Start-up of the output stage: voice mask, format defaults, interpolation
// table, full DSP reset, and the device-open hook.
bool InitSoundOutput(int mode, bool stereo, int block_size);
// Sets the mute flag and returns its previous value.
bool SetSoundMuted(bool muted);
void SetSoundPlaybackRate(int rate);
// Sets the output format fields (rate, layout, block size) under the sound
// unit's lock, so a DSP register write on the emulation thread never sees a
// half-changed format; the per-sample steps are left to SetSoundPlaybackRate.
void SetSoundOutputFormat(int rate, bool stereo, bool sixteen_bit, int block_size);
// Rebuilds the derived DSP state after a freeze or SPC load.
void RestoreSoundDspState();
// Before a freeze file is written: each voice's two previous decoded samples
// go into its save members (cut to 16 bits).  Takes the sound unit's lock, so
// that a mix still running on the front end's thread has ended first.
void SaveSoundFilterHistory();
// Writes the DSP register selected by sound RAM $F2, with its effect.
void WriteDspRegister(uint8_t value);
uint8_t ReadDspRegister();
// Full reset (start-up, machine reset) or partial (the soft-reset bit of $6C).
void ResetSoundDsp(bool full);
