#pragma once

#include <cstdint>

// Per-title behaviour bytes: cleared by every cartridge load, set by the title
// fixes, each read by one unit.
struct TitleFlags
{
  uint8_t Unused0;
  uint8_t TitleLongNmiWindow; // CPU register port
  uint8_t Unused2;
  uint8_t TitleMultitapFill;      // controller ports
  uint8_t SoundEnvelopeTitleFlag; // sound envelopes and mixing
  uint8_t TitleBg3DepthFix;       // scanline compositing
  uint8_t TitleDmaZeroCountNone;  // DMA
  uint8_t TitleDmaShortZeroCount; // DMA
  uint8_t TitleVTimerLimit;       // CPU register port: a line number, 0 = none
  uint8_t TitleEarlyVBlankStatus; // CPU register port
  uint8_t TitleCdControllerPort;  // controller ports
  uint8_t TitleHdmaOamFix;        // HDMA
  uint8_t TitleSoundOff;          // sound CPU
};

extern TitleFlags g_TitleFlags;

// Further per-title values with one reader each.
extern uint8_t TitleKeepTimerIrq;      // CPU register port
extern uint8_t TitleInterlaceLineMode; // renderer
extern uint8_t TitleCddaFlag;          // the title plays tracks of its companion CD

// The long table of per-title fixes, run last by CMemory::ApplyRomFixes.
void ApplyTitleFixes();

// The title keys, compared as raw bytes with the loaded cartridge's title.
// Exact: RomName equals the key, terminating NUL included.
bool RomNameIs(const char* key);
// Prefix: RomName begins with the key's own bytes.
bool RomNameBegins(const char* key);
// The raw title bytes at image offset `header` (0x7FC0 or 0xFFC0) begin with
// the key (at most 21 bytes).
bool HeaderTitleBegins(uint32_t header, const char* key);
