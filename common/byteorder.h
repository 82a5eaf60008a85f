#pragma once

#include <cstdint>

// Multi-byte numbers in byte buffers: file formats, freeze blocks and the
// byte images of chip registers.  Every helper goes a byte at a time, so
// neither the host's byte order nor the buffer's alignment matters, and each
// widens its bytes to 32 bits before it shifts them.  "Le" is least
// significant byte first, "Be" most significant first.

inline uint16_t Load16Le(const uint8_t* at)
{
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t Load24Le(const uint8_t* at)
{
  return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16);
}

inline uint32_t Load32Le(const uint8_t* at)
{
  return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

inline void Store16Le(uint8_t* at, uint32_t value)
{
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void Store24Le(uint8_t* at, uint32_t value)
{
  Store16Le(at, value);
  at[2] = static_cast<uint8_t>(value >> 16);
}

inline void Store32Le(uint8_t* at, uint32_t value)
{
  Store16Le(at, value);
  Store16Le(at + 2, value >> 16);
}

inline uint16_t Load16Be(const uint8_t* at)
{
  return static_cast<uint16_t>((at[0] << 8) | at[1]);
}

inline uint32_t Load24Be(const uint8_t* at)
{
  return (uint32_t{at[0]} << 16) | (uint32_t{at[1]} << 8) | uint32_t{at[2]};
}

inline uint32_t Load32Be(const uint8_t* at)
{
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

inline void Store16Be(uint8_t* at, uint32_t value)
{
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

inline void Store32Be(uint8_t* at, uint32_t value)
{
  Store16Be(at, value >> 16);
  Store16Be(at + 2, value);
}

// The same for a width known only at run time (the field tables of the
// freeze blocks and the movie file): `bytes` from 1 to 8.

inline uint64_t GetLittleEndian(const uint8_t* at, int bytes)
{
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; i--)
    value = (value << 8) | at[i];
  return value;
}

inline void PutLittleEndian(uint8_t* at, uint64_t value, int bytes)
{
  for (int i = 0; i < bytes; i++)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint64_t GetBigEndian(const uint8_t* at, int bytes)
{
  uint64_t value = 0;
  for (int i = 0; i < bytes; i++)
    value = (value << 8) | at[i];
  return value;
}

inline void PutBigEndian(uint8_t* at, uint64_t value, int bytes)
{
  for (int i = 0; i < bytes; i++)
    at[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}
