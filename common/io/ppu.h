#pragma once

#include <cstdint>

#include "common/render/clipwin.h"

// The picture processor's register port ($2100-$213F and the rest of the
// $2000-$3FFF page): the decoded register state the renderer draws from.
//
// Lines are drawn lazily: before a register change that alters lines already
// latched for drawing, the port flushes them (RenderPendingScanlines, due when
// previousLine != currentLine).  Scroll, Mode 7, VRAM and (in 8-bit rendering)
// CGRAM writes never flush: the renderer latches or applies them itself.

struct BgRegisters
{
  uint16_t TilemapBase; // VRAM word address
  uint16_t VerticalScroll;
  uint16_t HorizontalScroll;
  uint8_t LargeTiles;     // 16x16 tiles
  uint16_t CharacterBase; // VRAM word address
  uint16_t TilemapSize;   // 0-3
};

struct SpriteRecord
{
  uint16_t X; // 9 bits, sign-extended when the high-table bit is set
  uint16_t Y;
  uint16_t Tile; // tile number and name-table bit
  uint8_t VFlip;
  uint8_t HFlip;
  uint8_t Priority; // 0-3
  uint8_t Palette;  // 0-7
  uint8_t Large;    // the size bit in its own high-table position; nonzero = large
};

// The decoded register state.  The first part is what the "PPU" freeze block
// stores, in the block's order (except that the block takes the five
// clip-window arrays layer by layer); the second part never travels in a
// freeze file.
struct PpuRegisters
{
  // Stored.
  uint8_t BgMode;
  uint8_t Bg3Priority;
  uint8_t Brightness;
  uint8_t VramIncrementAfterHigh;
  uint8_t VramIncrement; // words: 1, 32 or 128
  uint16_t VramAddress;
  uint16_t VramRemapMask;
  uint16_t VramRemapCount;
  uint16_t VramRemapShift;
  BgRegisters Bg[4];
  uint8_t CgramFlip;
  uint16_t Palette[256]; // 15-bit colours: red 0-4, green 5-9, blue 10-14
  uint8_t FirstSprite;
  SpriteRecord Sprites[128];
  uint8_t OamPriorityRotation;
  uint16_t OamAddress;
  uint8_t OamByteFlip;
  uint16_t OamSpare;
  uint16_t VTimerLine;
  uint16_t HTimerDot;
  uint16_t LatchedVCounter;
  uint16_t LatchedHCounter;
  uint8_t HCounterFlip;
  uint8_t VCounterFlip;
  uint8_t CountersLatched;
  int16_t Mode7A;
  int16_t Mode7B;
  int16_t Mode7C;
  int16_t Mode7D;
  int16_t Mode7CentreX;
  int16_t Mode7CentreY;
  uint8_t JoypadReadPosition[2];
  uint8_t MultitapReadPosition;
  uint8_t CgramAddress;
  uint8_t FixedColourRed;
  uint8_t FixedColourGreen;
  uint8_t FixedColourBlue;
  uint16_t SavedOamAddress;
  uint16_t ScreenHeight; // 224, or 239 with overscan
  uint32_t WramAddress;  // 17-bit work-RAM port address
  uint8_t ForcedBlank;   // 1 while $2100 bit 7 is set
  uint16_t SpriteNameSelect;
  uint8_t SpriteSizeSelect;
  uint16_t SpriteNameBase;
  uint8_t OamReadSpare;
  uint8_t VTimerEnabled;
  uint8_t HTimerEnabled;
  int16_t HTimerCycle; // cycle of the H-timer IRQ in the line; line length + 1 when none
  uint8_t MosaicSize;  // 1-16
  uint8_t Mode7HFlip;
  uint8_t Mode7VFlip;
  uint8_t Mode7Repeat;
  uint8_t Window1Left;
  uint8_t Window1Right;
  uint8_t Window2Left;
  uint8_t Window2Right;
  uint8_t WindowLogic[6]; // BG1-BG4, sprites, colour window
  uint8_t Window1Enable[6];
  uint8_t Window2Enable[6];
  uint8_t Window1Inside[6];
  uint8_t Window2Inside[6];
  uint8_t CgramReadFlip;
  uint8_t MultiplyPending; // the block stores it twice
  uint8_t BgMosaic[4];
  uint8_t OamData[544];
  uint8_t MouseSpeed[2];

  // Not stored.
  uint8_t SpriteOverflowFlags; // bit 6 range over, bit 7 time over; set again as lines are drawn
  uint8_t LayerOffMask;        // user layer toggles: bits 0-3 BG1-BG4, bit 4 sprites
  uint8_t WindowsChanged;      // the clip spans are rebuilt from the window fields (the reset sets it)
};

// The renderer's frame bookkeeping beside PpuRegisters: never stored.  After a
// load the colour and sprite caches are marked changed, the frame in progress
// is not drawn, and BuildBrightnessTable rebuilds the colour levels and
// brightnessRamp from PpuRegisters::Brightness; the tile-cache pointers are
// allocated at start-up.
struct PpuInternalState
{
  bool coloursChanged;
  uint8_t peakBrightness;
  bool spritesChanged;
  bool renderThisFrame;
  bool directColourDirty;
  uint32_t frameCount;
  uint32_t renderedFrames;
  uint32_t renderedFramesShown;
  uint32_t skippedFrames;
  bool interlaceActive;
  bool interlaceLatch;
  bool doubleWidthActive;
  uint32_t renderedHeight;
  uint32_t renderedWidth;
  uint32_t redLevel[256];
  uint32_t greenLevel[256];
  uint32_t blueLevel[256];
  const uint8_t* brightnessRamp;
  uint16_t screenColours[256];
  uint32_t previousLine; // first line not yet drawn
  uint32_t currentLine;  // one past the last line whose registers are latched
  uint16_t VramReadLatch;
  uint8_t* tileCachePixels[3]; // decoded tiles of the 2-, 4- and 8-bit caches
  uint8_t* tileCacheState[3];  // one state byte per slot
  ClipWindowSet mainClipSet;   // clip spans of the main screen
  ClipWindowSet subClipSet;    // clip spans of the sub screen
  uint8_t HdmaActiveChannels;  // bit n set while HDMA channel n runs this frame
};

extern PpuRegisters g_Ppu;
extern PpuInternalState g_PpuInt;

// Latches and open-bus bytes of the port itself (not saved).
struct PpuPortLatches
{
  uint16_t OamWriteLatch; // the first byte of a low-table OAM pair waits in the low byte
  uint8_t ScrollLatch;    // the byte shared by the eight scroll registers
  uint8_t Ppu1OpenBus;    // last value returned by $2134-$2136, $2138-$213A, $213E
  uint8_t Ppu2OpenBus;    // last value returned by $213B-$213D
  // State of the generator behind the substitute sound-port values read while
  // the sound CPU is not emulated.  Each draw is the classic C library example
  // generator: state = state * 1103515245 + 12345, value = (state >> 16) & 0x7FFF.
  // It runs on across resets.
  uint32_t SoundPortSubstituteState = 1;
};
extern PpuPortLatches g_PpuPort;

// The H counter runs over 342 dots per line; the counter latches and the
// H-timer convert between dots and master cycles with it.
constexpr int32_t DOTS_PER_LINE = 342;

void WritePpuRegister(uint8_t value, uint16_t address);
uint8_t ReadPpuRegister(uint16_t address);
void ResetPpu();
// The PPU's part of the start of V-blank: forced blank latched from $2100,
// and outside it the OAM address reload.  Called by the scheduler.
void StartPpuVBlank();

// Latches the H and V counters as a $2137 read does (also $4201 bit 7 falling).
void LatchPpuCounters();

// $2180 with exactly the effect of WritePpuRegister on it (the image store
// included); DMA calls it directly, as it calls the VRAM, OAM and CGRAM data
// ports (vram_port.h, oam_port.h, cgram_port.h).
void WriteWramDataPort(uint8_t value, uint16_t address);
