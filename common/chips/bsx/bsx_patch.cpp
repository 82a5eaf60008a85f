// The Satellaview titles' ROM patches and timings, applied by the title
// fixes at cartridge set-up (the image as loaded; nothing goes back to the
// file).  Header keys are Shift-JIS; "exact name" rows compare the ROM name
// the memory record keeps, whole.
#include <cstring>
#include <initializer_list>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/bsx/bsx_keys.h"
#include "common/settings.h"
#include "common/sound/apu.h"

namespace
{

constexpr int32_t CYCLES_PER_LINE_ALL = 1266; // every Satellaview title
// The BIOS call JSL $105C08, which the titles run without a BIOS behind it,
// becomes four NOPs in the first megabyte.
constexpr uint8_t BIOS_CALL[4] = {0x22, 0x08, 0x5C, 0x10};
constexpr uint32_t BIOS_CALL_SCAN_END = 0x100000; // the last start looked at is $FFFFF
constexpr uint8_t NOP = 0xEA;

// Two runs of byte values written at evenly spaced offsets.
constexpr uint8_t RUN_H[14] = {0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x3A,
                               0x3B, 0x3C, 0x3C, 0x3D, 0x3D, 0x3E, 0x3F};
constexpr uint8_t RUN_L[14] = {0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x61,
                               0x62, 0x63, 0x63, 0x64, 0x64, 0x65, 0x66};

// clang-format off
constexpr const char* KEY_RADICAL = "\xD7\xBC\xDE\xB6\xD9\xA5\xC4\xDE\xD8\xB0\xCF\xB0\xBD\xDE"; // ﾗｼﾞｶﾙ･ﾄﾞﾘｰﾏｰｽﾞ
constexpr const char* KEY_DYNAMI = "\xC0\xDE\xB2\xC5\xCF\xB2\xA5\xC4\xDA\xB0\xBB\xB0";       // ﾀﾞｲﾅﾏｲ･ﾄﾚｰｻｰ
constexpr const char* KEY_FAMITSU = "BS \xCC\xA7\xD0\x92\xCA";                                 // BS ﾌｧﾐ通

// LoROM titles that run with a longer line.
constexpr const char* SLOW_LINE_NAMES[] = {
  "\x82\xAE\x82\xE9\x82\xAE\x82\xE9\x83{\x81[\x83\x8B",             // ぐるぐるボール
  "\x83x\x81[\x83X\x83{\x81[\x83\x8B",                             // ベースボール
  "\xB6\xB0\xCB\xDE\xA8\x82\xCC\xCD\xDE\xB0\xBD\xCE\xDE\xB0\xD9",   // ｶｰﾋﾞｨのﾍﾞｰｽﾎﾞｰﾙ
  "\x83" "A\x83\x8C\x83\x93\x83W\x83{\x81[\x83\x8B",               // アレンジボール
  "\x83L\x83\x83\x83m\x83\x93\x83{\x81[\x83\x8B",                   // キャノンボール
  "\x90\xAF\x82\xAD\x82\xB8\x82\xB5",                               // 星くずし
  "\xB6\xB0\xCB\xDE\xA8\x82\xCC\xCA\xDF\xC1\xDD\xBA",               // ｶｰﾋﾞｨのﾊﾟﾁﾝｺ
  "\x83s\x83\x93\x83{\x81[\x83\x8B",                               // ピンボール
};
// clang-format on
constexpr int32_t CYCLES_PER_LINE_SLOW = 2667;

uint8_t* Rom()
{
  return g_Memory.RomImage;
}

void Put(uint32_t at, std::initializer_list<uint8_t> bytes)
{
  for (uint8_t b : bytes)
    Rom()[at++] = b;
}

// Value k of the run to offset start + step x k.
void PutRun(const uint8_t* run, uint32_t count, uint32_t start, uint32_t step)
{
  for (uint32_t k = 0; k < count; k++)
    Rom()[start + step * k] = run[k];
}

bool HiKey(const char* key)
{
  return BsxHeaderBegins(true, key);
}

void PatchHiRomTitle()
{
  EmulatorSettings& s = g_Settings;
  if (HiKey(BSX_KEY_ZELDA_PART_1) || HiKey(BSX_KEY_ZELDA_PART_3))
  {
    Put(0x5C20D, {0xFF});
    Put(0x5C211, {0xFF});
    Put(0x5BC9B, {0});
  }
  if (HiKey(BSX_KEY_ZELDA_LEGEND_2) || HiKey(BSX_KEY_ZELDA_1))
  {
    Put(0x5C240, {0xFF});
    Put(0x5C244, {0xFF});
    Put(0x5BC9B, {0});
  }
  if (HiKey(BSX_KEY_DETECTIVE))
    s.CyclesPerLine = 1299;
  if (HiKey(BSX_KEY_ONIGASHIMA))
  {
    // SEP #$20, LDA #$12, STA $00173D, REP #$20
    Put(0x5C5, {0xE2, 0x20, 0xA9, 0x12, 0x8F, 0x3D, 0x17, 0x00, 0xC2, 0x20});
    for (uint32_t at : {0x5D2u, 0x5D3u, 0x5D7u, 0x5D8u})
      Put(at, {NOP});
    Put(0x2B42, {0x70});
    Put(0x2B4B, {0x70});
    Put(0x2B4F, {0x73});
    Put(0x2B56, {0x70});
    Put(0x2B5A, {0x73});
    g_SoundCtx.ClockRatio = 16;
  }
  if (HiKey(BSX_KEY_TREASURE))
  {
    Put(0xFFB5, {0});
    s.CyclesPerLine = 1368;
  }
  if (HiKey(KEY_RADICAL))
  {
    Put(0xE0B2, {0xA0, 0xFF, 0x00}); // LDY #$00FF
    s.CyclesPerLine = 1266;
  }
  if (HiKey(KEY_DYNAMI))
    s.CyclesPerLine = 1266;
  if (HiKey(BSX_KEY_SJ_LOVERS))
    WorkRamFillByte = 0;
}

} // namespace

void BsxPatchRom()
{
  g_Settings.CyclesPerLine = CYCLES_PER_LINE_ALL;
  for (uint32_t at = 0; at < BIOS_CALL_SCAN_END; at++)
  {
    if (std::memcmp(Rom() + at, BIOS_CALL, sizeof(BIOS_CALL)) == 0)
      std::memset(Rom() + at, NOP, sizeof(BIOS_CALL));
  }
  if (IsBsxHiRomTitle())
    PatchHiRomTitle();
  if (IsBsxLoRomTitle())
  {
    for (const char* name : SLOW_LINE_NAMES)
    {
      if (std::strcmp(g_Memory.RomName, name) == 0)
        g_Settings.CyclesPerLine = CYCLES_PER_LINE_SLOW;
    }
  }
}

void BsxPatchRomMore()
{
  if (IsBsxHiRomTitle())
  {
    if (HiKey(BSX_KEY_DETECTIVE))
      PutRun(RUN_H, 14, 0xF739, 6);
    if (HiKey(BSX_KEY_ONIGASHIMA))
      PutRun(RUN_H, 14, 0x2971, 8);
    if (HiKey(BSX_KEY_TREASURE))
    {
      static constexpr uint8_t FIRST[7] = {0x39, 0x39, 0x39, 0x3A, 0x3C, 0x3D, 0x3E};
      static constexpr uint8_t SECOND[7] = {0x39, 0x39, 0x39, 0x3B, 0x3C, 0x3D, 0x3F};
      PutRun(FIRST, 7, 0x5D0C, 16);
      PutRun(SECOND, 7, 0x5D14, 16);
    }
    if (HiKey(KEY_RADICAL))
      PutRun(RUN_H, 14, 0xA471, 7);
    if (HiKey(BSX_KEY_SOUND_JOURNAL))
      Put(0xD0D6, {0x39});
    if (Rom()[0xD0D6] == 0x89)
      Rom()[0xD0D6] = 0x39;
  }
  if (IsBsxLoRomTitle())
  {
    if (std::strcmp(g_Memory.RomName, BSX_KEY_NICHIBUTSU) == 0)
    {
      static constexpr uint8_t FIRST[7] = {0x60, 0x60, 0x60, 0x61, 0x63, 0x64, 0x65};
      static constexpr uint8_t SECOND[7] = {0x60, 0x60, 0x60, 0x62, 0x63, 0x64, 0x66};
      PutRun(FIRST, 7, 0xD0BB0, 16);
      PutRun(SECOND, 7, 0xD0BB8, 16);
    }
    if (BsxHeaderBegins(false, KEY_FAMITSU))
      PutRun(RUN_L, 14, 0x76EF, 8);
  }
}
