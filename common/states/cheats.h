#pragma once

#include <cstdint>

// The cheat list: up to CHEAT_CAPACITY bytes of the 24-bit address space
// forced to fixed values.  The list comes only from the game's cheat file,
// read at every cartridge load; it is applied once during the load (before
// the power-on reset) and at every frame end while ApplyCheats is on, it
// survives every reset, and it is written back when the game is closed.

constexpr uint32_t CHEAT_CAPACITY = 75;
constexpr uint32_t CHEAT_NAME_SIZE = 21; // 20 characters and the terminating NUL

struct CheatEntry
{
  uint32_t Address;  // bank in bits 16-23, offset in bits 0-15; bits 24-31 are 0
  uint8_t Byte;      // the value forced
  uint8_t SavedByte; // what the address read at the first application
  uint8_t Enabled;   // 0: skipped by ApplyAllCheats
  uint8_t Saved;     // SavedByte is valid; set by the first application, never cleared
  char Name[CHEAT_NAME_SIZE];
};

struct CheatData
{
  CheatEntry Entries[CHEAT_CAPACITY];
  uint32_t Count; // entries 0 to Count - 1 are in use, in the order of the file
};
extern CheatData g_Cheats;

// The cheat file: 28-byte records, one per entry, nothing else.
//   0     flags: bit 2 (0x04) disabled, bit 3 (0x08) saved byte valid
//   1     cheat byte
//   2-4   address, little-endian (offset 4 is the bank)
//   5     saved byte
//   6-7   0xFE 0xFC in the first record, 0x00 0x00 in the others (never tested)
//   8-27  name; written as at most 19 characters padded with zeros
constexpr uint32_t CHEAT_FILE_RECORD_SIZE = 28;

// Replaces the list with the file's records.  A missing file gives an empty
// list; when no file of that name exists, the same name with the extension
// in capitals (what older builds wrote) is read instead.  True when a file
// was read.  A file that cannot be taken whole (unreadable, more than
// CHEAT_CAPACITY records, a cut last record) gives what could be read, a
// message, and is left as it stands by WriteCheatFile.
bool ReadCheatFile(const char* path);
// The message of the last ReadCheatFile when the game's cheat file is there
// but could not be read at all (a directory, a FIFO, a device, a file that
// does not open); null otherwise.
const char* DescribeUnreadCheatFile();
// Stores the list through a temporary file renamed over the old one; an empty
// list deletes the file.  False when the file could not be written, in which
// case the old file is kept.
bool WriteCheatFile(const char* path);
// The reset hook of the list: cheats survive every reset, so it keeps them.
void InitCheatData();
// Applies every enabled entry when ApplyCheats is on, the way the main CPU
// touches the address: the first time, one bus read keeps the byte found;
// then a host-pointer block of the read map takes the byte straight into its
// memory (ROM included), and a register or co-processor block gets a bus
// write.
void ApplyAllCheats();
