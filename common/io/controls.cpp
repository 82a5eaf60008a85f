/*
 * Turns host input into what the game reads at its two controller ports. ReadControllers fills
 * PadWords from the host, lets a mouse or Super Scope report replace one of them, and copies the
 * words to the auto-read registers when those are enabled. ReadControllerSerialPort hands out the
 * same words bit by bit, using read positions in g_Ppu that StrobeControllerPorts rewinds; the
 * Justifier has a serial word of its own. g_Controls.Option selects the device throughout.
 */
#include "common/io/controls.h"

#include <algorithm>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/host.h"
#include "common/io/cpu_regs.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/settings.h"
#include "common/states/movie.h"

ControllerPortState g_Controls;

namespace
{

// The Justifier's serial report: 32 bits, least significant first.
struct JustifierSerial
{
  uint32_t Word;
  uint8_t Bit; // 0-31
  uint8_t FrameToggle;
};
JustifierSerial justifier;

constexpr uint32_t JUSTIFIER_BASE_WORD = 0xFFFF00AA;
constexpr uint32_t MOUSE_SIGNATURE = 0x1;
constexpr int32_t MOUSE_MAX_MOTION = 63;

inline uint8_t* Image()
{
  return g_Memory.IoRegisterImagePointer;
}

inline bool MouseOption(int32_t option)
{
  return option == SnesMouseSwapped || option == SnesMouse;
}

// Bit p of a serial stream: the first 16 reads give pad bits 15 down to 0,
// the 17th bit 31 (1 for a connected pad), and so on down.
inline uint8_t SerialBit(uint32_t word, uint8_t position)
{
  // Position 0 selects bit 15, position 16 selects bit 31, and position 32 gives 47 & 31 = 15
  // again, so the word repeats every 32 reads. The 8-bit position wraps at 256, a multiple of 32,
  // which leaves the sequence unbroken.
  return static_cast<uint8_t>((word >> ((position ^ 15) & 31)) & 1);
}

inline uint8_t NextSerialBit(uint32_t word, uint8_t& position)
{
  uint8_t bit = SerialBit(word, position);
  position++;
  return bit;
}

// Sign-magnitude byte of one mouse axis: bit 7 negative, bits 0-6 magnitude.
inline uint32_t SignMagnitude(int32_t motion)
{
  // The magnitude fits in seven bits because MouseMotion limits it to 63; -5 becomes 0x85.
  return motion < 0 ? 0x80u | static_cast<uint32_t>(-motion) : static_cast<uint32_t>(motion);
}

// Motion beyond the limit is carried over, not lost. With previous at 100 and position at 200, the
// first call returns 63 and leaves previous at 163, and the next returns the remaining 37.
int32_t MouseMotion(int32_t position, int32_t& previous)
{
  int32_t motion = position - previous;
  if (motion > MOUSE_MAX_MOTION)
  {
    motion = MOUSE_MAX_MOTION;
    previous += MOUSE_MAX_MOTION;
  }
  else if (motion < -MOUSE_MAX_MOTION)
  {
    motion = -MOUSE_MAX_MOTION;
    previous -= MOUSE_MAX_MOTION;
  }
  else
    previous = position;
  return motion;
}

void StepMouseSpeed()
{
  g_Ppu.MouseSpeed[0] = static_cast<uint8_t>((g_Ppu.MouseSpeed[0] + 1) % 3);
}

bool OptionAllowed(int32_t option)
{
  switch (option)
  {
    // The joypad needs no setting, which gives CycleControllerOption a device it can fall back on.
    case SnesJoypad: return true;
    case SnesMouseSwapped:
    case SnesMouse: return g_Settings.AllowMouse != 0;
    case SnesSuperScope: return g_Settings.AllowSuperScope != 0;
    case SnesJustifier: return g_Settings.AllowJustifier != 0;
    case SnesMultiPlayer5: return g_Settings.AllowMultiPlayer5 != 0;
    default: return false;
  }
}

void LatchLightGun(int32_t x, int32_t y)
{
  g_Ppu.LatchedVCounter = static_cast<uint16_t>(y + 1);
  g_Ppu.LatchedHCounter = static_cast<uint16_t>(x);
  g_Ppu.CountersLatched = 1;
  Image()[REG_STAT78] |= 0x43;
}

// Auto-read: the first two or four pads into $4218-$421F, and the serial
// positions as the hardware leaves them after its 16 reads.
void FillAutoReadRegisters()
{
  uint8_t* io = Image();
  bool port2_select = (io[REG_WRIO] & 0x80) != 0;
  // From position 16 the next serial read returns bit 31, so a game can go on serially where the
  // auto-read stopped.
  g_Ppu.JoypadReadPosition[0] = 16;
  if (port2_select)
  {
    g_Ppu.JoypadReadPosition[1] = 16;
    g_Ppu.MultitapReadPosition = 0;
  }
  else
  {
    g_Ppu.JoypadReadPosition[1] = 0;
    g_Ppu.MultitapReadPosition = 16;
  }
  // The swap exchanges the first two pads only.
  int a = g_Settings.JoypadSwap ? 1 : 0;
  int b = 1 - a;
  auto put = [io](uint16_t address, uint32_t word)
  {
    io[address] = static_cast<uint8_t>(word);
    io[address + 1] = static_cast<uint8_t>(word >> 8);
  };
  put(REG_JOY1L, g_Controls.PadWords[a]);
  put(REG_JOY2L, g_Controls.PadWords[b]);
  if (port2_select)
  {
    put(REG_JOY3L, g_Controls.PadWords[a]);
    put(REG_JOY4L, g_Controls.PadWords[2]);
  }
  else
  {
    put(REG_JOY3L, g_Controls.PadWords[3]);
    put(REG_JOY4L, g_Controls.PadWords[4]);
  }
}

} // namespace

void ReadControllers()
{
  int32_t option = g_Controls.Option;
  int pads = option == SnesMultiPlayer5 ? 5 : 2;
  for (int i = 0; i < pads; i++)
    g_Controls.PadWords[i] = ReadPadWord(i);
  // In pad-word mode the movie steps here, once the host pads are in and before the direction
  // filter runs; otherwise ReadCpuRegister steps it when the game reads $4218-$421F.
  if (g_Movie.PadWordMode)
    StepMovieFrame();
  // A pad cannot press both directions of an axis.
  for (int i = 0; i < pads; i++)
  {
    uint32_t& word = g_Controls.PadWords[i];
    // Left wins over right, and up wins over down.
    if (word & PAD_LEFT)
      word &= ~PAD_RIGHT;
    if (word & PAD_UP)
      word &= ~PAD_DOWN;
  }
  if (g_TitleFlags.TitleMultitapFill && option == SnesMultiPlayer5)
  {
    for (int i = 0; i < pads; i++)
    {
      // Setting the upper half makes serial reads 17 to 32 return ones; a word of zero is left
      // alone.
      if (g_Controls.PadWords[i] != 0)
        g_Controls.PadWords[i] |= 0xFFFF0000u;
    }
  }
  // Mouse and scope reports overwrite pad words, so they must be built before
  // FillAutoReadRegisters copies those words.
  if (g_Settings.AllowMouse && MouseOption(option))
  {
    ReadMouse(0);
    ReadMouse(1);
  }
  if (g_Settings.AllowSuperScope && option == SnesSuperScope)
    ReadSuperScope();
  if (g_TitleFlags.TitleCdControllerPort)
    g_Controls.PadWords[1] = 13;
  uint8_t* io = Image();
  if (io[REG_NMITIMEN] & 1)
    FillAutoReadRegisters();
  if (g_Settings.AllowJustifier && option == SnesJustifier)
  {
    // These bytes replace the pad 2 result, so they have to be written after the auto-read fill.
    io[REG_JOY2L] = 0x0E;
    io[REG_JOY2H] = 0;
    ReadJustifier();
  }
}

void ReadMouse(int index)
{
  if (index < 0 || index > 1 || !MouseOption(g_Controls.Option))
    return;
  int32_t x, y;
  uint32_t buttons;
  // Without a host position the pad word keeps what it already held.
  if (!ReadHostMousePosition(index, &x, &y, &buttons))
    return;
  // Speed goes to bits 4-5, the two buttons to bits 6 and 7, and the motion bytes to the upper
  // half. Speed 2, the first button, dx = -5 and dy = 3 give 0x03850061.
  uint32_t report = MOUSE_SIGNATURE | (uint32_t{g_Ppu.MouseSpeed[index]} << 4) | ((buttons & 1) << 6) |
                    (((buttons >> 1) & 1) << 7);
  // MouseMotion advances the stored position, so each successful call uses up the motion it
  // reports.
  int32_t dx = MouseMotion(x, g_Controls.MousePrevX[index]);
  int32_t dy = MouseMotion(y, g_Controls.MousePrevY[index]);
  report |= (SignMagnitude(dx) << 16) | (SignMagnitude(dy) << 24);
  g_Controls.MouseReports[index] = report;
  g_Controls.PadWords[g_Controls.Option == SnesMouseSwapped ? 0 : 1] = report;
}

void ReadSuperScope()
{
  if (g_Controls.Option != SnesSuperScope)
    return;
  int32_t x, y;
  uint32_t buttons;
  ReadLightGunPosition(&x, &y, &buttons);
  // Host buttons 0 to 3 land in bits 15 down to 12, the first four bits read serially. Buttons 0
  // and 2 held give 0xA0FF.
  uint32_t word = 0xFF | ((buttons & 1) << 15) | (((buttons >> 1) & 1) << 14) | (((buttons >> 2) & 1) << 13) |
                  (((buttons >> 3) & 1) << 12);
  if (Image()[REG_WRIO] & 0x80)
  {
    // The scope's H position is counted from the start of the line, 40 dots
    // before the picture.
    x = std::clamp(x + 40, 40, 295);
    // The inner max keeps the upper bound from falling below 0 when ScreenHeight is 0, since
    // std::clamp requires ordered bounds.
    y = std::clamp(y, 0, std::max(static_cast<int32_t>(g_Ppu.ScreenHeight) - 1, 0));
    LatchLightGun(x, y);
  }
  g_Controls.PadWords[1] = word;
}

void ReadJustifier()
{
  justifier.Bit = 0;
  justifier.Word = JUSTIFIER_BASE_WORD;
  bool off_screen = (ReadJustifierButtons() & 1) != 0;
  MergeLightGunButtons(&justifier.Word);
  justifier.FrameToggle ^= 1;
  // Bit 12 is set on every second call, when the toggle returns to 0.
  if (justifier.FrameToggle == 0)
    justifier.Word |= 0x1000;
  int32_t x, y;
  uint32_t buttons;
  ReadLightGunPosition(&x, &y, &buttons);
  // The old latch is cleared first, so that aiming off screen leaves the counters unlatched.
  g_Ppu.CountersLatched = 0;
  Image()[REG_STAT78] = 3;
  if (!off_screen && g_Controls.Option == SnesJustifier)
    LatchLightGun(x, y);
}

uint8_t ReadControllerSerialPort(uint16_t address)
{
  uint8_t* io = Image();
  int32_t option = g_Controls.Option;
  bool swap = g_Settings.JoypadSwap != 0;
  bool strobe = io[REG_JOYSER0] & 1;
  uint32_t* pads = g_Controls.PadWords;

  if (address == REG_JOYSER0)
  {
    // While the strobe is high no read position moves; bits are shifted out only after the game
    // lowers it.
    if (strobe)
    {
      // A mouse counts strobes while it is latched to step its speed.
      if ((option == SnesMouseSwapped && !swap) || (option == SnesMouse && swap))
        StepMouseSpeed();
      return 0;
    }
    // For these titles a non-zero pad word reads as 1 every time, and the read position stays put.
    if (g_TitleFlags.TitleMultitapFill && pads[0] != 0 && option == SnesJoypad)
      return 1;
    return NextSerialBit(pads[swap ? 1 : 0], g_Ppu.JoypadReadPosition[0]);
  }

  if (strobe)
  {
    if (option == SnesMultiPlayer5)
      return 2; // the adapter announces itself
    if ((option == SnesMouseSwapped && swap) || (option == SnesMouse && !swap))
      StepMouseSpeed();
    return 0;
  }
  if (g_TitleFlags.TitleCdControllerPort)
    return 0xFF;
  if (g_TitleFlags.TitleMultitapFill && pads[1] != 0 && option == SnesJoypad)
    return 1;
  switch (option)
  {
    case SnesMultiPlayer5:
    {
      // The adapter serves pads 2 and 3 (I/O bit 7 set) or 4 and 5 on two lines.
      if (!(io[REG_WRIO] & 0x80))
      {
        // Both lines share one position, pad 4 on bit 0 and pad 5 on bit 1. The other pair counts
        // separately, so switching I/O bit 7 between reads does not disturb its place.
        uint8_t position = g_Ppu.MultitapReadPosition++;
        return static_cast<uint8_t>(SerialBit(pads[3], position) | (SerialBit(pads[4], position) << 1));
      }
      uint8_t position = g_Ppu.JoypadReadPosition[1]++;
      return static_cast<uint8_t>(SerialBit(pads[swap ? 0 : 1], position) |
                                  (SerialBit(pads[2], position) << 1));
    }
    case SnesJustifier:
    {
      // Bits leave from the bottom up, so the low byte 0xAA of the base word is read as 0, 1, 0, 1
      // and so on.
      uint8_t bit = static_cast<uint8_t>((justifier.Word >> justifier.Bit) & 1);
      justifier.Bit = (justifier.Bit + 1) & 31;
      return bit;
    }
    default: return NextSerialBit(pads[swap ? 0 : 1], g_Ppu.JoypadReadPosition[1]);
  }
}

void StrobeControllerPorts()
{
  // Without this rewind, serial reads after an auto-read would carry on from position 16.
  g_Ppu.JoypadReadPosition[0] = 0;
  g_Ppu.JoypadReadPosition[1] = 0;
  g_Ppu.MultitapReadPosition = 0;
}

void CycleControllerOption()
{
  static constexpr int32_t ORDER[] = {SnesJoypad,     SnesMouseSwapped, SnesMouse,
                                      SnesSuperScope, SnesJustifier,    SnesMultiPlayer5};
  constexpr int COUNT = sizeof(ORDER) / sizeof(ORDER[0]);
  int32_t option = g_Controls.Option;
  int position = COUNT; // an unknown option leads to the joypad
  for (int i = 0; i < COUNT; i++)
  {
    if (ORDER[i] == option)
      position = i;
  }
  // The search does not wrap: when no later entry is allowed, the joypad is next, and it is also
  // the first in ORDER.
  int32_t next = SnesJoypad;
  for (int i = position + 1; i < COUNT; i++)
  {
    if (OptionAllowed(ORDER[i]))
    {
      next = ORDER[i];
      break;
    }
  }
  g_Controls.Option = next;
}

int32_t CurrentControllerOption()
{
  return g_Controls.Option;
}

void ResetControllerPorts()
{
  for (uint32_t& word : g_Controls.PadWords)
    word = 0;
  g_Controls.Spare = 0;
  for (int i = 0; i < 2; i++)
  {
    g_Controls.MouseReports[i] = 0;
    g_Controls.MousePrevX[i] = 128;
    g_Controls.MousePrevY[i] = 112;
  }
  // Start one before the configured device and take the next allowed one:
  // the configured device when it is allowed.
  int32_t configured = static_cast<int32_t>(g_Settings.DefaultPlugedInputDevice);
  // ORDER follows the enum values except that 0 comes last, so one less than the configured value
  // is its predecessor, and for 0 that is the Justifier. A configured 3 starts at 2; if the mouse
  // is not allowed, the step goes on to the Super Scope or a later device.
  g_Controls.Option = configured == 0 ? SnesJustifier : configured - 1;
  CycleControllerOption();
  if (g_Settings.AllowMouse)
  {
    // ReadMouse checks Option, so it must follow the device choice. It also moves the stored
    // position towards the host's, by at most 63 per axis.
    ReadMouse(0);
    ReadMouse(1);
  }
}
