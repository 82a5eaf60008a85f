#pragma once

#include <cstdint>
#include <cstdio>

// The decoders of LHA members: the method table with each method's
// dictionary size, the bit reader, the canonical table builder, the
// static-Huffman block formats (-lh3- to -lh7-), the adaptive-Huffman codes
// (-lh1-, -lh2-) and the plain LZ codes (-lzs-, -lz5-).  One member is
// decoded at a time; its state is g_LhaDecode.

constexpr uint32_t LHA_DICTIONARY_MAX = 65536;
constexpr uint32_t LHA_METHOD_COUNT = 12;
constexpr uint32_t LHA_LENGTH_OFFSET = 253;     // code - offset = match length
constexpr uint32_t LHA_LZS_LENGTH_OFFSET = 254; // -lzs- matches are one shorter

// Method numbers (rows of LHA_METHODS).
constexpr int LHA_METHOD_LH0 = 0;
constexpr int LHA_METHOD_LZS = 8;
constexpr int LHA_METHOD_LZ4 = 10;
constexpr int LHA_METHOD_LHD = 11;

struct LhaDecoderSet
{
  // 0-255 a literal; larger a match of (code - length offset) bytes.
  uint32_t (*DecodeCode)();
  // d for a match that starts d + 1 bytes before the fill position.
  uint32_t (*DecodePosition)(uint32_t fill);
  void (*Start)();
};

struct LhaMethod
{
  char Id[6];
  uint32_t DictionaryBits;
  const LhaDecoderSet* Decoders; // none for the stored methods and directories
};
extern const LhaMethod LHA_METHODS[LHA_METHOD_COUNT];

// The row of the five-character method id, or -1.
int LhaFindMethod(const char* id);

struct LhaDecodeState
{
  FILE* File;
  uint32_t BytesPastEnd; // bytes asked for after the end of the file
  uint16_t BitBuffer;
  uint8_t ByteBuffer;
  uint32_t BitCount;
  uint32_t DictionaryBits;
  uint32_t Produced; // bytes of the member produced so far (the -lh2- position tree grows with it)
  bool Error;        // damaged data: the member ends
  uint8_t Dictionary[LHA_DICTIONARY_MAX];
};
extern LhaDecodeState g_LhaDecode;

// Data past the end of the file reads as 0xFF bytes; more than this many of
// them is no longer the last member's read-ahead but a cut member.
constexpr uint32_t LHA_READ_AHEAD_LIMIT = 8;

// Prepares a member's decoding: the dictionary of the method is filled with
// spaces and the method's start runs, reading from the file's current place.
void LhaStartMethod(int method, FILE* file);
// The CRC-16 (polynomial 0xA001, reflected, starting at 0) that LHA headers
// store for their members.
uint16_t LhaUpdateCrc16(uint16_t crc, const uint8_t* data, uint32_t count);
