/*
 * Recognises a game cassette by its marks and lays out its image behind the BIOS, which
 * SufamiReadBios must have loaded first.
 */
#include "common/chips/bsx/sufami.h"

#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"

namespace
{

constexpr uint32_t MB = 0x100000;
constexpr char CASSETTE_MARK[] = "BANDAI SFC-ADX";
constexpr char BACKUP_MARK[] = "SFC-ADX BACKUP";
// Length of either mark without its terminating zero, which the image need not contain.
constexpr size_t MARK_LENGTH = 14;
constexpr size_t BACKUP_MARK_AT = 16;

} // namespace

bool IsSufamiTurboImage(const uint8_t* image, size_t size)
{
  if (size < MARK_LENGTH || std::memcmp(image, CASSETTE_MARK, MARK_LENGTH) != 0)
    return false;
  // An image under 30 bytes (16 + 14) cannot hold the backup mark, so it passes.
  return size < BACKUP_MARK_AT + MARK_LENGTH ||
         std::memcmp(image + BACKUP_MARK_AT, BACKUP_MARK, MARK_LENGTH) != 0;
}

bool SufamiReadBios()
{
  size_t read = 0;
  return ReadAddOnImage(BuildBiosPath("SFMTBIOS.BIN").c_str(), g_Memory.SufamiBiosBuffer, SUFAMI_BIOS_SIZE, 0,
                        &read) &&
         read > 0;
}

void SufamiLayoutImage(uint8_t* image)
{
  // In this order, so that the cassette lands whole at 1 MB.
  std::memmove(image + 2 * MB, image + 1 * MB, MB);
  std::memmove(image + 1 * MB, image, MB);
  // Comes last because it overwrites the first 256 KB, which the move above still reads.
  std::memcpy(image, g_Memory.SufamiBiosBuffer, SUFAMI_BIOS_SIZE);
}
