#include "common/chips/obc1/obc1.h"

#include <cstring>

#include "common/byteorder.h"
#include "common/cart/memmap.h"

Obc1State g_Obc1 = {0, 0x1C00, 0};

namespace
{

constexpr uint32_t RAM_START = 0x6000;
constexpr uint32_t RAM_SIZE = 0x2000;
constexpr uint16_t TABLE_LOW = 0x1800;
constexpr uint16_t TABLE_HIGH = 0x1C00;
constexpr uint32_t ATTRIBUTES = 0x200; // the attribute bytes follow the 128 records

enum : uint16_t
{
  OBC1_RECORD = 0x7FF0, // $7FF0-$7FF3: the bytes of the object's record
  OBC1_ATTRIBUTE = 0x7FF4,
  OBC1_TABLE = 0x7FF5, // bit 0 set: the table at $1800, else $1C00
  OBC1_INDEX = 0x7FF6, // bits 0-6 index; bits 0-1 also pick the attribute bits
};

uint8_t* Ram()
{
  return IoRegisterImage() + RAM_START;
}

// RAM offsets of the index's record byte and attribute byte.  The stored
// values are bounded (a freeze load refuses others), the masks keep every
// offset inside the 8 KB all the same.
uint32_t RecordOffset(uint32_t byte)
{
  return (g_Obc1.Base + 4u * (g_Obc1.Index & 0x7F) + byte) & (RAM_SIZE - 1);
}

uint32_t AttributeOffset()
{
  return (g_Obc1.Base + ATTRIBUTES + (g_Obc1.Index & 0x7F) / 4u) & (RAM_SIZE - 1);
}

} // namespace

uint8_t Obc1ReadByte(uint32_t address)
{
  const uint16_t a = static_cast<uint16_t>(address);
  uint8_t* ram = Ram();
  if (a >= OBC1_RECORD && a <= OBC1_RECORD + 3)
    return ram[RecordOffset(a - OBC1_RECORD)];
  if (a == OBC1_ATTRIBUTE)
    return ram[AttributeOffset()];
  // $7FF5 and $7FF6 read the RAM behind them, not the registers.
  return ram[a & (RAM_SIZE - 1)];
}

void Obc1WriteByte(uint8_t value, uint32_t address)
{
  const uint16_t a = static_cast<uint16_t>(address);
  uint8_t* ram = Ram();
  if (a >= OBC1_RECORD && a <= OBC1_RECORD + 3)
    ram[RecordOffset(a - OBC1_RECORD)] = value;
  else if (a == OBC1_ATTRIBUTE)
  {
    uint8_t& byte = ram[AttributeOffset()];
    const uint32_t shift = g_Obc1.AttributeShift & 6;
    byte = static_cast<uint8_t>((byte & ~(3u << shift)) | ((value & 3u) << shift));
  }
  else if (a == OBC1_TABLE)
  {
    g_Obc1.Base = (value & 1) ? TABLE_LOW : TABLE_HIGH;
    ram[a & (RAM_SIZE - 1)] = value;
  }
  else if (a == OBC1_INDEX)
  {
    // The attribute bits follow the value's low bits, not the index's.
    g_Obc1.Index = value & 0x7F;
    g_Obc1.AttributeShift = static_cast<uint8_t>((value & 3) * 2);
  }
  else
    ram[a & (RAM_SIZE - 1)] = value;
}

uint8_t* Obc1MemoryBase(uint32_t)
{
  return IoRegisterImage();
}

uint8_t* Obc1MemoryAddress(uint32_t address)
{
  return IoRegisterImage() + (address & 0xFFFF);
}

void ResetObc1()
{
  g_Obc1.Index = 0;
  g_Obc1.Base = TABLE_HIGH;
  g_Obc1.AttributeShift = 0;
  std::memset(Ram(), 0, RAM_SIZE);
}

bool AcceptObc1FreezeBlock(const uint8_t* packed)
{
  const uint32_t base = Load16Be(packed + 1);
  return packed[0] <= 0x7F && (base == TABLE_LOW || base == TABLE_HIGH) && packed[3] <= 6 &&
         packed[3] % 2 == 0;
}
