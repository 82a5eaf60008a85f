#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// SPC sound files: a snapshot of the sound unit alone (sound-CPU registers,
// its 64 KB RAM, the DSP register image and the RAM under the boot program).
//
// Layout, little-endian, SPC_FILE_SIZE bytes as written:
//   0      32     signature "SNES-SPC700 Sound File Data 0.10", no terminator
//   32     5      zero
//   37     2      PC
//   39     1      A
//   40     1      X
//   41     1      Y
//   42     1      P
//   43     1      S
//   44     212    zero
//   256    65536  sound RAM $0000-$FFFF (the boot program at $FFC0 while mapped)
//   65792  128    DSP register image
//   65920  64     RAM under the boot program (written; skipped by the reader)
//   65984  64     RAM under the boot program again (read back)
// Files written by other programs may carry tags in the zero areas, a version
// other than "0.10" after the signature and more data after offset 66048.

constexpr size_t SPC_FILE_SIZE = 66048;
constexpr size_t SPC_SIGNATURE_SIZE = 32;
extern const char SPC_FILE_SIGNATURE[SPC_SIGNATURE_SIZE + 1];

// Loads an SPC file and installs it (machine reset first); the caller then
// runs RunSpcPlayerFrame as the emulation step.  Returns 0 on success and 1
// when the file cannot be opened, is too short or is not an SPC file, in
// which case a message is shown and nothing was changed.
int LoadSpcFile(const char* path);
// The same for a file already in memory.
int LoadSpcImage(const uint8_t* data, size_t size);
// One 20 ms player frame of the loaded file, ending in PaceFrame.
void RunSpcPlayerFrame();

// Writes the live sound state as an SPC file; true when the whole file was
// written.  The output is muted while it runs and unmuted afterwards unless
// stay_muted is set.
bool WriteSpcDumpFile(const char* path, bool stay_muted);
// The dump's bytes, as WriteSpcDumpFile writes them.
std::vector<uint8_t> BuildSpcDumpImage();
