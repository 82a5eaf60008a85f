/*
 * Moves bytes between the CPU or DMA and VRAM through one shared word address. The control write
 * sets how that address is remapped and when it steps; single writes then pass through
 * WriteVramByte, which stores, marks decoded tiles stale and steps. Reads come from a latch filled
 * by the address writes and by reads that step. WriteVramBlock takes shortcuts for common DMA
 * patterns and must leave the same bytes, address and register image as single writes would.
 */
#include "common/io/vram_port.h"

#include <algorithm>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/io/ppu_port.h"
#include "common/io/ppu_regs.h"
#include "common/render/mode7_plane.h"
#include "common/render/tile.h"

namespace
{

// VRAM word address after the $2115 address remapping.
inline uint16_t RemapVramAddress(uint16_t address)
{
  // A zero count alone means no remapping; the mask and shift may then still hold values from an
  // earlier mode.
  if (g_Ppu.VramRemapCount == 0)
    return address;
  uint16_t mask = g_Ppu.VramRemapMask;
  uint32_t low = address & mask;
  // Rotates the low 8, 9 or 10 bits left by three and keeps the upper bits. With count 32, shift 5
  // and mask 0xFF, address 0x0123 has low part 0x23: 1 + 0x100 + 3 * 8 = 0x0119.
  return static_cast<uint16_t>((low >> (g_Ppu.VramRemapShift & 7)) + (address & ~mask) +
                               (low & (g_Ppu.VramRemapCount - 1u)) * 8);
}

// The VRAM word at the remapped current address.  Byte addresses wrap at
// 64 KB, as for writes, so the latch never reads beyond VRAM.
inline uint16_t ReadVramWordAtAddress()
{
  uint32_t byte = (static_cast<uint32_t>(RemapVramAddress(g_Ppu.VramAddress)) << 1) & 0xFFFF;
  return static_cast<uint16_t>(g_Memory.VideoRam[byte] | (g_Memory.VideoRam[(byte + 1) & 0xFFFF] << 8));
}

inline void WriteVramByte(uint8_t value, bool high)
{
  // The remapping applies only to the byte's location; the stored address stays unremapped, and it
  // is the one that steps.
  uint32_t byte =
      ((static_cast<uint32_t>(RemapVramAddress(g_Ppu.VramAddress)) << 1) + (high ? 1 : 0)) & 0xFFFF;
  g_Memory.VideoRam[byte] = value;
  MarkVramByteStale(g_PpuInt.tileCacheState, byte);
  // Only the port chosen by $2115 bit 7 steps the address, so a low and high pair lands in the
  // same word when the high byte steps.
  if (high == (g_Ppu.VramIncrementAfterHigh != 0))
    g_Ppu.VramAddress = static_cast<uint16_t>(g_Ppu.VramAddress + g_Ppu.VramIncrement);
}

} // namespace

void WriteVramControl(uint8_t value, uint16_t)
{
  static constexpr uint8_t STEPS[4] = {1, 32, 128, 128};
  g_Ppu.VramIncrementAfterHigh = value >> 7;
  g_Ppu.VramIncrement = STEPS[value & 3];
  uint32_t remap = (value >> 2) & 3;
  if (remap == 0)
    g_Ppu.VramRemapCount = 0;
  else
  {
    // Remap modes 1, 2 and 3 give counts 32, 64 and 128, shifts 5, 6 and 7, and masks 0xFF, 0x1FF
    // and 0x3FF.
    g_Ppu.VramRemapCount = static_cast<uint16_t>(16u << remap);
    g_Ppu.VramRemapShift = static_cast<uint16_t>(4 + remap);
    g_Ppu.VramRemapMask = static_cast<uint16_t>(g_Ppu.VramRemapCount * 8 - 1);
  }
}

void WriteVramAddressLow(uint8_t value, uint16_t)
{
  g_Ppu.VramAddress = static_cast<uint16_t>((g_Ppu.VramAddress & 0xFF00) | value);
  // Each half of the address refills the latch, so the second write of a pair replaces what the
  // first one fetched from a half-updated address.
  g_PpuInt.VramReadLatch = ReadVramWordAtAddress();
}

void WriteVramAddressHigh(uint8_t value, uint16_t)
{
  g_Ppu.VramAddress = static_cast<uint16_t>((g_Ppu.VramAddress & 0x00FF) | (value << 8));
  g_PpuInt.VramReadLatch = ReadVramWordAtAddress();
}

void WriteVramDataLow(uint8_t value, uint16_t)
{
  WriteVramByte(value, false);
}

void WriteVramDataHigh(uint8_t value, uint16_t)
{
  WriteVramByte(value, true);
}

uint8_t ReadVramData(bool high)
{
  uint8_t result = static_cast<uint8_t>(high ? g_PpuInt.VramReadLatch >> 8 : g_PpuInt.VramReadLatch);
  if (high == (g_Ppu.VramIncrementAfterHigh != 0))
  {
    // The refill comes before the step, so the latch trails the address. After setting 0x1000, the
    // first two stepping reads both return word 0x1000 and the third returns 0x1001.
    g_PpuInt.VramReadLatch = ReadVramWordAtAddress();
    g_Ppu.VramAddress = static_cast<uint16_t>(g_Ppu.VramAddress + g_Ppu.VramIncrement);
  }
  return result;
}

void WriteVramLowPort(uint8_t value, uint16_t address)
{
  WriteVramByte(value, false);
  StoreImage(address, value);
}

void WriteVramHighPort(uint8_t value, uint16_t address)
{
  WriteVramByte(value, true);
  StoreImage(address, value);
}

void WriteVramBlock(const uint8_t* data, uint32_t count, const uint8_t high[4])
{
  // Words in order (low, high, step after the high byte, no remapping): the
  // bytes land contiguously from the address on, wrapping at 64 KB.
  if (count >= 2 && g_Ppu.VramRemapCount == 0 && g_Ppu.VramIncrement == 1 && g_Ppu.VramIncrementAfterHigh &&
      !high[0] && high[1] && !high[2] && high[3])
  {
    uint32_t first = static_cast<uint32_t>(g_Ppu.VramAddress) << 1;
    for (uint32_t done = 0; done < count;)
    {
      uint32_t at = (first + done) & 0xFFFF;
      // Stops the run at the end of VRAM; the next pass continues from byte 0.
      uint32_t run = std::min(count - done, 0x10000 - at);
      std::memcpy(g_Memory.VideoRam + at, data + done, run);
      for (int n = 0; n < TILE_CACHE_COUNT; n++)
      {
        uint32_t shift = TILE_SHIFT[n];
        // Counts slots inclusively from the first to the last byte, since a run may start or end
        // inside a slot.
        std::memset(g_PpuInt.tileCacheState[n] + (at >> shift), TILE_STALE,
                    ((at + run - 1) >> shift) - (at >> shift) + 1);
      }
      MarkMode7VramRangeStale(at, run);
      done += run;
    }
    // An odd last byte is a low byte and does not step the address, hence the rounding down.
    g_Ppu.VramAddress = static_cast<uint16_t>(g_Ppu.VramAddress + count / 2);
    StoreImage(REG_VMDATAL, data[(count - 1) & ~1u]);
    // Last odd index, the final high byte: 3 for a count of 4 or 5. The subtraction relies on the
    // count being at least 2.
    StoreImage(REG_VMDATAH, data[((count - 2) & ~1u) + 1]);
    return;
  }
  const bool after_high = g_Ppu.VramIncrementAfterHigh != 0;
  const uint32_t step = g_Ppu.VramIncrement;
  uint8_t* const vram = g_Memory.VideoRam;
  if (g_Ppu.VramRemapCount == 0 && high[0] == high[1] && high[0] == high[2] && high[0] == high[3] &&
      (high[0] != 0) == after_high)
  {
    // One port, the address stepping after every byte: the bytes land one
    // to a word, a word step apart (a map into the low bytes, its tiles
    // into the high bytes).
    const uint32_t half = high[0] ? 1 : 0;
    uint32_t address = g_Ppu.VramAddress;
    if (step == 1)
    {
      for (uint32_t done = 0; done < count;)
      {
        const uint32_t at = ((address << 1) | half) & 0xFFFF;
        // Bytes of this port left before the wrap: from 0xFFFC or 0xFFFD two fit, from 0xFFFE or
        // 0xFFFF one.
        const uint32_t run = std::min(count - done, (0xFFFF - at) / 2 + 1);
        for (uint32_t k = 0; k < run; k++)
          vram[at + 2 * k] = data[done + k];
        const uint32_t end = at + 2 * (run - 1);
        for (int n = 0; n < TILE_CACHE_COUNT; n++)
        {
          uint32_t shift = TILE_SHIFT[n];
          std::memset(g_PpuInt.tileCacheState[n] + (at >> shift), TILE_STALE,
                      (end >> shift) - (at >> shift) + 1);
        }
        MarkMode7VramPortRunStale(at, end);
        address += run;
        done += run;
      }
    }
    else
    {
      for (uint32_t k = 0; k < count; k++, address += step)
      {
        const uint32_t at = ((address << 1) | half) & 0xFFFF;
        vram[at] = data[k];
        MarkVramByteStale(g_PpuInt.tileCacheState, at);
      }
    }
    // The address was counted in 32 bits and is cut to 16 only here; the byte positions were
    // masked one by one.
    g_Ppu.VramAddress = static_cast<uint16_t>(address);
  }
  else if (g_Ppu.VramRemapCount == 0 && after_high && !high[0] && high[1] && !high[2] && high[3])
  {
    // Words in order down a column of the map (a step of 32 or 128).
    uint32_t address = g_Ppu.VramAddress;
    for (uint32_t k = 0; k + 1 < count; k += 2, address += step)
    {
      const uint32_t at = (address << 1) & 0xFFFF;
      vram[at] = data[k];
      vram[at + 1] = data[k + 1];
      MarkVramByteStale(g_PpuInt.tileCacheState, at);
    }
    // An unpaired low byte is stored without a step, so a following high byte would complete the
    // same word.
    if (count & 1)
    {
      const uint32_t at = (address << 1) & 0xFFFF;
      vram[at] = data[count - 1];
      MarkVramByteStale(g_PpuInt.tileCacheState, at);
    }
    g_Ppu.VramAddress = static_cast<uint16_t>(address);
  }
  else
  {
    // Remapped addresses and the remaining port patterns go byte by byte, as the address may step
    // at irregular points.
    for (uint32_t k = 0; k < count; k++)
      WriteVramByte(data[k], high[k & 3] != 0);
  }
  // The image keeps the last byte each port was given; every port of a
  // pattern appears in any four bytes running.
  for (uint32_t k = count > 4 ? count - 4 : 0; k < count; k++)
    StoreImage(high[k & 3] ? REG_VMDATAH : REG_VMDATAL, data[k]);
}
