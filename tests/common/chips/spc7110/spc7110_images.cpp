/*
 * Builds SPC7110 cartridge images and gives each test a temporary save folder, where the chip code
 * finds its pack and writes its log and diagnostics. SetUp chooses the folder before a cartridge
 * is loaded, and TearDown puts the host's folder, clock and turbo setting back.
 */
#include "tests/common/chips/spc7110/spc7110_images.h"

#include "common/cart/memmap.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/settings.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

void UseSaveFolder(const std::string& folder)
{
  // Starts the headless host again with new options, as the save folder is one of them.
  HeadlessOptions options;
  options.sound = false;
  options.save_folder = folder;
  ASSERT_TRUE(HeadlessStart(options));
}

} // namespace

std::vector<uint8_t> MakeSpc7110Image(const Spc7110Cart& cart, size_t size)
{
  HeaderSpec spec;
  spec.header = 0xFFC0;
  spec.map_mode = 0x3A;
  spec.type = cart.clock ? 0xF9 : 0xF5;
  // This byte stays the same whatever size the caller asks for.
  spec.rom_size = 0x0B;
  spec.sram_code = cart.sram_code;
  spec.title = cart.title;
  return MakeCartImage(size, spec);
}

void Spc7110CartTest::SetUp()
{
  CartTest::SetUp();
  folder_ = MakeTempFolder();
  UseSaveFolder(folder_);
}

void Spc7110CartTest::TearDown()
{
  // The pack goes (its log into this test's folder) before the folder does.
  if (UnloadSpc7110PackInMemory)
    UnloadSpc7110PackInMemory();
  UseSaveFolder("");
  HeadlessUseRealHostTime();
  g_Settings.Turbo = 0;
  CartTest::TearDown();
}

void Spc7110CartTest::LoadCart(const Spc7110Cart& cart, size_t size)
{
  ASSERT_TRUE(Load(MakeSpc7110Image(cart, size), "sp7.sfc"));
}

std::string Spc7110CartTest::Diagnostics() const
{
  auto bytes = ReadFileBytes(folder_ + "/sp7err.out");
  return std::string(bytes.begin(), bytes.end());
}
