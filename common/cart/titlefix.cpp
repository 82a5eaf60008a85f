// Per-title fixes: values no header describes (line length, sound-CPU clock
// ratio, lines per frame, NMI delay, fill bytes, extra RAM windows, patched
// instructions, behaviour flags), keyed by the cartridge title or game code.
//
// Titles are compared as raw bytes; Japanese titles are Shift-JIS, written
// here as byte escapes with the title in a comment.  Three kinds of key:
//   exact   RomName (the trimmed header title) equals the key, NUL included;
//   begins  RomName starts with the key's own bytes;
//   header  the 21 raw title bytes at image offset 0x7FC0 (0xFFC0 for the
//           HiROM ones) start with the key; "LoROM header" keys are tested
//           only when the image is laid out as LoROM.
#include "common/cart/titlefix.h"

#include <cstring>
#include <initializer_list>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/dsp/dsp1.h"
#include "common/chips/dsp/dsp2.h"
#include "common/chips/sa1/sa1.h"
#include "common/cpu/cpu.h"
#include "common/settings.h"
#include "common/sound/apu.h"

// Matches the loaded cartridge against built-in title and game-code keys and writes the matching
// values into the shared emulator state: settings, CPU, sound, SA-1, memory map and ROM image.
// CMemory::ApplyRomFixes drives it: it sets per-load defaults, applies the fixes keyed by game
// code, then calls ApplyTitleFixes, which runs one helper per subject. Within a helper the tests
// run in sequence, so a later match replaces an earlier one. ROM name, game code, header fields
// and ROM image have to be in place before it starts.
TitleFlags g_TitleFlags;
uint8_t TitleKeepTimerIrq;
uint8_t TitleInterlaceLineMode;
// Recomputed to 0 or 1 on each pass, unlike most fields of g_TitleFlags, which are only ever
// raised here and so must be zero beforehand.
uint8_t TitleCddaFlag;

// The whole name must match, so "SUPER PINBALL" does not catch "SUPER PINBALL2". A title with
// several known spellings needs one key for each.
bool RomNameIs(const char* key)
{
  return std::strcmp(g_Memory.RomName, key) == 0;
}

// The key's terminator is left out of the comparison, so "MORTAL KOMBAT 3" also accepts "MORTAL
// KOMBAT 3 R2.1". A name shorter than the key fails at its NUL.
bool RomNameBegins(const char* key)
{
  return std::strncmp(g_Memory.RomName, key, std::strlen(key)) == 0;
}

// Reads the image itself rather than RomName, so blanks inside or at the end of a key count. It
// does not check the layout: the caller chooses the offset, and must use LoRomHeaderBegins when
// the match should hold for LoROM images only.
bool HeaderTitleBegins(uint32_t header, const char* key)
{
  size_t length = std::strlen(key);
  // The title field is 21 bytes without a terminator, hence memcmp, and a longer key is rejected
  // before it could compare bytes beyond the field.
  return length <= 21 && std::memcmp(g_Memory.RomImage + header, key, length) == 0;
}

namespace
{

constexpr uint32_t LOROM_TITLE = 0x7FC0;
constexpr uint32_t HIROM_TITLE = 0xFFC0;

bool RomNameIsAnyOf(std::initializer_list<const char*> keys)
{
  for (const char* key : keys)
  {
    if (RomNameIs(key))
      return true;
  }
  return false;
}

bool LoRomHeaderBegins(const char* key)
{
  // The layout is tested first because in a HiROM image the bytes at 0x7FC0 need not be a title at
  // all.
  return g_Memory.IsLoRom && HeaderTitleBegins(LOROM_TITLE, key);
}

// Host position of an SA-1 address as the SA-1's own read map resolves it.
uint8_t* Sa1HostAddress(uint32_t address)
{
  // The map has one entry per 4 KB block of the 24-bit address space: address 0x0ED18D uses entry
  // 0x0ED. The map must therefore be built before this is called.
  MapEntry entry = g_Sa1Map.ReadMap[(address >> 12) & 0xFFF];
  // An entry that is a kind code holds no host pointer, so such an address yields null instead of
  // a bogus position.
  return IsMapKind(entry) ? nullptr : HostAddress(entry, address);
}

uint8_t* IRam(uint32_t offset)
{
  // I-RAM sits at 0x3000 of the register image, so offset 0x04A becomes image position 0x304A.
  return g_Memory.IoRegisterImagePointer + 0x3000 + offset;
}

uint8_t* BwRam(uint32_t offset)
{
  return g_Memory.SaveRam + offset;
}

// The SA-1 idle loops of titles whose SA-1 polls memory the main CPU writes:
// the SA-1 may sleep at its idle address until a main-CPU write to a wake
// address.  Wake addresses: 'I' = I-RAM offset, 'B' = BW-RAM offset.
struct Sa1IdleRule
{
  // Compared as a whole with CMemory::RomId, so each regional release needs its own row, as AFJJ
  // and AFJE have.
  const char* rom_id;
  // An address on the SA-1's bus, turned into a host pointer by Sa1HostAddress when the rule is
  // applied.
  uint32_t idle_address;
  // 0 means that there is no such wake address; the offset beside it is then ignored and the
  // pointer becomes null.
  char wake1_area;
  uint32_t wake1;
  char wake2_area;
  uint32_t wake2;
};

// clang-format off
const Sa1IdleRule SA1_IDLE_RULES[] = {
  {"ZBPJ", 0x0093F1, 'I', 0x04A,  0,   0},
  {"AEVJ", 0x0ED18D, 'I', 0x000,  0,   0},
  {"A2DJ", 0x008B62, 0,   0,      0,   0},
  {"AZIJ", 0x008083, 'I', 0x020,  0,   0},
  {"ZX3J", 0x0087F2, 'I', 0x0C4,  0,   0},
  {"AARJ", 0x03F85A, 'B', 0x0C64, 'B', 0x0C66},
  {"A23J", 0x04D037, 'B', 0x0C06, 'B', 0x0C08},
  {"AIIJ", 0x0280BE, 'B', 0x1002, 'B', 0x1004},
  {"AITJ", 0x0080B7, 0,   0,      0,   0},
  {"AJ6J", 0x01F74A, 0,   0,      0,   0},
  {"AJUJ", 0x00D926, 0,   0,      0,   0},
  {"AKAJ", 0x00F070, 0,   0,      0,   0},
  {"AFJJ", 0x0082D4, 'B', 0x72A4, 0,   0},
  {"AFJE", 0x0082D4, 'B', 0x72A4, 0,   0},
  {"AKFJ", 0x008C93, 'I', 0x00A,  'I', 0x00E},
  {"AKFE", 0x008CB8, 'I', 0x00A,  'I', 0x00E},
  {"ARWJ", 0x01816F, 'I', 0x000,  0,   0},
  {"ARWE", 0x01816F, 'I', 0x000,  0,   0},
  {"AVRJ", 0x0085F2, 'I', 0x024,  0,   0},
  {"AO3J", 0x00DDDB, 'I', 0x7B4,  0,   0},
  {"AJOJ", 0x0084E5, 0,   0,      0,   0},
  {"APBJ", 0x00857A, 0,   0,      0,   0},
  {"AONJ", 0x00DF33, 'I', 0x7B4,  0,   0},
  {"AEPE", 0x000700, 'I', 0x102,  0,   0}, // the idle loop runs in I-RAM
  {"A3GE", 0x000700, 'I', 0x102,  0,   0},
  {"A4RE", 0x009899, 'I', 0x000,  0,   0},
  {"AGFJ", 0x0181BC, 0,   0,      0,   0},
  {"ASYJ", 0x00F2CC, 'B', 0x7FFE, 'B', 0x7FFC},
  {"AX2J", 0x00D675, 0,   0,      0,   0},
  {"A4WJ", 0x00C8BE, 0,   0,      0,   0},
  {"AHJJ", 0x02802A, 'B', 0x0806, 'B', 0x0808},
};
// clang-format on

uint8_t* WakeAddress(char area, uint32_t offset)
{
  if (area == 'I')
    return IRam(offset);
  if (area == 'B')
    return BwRam(offset);
  return nullptr;
}

// Translates the first rule for this game code into host pointers. It reads g_Sa1Map, so it has to
// run after the SA-1's map is set up.
void SetSa1IdleAddresses()
{
  // Cleared before the search so that a game without a rule does not keep the pointers of the one
  // loaded before it.
  g_Sa1.Sa1IdleAddress = g_Sa1.Sa1WakeAddress1 = g_Sa1.Sa1WakeAddress2 = nullptr;
  for (const Sa1IdleRule& rule : SA1_IDLE_RULES)
  {
    if (std::strcmp(g_Memory.RomId, rule.rom_id) != 0)
      continue;
    g_Sa1.Sa1IdleAddress = Sa1HostAddress(rule.idle_address);
    g_Sa1.Sa1WakeAddress1 = WakeAddress(rule.wake1_area, rule.wake1);
    g_Sa1.Sa1WakeAddress2 = WakeAddress(rule.wake2_area, rule.wake2);
    return;
  }
}

// Blocks whose entry a title fix replaces: neither ROM nor anything else
// than what the fix says.
void OverrideBlocks(uint32_t first_bank, uint32_t last_bank, uint32_t lo, uint32_t hi, uint8_t* host,
                    uint32_t host_offset, MapEntry kind)
{
  // Banks and addresses are inclusive ranges, handled in 4 KB blocks. With a host pointer the
  // blocks map to that memory and kind is ignored; with a null host each block gets kind. Only the
  // read map and the block flags change here, so each caller follows with BuildWriteMap to bring
  // the write side into line.
  CMemory& m = g_Memory;
  for (uint32_t bank = first_bank; bank <= last_bank; bank++)
  {
    for (uint32_t sub = lo >> 12; sub <= (hi >> 12); sub++)
    {
      // Bank 0x7D with sub-block 0xF gives block 0x7DF.
      uint32_t block = (bank << 4) | sub;
      // The host position does not depend on the bank, so every bank in the range shows the same
      // memory. For lo 0x6000 and host_offset 0x6000, sub-block 7 lands at host + 0x7000.
      m.ReadMap[block] = host ? MapBaseFor(host + host_offset + ((sub << 12) - lo), block) : kind;
      m.BlockIsRam[block] = 1;
      m.BlockIsRom[block] = 0;
    }
  }
}

// Runs after the normal map exists, because it replaces single entries of it. A later full remap
// would discard these overrides.
void ApplyMapFixes()
{
  CMemory& m = g_Memory;
  if (RomNameIs("DRAGON KNIGHT 4"))
  {
    // All 64 KB of bank 0x7D go straight to the start of save RAM.
    OverrideBlocks(0x7D, 0x7D, 0x0000, 0xFFFF, m.SaveRam, 0, 0);
    m.BuildWriteMap();
  }
  if (RomNameIsAnyOf({"TAIKYOKU-IGO Goliath", "Big Sky Trooper", "DANTE SFC"}))
  {
    // No host pointer is passed, so accesses to these banks are resolved through the LoROM save
    // RAM kind instead of a fixed address.
    OverrideBlocks(0xF0, 0xF7, 0x0000, 0xFFFF, nullptr, 0, BLOCK_SRAM_LOROM);
    m.BuildWriteMap();
  }
  if (RomNameIsAnyOf({
          "GOGO ACKMAN2",
          "GOGO ACKMAN3",
          "HOME ALONE",
          "\xCB\xDE\xB0\xBD\xC4 \xB1\xDD\xC4\xDE\xCC\xDE\xDA\xB2\xC4\xDE", // ﾋﾞｰｽﾄ ｱﾝﾄﾞﾌﾞﾚｲﾄﾞ
          "FURI-FURI GIRLS",
          "GALAXY ROBO",
          "SFX \xC5\xB2\xC4\xB6\xDE\xDD\xC0\xDE\xD1\xD3\xC9\xB6\xDE\xC0\xD8 1", // SFX ﾅｲﾄｶﾞﾝﾀﾞﾑﾓﾉｶﾞﾀﾘ 1
          // ｿﾂｷﾞｮｳﾊﾞﾝｶﾞｲﾍﾝ ﾏｱｼﾞｬﾝ
          "\xBF\xC2\xB7\xDE\xAE\xB3\xCA\xDE\xDD\xB6\xDE\xB2\xCD\xDD \xCF\xB1\xBC\xDE\xAC\xDD",
          "ACCELEBRID",
      }))
  {
    // Save RAM at $6000-$7FFF of the system banks, read and written directly.
    OverrideBlocks(0x00, 0x3F, 0x6000, 0x7FFF, m.SaveRam, 0x6000, 0);
    // The upper banks get the same 8 KB as 0x00-0x3F: $80:6000 and $00:6000 both reach SaveRam +
    // 0x6000.
    OverrideBlocks(0x80, 0xBF, 0x6000, 0x7FFF, m.SaveRam, 0x6000, 0);
    m.BuildWriteMap();
  }
}

// Sets no default, so a cartridge that matches nothing keeps the ratio it came with, including the
// 30 that ApplyRomFixes gives to some game codes. The general maker rule comes first so that the
// title rules after it can override it.
void ApplySoundClockFixes()
{
  const CMemory& m = g_Memory;
  // Base of the header page: the maker code is read at 0x7FB0 and the old one-byte code at 0x7FDA,
  // or at 0xFFB0 and 0xFFDA for HiROM. IsHiRom must be final by now.
  uint32_t header = m.IsHiRom ? 0xFF00 : 0x7F00;
  const uint8_t* maker = m.RomImage + header + 0xB0;
  uint8_t old_maker = m.RomImage[header + 0xDA];
  int32_t& ratio = g_SoundCtx.ClockRatio;
  // The maker may be given as two characters or as the older single byte, so either form selects
  // the ratio.
  if (std::memcmp(maker, "DE", 2) == 0 || std::memcmp(maker, "16", 2) == 0 || old_maker == 0xDE ||
      old_maker == 0x16 || RomNameIs("SUPER FORMATION SOCCE"))
    ratio = 20;
  if (RomNameIsAnyOf({"SUPER SOCCER", "F1 POLE POSITION", "HOOK",
                      "SF\xCC\xDF\xDB\xDA\xBD\xD8\xDD\xB8\xDE", // SFﾌﾟﾛﾚｽﾘﾝｸﾞ
                      "SUPER EMPIRE STRIKES"}))
    ratio = 21;
  if (RomNameIsAnyOf({"EARTHWORM JIM 2", "ULTIMATE KOMBAT 3"}) || RomNameBegins("MORTAL KOMBAT 3"))
    ratio = 30;
  if (RomNameIsAnyOf({"CHRONO TRIGGER", "PANIC BOMBER WORLD"}))
    ratio = 12;
  if (RomNameIs("ZENKI TENCHIMEIDOU"))
    ratio = 13;
  // "MORTAL KOMBAT" is an exact key here; as a prefix it would also take "MORTAL KOMBAT 3" and
  // undo the 30 set above.
  if (RomNameIsAnyOf({"RENDERING RANGER R2", "MORTAL KOMBAT"}))
    ratio = 15;
  if (RomNameIsAnyOf({
          "DRAGON KNIGHT 4", "LITTLE MAGIC", "NHL STANLEY CUP", "SUPER HOCKEY", "CYBER KNIGHT 2",
          // ｼﾞｬﾝｸﾞﾙﾉｵｳｼﾞｬ ﾀｰﾁｬﾝ 1
          "\xBC\xDE\xAC\xDD\xB8\xDE\xD9\xC9\xB5\xB3\xBC\xDE\xAC \xC0\xB0\xC1\xAC\xDD 1",
          "\xC3\xDD\xBC\xC9\xB3\xC0", // ﾃﾝｼﾉｳﾀ
      }) ||
      LoRomHeaderBegins("X-MEN   "))
    ratio = 20;
}

// Apart from TitleVTimerLimit, the fields of g_TitleFlags are only set to 1 and never lowered, so
// they must be clear before a new cartridge gets here.
void ApplyTitleFlagFixes()
{
  TitleFlags& f = g_TitleFlags;
  if (RomNameIsAnyOf({"ALIENS vs. PREDATOR", "ALIEN vs. PREDATOR"}))
    f.TitleLongNmiWindow = 1;
  if (RomNameIsAnyOf({
          "VS.\xBA\xDA\xB8\xBC\xAE\xDD",                                    // VS.ｺﾚｸｼｮﾝ
          "\xBB\xDE \xCF\xB0\xBC\xDE\xAC\xDD \xC4\xB3\xCA\xB2\xC3\xDE\xDD", // ｻﾞ ﾏｰｼﾞｬﾝ ﾄｳﾊｲﾃﾞﾝ
          "SUUCHIIPAI",
      }))
    f.TitleMultitapFill = 1;
  if (RomNameIs("Cu-On-Pa SFC") || RomNameBegins("\x83N\x83I\x83\x93\x83p\x82"
                                                 "a\x82r\x94\xC5")) // クオンパＢＳ版
    f.TitleEarlyVBlankStatus = 1;
  // ｱﾝｼﾞｪﾘｰｸ ｳﾞｫｲｽﾌｧﾝﾀｼﾞｰ
  const char* angelique_voice_fantasy =
      "\xB1\xDD\xBC\xDE\xAA\xD8\xB0\xB8 \xB3\xDE\xAB\xB2\xBD\xCC\xA7\xDD\xC0\xBC\xDE\xB0";
  // A prefix test, so one key covers every name that starts with "EMIT Vol.", whatever the volume.
  if (RomNameBegins("EMIT Vol.") || RomNameBegins(angelique_voice_fantasy))
    f.TitleCdControllerPort = 1;
  if (LoRomHeaderBegins("BS \xBE\xDE\xD9\xC0\xDE") ||                           // BS ｾﾞﾙﾀﾞ
      HeaderTitleBegins(LOROM_TITLE, "BS\xCF\xB2\xC3\xA8\xCE\xDF\xB9\xAF\xC2")) // BSﾏｲﾃｨﾎﾟｹｯﾂ
    f.TitleSoundOff = 1;
  if (RomNameBegins("DERBY STALLION"))
    f.TitleBg3DepthFix = 1;
  if (RomNameBegins("LETs PACHINKO"))
    f.TitleDmaZeroCountNone = 1;
  if (RomNameIs("\xC1\xAE\xB3\xBE\xDD\xBC"
                "in\xC4\xB3\xB7\xAE\xB3\xC4\xDE\xB0\xD1")) // ﾁｮｳｾﾝｼinﾄｳｷｮｳﾄﾞｰﾑ
    f.TitleDmaShortZeroCount = 1;
  if (RomNameIs("UNIRACERS"))
    f.TitleHdmaOamFix = 1;

  // The titles that play tracks of their companion audio CD.
  TitleCddaFlag = (RomNameBegins("EMIT Vol.") || RomNameIs(angelique_voice_fantasy)) ? 1 : 0;

  // Reset first, since this field holds a line number rather than a switch and 0 stands for a
  // title without a limit.
  f.TitleVTimerLimit = 0;
  if (RomNameBegins("DERBY STALLION") || HeaderTitleBegins(LOROM_TITLE, "HOME IMPROVEMENT"))
    f.TitleVTimerLimit = 224;

  if (RomNameIsAnyOf({"ULTIMATE KOMBAT 3", "FURAI NO SIREN", "MORTAL KOMBAT 3 R2.1"}))
    f.SoundEnvelopeTitleFlag = 1;
}

// NmiDelay is only overridden, so ApplyRomFixes must have stored the default first. ImmediateIrq
// is assigned outright and needs no earlier reset.
void ApplyIrqFixes()
{
  if (RomNameIsAnyOf({"CACOMA KNIGHT", "POWER RANGERS FIGHT"}))
    g_Cpu.NmiDelay = 45;
  g_Cpu.ImmediateIrq = RomNameBegins("SD F1 GRAND PRIX") || RomNameBegins("BS F-ZERO ") ||
                       RomNameIsAnyOf({
                           "YOSSY'S ISLAND",
                           "YOSHI'S ISLAND",
                           "CLOCK TOWER SFX",
                           "ELFARIA2",
                           "F-ZERO",
                           "SOLSTICE 2",
                           "EQUINOX",
                           "BSF-ZERO2\xCC\xDF\xD7\xB8\xC3\xA8\xBD", // BSF-ZERO2ﾌﾟﾗｸﾃｨｽ
                           "Street Fighter 2",
                       });
  // Comes after the title test because that assignment would otherwise clear the value forced by
  // the user's setting.
  if (g_Settings.DisableIRQCycleCount)
    g_Cpu.ImmediateIrq = 1;
}

// Changes only the fill values, not the memory. ReadSaveRamFile fills save RAM with
// SaveRamFillByte before loading the file, so this has to run earlier to have any effect there.
// Titles not listed keep the values already set.
void ApplyFillByteFixes()
{
  const char* knight_gundam = "SFX \xC5\xB2\xC4\xB6\xDE\xDD\xC0\xDE\xD1\xD3\xC9\xB6\xDE\xC0\xD8 1";
  if (RomNameIs(knight_gundam))
    SaveRamFillByte = 0x6B;
  if (RomNameIsAnyOf({
          "ACCELEBRID",
          "HOME ALONE",
          "GOGO ACKMAN2",
          "GOGO ACKMAN3",
          // ｿﾂｷﾞｮｳﾊﾞﾝｶﾞｲﾍﾝ ﾏｱｼﾞｬﾝ
          "\xBF\xC2\xB7\xDE\xAE\xB3\xCA\xDE\xDD\xB6\xDE\xB2\xCD\xDD \xCF\xB1\xBC\xDE\xAC\xDD",
          "FURI-FURI GIRLS",
      }))
    SaveRamFillByte = 0x60;
  if (RomNameIsAnyOf({"SUPER DRIFT OUT", "SATAN IS OUR FATHER!"}))
    SaveRamFillByte = 0;

  // Tested at the HiROM title position without looking at the layout flag.
  if (HeaderTitleBegins(HIROM_TITLE, "Bahamut Lagoon"))
    WorkRamFillByte = 0xAA;
  if (HeaderTitleBegins(HIROM_TITLE,
                        "\xC6\xC1\xCC\xDE\xC2\xA5\xB1\xB0\xB9\xB0\xC4\xDE\xA5\xB8\xD7\xBC\xAF\xB8"
                        "\xBD") || // ﾆﾁﾌﾞﾂ･ｱｰｹｰﾄﾞ･ｸﾗｼｯｸｽ
      LoRomHeaderBegins("STAR FOX") ||
      LoRomHeaderBegins("HUMAN GRANDPRIX 3") || RomNameIs("SUPER PINBALL"))
    WorkRamFillByte = 0;

  if (RomNameIsAnyOf({
          "\xB7\xAD\xB3\xD4\xB8\xA5\xD2\xB6\xDE\xD0\xC3\xDD\xBE\xB2", // ｷｭｳﾔｸ･ﾒｶﾞﾐﾃﾝｾｲ
          "KENTOUOU WORLDCHAMPIO",
          "TKO SUPERCHAMPIONSHIP",
          "TKO SUPER CHAMPIONSHI",
          "GANBA LEAGUE",
          "ASCII DARK LAW",
          "HORAI-GAKUEN",
          "BOMBUZAL",
          "\xCA\xB5\xB3\xC0\xB2\xB9\xB2 \xD8\xAD\xB0\xC5\xB2\xC4 LOP 1", // ﾊｵｳﾀｲｹｲ ﾘｭｰﾅｲﾄ LOP 1
          "SUPER PINBALL2",
          "\xCF\xB0\xB3\xDE\xAA\xD7\xBD", // ﾏｰｳﾞｪﾗｽ
          "IHATOVO STORY",
          "WANDERERS FROM YS",
          "\xBB\xD7\xCC\xDE\xDA\xAF\xC4\xDE \xCC\xDE\xD8\xB0\xC0\xDE\xB0", // ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ
          "\xBB\xD7\xCC\xDE\xDA\xAF\xC4\xDE \xCC\xDE\xD8\xB0\xC0\xDE\xB0"
          "2", // ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ2
          "THOROUGHBRED BREEDER3",
          "TEITOKU NO KETSUDAN",
          "SUPER ROYAL BLOOD",
          "SUPER SANGOKUSHI 2",
          "SUPER ZENKOKUBAN",
          "SANGOKUSHI 3",
          "SUPER GENTYOUHISHI",
          "PANIC BOMBER WORLD",
      }))
    SoundRamFillByte = 0;
}

void ApplyMiscFixes()
{
  // These Super FX titles are stored plainly: no interleave retry on BRK.
  if (LoRomHeaderBegins("WILD TRAX") || LoRomHeaderBegins("Stunt Race FX") ||
      LoRomHeaderBegins("YOSSY'S ISLAND") || LoRomHeaderBegins("STAR FOX  ") ||
      LoRomHeaderBegins("STAR FOX 2") || LoRomHeaderBegins("STAR WING ") ||
      (LoRomHeaderBegins("YOSHI'S ISLAND") && g_Memory.RomImage[0x7FD9] == 1))
    g_Cpu.InterleaveRetried = 1;

  if (RomNameIsAnyOf({"IHATOVO STORY", "SFX \xCF\xBC\xDE\xB6\xD9\xC0\xD9\xD9\xB0\xC4\xB8\xDD"
                                       "1"})) // SFX ﾏｼﾞｶﾙﾀﾙﾙｰﾄｸﾝ1
    g_Settings.NormalSnapInEffect = 1;

  // Cleared for each cartridge, then raised to 1 or 2 by the lists below, and finally copied to
  // g_Settings so that both places agree.
  TitleInterlaceLineMode = 0;
  if (RomNameIsAnyOf({
          "FIRE PROWREST SPECIAL", "S FORMATION SOCCER FD", "S FORMATION SOCCER 94",
          "\xCB\xDE\xBC\xAE\xB3\xBC\xDE\xAE\xDA\xBD\xD7\xB0\xDA\xC2\xC3\xDE\xDD", // ﾋﾞｼｮｳｼﾞｮﾚｽﾗｰﾚﾂﾃﾞﾝ
      }))
    TitleInterlaceLineMode = 1;
  if (RomNameIsAnyOf({"OLIVIA'S MYSTERY", "ARYOL", "SUUCHIIPAI"}))
    TitleInterlaceLineMode = 2;
  // The front end's settings record carries the same per-title value.
  g_Settings.TitleRenderSwitch = TitleInterlaceLineMode;
}

// Absolute line lengths in master cycles (the cycles percentage does not
// apply); the H-blank start computed before stays.
void ApplyLineLengthFixes()
{
  // Overwrites the length ApplyRomFixes computed, so that function must come first. No match
  // leaves the computed length alone.
  int32_t& length = g_Settings.CyclesPerLine;
  if (RomNameIsAnyOf({"ZELDANODENSETSU", "THE LEGEND OF ZELDA", "LA LEGENDE DE ZELDA", "FINAL FIGHT",
                      "FINAL FIGHT GUY", "OEKAKILOGIC_01", "ACCELEBRID", "CHRONO TRIGGER"}))
    length = 1266;
  if (RomNameIsAnyOf({"SHINING SCORPION", "HOKUTO NO KEN 7"}))
    length = 1436;
  // The first three keys are compared at 0x7FC0 whatever the layout, while the two Ys5 keys also
  // require LoROM. The blanks in "Ys5   " keep it from matching "Ys5EXPERT", which has its own
  // key.
  if (HeaderTitleBegins(LOROM_TITLE, "DERBY STALLION") ||
      HeaderTitleBegins(LOROM_TITLE, "SUPER BIKKURIMAN") ||
      HeaderTitleBegins(LOROM_TITLE, "JIKKYOU-PROWRESTLING") || LoRomHeaderBegins("Ys5   ") ||
      LoRomHeaderBegins("Ys5EXPERT"))
    length = 2667;
  if (RomNameIs("SFX URUTORASEBUN"))
    length = 1395;
  if (RomNameIs("BATTLETOADS D.D."))
    length = 1302;
  if (RomNameIs("MASOUKISHIN"))
    length = 1395;
  if (RomNameIs("\xBD\xDA\xB2\xD4\xB0\xBD\xDE")) // ｽﾚｲﾔｰｽﾞ
    length = 1381;
}

void ApplyLinesPerFrameFixes()
{
  // Both counts are restored on every pass so that an earlier title's value does not linger. The
  // lists below change only the NTSC count.
  g_Cpu.NtscLinesPerFrame = 262;
  g_Cpu.PalLinesPerFrame = 312;
  if (RomNameIsAnyOf({"DRAGON KNIGHT 4", "UMIHARAKAWASE"}))
    g_Cpu.NtscLinesPerFrame = 261;
  if (RomNameIsAnyOf({
          "RETURN OF DOUBLE DRAG",
          "SUPER DOUBLE DRAGON",
          "FIREEMBLEM5",
          "FIREEMBLEM5ROM",
          "FINAL FANTASY 5",
          "FINAL FANTASY 6",
          "DRAGONQUEST3",
          "DRAGONQUEST6",
          "UFO KAMEN YAKISOBAN",
          "FIGHTING ELEVEN",
          "\xB7\xAC\xCC\xDF\xC3\xDD \xC2\xCA\xDE\xBB 4", // ｷｬﾌﾟﾃﾝ ﾂﾊﾞｻ 4
          "TRAVERSE",
          "TOKIMEKI MEMORIAL",
          "FINAL FIGHT",
          "FINAL FIGHT GUY",
          "CHRONO TRIGGER",
      }))
    g_Cpu.NtscLinesPerFrame = 265;
  if (RomNameIsAnyOf({"SeikenDensetsu3", "SeikenDensetsu3Sample"}))
    g_Cpu.NtscLinesPerFrame = 266;
  if (RomNameIsAnyOf({"HU TENGAI MAKYO ZERO", "JUMP TENGAIMAKYO ZERO"}))
    g_Cpu.NtscLinesPerFrame = 267;
  if (RomNameIsAnyOf({"DIGITAL DEVIL STORY", "OTHELLO WORLD"}))
    g_Cpu.NtscLinesPerFrame = 275;
}

// Instruction patches (image offsets; 0xEA is the 65c816 NOP).
void ApplyImagePatches()
{
  // Writes into the loaded image in memory, at offsets counted without a copier header. The
  // offsets fit one particular build of each game, which is why some patches check the old byte
  // first.
  uint8_t* rom = g_Memory.RomImage;
  if (RomNameIs("GET IN THE HOLE"))
  {
    // The byte between the two patched places, 0x17BB9, is left as it is.
    rom[0x17BB7] = rom[0x17BB8] = 0xEA;
    rom[0x17BBA] = 0x00;
  }
  if (RomNameIs("GALAXY ROBO"))
  {
    // Each fill covers four bytes: 0xC5B6-0xC5B9 here and 0xC5BE-0xC5C1 next.
    std::memset(rom + 0xC5B6, 0xEA, 4);
    std::memset(rom + 0xC5BE, 0xEA, 4);
    rom[0x7227] = rom[0x7228] = 0xEA;
  }
  // Patched only when the expected byte is found, so an image with other contents there stays
  // untouched and a second pass changes nothing.
  if (RomNameIs("NANGOKUSYONEN PAPUWA") && rom[0x1F0D1] == 0xA0)
    rom[0x1F0D1] = 0x6B;
  if (RomNameIs("Tetsuwan Atom"))
  {
    // The two bytes are checked separately, so either one can be replaced without the other.
    if (rom[0xE24C5] == 0x90)
      rom[0xE24C5] = 0xEA;
    if (rom[0xE24C6] == 0xF3)
      rom[0xE24C6] = 0xEA;
  }
}

} // namespace

// The order matters: defaults are stored before the fixes that override them, the layout is
// settled before any test that depends on it, and the broadcast patches come last.
void CMemory::ApplyRomFixes()
{
  EmulatorSettings& s = g_Settings;
  if (RomNameBegins("XBAND"))
  {
    OverrideBlocks(0xE0, 0xE0, 0x0000, 0xFFFF, nullptr, 0, BLOCK_SRAM_LOROM);
    BuildWriteMap();
  }
  if (RomNameBegins("DUNGEON MASTER"))
    DspHandlerPair = {Dsp2WriteByte, Dsp2ReadByte};
  // Only the high nibble counts, so type 0x55 gives 0x50 and turns the clock on. The broadcast
  // branch at the end can still turn it off.
  s.SrtcPresent = (CartridgeTypeByte & 0xF0) == 0x50;
  g_Cpu.NmiDelay = NMI_DELAY_DEFAULT;
  if (RomNameIsAnyOf({"EARTHWORM JIM 2", "PRIMAL RAGE", "CLAY FIGHTER", "ClayFighter 2", "WeaponLord"}) ||
      RomNameBegins("NHL"))
    s.IdleLoopSkip = 0;
  // The layout flags and the map are changed together, and before ApplyTitleFixes, whose LoROM
  // header tests and maker code lookup read these flags.
  if (RomNameIs("BATMAN--REVENGE JOKER"))
  {
    IsHiRom = 0;
    IsLoRom = 1;
    MapLoRomWithCoprocessors();
  }
  TitleKeepTimerIrq = RomNameIs("DAFFY DUCK: MARV MISS") ? 1 : 0;
  // The front end's settings record carries the same per-title value.
  s.TitleIrqSwitch = TitleKeepTimerIrq;

  // Multiplies before dividing, so 100 percent gives exactly the default length; other percentages
  // round down.
  s.CyclesPerLine = static_cast<int32_t>(static_cast<uint32_t>(LINE_LENGTH_DEFAULT) *
                                         static_cast<uint32_t>(s.CyclesPercentage) / 100u);
  // Some lengths below apply only at 100 percent, so that a cycles percentage chosen by the user
  // is not overwritten.
  bool full_speed = s.CyclesPercentage == 100;
  if (std::strcmp(RomId, "ASRJ") == 0 && full_speed)
    s.CyclesPerLine = 1299;
  // Three characters are compared, so any fourth one is accepted, and this length applies at every
  // percentage.
  if (std::strncmp(RomId, "A3R", 3) == 0)
    s.CyclesPerLine = 1409;
  if (std::strcmp(RomId, "AWVP") == 0 || std::strcmp(RomId, "AWVE") == 0 || std::strcmp(RomId, "AWVJ") == 0)
  {
    if (full_speed)
      s.CyclesPerLine = 1915;
    // Outside the percentage test: the sound ratio is set even when the line length is left alone.
    g_SoundCtx.ClockRatio = 30;
  }
  if (std::strncmp(RomId, "A3M", 3) == 0 && full_speed)
    s.CyclesPerLine = 1504;
  // Places the start of H-blank at 256/342 of the line: a length of 1409 gives 1054, rounded down.
  // It must follow the game-code lengths above to take them into account.
  s.HBlankStartCycle = s.CyclesPerLine * 256 / 342;

  SetSa1IdleAddresses();
  ApplyTitleFixes();
  // Runs after the title fixes, so the broadcast patches work on the already patched image and
  // clearing SrtcPresent overrides the cartridge type.
  if (g_BsxBroadcast.BsxTitleActive)
  {
    BsxPatchRom();
    BsxPatchRomMore();
    s.SrtcPresent = 0;
  }
}

// Relies on its caller for the starting values of the line length, NMI delay, sound ratio and fill
// bytes, because the helpers only replace these on a match.
void ApplyTitleFixes()
{
  ApplyMapFixes();
  ApplySoundClockFixes();
  ApplyIrqFixes();
  ApplyTitleFlagFixes();
  ApplyFillByteFixes();
  ApplyMiscFixes();
  ApplyLineLengthFixes();
  ApplyLinesPerFrameFixes();
  ApplyImagePatches();
}
