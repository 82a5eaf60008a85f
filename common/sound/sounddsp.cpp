// The sound DSP's registers and voice control: the write and read dispatch of
// the 128-byte register image, key on, key off, the end of a sample, pitch to
// step conversion and the noise clock.
#include "common/sound/sounddsp.h"

#include <cstdlib>
#include <mutex>

#include "common/cart/titlefix.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/sound/sounddsp_internal.h"

SoundDspState g_SoundDsp;
uint32_t g_VoiceChangeCount;

const int32_t NOISE_CLOCK_HZ[32] = {
    0,   16,  21,  25,   31,   42,   50,   63,   84,   100,  125,  167,  200,  250,   333,   400,
    500, 667, 800, 1000, 1300, 1600, 2000, 2700, 3200, 4000, 5300, 6400, 8000, 10700, 16000, 32000,
};

namespace
{

std::mutex dsp_mutex;

uint16_t ReadSoundRamWord(uint32_t address)
{
  const uint8_t* ram = g_SoundCtx.Ram;
  return static_cast<uint16_t>(ram[address & 0xFFFF] | (ram[(address + 1) & 0xFFFF] << 8));
}

void WriteKeyOn(uint8_t value)
{
  uint8_t* image = DspImage();
  if (value == 0)
    return;
  for (int voice = 0; voice < 8; voice++)
  {
    uint8_t bit = static_cast<uint8_t>(1 << voice);
    if (!(value & bit))
      continue;
    g_SoundCpu.KeyedVoices |= bit;
    image[DSP_KON] |= bit;
    image[DSP_KOF] &= static_cast<uint8_t>(~bit);
    image[DSP_ENDX] &= static_cast<uint8_t>(~bit);
    KeyOnVoice(voice);
  }
}

void WriteKeyOff(uint8_t value)
{
  uint8_t* image = DspImage();
  for (int voice = 0; voice < 8; voice++)
  {
    uint8_t bit = static_cast<uint8_t>(1 << voice);
    if ((value & bit) && (g_SoundCpu.KeyedVoices & bit))
    {
      g_SoundCpu.KeyedVoices &= static_cast<uint8_t>(~bit);
      image[DSP_KON] &= static_cast<uint8_t>(~bit);
      KeyOffVoice(voice);
    }
  }
  image[DSP_KOF] = value;
}

void WriteFlags(uint8_t value)
{
  uint8_t* image = DspImage();
  if (value & 0x80)
  {
    // Soft reset: every voice off, output muted; KeyedVoices is kept.
    image[DSP_ENDX] = image[DSP_KOF] = image[DSP_KON] = 0;
    SetEchoWriteFlag(false);
    ResetSoundDspLocked(false);
    image[DSP_FLG] = value;
    return;
  }
  SetEchoWriteFlag(!(value & 0x20));
  // The lock is held (SetSoundMuted would take it).
  g_SoundOut.Muted.store((value & 0x40) ? 1 : 0);
  g_SoundDsp.NoiseFrequency = NOISE_CLOCK_HZ[value & 31];
  // The new clock must be in the image before the noise voices take their
  // steps from it.
  image[DSP_FLG] = value;
  for (int voice = 0; voice < 8; voice++)
  {
    if (g_SoundDsp.Voices[voice].NoiseEnabled == 1)
      UpdateVoiceStep(voice, g_SoundDsp.NoiseFrequency);
  }
}

void WriteDspRegisterLocked(uint8_t reg, uint8_t value)
{
  NoteVoiceChange();
  if (reg >= 0x80)
    return;
  uint8_t* image = DspImage();
  bool changed = value != image[reg];
  int voice = reg >> 4;
  uint8_t base = static_cast<uint8_t>(reg & 0xF0);
  switch (reg & 0x0F)
  {
    case DSP_VOLL:
      SetVoiceVolume(voice, static_cast<int8_t>(value), static_cast<int8_t>(image[base + DSP_VOLR]));
      break;
    case DSP_VOLR:
      SetVoiceVolume(voice, static_cast<int8_t>(image[base + DSP_VOLL]), static_cast<int8_t>(value));
      break;
    case DSP_PITCHL:
      SetVoiceFrequency(voice,
                        PitchToFrequency(static_cast<uint16_t>(value | (image[base + DSP_PITCHH] << 8))));
      break;
    case DSP_PITCHH:
      SetVoiceFrequency(voice,
                        PitchToFrequency(static_cast<uint16_t>(image[base + DSP_PITCHL] | (value << 8))));
      break;
    case DSP_SRCN:
      if (changed)
        SetVoiceSource(voice, value);
      break;
    case DSP_ADSR1:
      if (changed)
        SetVoiceEnvelope(voice, image[base + DSP_GAIN], value, image[base + DSP_ADSR2]);
      break;
    case DSP_ADSR2:
      if (changed)
        SetVoiceEnvelope(voice, image[base + DSP_GAIN], image[base + DSP_ADSR1], value);
      break;
    case DSP_GAIN:
      if (changed)
        SetVoiceEnvelope(voice, value, image[base + DSP_ADSR1], image[base + DSP_ADSR2]);
      break;
    case 0x0C:
      switch (reg)
      {
        case DSP_MVOLL:
          if (changed)
            ApplyMasterVolume(static_cast<int8_t>(value), static_cast<int8_t>(image[DSP_MVOLR]));
          break;
        case DSP_MVOLR:
          if (changed)
            ApplyMasterVolume(static_cast<int8_t>(image[DSP_MVOLL]), static_cast<int8_t>(value));
          break;
        case DSP_EVOLL:
          if (changed)
            ApplyEchoVolume(static_cast<int8_t>(value), static_cast<int8_t>(image[DSP_EVOLR]));
          break;
        case DSP_EVOLR:
          if (changed)
            ApplyEchoVolume(static_cast<int8_t>(image[DSP_EVOLL]), static_cast<int8_t>(value));
          break;
        case DSP_KON: WriteKeyOn(value); return; // stores only the bits it keys on
        case DSP_KOF: WriteKeyOff(value); return;
        case DSP_FLG: WriteFlags(value); return;
        case DSP_ENDX: image[DSP_ENDX] = 0; return; // a write clears every end flag
      }
      break;
    case 0x0D:
      switch (reg)
      {
        case DSP_EFB: ApplyEchoFeedback(static_cast<int8_t>(value)); break;
        case DSP_PMON:
          if (changed)
            SetPitchModulationMask(value);
          break;
        case DSP_NON:
          if (changed)
          {
            for (int v = 0; v < 8; v++)
              SetVoiceNoiseMode(v, (value >> v) & 1);
          }
          break;
        case DSP_EON:
          if (changed)
            SetEchoEnableMask(value);
          break;
        case DSP_EDL: ApplyEchoDelay(value & 15); break;
        default: break; // $1D, DIR and ESA are only stored
      }
      break;
    case DSP_FIR: SetFirTap(voice, static_cast<int8_t>(value)); break;
    default: break; // ENVX, OUTX, $xA, $xB and $xE are only stored
  }
  image[reg] = value;
}

} // namespace

std::mutex& SoundDspMutex()
{
  return dsp_mutex;
}

void WriteDspRegister(uint8_t value)
{
  auto lock = LockSoundDsp();
  WriteDspRegisterLocked(g_SoundCtx.Ram[0xF2], value);
}

uint8_t ReadDspRegister()
{
  uint8_t reg = g_SoundCtx.Ram[0xF2] & 0x7F;
  int voice = reg >> 4;
  // The mixer changes the envelope height and output of each voice and the
  // end, key-on and key-off bits; every other register reads the image as
  // the last write left it, whatever is owed.
  const bool mixer_moves = (reg & 0x0E) == DSP_ENVX || reg == DSP_ENDX || reg == DSP_KON || reg == DSP_KOF;
  std::unique_lock<std::mutex> lock = mixer_moves ? LockSoundDsp() : std::unique_lock<std::mutex>(dsp_mutex);
  switch (reg & 0x0F)
  {
    case DSP_ENVX: return ReadVoiceEnvelopeHeight(voice);
    case DSP_OUTX:
    {
      const SoundVoice& v = g_SoundDsp.Voices[voice];
      if (v.EnvelopeState == ENVELOPE_OFF)
        return 0;
      uint16_t sample = static_cast<uint16_t>(v.CurrentSample);
      return static_cast<uint8_t>(sample | (sample >> 8));
    }
    default: return DspImage()[reg];
  }
}

int32_t PitchToFrequency(uint16_t pitch)
{
  int32_t p = pitch & 0x3FFF;
  // A pitch of $1000 plays the sample at its own 32000 Hz; the inexact
  // conversion (8 Hz per unit) plays 2.4 % sharp.
  return g_Settings.ExactPitchConversion ? (p * 32000) >> 12 : p * 8;
}

void SetVoiceFrequency(int voice, int32_t hertz)
{
  g_SoundDsp.Voices[voice].Frequency = hertz;
  UpdateVoiceStep(voice, hertz);
}

void UpdateVoiceStep(int voice, int32_t hertz)
{
  int32_t rate = g_SoundOut.PlaybackRate;
  if (rate <= 0)
    return;
  SoundVoice& v = g_SoundDsp.Voices[voice];
  if (v.NoiseEnabled == 1)
    hertz = NOISE_CLOCK_HZ[DspImage()[DSP_FLG] & 31];
  v.Step = static_cast<uint32_t>((static_cast<int64_t>(hertz) * 65536) / rate);
}

void SetVoiceNoiseMode(int voice, bool on)
{
  g_SoundDsp.Voices[voice].NoiseEnabled = on ? 1 : 0;
}

void SetPitchModulationMask(uint8_t mask)
{
  // Voice 0 has no voice before it to be modulated by.
  g_SoundDsp.PitchModulationMask = mask & 0xFE;
}

void SetVoiceVolume(int voice, int8_t left, int8_t right)
{
  SoundVoice& v = g_SoundDsp.Voices[voice];
  v.VolumeRight = right;
  v.VolumeLeft = g_SoundOut.Stereo ? left : static_cast<int16_t>((std::abs(left) + std::abs(right)) / 2);
}

void SetVoiceSource(int voice, uint8_t number)
{
  SoundVoice& v = g_SoundDsp.Voices[voice];
  bool four_phase = v.EnvelopeState >= ENVELOPE_ATTACK && v.EnvelopeState <= ENVELOPE_SUSTAIN;
  if (four_phase && (!(v.Looped & 0x80) || v.EnvelopeStep == 0))
    v.SourceNumber = number;
}

void KeyOnVoice(int voice)
{
  NoteVoiceChange();
  SoundVoice& v = g_SoundDsp.Voices[voice];
  const uint8_t* image = DspImage();
  uint8_t base = static_cast<uint8_t>(voice << 4);

  v.EnvelopeState = ENVELOPE_OFF;
  v.EnvelopeMode = 0;
  v.EnvelopeLevel = 0;
  v.EnvelopeValue = 0;
  // With the state still 0 this only records the mode and the phase times.
  SetVoiceEnvelope(voice, image[base + DSP_GAIN], image[base + DSP_ADSR1], image[base + DSP_ADSR2]);

  v.SourceNumber = image[base + DSP_SRCN];
  v.NoiseEnabled = (image[DSP_NON] >> voice) & 1;
  UpdateVoiceStep(voice, v.Frequency);

  v.LoopFlag = 0;
  v.BlockEnd = 0;
  v.FilterHistory[0] = v.FilterHistory[1] = 0;
  v.SavedFilterHistory[0] = v.SavedFilterHistory[1] = 0;
  v.SampleIndex = 0;
  v.EnvelopeCounter = 0;
  v.Looped = 0;
  v.CurrentSample = 0;
  for (int i = 12; i < 16; i++)
    v.Samples[i] = 0;
  v.NeedsDecode = 1;
  v.BlockAddress = ReadSoundRamWord(image[DSP_DIR] * 256u + v.SourceNumber * 4u);

  if (v.EnvelopeMode == 1)
    StartFourPhaseEnvelope(v);
  else if (v.EnvelopeMode >= ENVELOPE_GAIN_DIRECT && v.EnvelopeMode <= ENVELOPE_GAIN_EXP_DECREASE)
    v.EnvelopeState = static_cast<int32_t>(v.EnvelopeMode);

  // Now that the voice is playing this computes the ramp of the state just
  // entered (and applies a direct gain level).
  SetVoiceEnvelope(voice, image[base + DSP_GAIN], image[base + DSP_ADSR1], image[base + DSP_ADSR2]);
}

void KeyOffVoice(int voice)
{
  NoteVoiceChange();
  SoundVoice& v = g_SoundDsp.Voices[voice];
  if (v.EnvelopeState == ENVELOPE_OFF || v.EnvelopeState == ENVELOPE_RELEASE)
    return;
  v.EnvelopeState = ENVELOPE_RELEASE;
  v.EnvelopeMode = ENVELOPE_RELEASE;
  SetVoiceEnvelopeRate(v, 8, -1, 0);
  // One release step per output sample whatever the playback rate.
  v.EnvelopeCounter = 0;
  v.EnvelopeStep = 0x10000;
}

void StopVoiceAtSampleEnd(int voice)
{
  SoundVoice& v = g_SoundDsp.Voices[voice];
  // A gain decrease keeps running silently until its envelope reaches 0.
  if (v.EnvelopeState != ENVELOPE_GAIN_LINEAR_DECREASE && v.EnvelopeState != ENVELOPE_GAIN_EXP_DECREASE)
  {
    v.EnvelopeState = ENVELOPE_OFF;
    v.EnvelopeMode = 0;
  }
  uint8_t* image = DspImage();
  uint8_t bit = static_cast<uint8_t>(1 << voice);
  image[DSP_ENDX] |= bit;
  image[DSP_KON] &= static_cast<uint8_t>(~bit);
  image[DSP_KOF] &= static_cast<uint8_t>(~bit);
  g_SoundCpu.KeyedVoices &= static_cast<uint8_t>(~bit);
  if (g_TitleFlags.SoundEnvelopeTitleFlag)
  {
    v.EnvelopeState = ENVELOPE_OFF;
    v.EnvelopeMode = 0;
  }
}

void SetVoiceEndFlag(int voice)
{
  DspImage()[DSP_ENDX] |= static_cast<uint8_t>(1 << voice);
}
