/*
 * Gives the freeze-file tests their cartridges, their damaged streams and a way to compare the
 * whole machine around a load. A written file is unpacked through gzip into a plain stream, which
 * is then cut into blocks that tests look up by tag. In the other direction the fixture writes a
 * crafted stream to its temporary folder, loads it and searches the messages that load added. A
 * refused load is checked by taking a snapshot on either side and comparing the two block by
 * block.
 */
#include "tests/common/states/freeze_files.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/superfx/superfx_core.h"
#include "common/cpu/cpu.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/freeze_blocks.h"
#include "common/states/freezefile.h"
#include "common/states/movie.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/files.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

std::vector<uint8_t> MakeChipCartridge(ChipCartridgeKind kind)
{
  const bool spc7110 = kind == CHIP_CARTRIDGE_SPC7110;
  HeaderSpec spec;
  spec.sram_code = 3;
  if (spc7110)
  {
    spec.header = 0xFFC0;
    spec.map_mode = 0x3A;
    spec.type = 0xF9; // with the clock
    spec.rom_size = 0x0B;
    spec.title = "VELMOR 7110";
  }
  else if (kind == CHIP_CARTRIDGE_SA1)
  {
    spec.map_mode = 0x23;
    spec.type = 0x35;
    spec.title = "VELMOR SA1";
  }
  else
  {
    spec.type = 0x13; // Super FX with its RAM
    spec.sram_code = 5;
    spec.title = "VELMOR FX";
  }
  std::vector<uint8_t> image = MakeCartImage(spc7110 ? 2 * 1024 * 1024 : 1024 * 1024, spec);
  // The reset vector's $00:8000 is the image's first byte for the SA-1's
  // layout, byte $8000 for the SPC7110's HiROM one and the Super FX's LoROM.
  const size_t reset = kind == CHIP_CARTRIDGE_SA1 ? 0 : 0x8000;
  // The displacement 0xFE is -2, counted from the end of this two-byte instruction, so the branch
  // lands on itself and the processor never runs into the bytes that follow.
  image[reset] = 0x80; // BRA $
  image[reset + 1] = 0xFE;
  // Comes after the reset code is stored, since those two bytes change the sum.
  SetCartChecksum(image, spec.header);
  return image;
}

std::vector<uint8_t> DecompressWithGzip(const std::string& path)
{
  std::string out = path + ".stream";
  // Feeding gzip through standard input avoids its check of the file suffix, which would refuse a
  // name such as game.000. A nonzero exit status gives an empty vector.
  if (std::system(("gzip -dc < '" + path + "' > '" + out + "' 2>/dev/null").c_str()) != 0)
    return {};
  return ReadFileBytes(out);
}

void StateFileTest::SetUp()
{
  StartTestMachine(true);
  folder = MakeTempFolder();
  ASSERT_TRUE(LoadTestImage(MakeLoRomImage(), "game.sfc"));
  HeadlessRunFrames(3);
}

void StateFileTest::TearDown()
{
  // These globals outlive the fixture, so a value left by one test would reach the next.
  g_Settings.APUEnabled = 1;
  g_Settings.NormalSnapInEffect = 0;
  g_Movie.Recording = g_Movie.Playing = 0;
}

bool StateFileTest::LoadStream(const std::vector<uint8_t>& stream)
{
  const std::string path = folder + "/crafted.000";
  WriteFileBytes(path, stream);
  // Counted before the load so that Shown() skips older messages: with 5 already present, its
  // search starts at index 5, the first one this load can add.
  messages = HeadlessMessages().size();
  return LoadFreezeFile(path.c_str());
}

bool StateFileTest::Shown(const std::string& text) const
{
  for (size_t n = messages; n < HeadlessMessages().size(); n++)
  {
    if (HeadlessMessages()[n] == text)
      return true;
  }
  return false;
}

void StateFileTest::ExpectStreamRefused(const std::vector<uint8_t>& stream, const std::string& what,
                                        const char* message)
{
  // Must precede LoadStream(), or a partial change made by the refused load would be in both
  // snapshots and go unnoticed.
  const MachineSnapshot before = TakeMachineSnapshot();
  EXPECT_FALSE(LoadStream(stream)) << what;
  EXPECT_TRUE(Shown(message)) << what;
  ExpectSameMachine(before, TakeMachineSnapshot(), what);
}

uint8_t StatePattern(size_t n, int seed)
{
  // 251 is prime, so data displaced by a power of two does not match: with seed 0, byte 0 is 0 but
  // byte 256 is 5.
  return static_cast<uint8_t>((n + static_cast<size_t>(seed)) % 251);
}

bool HoldsStatePattern(const uint8_t* area, size_t size, int seed, size_t from)
{
  // The pattern follows the index within the area, not the distance from the starting point. A
  // start at or past the size compares nothing and returns true.
  for (size_t n = from; n < size; n++)
  {
    if (area[n] != StatePattern(n, seed))
      return false;
  }
  return true;
}

bool MakeStateFile(const std::string& path, const std::vector<std::string>& args)
{
  // The first argument goes in unquoted ahead of the output path, the rest quoted after it. An
  // empty list makes at() throw.
  std::string command = std::string("'") + VELMOR_PYTHON + "' '" + VELMOR_STATE_FILE_MAKER + "' " +
                        args.at(0) + " '" + path + "'";
  for (size_t n = 1; n < args.size(); n++)
    command += " '" + args[n] + "'";
  return std::system(command.c_str()) == 0;
}

std::vector<StoredBlock> ListStoredBlocks(const std::vector<uint8_t>& stream)
{
  std::vector<StoredBlock> blocks;
  // Blocks start after a 14-byte head. Each has a three-character tag, a colon, six length digits,
  // a colon and its data, so a first block of length 56 has data at 25 and the next header at 81.
  size_t at = 14;
  while (at + 11 <= stream.size() && stream[at + 3] == ':' && stream[at + 10] == ':')
  {
    StoredBlock block;
    block.tag.assign(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at) + 3);
    block.header = at;
    block.data = at + 11;
    // Base 10 is explicit because automatic detection would take leading zeros as octal, reading
    // 000056 as 46.
    block.length = static_cast<uint32_t>(std::strtoul(
        std::string(stream.begin() + static_cast<long>(at) + 4, stream.begin() + static_cast<long>(at) + 10)
            .c_str(),
        nullptr, 10));
    // A block whose data is cut short is left out and ends the list.
    if (block.data + block.length > stream.size())
      break;
    blocks.push_back(block);
    at = block.data + block.length;
  }
  return blocks;
}

// The result points into the caller's vector, so it lasts only while that vector lives unchanged.
// The first match wins, and an absent tag gives null.
const StoredBlock* FindStoredBlock(const std::vector<StoredBlock>& blocks, const std::string& tag)
{
  for (const StoredBlock& block : blocks)
  {
    if (block.tag == tag)
      return &block;
  }
  return nullptr;
}

MachineSnapshot TakeMachineSnapshot()
{
  MachineSnapshot snapshot;
  auto pack = [&](const FreezeBlockLayout& layout, const void* record)
  {
    // Starts zeroed, so bytes that no field covers compare equal between snapshots.
    std::vector<uint8_t> bytes(layout.Length);
    PackFreezeFields(record, layout.Fields, layout.FieldCount, bytes.data());
    snapshot.tags.push_back(layout.Tag);
    snapshot.blocks.push_back(std::move(bytes));
  };
  auto copy = [&](const char* tag, const uint8_t* area, size_t size)
  {
    snapshot.tags.push_back(tag);
    snapshot.blocks.emplace_back(area, area + size);
  };
  pack(FREEZE_BLOCK_CPU, &g_Cpu);
  pack(FREEZE_BLOCK_REG, &g_Reg);
  pack(FREEZE_BLOCK_PPU, &g_Ppu);
  pack(FREEZE_BLOCK_DMA, g_Dma);
  copy("VRA", g_Memory.VideoRam, VIDEO_RAM_SIZE);
  copy("RAM", g_Memory.WorkRam, WORK_RAM_SIZE);
  copy("SRA", g_Memory.SaveRam, SAVE_RAM_SIZE);
  copy("FIL", g_Memory.IoRegisterImagePointer, IO_REGISTER_IMAGE_SIZE);
  pack(FREEZE_BLOCK_APU, &g_SoundCpu);
  pack(FREEZE_BLOCK_ARE, &g_SpcReg);
  copy("ARA", g_SoundCtx.Ram, SOUND_RAM_SIZE);
  pack(FREEZE_BLOCK_SOU, &g_SoundDsp);
  // The chips of the cartridge: their blocks packed through their rows'
  // tables, and the records whole, derived members and all (the Super FX's
  // travels in "FIL" only while a file is written).
  for (const ChipHooks& row : CHIP_HOOKS)
  {
    for (const ChipFreezeBlock& block : row.Freeze.Blocks)
    {
      if (ChipPresent(row.Kind) && block.Tag && block.Record && block.Fields)
        pack({block.Tag, block.Fields, block.FieldCount, block.Length, nullptr}, block.Record);
    }
  }
  if (ChipPresent(CHIP_SA1))
  {
    copy("SA-1 record", reinterpret_cast<const uint8_t*>(&g_Sa1), sizeof(g_Sa1));
    copy("SA-1 maps", reinterpret_cast<const uint8_t*>(&g_Sa1Map), sizeof(g_Sa1Map));
  }
  if (ChipPresent(CHIP_SUPERFX))
    copy("Super FX record", reinterpret_cast<const uint8_t*>(&g_SuperFx), sizeof(g_SuperFx));
  return snapshot;
}

void ExpectSameMachine(const MachineSnapshot& before, const MachineSnapshot& after, const std::string& what)
{
  // Equal tag lists also mean equal block counts, which keeps the indexing below in range.
  ASSERT_EQ(before.tags, after.tags);
  for (size_t n = 0; n < before.tags.size(); n++)
    EXPECT_TRUE(before.blocks[n] == after.blocks[n]) << what << ": block " << before.tags[n] << " changed";
}
