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

// Pad word bits (from the front end): the console's joypad bits in 0-15 and
// bit 31 for a connected pad.
constexpr uint32_t PAD_B = 0x8000;
constexpr uint32_t PAD_Y = 0x4000;
constexpr uint32_t PAD_SELECT = 0x2000;
constexpr uint32_t PAD_START = 0x1000;
constexpr uint32_t PAD_UP = 0x0800;
constexpr uint32_t PAD_DOWN = 0x0400;
constexpr uint32_t PAD_LEFT = 0x0200;
constexpr uint32_t PAD_RIGHT = 0x0100;
constexpr uint32_t PAD_A = 0x0080;
constexpr uint32_t PAD_X = 0x0040;
constexpr uint32_t PAD_L = 0x0020;
constexpr uint32_t PAD_R = 0x0010;
constexpr uint32_t PAD_CONNECTED = 0x80000000u;

// The ports' device and the words they serve (not saved).  The serial read
// positions and the mouse speeds live in PpuRegisters, which travel in freeze
// files.
struct ControllerPortState
{
  int32_t Option;       // the ControllerOption plugged in
  uint32_t PadWords[5]; // pads 1-5; a mouse or light-gun report replaces word 0 or 1
  uint32_t Spare;       // cleared at reset, not used
  uint32_t MouseReports[2];
  int32_t MousePrevX[2]; // host mouse position at the last report, per mouse index
  int32_t MousePrevY[2];
};

extern ControllerPortState g_Controls;

// Called by the scheduler at line ScreenHeight + 3 of every frame.
void ReadControllers();
// Steps the controller option to the next device the settings allow.
void CycleControllerOption();
// The device now plugged in.
int32_t CurrentControllerOption();

// Builds the mouse report of mouse 0 or 1 (only while a mouse is plugged in).
void ReadMouse(int index);
void ReadSuperScope();
void ReadJustifier();

// Power-on state of the ports (part of ResetPpu): words cleared, the device
// chosen from DefaultPlugedInputDevice.
void ResetControllerPorts();

// The serial ports $4016 and $4017 as read by the CPU register page.
uint8_t ReadControllerSerialPort(uint16_t address);
// A $4016 write that raises the strobe (bit 0 from 0 to 1).
void StrobeControllerPorts();
