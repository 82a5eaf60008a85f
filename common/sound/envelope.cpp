// Voice envelopes: the four-phase envelope (attack, decay, sustain, release)
// and the gain modes (direct, linear and bent-line increase, linear and
// exponential decrease).  Each phase becomes a 16.16 count of envelope steps
// per output sample, computed from the phase time in milliseconds, the steps
// the phase takes and the playback rate; the mixer advances it once per
// output sample.
#include <cstdint>

#include "common/cart/titlefix.h"
#include "common/settings.h"
#include "common/sound/sounddsp_internal.h"

namespace
{

// Phase times in ms by register field; -1 = never.  The last attack time
// (1 ms) is taken as 0: no attack phase.
constexpr int32_t ATTACK_TIME_MS[16] = {4100, 2600, 1500, 1000, 640, 380, 260, 160,
                                        96,   64,   40,   24,   16,  10,  6,   1};
constexpr int32_t DECAY_TIME_MS[8] = {1200, 740, 440, 290, 180, 110, 74, 37};
constexpr int32_t SUSTAIN_TIME_MS[32] = {
    -1,   38000, 28000, 24000, 19000, 14000, 12000, 9400, 7100, 5900, 4700, 3500, 2900, 2400, 1800, 1500,
    1200, 880,   740,   590,   440,   370,   290,   220,  180,  150,  110,  92,   74,   55,   37,   18};
// Besides both increase modes, this table also times the linear decrease; only the exponential
// decrease reads GAIN_DECREASE_TIME_MS.
constexpr int32_t GAIN_INCREASE_TIME_MS[32] = {-1,  4100, 3100, 2600, 2000, 1500, 1300, 1000, 770, 640, 510,
                                               380, 320,  260,  190,  160,  130,  96,   80,   64,  48,  40,
                                               32,  24,   20,   16,   12,   10,   8,    6,    4,   2};
// SetVoiceEnvelope halves these times before use, except the -1 entry.
constexpr int32_t GAIN_DECREASE_TIME_MS[32] = {
    -1,   38000, 28000, 24000, 19000, 14000, 12000, 9400, 7100, 5900, 4700, 3500, 2900, 2400, 1800, 1500,
    1200, 880,   740,   590,   440,   370,   290,   220,  180,  150,  110,  92,   74,   55,   37,   18};

// Whole envelope steps a phase of T ms takes in T ms of output, by state.
constexpr int64_t ENVELOPE_STEPS_PER_STATE[10] = {0, 64, 619, 619, 128, 1, 64, 55, 64, 368};

// Bent-line and release steps: 127/256 of a level in 8.24.
constexpr int32_t ENVELOPE_FINE_STEP = 0x7F0000;
constexpr int32_t RISING = 1;
constexpr int32_t FALLING = -1;

// SustainLevel runs from 1 to 8 because SetVoiceAdsr adds 1 to the 3-bit field. Level 1 gives 127
// >> 3 = 15, level 4 gives 508 >> 3 = 63 and level 8 gives 127, which is full level, so there is
// nothing to decay.
int32_t SustainTarget(const SoundVoice& v)
{
  return (v.SustainLevel * 127) >> 3;
}

// The 8.24 value of a whole level; computed unsigned so that the negative
// levels a mono linear decrease reaches wrap instead of overflowing.
int32_t LevelValue(int32_t level)
{
  return static_cast<int32_t>(static_cast<uint32_t>(level) << 24);
}

// Ends a gain increase by turning it into direct gain. The time of 0 makes the step 0, so the
// level then holds at 127 until another gain write or a key off.
void ReachFullLevelInGain(SoundVoice& v)
{
  v.EnvelopeLevel = 127;
  v.EnvelopeValue = LevelValue(127);
  v.EnvelopeState = ENVELOPE_GAIN_DIRECT;
  v.EnvelopeMode = ENVELOPE_GAIN_DIRECT;
  SetVoiceEnvelopeRate(v, 0, FALLING, 0);
}

// value = value x 255/256, as the chip's exponential steps do it.
int32_t DecayValue(int32_t value)
{
  // Shifting before multiplying keeps the product within 32 bits: 0x7F000000 becomes 0x7F0000 x
  // 255 = 0x7E810000. It also drops the low 8 bits, so a value from 0 to 255 becomes 0 and the
  // decay does reach zero.
  return (value >> 8) * 255;
}

} // namespace

// Returns whether the voice may take the mode; callers leave the rate and level alone on false.
// Four-phase mode is only recorded here, since StartFourPhaseEnvelope enters the phase, while a
// gain mode also switches the state of a playing voice at once and carries on from its present
// level.
bool RequestVoiceEnvelopeMode(int voice, uint32_t mode)
{
  SoundVoice& v = g_SoundDsp.Voices[voice];
  switch (mode)
  {
    case 1:
      // A gain mode or a release cannot become a four-phase envelope before
      // the next key on.
      if (v.EnvelopeMode != 0 && v.EnvelopeMode != 1)
        return false;
      v.EnvelopeMode = 1;
      return true;
    case ENVELOPE_RELEASE:
      if (v.EnvelopeMode == 0)
        return false;
      v.EnvelopeMode = ENVELOPE_RELEASE;
      return true;
    case ENVELOPE_GAIN_DIRECT:
    case ENVELOPE_GAIN_LINEAR_INCREASE:
    case ENVELOPE_GAIN_BENT_INCREASE:
    case ENVELOPE_GAIN_LINEAR_DECREASE:
    case ENVELOPE_GAIN_EXP_DECREASE:
      // A register write after key off must not pull the voice out of its release.
      if (v.EnvelopeMode == ENVELOPE_RELEASE)
        return false;
      v.EnvelopeMode = mode;
      // KeyOnVoice relies on this test: its first SetVoiceEnvelope call runs with the voice off
      // and must leave the state alone, so that the voice starts only once its sample fields are
      // set up.
      if (v.EnvelopeState != ENVELOPE_OFF)
        v.EnvelopeState = static_cast<int32_t>(mode);
      return true;
    default: return false;
  }
}

// Bit 7 of adsr1 selects the four phases and hides gain. For example, adsr1 $9A and adsr2 $6A give
// attack index 10 (40 ms), decay index 1 (740 ms), sustain index 10 (4700 ms) and sustain field 3,
// so the decay ends at level 63. The release time is fixed at 8 ms.
void SetVoiceEnvelope(int voice, uint8_t gain, uint8_t adsr1, uint8_t adsr2)
{
  if (adsr1 & 0x80)
  {
    if (!RequestVoiceEnvelopeMode(voice, 1))
      return;
    int32_t attack = ATTACK_TIME_MS[adsr1 & 15];
    if (attack == 1)
      attack = 0;
    SetVoiceAdsr(voice, attack, DECAY_TIME_MS[(adsr1 >> 4) & 7], SUSTAIN_TIME_MS[adsr2 & 31], adsr2 >> 5, 8);
  }
  else if (!(gain & 0x80))
  {
    if (RequestVoiceEnvelopeMode(voice, ENVELOPE_GAIN_DIRECT))
    {
      SetVoiceEnvelopeRateByIndex(voice, 0, 0, gain & 127);
      // The zero time above stops any ramp still running; this then sets the level itself.
      SetVoiceDirectGain(voice, gain & 127);
    }
  }
  else if (gain & 0x40)
  {
    uint32_t mode = (gain & 0x20) ? ENVELOPE_GAIN_BENT_INCREASE : ENVELOPE_GAIN_LINEAR_INCREASE;
    if (RequestVoiceEnvelopeMode(voice, mode))
      SetVoiceEnvelopeRateByIndex(voice, GAIN_INCREASE_TIME_MS[gain & 31], RISING, 127);
  }
  else
  {
    bool exponential = gain & 0x20;
    int32_t time;
    if (exponential)
    {
      time = GAIN_DECREASE_TIME_MS[gain & 31];
      // Integer division would turn -1 into 0 and lose the "never" marker, for which
      // SetVoiceEnvelopeRate records direction 0 instead of falling.
      if (time != -1)
        time /= 2;
    }
    else
    {
      time = GAIN_INCREASE_TIME_MS[gain & 31];
    }
    if (RequestVoiceEnvelopeMode(voice,
                                 exponential ? ENVELOPE_GAIN_EXP_DECREASE : ENVELOPE_GAIN_LINEAR_DECREASE))
      SetVoiceEnvelopeRateByIndex(voice, time, FALLING, 0);
  }
}

void SetVoiceAdsr(int voice, int32_t attack_ms, int32_t decay_ms, int32_t sustain_ms, int32_t sustain_field,
                  int32_t release_ms)
{
  SoundVoice& v = g_SoundDsp.Voices[voice];
  v.AttackTime = attack_ms;
  v.DecayTime = decay_ms;
  v.SustainTime = sustain_ms;
  v.ReleaseTime = release_ms;
  // Must be stored before the switch, because SustainTarget reads it for a voice in decay.
  v.SustainLevel = sustain_field + 1;
  // The phase the voice is in restarts with its new time.
  switch (v.EnvelopeState)
  {
    case ENVELOPE_ATTACK: SetVoiceEnvelopeRate(v, attack_ms, RISING, 127); break;
    case ENVELOPE_DECAY: SetVoiceEnvelopeRate(v, decay_ms, FALLING, SustainTarget(v)); break;
    case ENVELOPE_SUSTAIN: SetVoiceEnvelopeRate(v, sustain_ms, FALLING, 0); break;
    default: break;
  }
}

// A voice that is off or in release keeps its level, so a gain write cannot make it jump.
void SetVoiceDirectGain(int voice, int32_t level)
{
  SoundVoice& v = g_SoundDsp.Voices[voice];
  if (v.EnvelopeState == ENVELOPE_OFF || v.EnvelopeState == ENVELOPE_RELEASE)
    return;
  v.EnvelopeLevel = level;
  v.EnvelopeValue = LevelValue(level);
}

// Uses the state to look up the step count, so a caller changing phase must set EnvelopeState
// first. Target and direction are recorded even for a voice that is off, but its step is left as
// it was.
void SetVoiceEnvelopeRate(SoundVoice& v, int32_t time_ms, int32_t direction, int32_t target)
{
  v.EnvelopeTarget = static_cast<int16_t>(target);
  if (time_ms == -1)
  {
    v.EnvelopeDirection = 0;
    time_ms = 0;
  }
  else
  {
    v.EnvelopeDirection = direction;
  }
  if (v.EnvelopeState == ENVELOPE_OFF)
    return;
  int32_t rate = g_SoundOut.PlaybackRate;
  // A step of 0 holds the level. The state check also keeps the table index below in range.
  if (time_ms <= 0 || rate <= 0 || v.EnvelopeState < 0 || v.EnvelopeState > ENVELOPE_GAIN_EXP_DECREASE)
  {
    v.EnvelopeStep = 0;
    return;
  }
  // 65536000 is 65536 x 1000, for 16.16 steps and milliseconds. An attack of 10 ms at 32000 Hz
  // gives 64 x 65536000 / 320000 = 13107, about a fifth of a step per sample. The product needs 64
  // bits: 619 x 65536000 is over 40 thousand million.
  int64_t steps = ENVELOPE_STEPS_PER_STATE[v.EnvelopeState] * 65536000;
  v.EnvelopeStep = static_cast<uint32_t>(steps / (static_cast<int64_t>(time_ms) * rate));
}

void SetVoiceEnvelopeRateByIndex(int voice, int32_t time_ms, int32_t direction, int32_t target)
{
  SetVoiceEnvelopeRate(g_SoundDsp.Voices[voice], time_ms, direction, target);
}

// Enters the first phase that has something to do. Without an attack the voice starts at full
// level in decay; if the decay is empty too, it starts in sustain at the sustain target.
void StartFourPhaseEnvelope(SoundVoice& v)
{
  int32_t level;
  if (v.AttackTime != 0)
  {
    v.EnvelopeState = ENVELOPE_ATTACK;
    level = 0;
    SetVoiceEnvelopeRate(v, v.AttackTime, RISING, 127);
  }
  else if (v.SustainLevel != 8 && v.DecayTime != 0)
  {
    v.EnvelopeState = ENVELOPE_DECAY;
    level = 127;
    SetVoiceEnvelopeRate(v, v.DecayTime, FALLING, SustainTarget(v));
  }
  else
  {
    v.EnvelopeState = ENVELOPE_SUSTAIN;
    level = SustainTarget(v);
    SetVoiceEnvelopeRate(v, v.SustainTime, FALLING, 0);
  }
  v.EnvelopeLevel = level;
  v.EnvelopeValue = LevelValue(level);
}

uint8_t ReadVoiceEnvelopeHeight(int voice)
{
  const SoundVoice& v = g_SoundDsp.Voices[voice];
  bool title = g_TitleFlags.SoundEnvelopeTitleFlag;
  int32_t level;
  if (v.EnvelopeState == ENVELOPE_OFF)
    level = 0;
  else if (v.EnvelopeState == ENVELOPE_GAIN_DIRECT)
    level = title ? v.EnvelopeLevel : 0;
  else
    level = (g_Settings.SoundEnvelopeHeightReading || title) ? v.EnvelopeLevel : 0;
  // Levels up to 7 read as 0, which also keeps a negative level out of the unsigned cast.
  return level <= 7 ? 0 : static_cast<uint8_t>(level);
}

// Applies the whole steps waiting in the upper 16 bits of EnvelopeCounter; the ramps take them off
// and keep the fraction for later samples. Returns false after calling StopVoiceAtSampleEnd. A
// stereo gain decrease can switch the voice off and still return true, so true does not prove that
// the voice is playing.
template <bool STEREO> bool AdvanceVoiceEnvelope(int voice)
{
  SoundVoice& v = g_SoundDsp.Voices[voice];
  uint32_t whole_steps = v.EnvelopeCounter >> 16;
  switch (v.EnvelopeState)
  {
    case ENVELOPE_ATTACK:
      v.EnvelopeCounter &= 0xFFFF;
      v.EnvelopeLevel += 2 * static_cast<int32_t>(whole_steps);
      // 126 counts as full: 63 steps of 2 from level 0 end here. The test must come before
      // LevelValue, since level 128 would wrap to a negative value.
      if (v.EnvelopeLevel >= 126)
      {
        v.EnvelopeLevel = 127;
        v.EnvelopeValue = LevelValue(127);
        v.EnvelopeState = ENVELOPE_DECAY;
        if (v.SustainLevel == 8)
        {
          v.EnvelopeState = ENVELOPE_SUSTAIN;
          SetVoiceEnvelopeRate(v, v.SustainTime, FALLING, 0);
        }
        else
        {
          SetVoiceEnvelopeRate(v, v.DecayTime, FALLING, SustainTarget(v));
        }
      }
      else
      {
        v.EnvelopeValue = LevelValue(v.EnvelopeLevel);
      }
      return true;

    case ENVELOPE_DECAY:
    case ENVELOPE_SUSTAIN:
      for (uint32_t i = 0; i < whole_steps; i++)
      {
        v.EnvelopeValue = DecayValue(v.EnvelopeValue);
        v.EnvelopeCounter -= 0x10000;
      }
      v.EnvelopeLevel = v.EnvelopeValue >> 24;
      // Decay goes on while the whole level is above the target. The level is not snapped to the
      // target, so sustain continues from the exact value reached.
      if (v.EnvelopeState == ENVELOPE_DECAY && v.EnvelopeLevel > v.EnvelopeTarget)
        return true;
      if (v.EnvelopeLevel <= 0)
      {
        StopVoiceAtSampleEnd(voice);
        return false;
      }
      if (v.EnvelopeState == ENVELOPE_DECAY)
      {
        v.EnvelopeState = ENVELOPE_SUSTAIN;
        SetVoiceEnvelopeRate(v, v.SustainTime, FALLING, 0);
      }
      return true;

    case ENVELOPE_RELEASE:
      for (uint32_t i = 0; i < whole_steps; i++)
      {
        // From full level 254 steps bring the value to 0xFE0000, below one whole level.
        // KeyOffVoice sets one step per sample, so that is about 8 ms at 32000 Hz.
        v.EnvelopeValue -= ENVELOPE_FINE_STEP;
        v.EnvelopeCounter -= 0x10000;
      }
      v.EnvelopeLevel = v.EnvelopeValue >> 24;
      if (v.EnvelopeLevel <= 0)
      {
        StopVoiceAtSampleEnd(voice);
        return false;
      }
      return true;

    case ENVELOPE_GAIN_DIRECT: SetVoiceEnvelopeRate(v, 0, FALLING, 0); return true;

    case ENVELOPE_GAIN_LINEAR_INCREASE:
      v.EnvelopeCounter &= 0xFFFF;
      v.EnvelopeLevel += 2 * static_cast<int32_t>(whole_steps);
      if (v.EnvelopeLevel >= 126)
        ReachFullLevelInGain(v);
      else
        v.EnvelopeValue = LevelValue(v.EnvelopeLevel);
      return true;

    case ENVELOPE_GAIN_BENT_INCREASE:
      // From 0, 48 steps of 2 reach level 96, then 61 fine steps reach 126.
      if (v.EnvelopeLevel > 94)
      {
        // Above 3/4 the line bends: 127/256 of a level per step.  Summed in
        // 64 bits so that several steps at once cannot wrap past full level.
        int64_t value = v.EnvelopeValue;
        for (uint32_t i = 0; i < whole_steps; i++)
        {
          value += ENVELOPE_FINE_STEP;
          v.EnvelopeCounter -= 0x10000;
        }
        v.EnvelopeLevel = static_cast<int32_t>(value >> 24);
        v.EnvelopeValue = v.EnvelopeLevel >= 126 ? LevelValue(127) : static_cast<int32_t>(value);
      }
      else
      {
        v.EnvelopeCounter &= 0xFFFF;
        v.EnvelopeLevel += 2 * static_cast<int32_t>(whole_steps);
        if (v.EnvelopeLevel < 126)
          v.EnvelopeValue = LevelValue(v.EnvelopeLevel);
      }
      if (v.EnvelopeLevel >= 126)
        ReachFullLevelInGain(v);
      return true;

    case ENVELOPE_GAIN_LINEAR_DECREASE:
    {
      int32_t old_value = v.EnvelopeValue;
      v.EnvelopeCounter &= 0xFFFF;
      // In mono StopVoiceAtSampleEnd can leave this state running, so the level may go on falling
      // below 0; the unsigned subtraction wraps instead of overflowing.
      v.EnvelopeLevel = static_cast<int32_t>(static_cast<uint32_t>(v.EnvelopeLevel) - 2 * whole_steps);
      if (v.EnvelopeLevel > 0)
      {
        v.EnvelopeValue = LevelValue(v.EnvelopeLevel);
        return true;
      }
      if constexpr (STEREO)
      {
        // The level rests at 0 in direct gain; the voice is switched off only
        // when it was already silent.
        v.EnvelopeState = ENVELOPE_GAIN_DIRECT;
        v.EnvelopeMode = ENVELOPE_GAIN_DIRECT;
        // A fall from level 2 to 0 has a positive old value, so the voice stays on at level 0. If
        // a gain write then selects the linear decrease again, the old value is 0 and the voice
        // goes off, unless it plays noise.
        if ((v.EnvelopeLevel == 0 || v.EnvelopeStep == 0x10000) && old_value <= 0 && v.NoiseEnabled == 0)
        {
          v.EnvelopeState = ENVELOPE_OFF;
          v.EnvelopeMode = 0;
        }
        v.EnvelopeLevel = 0;
        v.EnvelopeValue = 0;
        return true;
      }
      else
      {
        v.EnvelopeValue = LevelValue(v.EnvelopeLevel);
        StopVoiceAtSampleEnd(voice);
        return false;
      }
    }

    case ENVELOPE_GAIN_EXP_DECREASE:
      for (uint32_t i = 0; i < whole_steps; i++)
      {
        v.EnvelopeValue = DecayValue(v.EnvelopeValue);
        // Stereo takes off a further 1/256, rounded up, so each step falls about twice as far:
        // 0x7F000000 goes to 0x7E810000 and then to 0x7E027F00.
        if constexpr (STEREO)
          v.EnvelopeValue -= (v.EnvelopeValue + 255) >> 8;
        v.EnvelopeCounter -= 0x10000;
      }
      v.EnvelopeLevel = v.EnvelopeValue >> 24;
      // Tests the full value, not the whole level as sustain does, so the fall continues through
      // the fractions below level 1.
      if (v.EnvelopeValue > 0)
        return true;
      if constexpr (STEREO)
      {
        v.EnvelopeState = ENVELOPE_GAIN_DIRECT;
        v.EnvelopeMode = ENVELOPE_GAIN_DIRECT;
        if ((v.EnvelopeLevel == 0 || v.EnvelopeStep == 0x10000) && v.NoiseEnabled == 0)
        {
          v.EnvelopeState = ENVELOPE_OFF;
          v.EnvelopeMode = 0;
        }
        v.EnvelopeLevel = 0;
        v.EnvelopeValue = 0;
        return true;
      }
      else
      {
        StopVoiceAtSampleEnd(voice);
        return false;
      }

    default: return true;
  }
}

// The template body is in this source file, so both forms are instantiated here for callers
// elsewhere to link against.
template bool AdvanceVoiceEnvelope<true>(int voice);
template bool AdvanceVoiceEnvelope<false>(int voice);
