// ROM set-up: the internal header, the chips it names, the choice of layout,
// the checksum, region and save-RAM size, and the ROM-information line.
//
// The internal header lies at image offset 0x7FC0 (LoROM) or 0xFFC0 (HiROM);
// offsets below are relative to $xF00 of that position ($xFB0 = 0x7FB0 or
// 0xFFB0):
//   $xFB0  2  maker code (CompanyId)
//   $xFB2  4  game code (RomId)
//   $xFC0 21  title (RomName copies 22 bytes, the map-mode byte included)
//   $xFD4  1  last title byte; 0 marks a Satellaview cartridge
//   $xFD5  1  map mode and speed (MapModeByte)
//   $xFD6  1  cartridge type: low nibble 0 ROM, 1 +RAM, 2 +RAM+battery, more
//             = with a chip; high nibble the chip (CartridgeTypeByte)
//   $xFD7  1  ROM size: 2^(n-7) Mbit (RomSizeByte)
//   $xFD8  1  save-RAM size code: 1024 << n bytes (SaveRamSizeCode)
//   $xFD9  1  region: 0 Japan, 1 North America, 2 and above mostly PAL
//   $xFDA  1  0x33 when the extended header is present (else the old maker byte)
//   $xFDC  2  checksum complement, little-endian
//   $xFDE  2  checksum, little-endian
//   $xFFD  1  high byte of the reset vector
#include <cstdio>
#include <cstring>
#include <string>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/chips.h"
#include "common/chips/dsp/dsp1.h"
#include "common/chips/sdd1/sdd1.h"
#include "common/chips/seta/st010.h"
#include "common/chips/seta/st011.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/settings.h"
#include "common/sound/apu.h"

char InfoLine[256];

namespace
{

constexpr uint32_t MB = 1024 * 1024;

const char* const CHIP_NAMES[16] = {
    "DSP1",    "SuperFX", "OBC1",     "SA-1",     "S-DD1",    "S-RTC",    "CoPro#6",  "CoPro#7",
    "CoPro#8", "CoPro#9", "CoPro#10", "CoPro#11", "CoPro#12", "CoPro#13", "CoPro#14", "CoPro-Custom",
};
const char* const CONTENT_BASE_NAMES[3] = {"ROM", "ROM+RAM", "ROM+RAM+BAT"};

// The Satellaview mark of the header at `header` ($xFC0): its 21st title
// byte 0.  Without the BIOS the mark is not taken as one.
bool SatellaviewMark(const CMemory& m, uint32_t header)
{
  return !m.WithoutSatellaviewBios && m.RomImage[header + 0x14] == 0;
}

int ScoreHeader(const CMemory& m, uint32_t header, bool hirom)
{
  const uint8_t* b = m.RomImage + header; // the 64 bytes from $xFC0
  int score = 0;
  uint32_t complement = Load16Le(b + 0x1C);
  uint32_t checksum = Load16Le(b + 0x1E);
  if (complement + checksum == 0xFFFF)
    score += 2;
  if (b[0x1A] == 0x33)
    score += 2;
  if ((b[0x15] & 0x0F) <= 3)
    score += 2;
  if (b[0x3D] < 0x80) // reset vector outside the ROM half of bank 0
    score -= 4;
  if (hirom)
  {
    if (m.LoadedRomSize > 3 * MB)
      score += 4;
  }
  else
  {
    score += 2; // LoadedRomSize never exceeds 16 MB
  }
  // The size byte names more than 48 Mbit: implausible.  The shift count is
  // taken mod 32 as the hardware shifter of the original did.
  int32_t megabits = static_cast<int32_t>(1u << ((b[0x17] - 7) & 31));
  if (megabits > 48)
    score -= 1;
  if (!CMemory::CheckAllPrintable(b - 0x10, 6))
    score -= 1;
  if (!CMemory::CheckAllPrintable(b, 22))
    score -= 1;
  return score;
}

bool TitleBegins(const uint8_t* title, const char* key)
{
  return std::memcmp(title, key, std::strlen(key)) == 0;
}

bool RomNameBeginsWith(const CMemory& m, const char* key)
{
  return std::strncmp(m.RomName, key, std::strlen(key)) == 0;
}

void ReadHeaderFields(CMemory& m, uint32_t base)
{
  const uint8_t* rom = m.RomImage;
  m.SaveRamSizeCode = rom[base + 0xD8];
  std::memcpy(m.RomName, rom + base + 0xC0, 22);
  m.RomName[22] = 0;
  m.MapModeByte = rom[base + 0xD5];
  m.CartridgeTypeByte = rom[base + 0xD6];
  m.RomSizeByte = rom[base + 0xD7];
  m.HeaderChecksum = Load16Le(rom + base + 0xDE);
  m.HeaderComplement = Load16Le(rom + base + 0xDC);
  std::memcpy(m.RomId, rom + base + 0xB2, 4);
  m.RomId[4] = 0;
  std::memcpy(m.CompanyId, rom + base + 0xB0, 2);
  m.CompanyId[2] = 0;
}

void ClearChipFlags()
{
  EmulatorSettings& s = g_Settings;
  s.SuperFX = s.SA1 = s.C4 = s.SDD1 = s.SrtcPresent = s.SPC7110 = s.SPC7110RTC = s.OBC1 = 0;
  s.SetaDsp = s.SufamiTurbo = s.DSP1 = 0;
}

void SetUpHiRom(CMemory& m, bool special_interleave)
{
  EmulatorSettings& s = g_Settings;
  ReadHeaderFields(m, 0xFF00);
  uint8_t type = m.CartridgeTypeByte;
  if ((m.MapModeByte & 0x0F) == 0x0A && (type & 0xF0) == 0xF0)
  {
    s.SPC7110 = 1;
    if ((type & 0x0F) == 9)
      s.SPC7110RTC = 1;
  }
  if ((type & 0x0F) > 2 && (type & 0xF0) == 0)
    s.DSP1 = 1;
  if ((type & 0xF0) == 0x40)
    s.SDD1 = 1;

  uint8_t mode = m.MapModeByte & 0xEF;
  if (s.SPC7110)
  {
    s.NormalSnapInEffect = 1;
    s.DSP1 = s.SA1 = s.C4 = s.SDD1 = 0;
    m.MapSpc7110Rom();
  }
  else if (mode == 0x25 && m.LoadedRomSize >= EXTENDED_HIROM_MIN_SIZE)
    m.MapExtendedHiRom(special_interleave);
  else if (mode == 0x22 && !RomNameBeginsWith(m, "Super Street Fighter"))
    m.MapLoRomWithLinearHighBanks();
  else if (!SatellaviewMark(m, 0xFFC0))
    m.MapHiRomWithCoprocessors();
  else
  {
    s.DSP1 = s.C4 = s.SDD1 = 0;
    m.MapBsxHiRom();
  }
  // An S-DD1 cartridge set up as HiROM (its LoROM header names map mode
  // $x2) takes its pack as the LoROM set-up does.
  if (s.SDD1)
    LoadSdd1GraphicsPack();
}

// Satellaview titles that carry a Seta-like type byte but no Seta chip.
bool IsSatellaviewSetaLookalike(const uint8_t* title)
{
  return TitleBegins(title, "BS \xBE\xDE\xD9\xC0\xDE") || // BS ｾﾞﾙﾀﾞ
         TitleBegins(title, "BS \xCF\xB0") ||             // BS ﾏｰ
         TitleBegins(title, "\x8D\xC4"
                            "BS\xBE\xDE\xD9\xC0\xDE \x8C\xC3\x91\xE3") || // 再BSｾﾞﾙﾀﾞ 古代
         TitleBegins(title, "BS\xCF\xB2\xC3\xA8\xCE\xDF\xB9\xAF\xC2");    // BSﾏｲﾃｨﾎﾟｹｯﾂ
}

void SetUpLoRom(CMemory& m, bool special_interleave)
{
  EmulatorSettings& s = g_Settings;
  m.IsHiRom = 0;
  ReadHeaderFields(m, 0x7F00);
  uint8_t type = m.CartridgeTypeByte;
  const uint8_t* title = m.RomImage + 0x7FC0;

  if ((type & 0xF0) == 0x10)
    s.SuperFX = 1;
  if (type == 0x25)
    s.OBC1 = 1;
  if ((type & 0x0F) > 2 && (type & 0xF0) == 0)
    s.DSP1 = 1;
  if ((type & 0xF0) == 0x40)
  {
    s.SDD1 = 1;
    LoadSdd1GraphicsPack();
  }
  if ((type & 0xF0) == 0xF0 && (m.MapModeByte & 0x0F) != 5)
  {
    m.SaveRamSizeCode = 2;
    SaveRamFillByte = 0;
    if ((type & 0x0F) == 6)
    {
      if (m.RomImage[0x7FD7] == 9)
      {
        s.SetaDsp = 2;
        SetaHandlerPair = {St011WriteByte, St011ReadByte};
      }
      else
      {
        s.SetaDsp = 1;
        SetaHandlerPair = {St010WriteByte, St010ReadByte};
      }
    }
    else
    {
      s.SetaDsp = 3;
      m.SaveRamSizeCode = 2;
    }
  }
  if (IsSatellaviewSetaLookalike(title))
    s.SetaDsp = 0;
  if ((type & 0xF0) == 0xF0 && (RomNameBeginsWith(m, "MEGAMAN X") || RomNameBeginsWith(m, "ROCKMAN X")))
    s.C4 = 1;

  uint8_t mode = m.MapModeByte & 0xEF;
  if (s.SetaDsp == 1 || s.SetaDsp == 2)
    m.MapSetaDspLoRom();
  else if (s.SuperFX)
  {
    s.NormalSnapInEffect = 1;
    m.MapSuperFxRom();
    s.AllowMultiPlayer5 = s.DSP1 = s.SA1 = s.C4 = s.SDD1 = 0;
  }
  else if (mode == 0x23 && (type & 0x0F) > 1 && (type & 0xF0) == 0x30)
  {
    s.NormalSnapInEffect = 1;
    s.SA1 = 1;
    s.DSP1 = s.C4 = s.SDD1 = 0;
    m.MapSa1Rom();
  }
  else if (mode == 0x25 && m.LoadedRomSize >= EXTENDED_HIROM_MIN_SIZE)
    m.MapExtendedHiRom(special_interleave);
  else if (TitleBegins(title, "SOUND NOVEL-TCOOL") || TitleBegins(title, "DERBY STALLION 96"))
  {
    m.MapLoRomSecondHalfHigh();
    s.DSP1 = 0;
  }
  else if (TitleBegins(title, "THOROUGHBRED BREEDER3") || TitleBegins(title, "RPG-TCOOL 2"))
  {
    m.MapLoRomExtendedSram();
    s.DSP1 = 0;
  }
  else if (TitleBegins(title, "DEZAEMON  "))
  {
    s.DSP1 = 0;
    m.MapLoRomAllQuarters();
  }
  else if (TitleBegins(title, "ADD-ON BASE CASSETE"))
  {
    // The adapter's own header: the title shown is the first cassette's.
    std::memcpy(m.RomName, m.RomImage + 1 * MB + 16, 22);
    m.RomName[22] = 0;
    s.SufamiTurbo = 1;
    s.AllowMultiPlayer5 = s.AllowMouse = s.AllowSuperScope = s.AllowJustifier = 0;
    s.DSP1 = 0;
    m.MapSufamiTurbo();
    m.SaveRamSizeCode = 3;
  }
  else if (TitleBegins(title, "ROCKMAN X  ") || TitleBegins(title, "MEGAMAN X  ") ||
           TitleBegins(title, "demon's blazon") || TitleBegins(title, "demon's crest"))
  {
    s.DSP1 = s.C4 = s.SDD1 = 0;
    m.MapLoRomAllQuartersStdSram();
  }
  else if (mode == 0x22 && !RomNameBeginsWith(m, "Super Street Fighter"))
    m.MapLoRomWithLinearHighBanks();
  else if (TitleBegins(title, "HITOMI3") || !SatellaviewMark(m, 0x7FC0) || s.SetaDsp != 0)
    m.MapLoRomWithCoprocessors();
  else
  {
    s.DSP1 = s.C4 = s.SDD1 = 0;
    m.MapBsxLoRom();
  }
}

uint16_t SumBytes(const uint8_t* bytes, size_t count)
{
  uint32_t sum = 0;
  for (size_t i = 0; i < count; i++)
    sum += bytes[i];
  return static_cast<uint16_t>(sum);
}

// The 16-bit sum of the image as the header checksum counts it: a size that
// is not a power of two counts its remainder as often as it fits into the
// largest power of two below the size.
uint16_t ComputeChecksum(const CMemory& m)
{
  const uint8_t* rom = m.RomImage;
  uint32_t size = m.LoadedRomSize;
  if ((m.MapModeByte & 0x0F) == 0x0A && (m.CartridgeTypeByte & 0xF0) == 0xF0)
  {
    // SPC7110: every byte, and a 3 MB image counts twice.
    uint32_t sum = SumBytes(rom, size);
    if (size == 3 * MB)
      sum *= 2;
    return static_cast<uint16_t>(sum);
  }
  uint32_t power = 1;
  while (power * 2 <= size)
    power *= 2;
  if (size <= 1)
    power = 1;
  uint32_t remainder = size > power ? size - power : 0;
  uint32_t sum = SumBytes(rom, power);
  // A Satellaview header is not part of its own checksum: its 48 bytes from
  // $xFB0 are left out.
  uint32_t header = m.IsHiRom ? 0xFFB0 : 0x7FB0;
  if (SatellaviewMark(m, header + 0x10) && g_Settings.SetaDsp == 0 && header + 48 <= power)
    sum -= SumBytes(rom + header, 48);
  if (remainder > 0)
    sum += (power / remainder) * SumBytes(rom + power, remainder);
  return static_cast<uint16_t>(sum);
}

// Region, Satellaview save sizes and timing (after the map is built).
void SetRegionAndTiming(CMemory& m)
{
  EmulatorSettings& s = g_Settings;
  uint8_t region = m.IsHiRom ? m.RomImage[0xFFD9] : m.RomImage[0x7FD9];
  if (s.ForceNTSC)
    s.PAL = 0;
  else if (s.ForcePAL)
    s.PAL = 1;
  else
    s.PAL = region > 1;
  if (region == 0x0D && (m.IsHiRom || s.SetaDsp == 0))
    s.PAL = 0;

  const uint8_t* title = m.RomImage + 0x7FC0;
  bool hirom_bsx = m.IsHiRom && SatellaviewMark(m, 0xFFC0);
  bool lorom_bsx = m.IsLoRom && SatellaviewMark(m, 0x7FC0);
  if (hirom_bsx)
    m.SaveRamSizeCode = m.RomImage[0xD0D6] == 0x89 ? 0 : 5;
  if (lorom_bsx)
  {
    m.SaveRamSizeCode = 5;
    if (TitleBegins(title, "BS\xCF\xD8\xB5USA") || TitleBegins(title, "BS \xCF\xB0")) // BSﾏﾘｵUSA, BS ﾏｰ
      m.SaveRamSizeCode = 0;
    if (TitleBegins(title, "\x83v\x83\x8D\x96\x83\x90\x9D\x81@\x8B\xC9\x82R")) // プロ麻雀　極３
      m.SaveRamSizeCode = 3;
    if (std::strcmp(m.RomName, "BS \xBE\xDE\xD9\xC0\xDE") == 0) // BS ｾﾞﾙﾀﾞ
      m.SaveRamSizeCode = 0;
  }
  if (hirom_bsx || (lorom_bsx && s.SetaDsp == 0))
  {
    g_BsxBroadcast.BsxTitleActive = 1;
    s.PAL = 0;
  }
  else
    g_BsxBroadcast.BsxTitleActive = 0;

  if (s.PAL)
  {
    s.FrameTime = s.PALtiming;
    m.FramesPerSecond = 50;
  }
  else
  {
    s.FrameTime = s.NTSCtiming;
    m.FramesPerSecond = 60;
  }
}

// The 22nd copied byte is the map-mode byte: drop the last character and the
// blanks before it, so a 21-byte title loses its padding and that byte.
void TrimRomName(CMemory& m)
{
  m.RomName[22] = 0;
  size_t length = std::strlen(m.RomName);
  if (length == 0)
    return;
  length--;
  while (length > 0 && m.RomName[length - 1] == ' ')
    length--;
  m.RomName[length] = 0;
}

void ReplaceWithPrintableCopy(char* text, size_t capacity)
{
  std::snprintf(text, capacity, "%s", CMemory::MakePrintableCopy(text));
}

} // namespace

int CMemory::ScoreHiRomHeader(bool with_offset) const
{
  return ScoreHeader(*this, 0xFFC0 + (with_offset ? 0x200 : 0), true);
}

int CMemory::ScoreLoRomHeader(bool with_offset) const
{
  return ScoreHeader(*this, 0x7FC0 + (with_offset ? 0x200 : 0), false);
}

bool CMemory::CheckAllPrintable(const uint8_t* bytes, int count)
{
  for (int i = 0; i < count; i++)
  {
    if (bytes[i] < 32 || bytes[i] > 126)
      return false;
  }
  return true;
}

const char* CMemory::MakePrintableCopy(const char* text)
{
  static std::string* copy = nullptr;
  if (!text)
  {
    delete copy;
    copy = nullptr;
    return nullptr;
  }
  if (!copy)
    copy = new std::string;
  copy->assign(text);
  for (char& c : *copy)
  {
    uint8_t byte = static_cast<uint8_t>(c);
    if (byte < 32 || byte > 126)
      c = '?';
  }
  return copy->c_str();
}

uint32_t CMemory::SaveRamBytes() const
{
  if (SaveRamSizeCode == 0)
    return 0;
  // Codes above 9 name more than the 512 KB buffer holds.
  if (SaveRamSizeCode >= 9)
    return SAVE_RAM_SIZE;
  return 1024u << SaveRamSizeCode;
}

bool CMemory::HasSatellaviewHeader() const
{
  return SatellaviewMark(*this, IsHiRom ? 0xFFC0 : 0x7FC0);
}

bool CMemory::IsSatellaviewTitle() const
{
  if (IsHiRom)
    return SatellaviewMark(*this, 0xFFC0);
  // A LoROM header naming a Seta chip is a Seta cartridge, unless its title
  // is one of the Satellaview titles that carry such a type byte.
  const bool seta = (RomImage[0x7FD6] & 0xF0) == 0xF0 && (RomImage[0x7FD5] & 0x0F) != 5 &&
                    !IsSatellaviewSetaLookalike(RomImage + 0x7FC0);
  return IsLoRom && SatellaviewMark(*this, 0x7FC0) && !seta;
}

void CMemory::SetUpRom(bool special_interleave)
{
  EmulatorSettings& s = g_Settings;
  ClearChipFlags();
  s.AllowMultiPlayer5 = s.SnesMultiPlayer5;
  s.AllowMouse = s.SnesMouse;
  s.AllowSuperScope = s.SnesSuperScope;
  s.AllowJustifier = s.SnesJustifier;
  s.NormalSnapInEffect = s.NormalSnap;
  std::memset(BlockIsRam, 0, sizeof(BlockIsRam));
  std::memset(BlockIsRom, 0, sizeof(BlockIsRom));
  g_CoprocessorPointers.SaveRam = SaveRam;
  std::memset(RomId, 0, sizeof(RomId));
  std::memset(CompanyId, 0, sizeof(CompanyId));

  if (IsHiRom)
    SetUpHiRom(*this, special_interleave);
  else
    SetUpLoRom(*this, special_interleave);

  if (TitleBegins(RomImage + 0x7FC0, "HITOMI3"))
    SaveRamSizeCode = 3;
  uint16_t sum = ComputeChecksum(*this);
  SetRegionAndTiming(*this);
  TrimRomName(*this);

  if (s.SuperFX)
  {
    SaveRamMask = 0xFFFF;
    SaveRamSizeCode = 16;
  }
  else if (SaveRamSizeCode != 0)
  {
    // The mask is kept in 16 bits: save RAM of 64 KB and more is reached
    // through its first 64 KB by the save-RAM kinds.
    SaveRamMask = SaveRamSizeCode >= 6 ? 0xFFFF : static_cast<uint16_t>((1024u << SaveRamSizeCode) - 1);
  }
  else
    SaveRamMask = 0;

  g_SoundCtx.ClockRatio = 14;
  s.IdleLoopSkip = s.IdleLoopSkipSetting;
  DspHandlerPair = {Dsp1WriteByte, Dsp1ReadByte};

  BuildSpeedMap();
  ApplyRomFixes();
  InstallCartridgeChips();

  ReplaceWithPrintableCopy(RomName, sizeof(RomName));
  ReplaceWithPrintableCopy(RomId, sizeof(RomId));
  ReplaceWithPrintableCopy(CompanyId, sizeof(CompanyId));

  bool checksum_ok = HeaderChecksum + HeaderComplement == 0xFFFF && HeaderChecksum == sum;
  std::snprintf(InfoLine, sizeof(InfoLine),
                "\"%s\" [%s] %s, %s, Type: %s, Mode: %s, TV: %s, S-RAM: %s, ROMId: %s Company: %2.2s",
                RomName, checksum_ok ? "checksum ok" : "bad checksum", DescribeMapType(), DescribeRomSize(),
                DescribeContents(), DescribeMapMode(), DescribeTvStandard(), DescribeSramSize(), RomId,
                CompanyId);
  ShowCoreMessage(3, 0, InfoLine);
}

const char* CMemory::DescribeTvStandard() const
{
  return g_Settings.PAL ? "PAL" : "NTSC";
}

const char* CMemory::DescribeMapType() const
{
  return IsHiRom ? "HiROM" : "LoROM";
}

const char* CMemory::DescribeMapMode() const
{
  static char text[8];
  std::snprintf(text, sizeof(text), "%02x", MapModeByte & 0xEF);
  return text;
}

const char* CMemory::DescribeSramSize() const
{
  static char text[16];
  if (SaveRamSizeCode > 16)
    return "Corrupt";
  std::snprintf(text, sizeof(text), "%dKb", (SaveRamMask + 1) >> 10);
  return text;
}

const char* CMemory::DescribeRomSize() const
{
  static char text[24];
  if (RomSizeByte < 7 || RomSizeByte > 30)
    return "Corrupt";
  std::snprintf(text, sizeof(text), "%dMbits", 1 << (RomSizeByte - 7));
  return text;
}

const char* CMemory::DescribeContents() const
{
  static char text[64];
  const EmulatorSettings& s = g_Settings;
  uint8_t type = CartridgeTypeByte;
  if (type == 0 && !s.SufamiTurbo)
    return "ROM only";
  const char* base = CONTENT_BASE_NAMES[(type & 0x0F) % 3];
  const char* extra = nullptr;
  if (s.SPC7110)
    extra = (type & 0x0F) == 9 ? "SPC7110+RTC" : "SPC7110";
  else if (s.SetaDsp >= 1 && s.SetaDsp <= 3)
    extra = s.SetaDsp == 1 ? "ST-010" : s.SetaDsp == 2 ? "ST-011" : "ST-018";
  else if (HasSatellaviewHeader())
    extra = "BSX";
  else if ((type & 0x0F) > 2)
    extra = CHIP_NAMES[type >> 4];
  else if (s.SufamiTurbo)
    extra = "SFMTURBO";
  if (!extra)
    return base;
  std::snprintf(text, sizeof(text), "%s+%s", base, extra);
  return text;
}
