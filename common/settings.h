#pragma once

#include <cstdint>

// The configuration of the whole machine, read by the core, the renderer, the
// sound unit, the co-processors and the front end.  One instance lives for the
// whole run.  The front end clears it, fills the factory defaults and lets the
// INI file overwrite them; the cartridge set-up fills the per-cartridge fields
// (chip flags, timing, region) at every load.
struct EmulatorSettings
{
  uint8_t SoundEnabled;     // the sound CPU and DSP are emulated (copied from APUEnabled at reset)
  uint8_t IdleLoopSkip;     // idle-loop skip in effect for the loaded cartridge
  uint8_t SoundSkipMethod;  // branch-skip mode 0-3 used while sound is off
  int32_t CyclesPerLine;    // master cycles of one scan line (1368 at 100 %)
  int32_t HBlankStartCycle; // cycle of the line at which H-blank starts (1024 at 100 %)
  int32_t CyclesPercentage; // 1-199
  uint8_t JoypadSwap;       // pads 1 and 2 exchanged
  uint8_t ForcePAL;         // forced options of the next load only
  uint8_t ForceNTSC;
  uint8_t PAL;         // the loaded cartridge runs as PAL (312 lines)
  uint32_t PALtiming;  // frame time in ms for PAL cartridges
  uint32_t NTSCtiming; // frame time in ms for NTSC cartridges
  uint32_t FrameTime;  // frame time in ms in effect
  uint32_t SkipFrames; // 200 = automatic; 1-10 = one frame in n is drawn
  uint8_t ForceHiROM;
  uint8_t ForceLoROM;
  uint8_t ForceHeader;
  uint8_t ForceNoHeader;
  uint8_t ForceInterleaved;
  uint8_t ForceInterleaved2;
  uint8_t ForceNotInterleaved;
  uint8_t SnesMultiPlayer5; // the devices that exist (INI)
  uint8_t SnesMouse;
  uint8_t SnesSuperScope;
  uint8_t SnesJustifier;
  uint8_t SrtcPresent;               // the cartridge carries the S-RTC clock
  uint32_t DefaultPlugedInputDevice; // controller option at reset, 0-5
  uint8_t IdleLoopSkipSetting;       // idle-loop skip wanted (INI "Shutdown", inverted)
  uint8_t AllowMultiPlayer5;         // per cartridge: devices that may be selected
  uint8_t AllowSuperScope;
  uint8_t AllowJustifier;
  uint8_t AllowMouse;
  uint8_t SuperFX; // cartridge chip flags, set at ROM set-up
  uint8_t DSP1;
  uint8_t SA1;
  uint8_t C4;
  uint8_t SDD1;
  uint8_t SPC7110;
  uint8_t SPC7110RTC;
  uint8_t OBC1;
  uint32_t SoundPlaybackRate; // output sample rate in Hz
  uint8_t SoundStereo;
  uint8_t ReverseStereo;
  uint8_t SoundSixteenBit;
  uint32_t SoundBufferLength; // streaming-buffer length in units of 4 blocks, 1-64
  uint32_t SoundMixInterval;  // milliseconds of sound per block
  uint8_t SoundEnvelopeHeightReading;
  uint8_t DisableSoundEcho;
  uint8_t DisableMasterVolume;
  uint8_t SoundSync; // 0: timer refill only; 1: per line plus refill; 2: per line only
  uint8_t InterpolatedSound;
  uint8_t MuteSound;
  uint8_t APUEnabled;
  uint8_t RenderSixteenBit;     // 16-bit screen pixels (else 8-bit palette indexes)
  uint8_t TransparencyInEffect; // colour math is drawn
  uint8_t HiResInEffect;        // 512-pixel modes are drawn
  uint8_t Mode7Interpolate;
  uint8_t BGLayering;
  uint8_t DisableGraphicWindows;
  uint8_t DisableHDMA;
  uint8_t ShowFPS;
  uint32_t AutoSaveDelay; // seconds after a save-RAM write before the automatic save; 0 = off
  uint8_t ApplyCheats;
  uint8_t Turbo;
  uint32_t TurboSkipFrames;   // 0-15
  uint32_t AutoMaxSkipFrames; // 0-10
  uint8_t TitleIrqSwitch;     // per title: CPU register writes keep pending IRQs
  uint8_t SetaDsp;            // 0 none, 1 ST010, 2 ST011, 3 ST018
  uint8_t NormalSnapInEffect; // freeze files restore save RAM too
  uint8_t TitleRenderSwitch;  // per title: renderer variant 0, 1 or 2
  uint8_t SufamiTurbo;
  uint8_t SDD1Pack; // nonzero: S-DD1 graphics decompressed by the chip emulation

  // Settings the core reads that are kept beside the record in the front end.
  uint8_t DisableOutputSram;    // save RAM is never written to disk
  uint8_t DisableIRQCycleCount; // every title raises its IRQs without delay
  uint8_t ExactPitchConversion; // sound: exact pitch steps (no INI key)
  uint8_t GFXengine2;           // renderer engine switch (INI "GFXengine2")
  uint8_t NormalSnap;           // INI "NormalSnap"
  uint8_t ApuRamInitialValue;   // Open ROM dialog: 0xFF or 0x00 for the next load
  int16_t VolumeLevel;          // 1-5, the mixer's multiplier
};

extern EmulatorSettings g_Settings;

// Fills the factory defaults of the fields the core, renderer and sound unit
// read (the front end adds its own and then reads the INI file).
void SetCoreSettingDefaults();
