#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The Satellaview: the satellite-broadcast receiver, its BIOS cartridge and
// memory pack.  Its titles carry 0 at header byte $xFD4 (the 21st title
// byte): a HiROM Satellaview title is one mapped HiROM with ROM byte $FFD4
// 0, a LoROM one mapped LoROM with ROM byte $7FD4 0 (and, for the cartridge
// flag, no Seta chip).
//
// At load the BIOS ("BIOS/BSXBIOS.BIN" in the save folder, 1 MB) and the
// memory pack ("bsxpsrm/<game>.psr" there, 512 KB) are read into buffers of
// their own and laid out in the ROM image:
//   [0, 1 MB)            the game as loaded
//   [1 MB, 2 MB)         a copy of the first megabyte
//   [2 MB, 2.5 MB)       the memory pack (a blank pack of $FF bytes without
//                        a file)
//   seven 32 KB pieces   BIOS $48000-$7FFFF, at $398000 + $10000 x k (HiROM)
//                        or $300000 + $8000 x k (LoROM)
// Without the BIOS such an image loads as the plain cartridge its header
// describes (the loader looks for the BIOS first).  The save folder is the
// folder of the game's per-game files.
//
// Per title (header keys in Shift-JIS) the system keeps a broadcast day
// counter in work RAM, steps it by key, switches the week mode of the Zelda
// broadcasts, jumps an in-game clock, and once per frame writes the local
// date into one title and advances the week of two.  A week change clears
// save RAM and resets the machine; from the frame hook that reset waits for
// the frame boundary.

struct BsxBroadcastState
{
  uint8_t BiosImagesLoaded;     // the BIOS and the memory pack are laid out
  uint8_t BsxTitleActive;       // a Satellaview title runs (set by the cartridge set-up)
  uint8_t BsClockToggle;        // clock mode of the two Zelda broadcasts, 0 or 1
  uint8_t BroadcastCounterCopy; // the title's day counter, for the status line
};
extern BsxBroadcastState g_BsxBroadcast;

// The path of a per-game file beside the save RAM: save folder + "/" +
// sub-folder + "/" + the game's base name + suffix.  The buffer is the
// function's own; the next call overwrites it.
const char* BuildBsxPath(const char* sub_folder, const char* suffix);
// Save folder + "/BIOS/" + the file name.
std::string BuildBiosPath(const char* file);
// The most an add-on image file (a BIOS, a memory pack) may hold; only its
// first bytes are used.
constexpr size_t ADD_ON_FILE_LIMIT = 16u << 20;
// Reads the first `size` bytes of an image file into the buffer, after
// filling it with `blank`, and gives how many it took.  False when the file
// is not there or cannot be read (see ReadWholeFile): the buffer then stays
// as it was.
bool ReadAddOnImage(const char* path, uint8_t* buffer, size_t size, uint8_t blank, size_t* read = nullptr);

// The BIOS file opens and holds something (the loader's look before a load).
bool BsxBiosAvailable();

// OpenGameFile, after the save RAM was read: the images laid out (once per
// opening), the machine reset and the counter defaults written.
void BsxSetupAtLoad();
// The reset commands: the machine reset and the counter defaults written.
void BsxResetDefaults();
// At load and reset, before the two above: the images to be laid out anew,
// the clock toggle and the counter copy cleared, and the CD-audio track.
void ResetSpecialCartridgeState();

// The mapped keys of Satellaview titles.
void BsxCycleWeekMode();
void BsxBroadcastDayUp();
void BsxBroadcastDayDown();
void BsxTimeJump();
// The per-frame step (a chip frame step): the date, the week advance, the
// counter copy.
void BsxFrame();

// The title tests the Satellaview code shares.
bool IsBsxLoRomTitle();
bool IsBsxHiRomTitle();
// The header title at $7FC0 (LoROM) or $FFC0 (HiROM) begins with the key.
bool BsxHeaderBegins(bool hirom, const char* key);

// The ROM patches the title fixes apply, in this order (bsx_patch.cpp).
void BsxPatchRom();
void BsxPatchRomMore();
