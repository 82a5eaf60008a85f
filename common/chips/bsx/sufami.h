#pragma once

#include <cstddef>
#include <cstdint>

// The Sufami Turbo: an adapter for two small cassettes, whose own ROM (the
// BIOS, "BIOS/SFMTBIOS.BIN" in the save folder, 256 KB) runs the cassettes.
// A cassette image begins with "BANDAI SFC-ADX" (a cassette whose bytes
// 16-29 read "SFC-ADX BACKUP" is a backup pack, not a game).  The loader
// reads the BIOS before anything of the running game changes and refuses a
// cassette without it; the layout then puts the BIOS in front of the
// cassette:
//   [0, 256 KB)     the BIOS (its LoROM header at $7FC0: "ADD-ON BASE CASSETE")
//   [256 KB, 1 MB)  as loaded
//   [1 MB, 2 MB)    the cassette's first megabyte (its title at $100010)
//   [2 MB, 3 MB)    its second megabyte

// A cassette image that needs the BIOS.
bool IsSufamiTurboImage(const uint8_t* image, size_t size);
// Reads the BIOS file into its buffer (cleared first); false when it does
// not open or holds nothing.
bool SufamiReadBios();
// The layout above, in the image (which has room for 3 MB).
void SufamiLayoutImage(uint8_t* image);
