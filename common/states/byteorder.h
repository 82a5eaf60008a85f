#pragma once

#include <cstdint>

// The multi-byte numbers of the state and movie files: `bytes` (1 to 4)
// bytes, least or most significant first.

inline uint32_t GetLittleEndian(const uint8_t* at, int bytes)
{
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; i--)
    value = (value << 8) | at[i];
  return value;
}

inline void PutLittleEndian(uint8_t* at, uint32_t value, int bytes)
{
  for (int i = 0; i < bytes; i++)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetBigEndian(const uint8_t* at, int bytes)
{
  uint32_t value = 0;
  for (int i = 0; i < bytes; i++)
    value = (value << 8) | at[i];
  return value;
}

inline void PutBigEndian(uint8_t* at, uint32_t value, int bytes)
{
  for (int i = 0; i < bytes; i++)
    at[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}
