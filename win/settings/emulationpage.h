#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialog.h"

// The SNES Emulation page (index 1): sound emulation and the sound unit's
// switches, the idle-loop speed hack, frame skip and frame times, the cycles
// percentage, the renderer switches, the controller devices and their
// polling rate, and the save-RAM auto-save delay.  Its 16-bit, transparency,
// hi-res and GFXengine2 choices are carried out by the Settings page.

struct EmulationCopy
{
  uint8_t hires;
  uint8_t Mode7Interpolate;
  uint8_t RenderSixteenBit;
  uint8_t Transparency;
  uint8_t BGLayering;
  uint8_t DisableGraphicWindows;
  uint8_t DisableHDMA;
  uint8_t GFXengine2;
  uint8_t wait_for_vsync;
  uint8_t InterpolatedSound;
  uint8_t APUEnabled;
  uint8_t ReverseStereo;
  uint8_t SoundSync;
  uint8_t DisableMasterVolume;
  uint8_t SoundEnvelopeHeightReading;
  uint8_t SoundSkipMethod;
  uint8_t IdleLoopSkip; // "Shutdown" held as on
  uint32_t DefaultPlugedInputDevice;
  uint8_t SnesMultiPlayer5;
  uint8_t SnesMouse;
  uint8_t SnesSuperScope;
  uint8_t SnesJustifier;
  uint32_t JoyReadRate; // the rate minus 1
  uint32_t SkipFrames;  // FRAME_SKIP_AUTO, or the count plus 1
  uint32_t AutoMaxSkipFrames;
  int32_t CyclesPercentage;
  uint32_t PALtiming;
  uint32_t NTSCtiming;
  uint32_t AutoSaveDelay;
};
extern EmulationCopy g_EmulationCopy;

constexpr uint32_t FRAME_SKIP_AUTO = 200;

void CopyEmulationToPage();
void DefaultEmulationPage();
void ApplyEmulationPage();
void FillEmulationPage(plat::HWND page);
void FillPluggedDeviceCombo(plat::HWND page);
plat::INT_PTR EmulationPageProc(plat::HWND page, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);

// The plugged-device list the working copy's four allowed flags offer, in
// the combo's order, and the device at a position of it (past the end the
// joypad, 1).
struct PluggedDevice
{
  uint32_t device;
  const char* english;
  const char* japanese;
};
std::vector<PluggedDevice> PluggedDeviceList();
uint32_t MapPluggedDeviceIndex(int entry);
// The list position of the working copy's device.  A device no longer
// offered (its allowed flag was just cleared) gives way to the joypad at
// once: in the copy, the live setting and a running game.
int SettlePluggedDevice();
// The cycles of one line and the H-blank start at a cycles percentage.
int32_t CyclesPerLineAt(int32_t percentage);
int32_t HBlankStartOf(int32_t cycles_per_line);
// The digit edits: everything but 0-9 and Backspace is kept out.
void HookDigitsOnlyEdits(plat::HWND page);
void UnhookDigitsOnlyEdits();
