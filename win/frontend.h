#pragma once

#include <cstdint>

#include "common/sound/apu.h"
#include "platform/types.h"

// The front end's own records: FrontEndState, the settings kept beside it,
// and the program's start-up and shut-down entry points.

using plat::HANDLE;
using plat::HINSTANCE;
using plat::HMENU;
using plat::HWND;
using plat::RECT;

// The three run-state bytes that gate the emulation step: while any is set
// the main loop waits for messages and the frame timer drains its semaphore.
struct RunStateFlags
{
  uint8_t Frozen;  // set and cleared only by FreezeEmulation
  uint8_t Paused;  // the Pause command
  uint8_t Stopped; // no game runs
};

struct FrontEndState
{
  HWND MainWindow;
  HMENU MainMenu; // menu 105 or 107
  uint8_t MenuShown;
  HMENU VolumeMenu; // menu 116
  HMENU SystemMenu;
  HMENU RecentGamesMenu;
  HINSTANCE Instance;
  uint32_t WindowedStyle;   // 0x10CF0000
  uint32_t FullscreenStyle; // 0x90000000
  uint32_t FrameTimerId;
  HANDLE FrameSemaphore;
  uint32_t NextFrameDeadline; // ms, timeGetTime scale
  uint8_t UiLanguage;         // 0 English, 1 Japanese
  int8_t SoundModeIndex;      // row of SOUND_MODES, -1 = no sound
  uint8_t OutputStereo;
  RunStateFlags RunState;
  int32_t DisplayFilterKind; // 0-10
  uint8_t DoubleBuffering;
  uint8_t NeedsDepthConversion;
  int32_t DisplayDepth; // 8, 16, 24 or 32
  int32_t ChannelShiftRed;
  int32_t ChannelShiftGreen;
  int32_t ChannelShiftBlue;
  char SnapShotDirectory[260]; // the save folder
  int32_t MouseX;              // host mouse, screen coordinates (or accumulated motion)
  int32_t MouseY;
  uint8_t CursorRecentred;
  uint32_t MouseButtons; // 1 left, 2 right, 4 middle
  uint8_t stretch;
  uint8_t Fullscreen;
  uint32_t PriorityClass;
  int32_t ThreadPriority;
  uint8_t hires;
  uint8_t Transparency;
  int32_t DoubleRenderingModes16;
  int32_t DoubleRenderingModes8;
  int32_t FullscreenModeIndex; // into DISPLAY_MODES
  uint8_t DirectScreenRendering;
  uint8_t ForceWindowedDirectDrawClipper;
};

extern FrontEndState g_FrontEnd;

// Front-end settings kept beside the records (one instance each), with the
// INI-only options of the settings unit.
struct FrontEndOptions
{
  uint8_t DoubleRendering;
  int32_t FullscreenDisplayModeIndexNormal16;
  int32_t FullscreenDisplayModeIndexDouble16;
  int32_t FullscreenDisplayModeIndexDouble16_Stretch;
  int32_t FullscreenDisplayModeIndexNormal8;
  int32_t FullscreenDisplayModeIndexDouble8;
  uint32_t JoyReadRate; // rate - 1: 0, 1, 3 or 7, used as a mask
  uint8_t JapaneseSystem;
  uint8_t MmxAvailable;
  uint8_t DisplayScreenBufferAll;
  int32_t SaveImagefileFormat;
  uint8_t ReduceTheColorTo256IfWithin;
  uint8_t ImagefileHiresStretch;
  uint8_t RLEcompression256bitmap;
  char ScreenShotDirectory[260];
  char SPCDumpDirectory[260];
  char LastROMFileName[260];
  char RomFolder[260];
  char RecentRomList[11][260]; // the eleventh entry is always empty
  char BsxBiosFileName[260];
  RECT SavedWindowRect; // outer rectangle; all -1 when none is saved
  int32_t WindowWidth;  // current outer size
  int32_t WindowHeight;
};

extern FrontEndOptions g_Options;

// The function that emulates one frame: RunCpuFrame, or RunSpcPlayerFrame
// while an SPC sound file plays.
using EmulationStepFunction = void (*)();
extern EmulationStepFunction EmulationStep;

// Message boxes of the front end: row = UI language, column = message 0-8.
constexpr int FRONT_END_MESSAGE_COUNT = 9;
struct LanguageRow
{
  int MenuResource; // 105 English, 107 Japanese
  const char* Messages[FRONT_END_MESSAGE_COUNT];
};
extern const LanguageRow LanguageTable[2];
const char* FrontEndMessageText(int message);

struct DisplayMode
{
  int32_t Width;
  int32_t Height;
  int32_t Depth;
};
constexpr int DISPLAY_MODE_COUNT = 28;
extern const DisplayMode DISPLAY_MODES[DISPLAY_MODE_COUNT];

// The eight client sizes of the window-size commands and their outer sizes
// with the windowed style and a menu bar (filled by WinMain).
constexpr int WINDOW_SIZE_PRESET_COUNT = 8;
struct WindowSizePreset
{
  int32_t ClientWidth;
  int32_t ClientHeight;
  int32_t OuterWidth;
  int32_t OuterHeight;
};
extern WindowSizePreset WindowSizePresets[WINDOW_SIZE_PRESET_COUNT];

constexpr const char* MAIN_WINDOW_CLASS = "VelmorixW: WndClass";
constexpr const char* MAIN_WINDOW_TITLE = "Velmorix KO' : Windows";
constexpr const char* FRAME_SEMAPHORE_NAME = "VelmorixW - FrameTimerSemaphore";

// Options of our own on the command line (documented in README): a run that
// ends by itself, and dumps of the last presented picture and of the menu bar.
struct CommandLineOptions
{
  int QuitAfterFrames;   // 0 = never
  int QuitAfterSeconds;  // 0 = never
  const char* DumpFrame; // PPM file written at exit, or null
  const char* DumpMenus; // the menu bar as shown, written at exit, or null
};
extern CommandLineOptions g_CommandLine;

// True once the core's sound output exists: the frame timer's refills wait
// for it.
bool FrameTimerSoundReady();

// Called once per emulated frame: ends a run of --quit-after-frames.
void CountEmulatedFrame();
uint64_t FramesEmulated();

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* command_line, int show);
bool CreateMainWindow(HINSTANCE instance);
bool StartEmulationCore();
void ShutDownFrontEnd();
void SaveSettingsAtExit();
void SetProcessPriority(uint32_t priority_class, int thread_priority);
void RestoreWindowRect();
plat::LRESULT MainWindowProc(HWND window, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

// Settings record and factory defaults.
void LoadSettings();
void ChooseFullscreenModeIndex();

// The static frame buffers of StartEmulationCore: main and sub screen
// (1024-byte lines x 478), two depth buffers (512-byte lines x 478).
uint8_t* MainScreenBuffer();
uint8_t* SubScreenBuffer();
uint8_t* DepthBuffer();
uint8_t* SubDepthBuffer();
// The three 1024-byte lines in front of the main screen buffer.
uint8_t* MainScreenBufferWithGuard();
