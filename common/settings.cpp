/*
 * Owns the one settings record and resets it to defaults, with any field not listed left at zero.
 */
#include "common/settings.h"

#include <cstring>

EmulatorSettings g_Settings;

void SetCoreSettingDefaults()
{
  // Must come first, and wipes cartridge fields too, so a call after cartridge set-up would lose
  // them.
  std::memset(&g_Settings, 0, sizeof(g_Settings));
  g_Settings.CyclesPerLine = 1368;
  g_Settings.HBlankStartCycle = 1024;
  g_Settings.CyclesPercentage = 100;
  g_Settings.PALtiming = 20;
  g_Settings.NTSCtiming = 16;
  g_Settings.FrameTime = 16;
  g_Settings.SkipFrames = 200;
  g_Settings.SnesMultiPlayer5 = 1;
  g_Settings.SnesMouse = 1;
  g_Settings.SnesSuperScope = 1;
  g_Settings.SnesJustifier = 1;
  g_Settings.DefaultPlugedInputDevice = 1;
  g_Settings.IdleLoopSkipSetting = 1;
  g_Settings.SoundPlaybackRate = 32000;
  // Four units of 4 blocks at 10 ms each make 160 ms of buffer.
  g_Settings.SoundBufferLength = 4;
  g_Settings.SoundMixInterval = 10;
  g_Settings.SoundEnvelopeHeightReading = 1;
  g_Settings.SoundSync = 1;
  g_Settings.InterpolatedSound = 1;
  g_Settings.APUEnabled = 1;
  g_Settings.RenderSixteenBit = 1;
  g_Settings.TurboSkipFrames = 15;
  g_Settings.AutoMaxSkipFrames = 10;
  g_Settings.SDD1Pack = 1;
  g_Settings.DisableIRQCycleCount = 1;
  g_Settings.ExactPitchConversion = 1;
  g_Settings.GFXengine2 = 1;
  g_Settings.ApuRamInitialValue = 0xFF;
  g_Settings.VolumeLevel = 1;
}
