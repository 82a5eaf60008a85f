#pragma once

#include <cstdint>

#include "win/commands.h"

// Keyboard, winmm joysticks and the host mouse, turned into what the
// emulated controller ports read: five pad words, the light-gun position and
// buttons, the mouse position; the same poll scans the twelve mapped
// function keys and posts their commands.

// A host control: bit 15 clear: a virtual-key code (0 = none); bit 15 set: a
// joystick control, joystick number in bits 8-11, control in bits 0-7.
using JoypadKeyCode = uint16_t;

enum JoypadKeySlot : int
{
  KEY_LEFT,
  KEY_UP_LEFT,
  KEY_DOWN_LEFT,
  KEY_RIGHT,
  KEY_UP_RIGHT,
  KEY_DOWN_RIGHT,
  KEY_UP,
  KEY_DOWN,
  KEY_START,
  KEY_SELECT,
  KEY_A,
  KEY_B,
  KEY_X,
  KEY_Y,
  KEY_L,
  KEY_R,
  KEY_SLOT_COUNT,
};

enum TurboSlot : int
{
  TURBO_LEFT,
  TURBO_RIGHT,
  TURBO_UP,
  TURBO_DOWN,
  TURBO_START,
  TURBO_SELECT,
  TURBO_A,
  TURBO_B,
  TURBO_X,
  TURBO_Y,
  TURBO_L,
  TURBO_R,
  TURBO_SLOT_COUNT,
};

struct JoypadMapping
{
  uint32_t Enabled;
  JoypadKeyCode Keys[KEY_SLOT_COUNT];
  uint32_t Turbo[TURBO_SLOT_COUNT];
};

struct FunctionKeySlot
{
  JoypadKeyCode Key;
  uint16_t Function; // MappedFunction 0-27
};

constexpr int PAD_COUNT = 5;
constexpr int FUNCTION_KEY_SLOTS = 12;

extern JoypadMapping g_Joypads[PAD_COUNT];
extern FunctionKeySlot g_FunctionKeys[FUNCTION_KEY_SLOTS];
extern uint32_t g_JoypadWords[PAD_COUNT];
extern uint32_t g_TurboMasks[PAD_COUNT];
// Toggled and set by mapped functions 26 and 27.
extern uint32_t g_ScopeTurboBit;
extern uint32_t g_ScopePauseRequest;

struct InputPollers
{
  void (*Poll)();
  JoypadKeyCode (*DetectControl)();
};
extern InputPollers g_InputPollers;

// Factory mapping and function keys (before the INI file is read).
void SetInputDefaults();
void InitInput();
void SelectInputPollers();
void InitWinmmJoysticks();
void PollWinmmJoysticks();
uint32_t ComputeDeadZoneLow(uint32_t min, uint32_t max, uint32_t percent);
uint32_t ComputeDeadZoneHigh(uint32_t min, uint32_t max, uint32_t percent);
bool ReadKeyState(JoypadKeyCode code);
void PollInputWinApi();
// Steps shared by both pollers: the five pad words from the mappings, and
// the mapped function keys, which post at most one command 112 per poll.
void BuildPadWordsAndScanMappedKeys(bool (*read_key)(JoypadKeyCode));
// A key pressed with Ctrl or Alt held belongs to that shortcut: it starts no
// mapped function until it is released and pressed again.
void NoteShortcutKey(int vk);
void BuildTurboMasks();
JoypadKeyCode DetectPressedControlWinApi();
void ResetInputState();
