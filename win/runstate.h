#pragma once

#include <cstdint>

// Run-state control: freezing the emulation around interactions, the timed
// events of window timer 101 (status text, resume after a menu, hiding the
// mouse cursor), the switch between window and full screen, and the helpers
// that clear and redraw the picture.

void ResetRunState();
void FreezeEmulation(bool freeze);
bool BeginModalAction();
void EndModalAction();
void StartTimedEvent(const char* text, uint32_t ms);
void OnTimedEventTimer();
void CancelTimedEvents();
bool SwitchWindowFullscreen(bool to_window);
void RefitWindowedPicture(bool redraw);
void ClearAllFrameBuffers();
void FlipToGdiSurface();
void RepaintAfterDialog();

// The titles: the one shown now and the one a status text returns to.
const char* CurrentTitle();
void SetNormalTitle(const char* title);

extern uint8_t g_DisplayChangeBusy;
extern uint8_t g_LastFrameValid;
extern uint8_t g_SpcPlayerActive;
extern uint8_t g_SpcJustLoaded;
