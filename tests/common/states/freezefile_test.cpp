#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/freezefile.h"
#include "common/states/movie.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// Saving and loading through SaveFreezeFile and LoadFreezeFile on the
// in-process machine: files cut short, damaged, crafted with impossible
// values, of a newer version or of another chip's cartridge are refused
// with their message and change nothing; the sound group, the save RAM and
// the ROM name behave as the format says; a failed write keeps the old slot.

namespace
{

class FreezeFileTest : public StateFileTest
{
protected:
  // Saves the machine into `name` in the test's folder and gives the path.
  std::string Save(const std::string& name)
  {
    std::string path = folder + "/" + name;
    EXPECT_TRUE(SaveFreezeFile(path.c_str()));
    return path;
  }
};

std::vector<uint8_t> Cut(const std::vector<uint8_t>& stream, size_t size)
{
  return std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(size));
}

void PutBigEndian(std::vector<uint8_t>& stream, size_t at, uint32_t value, int width)
{
  for (int i = 0; i < width; i++)
    stream[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

TEST_F(FreezeFileTest, FilesCutShortAreRefused)
{
  std::vector<uint8_t> stream = DecompressWithGzip(Save("whole.000"));
  std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  const StoredBlock* apu = FindStoredBlock(blocks, "APU");
  ASSERT_NE(apu, nullptr);
  // Inside the signature line, then at every block boundary (but the one
  // before the sound group) and inside every block's header and data.
  std::vector<size_t> cuts = {0, 5, 13, 14};
  for (const StoredBlock& block : blocks)
  {
    if (block.header != apu->header)
      cuts.push_back(block.header);
    cuts.push_back(block.header + 5);
    cuts.push_back(block.data + block.length / 2);
  }
  for (size_t cut : cuts)
    ExpectStreamRefused(Cut(stream, cut), "cut at byte " + std::to_string(cut));

  // A file that ends after the register image is one saved with sound off:
  // it loads and turns the sound off.
  EXPECT_TRUE(LoadStream(Cut(stream, apu->header)));
  EXPECT_EQ(g_Settings.APUEnabled, 0);
  EXPECT_EQ(g_SoundCtx.Running, 0);
  EXPECT_EQ(g_SoundOut.Muted.load(), 1);
  EXPECT_TRUE(LoadStream(stream));
  EXPECT_EQ(g_Settings.APUEnabled, 1);

  // The gzip file cut short: its data or its checksum missing.  Saved with
  // sound off, the file ends with the 32 KB register image, which zlib
  // inflates straight into the reader's buffer.
  std::vector<uint8_t> packed = ReadFileBytes(folder + "/whole.000");
  g_Settings.APUEnabled = 0;
  std::vector<uint8_t> without_sound = ReadFileBytes(Save("without-sound.000"));
  g_Settings.APUEnabled = 1;
  for (const std::vector<uint8_t>* file : {&packed, &without_sound})
  {
    for (size_t keep : {file->size() / 2, file->size() - 8, file->size() - 4, file->size() - 1})
    {
      std::string path = folder + "/cut.000";
      WriteFileBytes(path, Cut(*file, keep));
      MachineSnapshot before = TakeMachineSnapshot();
      EXPECT_FALSE(LoadFreezeFile(path.c_str())) << keep;
      ExpectSameMachine(before, TakeMachineSnapshot(), "gzip cut to " + std::to_string(keep));
    }
  }
}

TEST_F(FreezeFileTest, DamagedGzipDataIsRefusedOrLoadsWhole)
{
  std::string path = Save("whole.000");
  std::vector<uint8_t> packed = ReadFileBytes(path);
  ASSERT_GT(packed.size(), 100u);
  int refused = 0;
  for (size_t at = 0; at < packed.size(); at += packed.size() / 97 + 1)
  {
    std::vector<uint8_t> damaged = packed;
    damaged[at] ^= static_cast<uint8_t>(1u << (at % 8));
    WriteFileBytes(folder + "/damaged.000", damaged);
    MachineSnapshot before = TakeMachineSnapshot();
    if (!LoadFreezeFile((folder + "/damaged.000").c_str()))
    {
      refused++;
      ExpectSameMachine(before, TakeMachineSnapshot(), "bit flipped at " + std::to_string(at));
    }
  }
  // Only the gzip header's time stamp and similar bytes may be flipped
  // without the checksum noticing.
  EXPECT_GT(refused, 90);
}

TEST_F(FreezeFileTest, BytesAfterTheGzipStreamAreRefused)
{
  const std::vector<uint8_t> packed = ReadFileBytes(Save("whole.000"));
  struct Case
  {
    const char* what;
    std::vector<uint8_t> tail;
  } cases[] = {
      {"four bytes of junk", {'j', 'u', 'n', 'k'}},
      {"one zero byte", {0x00}},
      {"a second gzip stream", packed},
  };
  for (const Case& c : cases)
  {
    std::vector<uint8_t> file = packed;
    file.insert(file.end(), c.tail.begin(), c.tail.end());
    const std::string path = folder + "/tail.000";
    ASSERT_TRUE(WriteFileBytes(path, file));
    messages = HeadlessMessages().size();
    MachineSnapshot before = TakeMachineSnapshot();
    EXPECT_FALSE(LoadFreezeFile(path.c_str())) << c.what;
    EXPECT_TRUE(Shown(FREEZE_FORMAT_MESSAGE)) << c.what;
    ExpectSameMachine(before, TakeMachineSnapshot(), c.what);
  }
}

TEST_F(FreezeFileTest, ImpossibleValuesAreRefused)
{
  std::vector<uint8_t> stream = DecompressWithGzip(Save("whole.000"));
  std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  // The file as it is, re-written as plain bytes, loads.
  ASSERT_TRUE(LoadStream(stream));
  struct Case
  {
    const char* what;
    const char* tag;
    uint32_t at;
    int width;
    uint32_t value;
  } cases[] = {
      {"scanline event kind", "CPU", 8, 1, 4},
      {"cycle count", "CPU", 9, 4, 0x7FFFFFFF},
      {"cycle count below the line", "CPU", 9, 4, 0x80000000},
      {"next event", "CPU", 13, 4, 0x00100000},
      {"current line past the frame", "CPU", 17, 4, 262},
      {"fast-ROM access cycles", "CPU", 29, 4, 7},
      {"BG mode", "PPU", 0, 1, 8},
      {"brightness", "PPU", 2, 1, 16},
      {"screen height", "PPU", 2017, 2, 240},
      {"screen height zero", "PPU", 2017, 2, 0},
      {"sprite size selection", "PPU", 2026, 1, 8},
      {"BG1 window logic", "PPU", 2042, 1, 4},
      {"colour window logic", "PPU", 2042 + 25, 1, 0xFF},
      {"DMA transfer mode, channel 0", "DMA", 3, 1, 8},
      {"DMA transfer mode, channel 7", "DMA", 19 * 7 + 3, 1, 0x80},
      {"sound CPU cycles", "APU", 0, 4, 0x40000000},
      {"echo position past the ring", "SOU", 16, 4, 24000},
      {"echo ring length", "SOU", 20, 4, 24001},
      {"voice 0 envelope state", "SOU", 48, 4, 10},
      {"voice 7 envelope state", "SOU", 48 + 117 * 7, 4, 0xFFFFFFFF},
      {"voice 3 requested envelope mode", "SOU", 48 + 117 * 3 + 113, 4, 10},
      {"voice 0 sample index", "SOU", 48 + 109, 4, 16},
      {"voice 5 sample index", "SOU", 48 + 117 * 5 + 109, 4, 0x01000000},
      {"voice 1 block address", "SOU", 48 + 117 + 105, 4, 0x10000},
  };
  for (const Case& c : cases)
  {
    std::vector<uint8_t> crafted = stream;
    const StoredBlock* block = FindStoredBlock(blocks, c.tag);
    ASSERT_NE(block, nullptr) << c.tag;
    PutBigEndian(crafted, block->data + c.at, c.value, c.width);
    ExpectStreamRefused(crafted, c.what);
  }
  // Values the machine makes itself load: a channel not written since the
  // reset, a finished sample, the other screen height.
  struct Taken
  {
    const char* tag;
    uint32_t at;
    int width;
    uint32_t value;
  } taken[] = {{"DMA", 3, 1, 0xFF}, {"SOU", 48 + 109, 4, 0xFFFFFF}, {"PPU", 2017, 2, 239}};
  for (const Taken& t : taken)
  {
    std::vector<uint8_t> crafted = stream;
    PutBigEndian(crafted, FindStoredBlock(blocks, t.tag)->data + t.at, t.value, t.width);
    EXPECT_TRUE(LoadStream(crafted)) << t.tag << " " << t.at;
  }
}

TEST_F(FreezeFileTest, DerivedValuesAreRebuiltNotTakenFromTheFile)
{
  std::vector<uint8_t> stream = DecompressWithGzip(Save("whole.000"));
  std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  const size_t cpu = FindStoredBlock(blocks, "CPU")->data;
  const size_t apu = FindStoredBlock(blocks, "APU")->data;
  PutBigEndian(stream, cpu + 21, 0x7FFFFFFF, 4); // fetch cycles
  PutBigEndian(stream, cpu + 25, 0x7FFFFFFF, 4); // word fetch cycles
  stream[cpu + 3] |= 0x80;                       // an NMI pending
  stream[apu + 11 + 0x6C] = 0x1F;                // FLG: the fastest noise clock
  ASSERT_TRUE(LoadStream(stream));
  const uint32_t pc_block = ((uint32_t{g_Reg.PB} << 16 | g_Reg.PC) >> 12) & 0xFFF;
  EXPECT_EQ(g_Cpu.MemSpeed, g_Memory.SpeedMap[pc_block]);
  EXPECT_EQ(g_Cpu.MemSpeedX2, 2 * g_Memory.SpeedMap[pc_block]);
  EXPECT_GE(g_Cpu.NmiCountdown, 1);
  EXPECT_EQ(g_SoundDsp.NoiseFrequency, 32000);
}

TEST_F(FreezeFileTest, TheSignatureAndVersionDecideTheFormat)
{
  std::vector<uint8_t> stream = DecompressWithGzip(Save("whole.000"));
  auto with = [&](size_t at, const std::string& bytes)
  {
    std::vector<uint8_t> crafted = stream;
    std::memcpy(crafted.data() + at, bytes.data(), bytes.size());
    return crafted;
  };
  const char* newer = "Incompatable Velmor freeze file format version";
  ExpectStreamRefused(with(9, "0002"), "version 0002", newer);
  ExpectStreamRefused(with(9, "9999"), "version 9999", newer);
  ExpectStreamRefused(with(0, "#!velmos"), "another signature");
  ExpectStreamRefused(with(14, "NAX"), "no name record");
  ExpectStreamRefused(Cut(stream, 10), "a short first line");
  // Version 0, and a digit in place of the line feed: the version is the
  // four digits of bytes 9-12 only.
  EXPECT_TRUE(LoadStream(with(9, "0000")));
  EXPECT_TRUE(LoadStream(with(13, "5")));
}

TEST_F(FreezeFileTest, ChipStatesFollowTheCartridge)
{
  const std::vector<uint8_t> spc7110 = MakeChipCartridge(CHIP_CARTRIDGE_SPC7110);
  const std::vector<uint8_t> sa1 = MakeChipCartridge(CHIP_CARTRIDGE_SA1);
  std::vector<uint8_t> plain_state = DecompressWithGzip(Save("plain.000"));

  // A state without the chip's blocks does not load into a cartridge that
  // has the chip.
  ASSERT_TRUE(LoadTestImage(spc7110, "spc7110.sfc"));
  ExpectStreamRefused(plain_state, "plain state into the SPC7110 cartridge");
  std::vector<uint8_t> spc7110_state = DecompressWithGzip(Save("spc7110.000"));
  ASSERT_TRUE(LoadTestImage(sa1, "sa1.sfc"));
  ExpectStreamRefused(plain_state, "plain state into the SA-1 cartridge");
  ExpectStreamRefused(spc7110_state, "SPC7110 state into the SA-1 cartridge");
  std::vector<uint8_t> sa1_state = DecompressWithGzip(Save("sa1.000"));

  // Impossible values of the chips' blocks, on their own cartridges.
  struct Case
  {
    const std::vector<uint8_t>* image;
    const std::vector<uint8_t>* state;
    const char* tag;
    uint32_t at;
    int width;
    uint32_t value;
    bool loads;
  } cases[] = {
      {&sa1, &sa1_state, "SA1", 11, 4, 4, false}, // arithmetic mode
      {&sa1, &sa1_state, "SA1", 11, 4, 3, true},  // bits 0-1 both set
      {&sa1, &sa1_state, "SA1", 11, 4, 0xFFFFFFFF, false},
      {&sa1, &sa1_state, "SA1", 5, 1, 0x10, false}, // IRQ sources: the NMI's bit
      {&sa1, &sa1_state, "SA1", 5, 1, 0x01, false},
      {&sa1, &sa1_state, "SA1", 5, 1, 0xE0, true},                 // main CPU, timer and DMA
      {&spc7110, &spc7110_state, "SP7", 48, 4, 0x00900000, false}, // data-ROM offset
      {&spc7110, &spc7110_state, "SP7", 52, 4, 0x00800001, false}, // data-ROM size past the image
      {&spc7110, &spc7110_state, "SP7", 56, 4, 0x00010000, false}, // read position
      {&spc7110, &spc7110_state, "SP7", 56, 4, 0x0000FFFF, true},
      {&spc7110, &spc7110_state, "RTC", 16, 2, 16, false},    // clock register index
      {&spc7110, &spc7110_state, "RTC", 16, 2, 0xFFFF, true}, // none chosen yet
  };
  for (const Case& c : cases)
  {
    ASSERT_TRUE(LoadTestImage(*c.image, c.image == &sa1 ? "sa1.sfc" : "spc7110.sfc"));
    std::vector<uint8_t> crafted = *c.state;
    const std::vector<StoredBlock> blocks = ListStoredBlocks(crafted);
    const StoredBlock* block = FindStoredBlock(blocks, c.tag);
    ASSERT_NE(block, nullptr) << c.tag;
    PutBigEndian(crafted, block->data + c.at, c.value, c.width);
    std::string what = std::string(c.tag) + " byte " + std::to_string(c.at);
    if (c.loads)
      EXPECT_TRUE(LoadStream(crafted)) << what;
    else
      ExpectStreamRefused(crafted, what);
  }

  // A chip block for a chip the cartridge lacks is skipped, impossible
  // values and all.
  ASSERT_TRUE(LoadTestImage(MakeLoRomImage(), "game.sfc"));
  std::vector<uint8_t> crafted = spc7110_state;
  const std::vector<StoredBlock> blocks = ListStoredBlocks(crafted);
  PutBigEndian(crafted, FindStoredBlock(blocks, "RTC")->data + 16, 16, 2);
  EXPECT_TRUE(LoadStream(crafted));
  EXPECT_TRUE(LoadStream(sa1_state));
}

TEST_F(FreezeFileTest, AStateOfAnotherRomLoadsAfterTheMessage)
{
  std::vector<uint8_t> stream = DecompressWithGzip(Save("whole.000"));
  const char* other = "Current loaded ROM image doesn't match that required by freeze-game file.";
  struct Case
  {
    const char* name;
    bool movie;
    bool message;
  } cases[] = {
      {"other.sfc", false, true},
      {"GAME.SFC", false, false},              // letter case does not count
      {"/some/folder/game.sfc", false, false}, // nor the folder
      {"other.sfc", true, false},              // no message while a movie runs
  };
  for (const Case& c : cases)
  {
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage(), c.name));
    g_Movie.Recording = c.movie;
    EXPECT_TRUE(LoadStream(stream)) << c.name;
    EXPECT_EQ(Shown(other), c.message) << c.name;
    g_Movie.Recording = 0;
  }
}

TEST_F(FreezeFileTest, TheSoundGroupAndTheSaveRamFollowTheirFlags)
{
  g_Settings.APUEnabled = 0;
  std::vector<uint8_t> silent = DecompressWithGzip(Save("silent.000"));
  const std::vector<StoredBlock> silent_blocks = ListStoredBlocks(silent);
  EXPECT_EQ(FindStoredBlock(silent_blocks, "APU"), nullptr);
  g_Settings.APUEnabled = 1;
  std::vector<uint8_t> sounding = DecompressWithGzip(Save("sounding.000"));
  const std::vector<StoredBlock> sounding_blocks = ListStoredBlocks(sounding);
  ASSERT_NE(FindStoredBlock(sounding_blocks, "SOU"), nullptr);

  // A file saved with sound off turns it off, one saved with it on turns it
  // back on.
  ASSERT_TRUE(LoadStream(silent));
  EXPECT_EQ(g_Settings.APUEnabled, 0);
  EXPECT_EQ(g_Settings.SoundEnabled, 0);
  EXPECT_EQ(g_SoundCtx.Running, 0);
  EXPECT_EQ(g_SoundOut.Muted.load(), 1);
  ASSERT_TRUE(LoadStream(sounding));
  EXPECT_EQ(g_Settings.APUEnabled, 1);
  EXPECT_EQ(g_Settings.SoundEnabled, 1);
  EXPECT_EQ(g_SoundCtx.Running, 1);
  EXPECT_EQ(g_SoundOut.Muted.load(), 0);

  // Save RAM comes back from the file only with the restore flag.
  g_Memory.SaveRam[0] = 0x11;
  std::vector<uint8_t> with_sram = DecompressWithGzip(Save("sram.000"));
  for (uint8_t flag : {0, 1})
  {
    g_Memory.SaveRam[0] = 0x22;
    g_Memory.WorkRam[0] = 0x33;
    g_Settings.NormalSnapInEffect = flag;
    ASSERT_TRUE(LoadStream(with_sram));
    EXPECT_EQ(g_Memory.SaveRam[0], flag ? 0x11 : 0x22);
    EXPECT_NE(g_Memory.WorkRam[0], 0x33);
  }
}

TEST_F(FreezeFileTest, AWriteThatFailsKeepsTheOldSlot)
{
  // A name without extension takes ".000".
  ASSERT_TRUE(SaveFreezeFile((folder + "/slot").c_str()));
  const std::string slot = folder + "/slot.000";
  const std::vector<uint8_t> old = ReadFileBytes(slot);
  ASSERT_FALSE(old.empty());

  // A disk that fills up while the slot is written (the file-size limit
  // stands in for it: writes past it fail).
  HeadlessRunFrames(2);
  g_Memory.WorkRam[0x100] ^= 0xFF;
  const bool written = WriteWithFileSizeLimit(1024, [&] { return SaveFreezeFile(slot.c_str()); });
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFileBytes(slot), old);
  EXPECT_EQ(access((slot + ".tmp").c_str(), F_OK), -1);

  // A folder that does not exist.
  size_t shown = HeadlessMessages().size();
  std::string missing = folder + "/none/slot.003";
  EXPECT_FALSE(SaveFreezeFile(missing.c_str()));
  ASSERT_GT(HeadlessMessages().size(), shown);
  EXPECT_EQ(HeadlessMessages().back(),
            "Cannot create freeze file \"" + missing + "\". Directory is read-only or does not exist.");
  // A file that does not open loads nothing and says nothing.
  shown = HeadlessMessages().size();
  EXPECT_FALSE(LoadFreezeFile(missing.c_str()));
  EXPECT_EQ(HeadlessMessages().size(), shown);
}

} // namespace
