#pragma once

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Freeze files as the tests look at them: decompressed by the standard
// gzip tool, taken apart into their blocks, and the machine state a load
// must keep when it fails.

// A cartridge with the SPC7110 and its clock (HiROM, 2 MB), the SA-1
// (1 MB) or the Super FX (1 MB, LoROM), 8 KB of save RAM (32 KB for the
// Super FX), whose program is one branch to itself.
enum ChipCartridgeKind
{
  CHIP_CARTRIDGE_SA1,
  CHIP_CARTRIDGE_SPC7110,
  CHIP_CARTRIDGE_SUPERFX,
};
std::vector<uint8_t> MakeChipCartridge(ChipCartridgeKind kind);

// The stream `gzip -dc` gives for the file (empty when gzip fails).
std::vector<uint8_t> DecompressWithGzip(const std::string& path);

// What a load says of a file it cannot use.
constexpr char FREEZE_FORMAT_MESSAGE[] = "File not in Velmor freeze format";

// Where the state-file tests start: sound on, a small LoROM game
// ("game.sfc") run for three frames, and a folder of the test's own.  The
// settings and movie flags a load or a test may change are put back after.
class StateFileTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the stream as plain bytes and loads it.
  bool LoadStream(const std::vector<uint8_t>& stream);
  // The text was shown since the last load of LoadStream (or since
  // `messages` was set).
  bool Shown(const std::string& text) const;
  // A stream that must be refused with `message` and leave the machine as
  // it was.
  void ExpectStreamRefused(const std::vector<uint8_t>& stream, const std::string& what,
                           const char* message = FREEZE_FORMAT_MESSAGE);
  std::string folder;
  size_t messages = 0;
};

// Byte n of an area the generator filled with --pattern AREA=SEED, and
// whether bytes `from` to `size` - 1 of `area` hold that pattern.
uint8_t StatePattern(size_t n, int seed);
bool HoldsStatePattern(const uint8_t* area, size_t size, int seed, size_t from = 0);

// Writes a saved state of the older or the foreign format to `path` through
// the test tree's generator (tests/common/states/make_state_files.py:
// "older" or "foreign" first, then its arguments); false when it fails.
bool MakeStateFile(const std::string& path, const std::vector<std::string>& args);

struct StoredBlock
{
  std::string tag;
  size_t header = 0; // offset of the 11-byte block header in the stream
  size_t data = 0;   // offset of the block's data
  uint32_t length = 0;
};

// The blocks after the 14-byte signature line, the name record first, in
// stream order; the walk stops at the first header that is not one.
std::vector<StoredBlock> ListStoredBlocks(const std::vector<uint8_t>& stream);
// The block of that tag, or null.
const StoredBlock* FindStoredBlock(const std::vector<StoredBlock>& blocks, const std::string& tag);
// The blocks must outlive the pointer.
const StoredBlock* FindStoredBlock(std::vector<StoredBlock>&& blocks, const std::string& tag) = delete;

// Everything a freeze file holds of the running machine, block by block (the
// struct blocks packed through their tables, the memories as they are), and
// the records of the cartridge's SA-1 or Super FX whole.
struct MachineSnapshot
{
  std::vector<std::string> tags;
  std::vector<std::vector<uint8_t>> blocks;
};
MachineSnapshot TakeMachineSnapshot();
// Fails the calling test, naming each block that differs.
void ExpectSameMachine(const MachineSnapshot& before, const MachineSnapshot& after, const std::string& what);
