#pragma once

#include <cstdint>

// The controller ports: joypads, the multi-player adapter, the mouse and the
// light guns, read at V-blank and through the serial ports.

enum ControllerOption : int32_t
{
  SnesMultiPlayer5 = 0,
  SnesJoypad = 1,
  SnesMouseSwapped = 2,
  SnesMouse = 3,
  SnesSuperScope = 4,
  SnesJustifier = 5,
};

// Called by the scheduler at line ScreenHeight + 3 of every frame.
void ReadControllers();
// Steps the controller option to the next device the settings allow.
void CycleControllerOption();
// The device now plugged in.
int32_t CurrentControllerOption();
