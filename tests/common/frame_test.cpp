#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/frame.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/files.h"

namespace
{

class FrameEndTest : public CartTest
{
protected:
  void TearDown() override
  {
    g_Settings.AutoSaveDelay = saved_delay_;
    g_PpuInt.renderThisFrame = true;
    CartTest::TearDown();
  }
  uint32_t saved_delay_ = g_Settings.AutoSaveDelay;
};

TEST_F(FrameEndTest, SaveRamIsWrittenAfterItsDelayOnSkippedFramesToo)
{
  HeaderSpec spec;
  spec.type = 0x02;
  spec.sram_code = 1; // 2 KB
  const std::string folder = MakeTempFolder();
  ASSERT_TRUE(Load(MakeCartImage(512 * 1024, spec), (folder + "/frame.sfc").c_str()));
  const std::string srm = folder + "/frame.srm";
  g_Memory.SaveRam[0] = 0x5C;
  g_Settings.AutoSaveDelay = 1; // one second: 60 frames
  g_Cpu.SaveRamModified = 1;
  g_Cpu.AutoSaveCountdown = 0;
  g_PpuInt.renderThisFrame = false;

  // The first frame end starts the count, the 60th after it writes.
  RunFrameEnd();
  EXPECT_EQ(g_Cpu.AutoSaveCountdown, 60u);
  for (int frame = 0; frame < 59; frame++)
    RunFrameEnd();
  EXPECT_TRUE(ReadFileBytes(srm).empty());
  EXPECT_EQ(g_Cpu.SaveRamModified, 1);
  RunFrameEnd();
  const std::vector<uint8_t> written = ReadFileBytes(srm);
  ASSERT_EQ(written.size(), 2048u);
  EXPECT_EQ(written[0], 0x5C);
  EXPECT_EQ(g_Cpu.SaveRamModified, 0);

  // Nothing changed since: no further write (the removed file stays away).
  std::remove(srm.c_str());
  for (int frame = 0; frame < 120; frame++)
    RunFrameEnd();
  EXPECT_TRUE(ReadFileBytes(srm).empty());

  // A store that passed no handler (plain memory) is still seen and saved.
  g_Memory.SaveRam[0] = 0x11;
  for (int frame = 0; frame < 62; frame++)
    RunFrameEnd();
  ASSERT_EQ(ReadFileBytes(srm).size(), 2048u);
  EXPECT_EQ(ReadFileBytes(srm)[0], 0x11);
}

} // namespace
