#pragma once

#include <cstdint>

#include "common/host.h"

// Run-state control: freezing the emulation around interactions, the timed
// events of window timer 101 (status text, resume after a menu, hiding the
// mouse cursor), the switch between window and full screen, the helpers
// that clear and redraw the picture, and the freeze files of the state
// slots and of movies.

// The window-state bytes of the main window (all 0 at start).
struct MainWindowState
{
  uint8_t WindowMinimised; // 0 normal, 1 minimised, 2 minimised while a maximise was asked for
  uint8_t CaptionDrag;     // the left button went down on the caption
  uint8_t WindowActive;    // set by activation and at window creation
  uint8_t WindowSizing;    // an interactive resize is running
};
extern MainWindowState g_WindowState;

void ResetRunState();
void FreezeEmulation(bool freeze);
bool BeginModalAction();
void EndModalAction();
// StartTimedEvent is a front-end callback of the core (common/host.h).
// WM_TIMER of timer 101: in full screen a pending status text is shown once
// on screen; otherwise the timed events are served.
void OnTimedEventTimerMessage();
void OnTimedEventTimer();
void CancelTimedEvents();
bool SwitchWindowFullscreen(bool to_window);
void RefitWindowedPicture(bool redraw);
void ClearAllFrameBuffers();
void FlipToGdiSurface();
void RepaintAfterDialog();

// A status text for 2000 ms (or `ms`): the Japanese form when the UI
// language is Japanese and the display is a window (the on-screen font has
// no Japanese glyphs), else the English one.
void ShowStatusText(const char* english, const char* japanese = nullptr, uint32_t ms = 2000);
// The status text waiting in its slot ("" when none).
const char* PendingStatusText();

// Freeze slots 1-9 (".000" for slot 1, the last digit being n - 1).  The
// movies' state files go through the same guards (MovieStatesAllowed,
// SaveMovieStateFile and LoadMovieStateFile of common/host.h).
const char* SlotFileExtension(int slot);
void SaveStateToSlot(int slot);
void LoadStateFromSlot(int slot);

// The titles: the one shown now (restored after a status text) and the one
// a pause returns to.
const char* CurrentTitle();
const char* NormalTitle();
void SetNormalTitle(const char* title);
// Also shows it as the window title.
void SetCurrentTitle(const char* title);

// The cursor disappears one second after the last event over the window,
// unless a light gun is plugged in, no game runs, the game is paused or an
// SPC file plays (and, with `unless_frozen`, while frozen).
void HideCursorSoon(bool unless_frozen = false);
bool LightGunPlugged();

extern uint8_t g_DisplayChangeBusy;
extern uint8_t g_LastFrameValid;
extern uint8_t g_SpcPlayerActive;
extern uint8_t g_SpcJustLoaded;
