#pragma once

#include <string>

#include "platform/dialog.h"
#include "win/input.h"

// The Controller page (index 2): the keys and joystick controls of the five
// pads and of the twelve mapped-function slots, captured by pressing them in
// a box; a control already mapped elsewhere swaps places with the box's old
// one, so every control is mapped at most once.

struct ControllerCopy
{
  JoypadMapping Pads[PAD_COUNT];
  FunctionKeySlot Slots[FUNCTION_KEY_SLOTS];
  uint8_t DirectInput;
};
extern ControllerCopy g_ControllerCopy;
// The pad the page shows (0-4); it lasts for the run.
extern int g_PadShown;

void CopyControllerToPage();
void DefaultControllerPage();
void ApplyControllerPage();
void FillControllerPage(plat::HWND page);
plat::INT_PTR ControllerPageProc(plat::HWND page, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);

// The text a capture box shows for a control code (at most 15 characters).
std::string ControlCodeText(JoypadKeyCode code);
// Keys a box refuses: Tab, Shift, Ctrl, Alt, Caps Lock, Esc, the Windows and
// application keys, F1-F9, F11 and F12.
bool IsUncapturableKey(JoypadKeyCode code);
// Names `code` in `box` and, with `check`, swaps it out of the place that
// holds it already; 0 when the code is refused, else the code handled (46
// for Delete, which erases: `code` becomes 0).
int AssignCapturedKey(plat::HWND box, JoypadKeyCode* code, JoypadKeyCode* field, bool check);
// Offers a code to the capture box `window`: stored, the focus moves on,
// the sheet is marked changed.  The low byte is 1 when `window` is a capture
// box (the key is then used up), else the result is 0.
int FocusNextCaptureEdit(plat::HWND window, JoypadKeyCode code);
