#pragma once

#include <cstdint>

// The RAR 2.0 decompressor (unpack version 20): LZ77 over a 1 MB window with
// Huffman-coded literals, lengths and distances, repeats of recent
// distances, and the multimedia mode of up to four delta-predicted channels.

constexpr uint32_t RAR_WINDOW_SIZE = 1 << 20;
constexpr uint32_t RAR_INPUT_BUFFER_SIZE = 8192;

struct RarUnpackJob
{
  uint8_t* Window;   // RAR_WINDOW_SIZE bytes, kept from member to member of one extraction
  uint8_t* Output;   // the wanted member's bytes, or none while earlier solid members are decoded
  uint32_t Unpacked; // bytes the member holds
  uint32_t Written;  // bytes put into output
  bool Solid;        // the member goes on from the previous member's state
  // Fills up to n bytes of packed input; 0 once the member's input is spent.
  uint32_t (*ReadPacked)(uint8_t* to, uint32_t n);
};

// Forgets every earlier member: the next member starts afresh even when it
// is flagged solid.
void RarResetUnpack();
// Decodes one member; false when its data are damaged (a bad table, input
// that runs out, or output that would pass the member's size).
bool RarDecompress(RarUnpackJob* job);
