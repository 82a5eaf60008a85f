// SPC sound files: the dump of the live sound state, the loader that
// installs a file into the sound CPU and DSP, and the player that runs the
// sound CPU and its timers on their own, 20 ms per frame.
#include "common/sound/spcfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/fileio.h"
#include "common/host.h"
#include "common/reset.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/sound/sounddsp_internal.h"
#include "common/sound/spc700.h"

const char SPC_FILE_SIGNATURE[SPC_SIGNATURE_SIZE + 1] = "SNES-SPC700 Sound File Data 0.10";

namespace
{

// Offsets of the file layout (see common/sound/spcfile.h).
constexpr size_t SPC_PC_OFFSET = 37;
constexpr size_t SPC_A_OFFSET = 39;
constexpr size_t SPC_X_OFFSET = 40;
constexpr size_t SPC_Y_OFFSET = 41;
constexpr size_t SPC_P_OFFSET = 42;
constexpr size_t SPC_S_OFFSET = 43;
constexpr size_t SPC_RAM_OFFSET = 256;
constexpr size_t SPC_DSP_OFFSET = 65792;
constexpr size_t SPC_SHADOW_COPY_OFFSET = 65920;
constexpr size_t SPC_SHADOW_OFFSET = 65984;
// Files of other programs give another version after this common part.
constexpr size_t SPC_SIGNATURE_PREFIX = 27;
// Far more than an image and its tags; a larger file is not held in memory.
constexpr size_t SPC_READ_LIMIT = 16u << 20;

// Player timing: a frame is 1280 steps of 32 instructions; timer 2 advances
// once per step (64 kHz at 20 ms), timers 0 and 1 once per 8 steps.
constexpr int PLAYER_STEPS_PER_FRAME = 1280;
constexpr int PLAYER_INSTRUCTIONS_PER_STEP = 32;
constexpr uint32_t PLAYER_FRAME_MS = 20;

// The copy a load installs.
struct SpcLoadCopy
{
  uint16_t pc;
  uint8_t a, x, y, p, s;
  uint8_t ram[0x10000];
  uint8_t dsp[128];
  uint8_t shadow[64];
};

SpcLoadCopy load_copy;

void RestoreSpcFileState()
{
  // The reset before has muted the output, but the front end may unmute it
  // on its timer thread (a new format) and mix while the image is installed.
  auto lock = LockSoundDsp();
  const SpcLoadCopy& copy = load_copy;
  uint8_t* ram = g_SoundCtx.Ram;
  g_SpcReg.PC = copy.pc;
  g_SpcReg.YA = static_cast<uint16_t>(copy.a | (copy.y << 8));
  g_SpcReg.X = copy.x;
  g_SpcReg.P = copy.p;
  g_SpcReg.S = copy.s;
  std::memcpy(ram, copy.ram, sizeof(copy.ram));
  std::memcpy(g_SoundCpu.RamUnderBootRom, copy.shadow, sizeof(copy.shadow));
  std::memcpy(g_SoundCpu.DspRegisters, copy.dsp, sizeof(copy.dsp));

  std::memcpy(g_SoundCpu.OutputPorts, ram + 0xF4, 4);
  g_SoundCtx.PlayerStep = 0;
  for (int timer = 0; timer < 3; timer++)
    g_SoundCpu.TimerTarget[timer] = TimerTargetFromByte(ram[0xFA + timer]);
  ApplySoundControlTimersAndBootRom(ram[0xF1]);

  UnpackSoundCpuRegisters();
  g_SoundCtx.Running = 1;

  const uint8_t* image = DspImage();
  SetPitchModulationMask(image[DSP_PMON]);
  ApplyMasterVolume(static_cast<int8_t>(image[DSP_MVOLL]), static_cast<int8_t>(image[DSP_MVOLR]));
  ApplyEchoVolume(static_cast<int8_t>(image[DSP_EVOLL]), static_cast<int8_t>(image[DSP_EVOLR]));
  for (int voice = 0; voice < 8; voice++)
  {
    uint8_t base = static_cast<uint8_t>(voice << 4);
    uint8_t bit = static_cast<uint8_t>(1 << voice);
    SetVoiceNoiseMode(voice, image[DSP_NON] & bit);
    // The same conversion as a pitch register write, so that a dump plays
    // at the pitch it was taken at.
    SetVoiceFrequency(voice, PitchToFrequency(static_cast<uint16_t>(image[base + DSP_PITCHL] |
                                                                    (image[base + DSP_PITCHH] << 8))));
    SetVoiceEnvelope(voice, image[base + DSP_GAIN], image[base + DSP_ADSR1], image[base + DSP_ADSR2]);
    g_SoundDsp.Voices[voice].SourceNumber = image[base + DSP_SRCN];
    if (image[DSP_KON] & bit)
    {
      g_SoundCpu.KeyedVoices |= bit;
      KeyOnVoice(voice);
    }
    else
    {
      KeyOffVoice(voice);
    }
    SetVoiceVolume(voice, static_cast<int8_t>(image[base + DSP_VOLL]),
                   static_cast<int8_t>(image[base + DSP_VOLR]));
  }
  SetEchoEnableMask(image[DSP_EON]);
  RestoreSoundDspStateLocked();
}

// One timer step of the player: counts to the target, then the 4-bit
// counter in RAM advances.
void AdvancePlayerTimer(int timer)
{
  if (!g_SoundCpu.TimerEnabled[timer])
    return;
  uint16_t target = g_SoundCpu.TimerTarget[timer] ? g_SoundCpu.TimerTarget[timer] : 256;
  if (++g_SoundCpu.TimerCounter[timer] >= target)
  {
    uint8_t& counter = g_SoundCtx.Ram[0xFD + timer];
    counter = (counter + 1) & 15;
    g_SoundCpu.TimerCounter[timer] = 0;
    g_SoundCtx.IdleCounter++;
    g_SoundCtx.Running = 1;
  }
}

void AdvanceSpcPlayerTimers()
{
  AdvancePlayerTimer(2);
  if (g_SoundCtx.PlayerStep > 7)
  {
    g_SoundCtx.PlayerStep = 0;
    AdvancePlayerTimer(0);
    AdvancePlayerTimer(1);
  }
}

void ShowSpcMessage(const char* text)
{
  ShowCoreMessage(4, 5, text);
}

} // namespace

int LoadSpcImage(const uint8_t* data, size_t size)
{
  // Everything is checked before anything is reset, so a bad file leaves the
  // running game as it was.
  if (!g_SoundCtx.Ram || !g_Memory.IoRegisterImagePointer)
  {
    ShowSpcMessage("SPC file not loaded: the machine is not started");
    return 1;
  }
  if (!data || size < SPC_SIGNATURE_SIZE || std::memcmp(data, SPC_FILE_SIGNATURE, SPC_SIGNATURE_PREFIX) != 0)
  {
    ShowSpcMessage("Not an SPC sound file");
    return 1;
  }
  if (size < SPC_FILE_SIZE)
  {
    ShowSpcMessage("SPC file is truncated");
    return 1;
  }

  SpcLoadCopy& copy = load_copy;
  copy.pc = Load16Le(data + SPC_PC_OFFSET);
  copy.a = data[SPC_A_OFFSET];
  copy.x = data[SPC_X_OFFSET];
  copy.y = data[SPC_Y_OFFSET];
  copy.p = data[SPC_P_OFFSET];
  copy.s = data[SPC_S_OFFSET];
  std::memcpy(copy.ram, data + SPC_RAM_OFFSET, sizeof(copy.ram));
  std::memcpy(copy.dsp, data + SPC_DSP_OFFSET, sizeof(copy.dsp));
  std::memcpy(copy.shadow, data + SPC_SHADOW_OFFSET, sizeof(copy.shadow));

  SoundRamFillByte = 0xFF;
  WorkRamFillByte = 0xFF;
  g_Settings.ApuRamInitialValue = 0xFF;
  g_TitleFlags = TitleFlags{};
  ResetMachine();
  g_Settings.FrameTime = PLAYER_FRAME_MS;
  RestoreSpcFileState();
  return 0;
}

int LoadSpcFile(const char* path)
{
  // Only the image's bytes are used; tags after it (an extended ID666
  // block) are not looked at.
  std::vector<uint8_t> file;
  const FileRead read = ReadWholeFile(path, SPC_READ_LIMIT, &file);
  if (read == FileRead::SPECIAL)
  {
    char text[600];
    std::snprintf(text, sizeof(text), "SPC file %s %s, not a sound file", path, DescribeFileRead(read, path));
    ShowSpcMessage(text);
    return 1;
  }
  if (read == FileRead::MISSING)
  {
    ShowSpcMessage("SPC file cannot be opened");
    return 1;
  }
  if (read != FileRead::OK)
  {
    ShowSpcMessage("SPC file cannot be read");
    return 1;
  }
  std::vector<uint8_t> data(SPC_FILE_SIZE);
  const size_t size = std::min(file.size(), data.size());
  if (size > 0)
    std::memcpy(data.data(), file.data(), size);
  return LoadSpcImage(data.data(), size);
}

void RunSpcPlayerFrame()
{
  for (int step = 0; step < PLAYER_STEPS_PER_FRAME; step++)
  {
    // Running is not consulted: the player runs through SLEEP and idle halts.
    for (int i = 0; i < PLAYER_INSTRUCTIONS_PER_STEP; i++)
      StepSoundCpu();
    g_SoundCtx.PlayerStep++;
    AdvanceSpcPlayerTimers();
  }
  // Nothing measures the player's time in cycles; restarting the count each
  // frame keeps it from overflowing.
  g_SoundCpu.Cycles = 0;
  PaceFrame();
}

std::vector<uint8_t> BuildSpcDumpImage()
{
  std::vector<uint8_t> file(SPC_FILE_SIZE, 0);
  if (!g_SoundCtx.Ram)
    return file;
  PackSoundCpuRegisters();
  std::memcpy(file.data(), SPC_FILE_SIGNATURE, SPC_SIGNATURE_SIZE);
  Store16Le(file.data() + SPC_PC_OFFSET, g_SpcReg.PC);
  file[SPC_A_OFFSET] = static_cast<uint8_t>(g_SpcReg.YA);
  file[SPC_X_OFFSET] = g_SpcReg.X;
  file[SPC_Y_OFFSET] = static_cast<uint8_t>(g_SpcReg.YA >> 8);
  file[SPC_P_OFFSET] = g_SpcReg.P;
  file[SPC_S_OFFSET] = g_SpcReg.S;
  std::memcpy(file.data() + SPC_RAM_OFFSET, g_SoundCtx.Ram, 0x10000);
  {
    // A mix on the front end's timer thread may be setting end flags.
    auto lock = LockSoundDsp();
    std::memcpy(file.data() + SPC_DSP_OFFSET, g_SoundCpu.DspRegisters, 128);
  }
  std::memcpy(file.data() + SPC_SHADOW_COPY_OFFSET, g_SoundCpu.RamUnderBootRom, 64);
  std::memcpy(file.data() + SPC_SHADOW_OFFSET, g_SoundCpu.RamUnderBootRom, 64);
  return file;
}

bool WriteSpcDumpFile(const char* path, bool stay_muted)
{
  SetSoundMuted(true);
  std::vector<uint8_t> image = BuildSpcDumpImage();
  // Through a temporary file: a failed write keeps the old dump whole.
  const bool ok = path && ReplaceFileWith(path, image.data(), image.size());
  if (!stay_muted)
    SetSoundMuted(false);
  return ok;
}
