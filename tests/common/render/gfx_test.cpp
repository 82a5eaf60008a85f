#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "tests/common/render/render_scene.h"
#include "tools/headless_host.h"

namespace
{

class FrameLifecycleTest : public ::testing::Test
{
protected:
  void SetUp() override { scene::Reset(); }
};

TEST_F(FrameLifecycleTest, InfoMessageIsCopiedAndLastsItsFramesSkippedOrNot)
{
  {
    std::string temporary = "SAVED STATE 1";
    ShowInfoMessage(temporary.c_str());
    temporary.assign("XXXXXXXXXXXXX");
  }
  ASSERT_NE(g_Gfx.infoMessage, nullptr);
  EXPECT_STREQ(g_Gfx.infoMessage, "SAVED STATE 1");
  for (uint32_t frame = 1; frame < INFO_MESSAGE_FRAMES; frame++)
  {
    g_PpuInt.renderThisFrame = frame % 3 != 0; // skipped frames count too
    BeginFrameRender();
    ASSERT_NE(g_Gfx.infoMessage, nullptr) << frame;
  }
  ShowInfoMessage("SECOND");
  for (uint32_t frame = 1; frame < INFO_MESSAGE_FRAMES; frame++)
    BeginFrameRender();
  EXPECT_STREQ(g_Gfx.infoMessage, "SECOND");
  BeginFrameRender();
  EXPECT_EQ(g_Gfx.infoMessage, nullptr);
}

TEST_F(FrameLifecycleTest, TransparencyForcingSixteenBitGivesSixteenBitDepthRows)
{
  // Restarted in the middle of a frame with 8-bit rendering chosen and
  // Transparency on: the lines drawn before the next frame start must clear
  // the depth rows the rasterisers use.
  scene::FillPalette(5);
  g_Ppu.BgMode = 1;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 17);
  scene::SetRegister(0x212C, 0x01);
  BeginFrameRender();
  g_Settings.RenderSixteenBit = 0;
  g_Settings.TransparencyInEffect = 1;
  ASSERT_TRUE(InitPictureRenderer());
  ASSERT_EQ(g_Settings.RenderSixteenBit, 1);
  scene::RefreshColours();
  std::memset(g_Gfx.mainDepth, 0xFF, SCREEN_BUFFER_ROWS * g_Gfx.rowPitch / 2);
  for (uint32_t line = 0; line < 224; line++)
    LatchScanlineRegisters(static_cast<uint8_t>(line));
  RenderPendingScanlines();
  int wrong = 0;
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
      wrong += scene::Pixel(x, y) != scene::ModelPixel(x, y);
  EXPECT_EQ(wrong, 0);
}

TEST_F(FrameLifecycleTest, LatchInModeSevenKeepsTheBg3AndBg4Entries)
{
  ScanlineBgOffsets[5].bg[2] = {111, 222};
  ScanlineBgOffsets[5].bg[3] = {333, 444};
  g_Ppu.BgMode = 7;
  g_Ppu.Bg[0].VerticalScroll = 0xFFFF;
  g_Ppu.Bg[0].HorizontalScroll = 9;
  g_Ppu.Bg[2].VerticalScroll = 1;
  g_Ppu.Mode7A = 256;
  g_Ppu.Mode7CentreY = -5;
  BeginFrameRender();
  LatchScanlineRegisters(5);
  EXPECT_EQ(ScanlineBgOffsets[5].bg[0].vertical, 0); // scroll + 1 wraps at 16 bits
  EXPECT_EQ(ScanlineBgOffsets[5].bg[0].horizontal, 9);
  EXPECT_EQ(ScanlineBgOffsets[5].bg[2].vertical, 111);
  EXPECT_EQ(ScanlineBgOffsets[5].bg[3].horizontal, 444);
  EXPECT_EQ(ScanlineMode7Params[5].a, 256);
  EXPECT_EQ(ScanlineMode7Params[5].centreY, -5);
  EXPECT_EQ(g_PpuInt.currentLine, 6u);
}

TEST_F(FrameLifecycleTest, InterlaceLatchOutlivesModeFive)
{
  g_Settings.HiResInEffect = 1;
  g_Ppu.BgMode = 5;
  scene::SetRegister(0x2133, 0x01);
  scene::DrawFrame();
  EXPECT_TRUE(g_PpuInt.interlaceLatch);
  EXPECT_EQ(HeadlessLastFrame().height, 448);
  g_Ppu.BgMode = 1;
  scene::DrawFrame();
  EXPECT_EQ(HeadlessLastFrame().width, 512);
  EXPECT_EQ(HeadlessLastFrame().height, 448);
  scene::SetRegister(0x2133, 0x00);
  scene::DrawFrame();
  EXPECT_FALSE(g_PpuInt.interlaceLatch);
  EXPECT_EQ(HeadlessLastFrame().width, 256);
  EXPECT_EQ(HeadlessLastFrame().height, 224);
}

TEST_F(FrameLifecycleTest, InterlacedModeOneLinesAreDoubledDownAndAcross)
{
  g_Settings.HiResInEffect = 1;
  g_PpuInt.interlaceLatch = true;
  g_Ppu.BgMode = 1;
  scene::FillPalette(4);
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 9);
  scene::SetRegister(0x2133, 0x01);
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame();
  ASSERT_EQ(HeadlessLastFrame().height, 448);
  for (int y = 0; y < 224; y += 7)
    for (int x = 0; x < 256; x += 3)
    {
      const uint16_t want = scene::ModelPixel(x, y);
      ASSERT_EQ(scene::Pixel(2 * x, 2 * y), want) << x << "," << y;
      ASSERT_EQ(scene::Pixel(2 * x + 1, 2 * y + 1), want) << x << "," << y;
    }
}

TEST_F(FrameLifecycleTest, InterlaceLineModesNeverWritePastTheLastBufferRow)
{
  // The sub screen and the sub depth buffer follow the main ones directly
  // in the headless host: a row 478 of the main screen would land there.
  g_Settings.HiResInEffect = 1;
  g_Ppu.ScreenHeight = 239;
  scene::FillPalette(5);
  scene::SetColour(0, 31, 31, 31);
  for (uint8_t mode : {0, 1, 2})
  {
    for (uint8_t bg_mode : {1, 5})
    {
      TitleInterlaceLineMode = mode;
      g_Ppu.BgMode = bg_mode;
      g_PpuInt.interlaceLatch = true;
      scene::SetRegister(0x2133, 0x01);
      scene::FillLayer(0, 4, 0x0000, 0x8000, false, 3);
      g_Ppu.Sprites[0].X = 10;
      g_Ppu.Sprites[0].Y = 230;
      g_Ppu.Sprites[0].Large = 1;
      g_PpuInt.spritesChanged = true;
      scene::SetRegister(0x212C, 0x11);
      std::memset(g_Gfx.subScreen, 0x5A, 2048);
      std::memset(g_Gfx.subDepth, 0x5A, 1024);
      BeginFrameRender();
      for (uint32_t line = 0; line < 239; line++)
        LatchScanlineRegisters(static_cast<uint8_t>(line));
      FinishFrameRender();
      for (int i = 0; i < 2048; i++)
        ASSERT_EQ(g_Gfx.subScreen[i], 0x5A)
            << "line mode " << int{mode} << " bg mode " << int{bg_mode} << " byte " << i;
      for (int i = 0; i < 1024; i++)
        ASSERT_EQ(g_Gfx.subDepth[i], 0x5A)
            << "line mode " << int{mode} << " bg mode " << int{bg_mode} << " byte " << i;
      EXPECT_EQ(HeadlessLastFrame().height, 478);
    }
  }
}

TEST_F(FrameLifecycleTest, ForcedBlankPassIsBlack)
{
  scene::FillPalette(6);
  scene::FillLayer(0, 2, 0x0000, 0x8000, false, 1);
  scene::SetRegister(0x212C, 0x01);
  g_Ppu.ForcedBlank = 1;
  scene::DrawFrame();
  for (int y = 0; y < 224; y += 5)
    for (int x = 0; x < 256; x++)
      ASSERT_EQ(scene::Pixel(x, y), 0) << x << "," << y;
}

TEST_F(FrameLifecycleTest, PassBeyondTheScreenHeightStopsAtTheLastLine)
{
  scene::SetColour(0, 1, 2, 3);
  BeginFrameRender();
  g_PpuInt.currentLine = 239; // more lines latched than a 224-line screen has
  std::memset(g_Gfx.mainScreen + 224 * g_Gfx.rowPitch, 0x77, g_Gfx.rowPitch);
  RenderPendingScanlines();
  EXPECT_EQ(scene::Pixel(0, 223), scene::ScreenColour(0));
  EXPECT_EQ(g_Gfx.mainScreen[224 * g_Gfx.rowPitch], 0x77);
  EXPECT_EQ(g_PpuInt.previousLine, 239u);
}

TEST_F(FrameLifecycleTest, EightBitScreenHoldsPaletteIndices)
{
  g_Settings.RenderSixteenBit = 0;
  ASSERT_TRUE(InitPictureRenderer());
  scene::RefreshColours();
  g_Ppu.BgMode = 1;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 12);
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame();
  EXPECT_EQ(g_Gfx.rowPitch, 512u);
  // Index of the model's colour: a palette of distinct colours maps back.
  for (int i = 0; i < 256; i++)
    g_Ppu.Palette[i] = static_cast<uint16_t>(i * 97);
  g_Settings.RenderSixteenBit = 1;
  scene::RefreshColours();
  for (int y = 0; y < 224; y += 3)
    for (int x = 0; x < 256; x++)
    {
      const uint16_t model = scene::ModelPixel(x, y);
      const uint8_t index = g_Gfx.mainScreen[y * 512 + x];
      ASSERT_EQ(g_PpuInt.screenColours[index], model) << x << "," << y;
    }
  g_Settings.RenderSixteenBit = 1;
  ASSERT_TRUE(InitPictureRenderer());
}

TEST_F(FrameLifecycleTest, AutoSaveDelayZeroClearsTheFlagWithoutSaving)
{
  g_Settings.AutoSaveDelay = 0;
  g_Cpu.SaveRamModified = 1;
  g_Cpu.AutoSaveCountdown = 0;
  scene::DrawFrame();
  EXPECT_EQ(g_Cpu.SaveRamModified, 0);
  EXPECT_EQ(g_Cpu.AutoSaveCountdown, 0u);

  g_Settings.AutoSaveDelay = 1;
  g_Cpu.SaveRamModified = 1;
  scene::DrawFrame();
  EXPECT_EQ(g_Cpu.AutoSaveCountdown, 60u);
  EXPECT_EQ(g_Cpu.SaveRamModified, 1);
}

TEST_F(FrameLifecycleTest, SpeedMeterCountsFramesPerWallClockSecond)
{
  HeadlessSetLocalClock(12, 0, 1);
  scene::DrawFrame();
  for (int i = 0; i < 59; i++)
    scene::DrawFrame();
  HeadlessSetLocalClock(12, 0, 2);
  scene::DrawFrame();
  EXPECT_EQ(SpeedMeter.percent, 100);
  for (int i = 0; i < 29; i++)
    scene::DrawFrame();
  HeadlessSetLocalClock(12, 0, 3);
  scene::DrawFrame();
  EXPECT_EQ(SpeedMeter.percent, 50);
}

TEST_F(FrameLifecycleTest, TurboSkipOfZeroStillPresents)
{
  g_Settings.TurboSkipFrames = 0;
  g_Settings.Turbo = 1;
  const uint64_t before = HeadlessLastFrame().number;
  scene::DrawFrame();
  scene::DrawFrame();
  EXPECT_EQ(HeadlessLastFrame().number, before + 2);
}

TEST_F(FrameLifecycleTest, FailedRenderTargetOrSkippedFramePresentsNothing)
{
  g_PpuInt.renderThisFrame = false;
  const uint64_t before = HeadlessLastFrame().number;
  scene::DrawFrame();
  EXPECT_EQ(HeadlessLastFrame().number, before);
}

// In full screen the front end has the main screen drawn into a display
// surface of its own, far from its sub-screen and depth buffers: colour math
// reaches the sub screen and its depth bytes at any distance.  Here the main
// and sub screens lie in one reservation 4 GB apart, and where a distance
// cut to 32 bits would lead instead lies a decoy screen of other pixels; the
// frame must be the one drawn in the host's own adjacent buffers.
TEST_F(FrameLifecycleTest, ColourMathReachesASubScreenFourGigabytesAway)
{
  constexpr size_t MIB = size_t{1} << 20;
  constexpr size_t FOUR_GIB = size_t{1} << 32;
  const size_t span = 2 * FOUR_GIB + 3 * MIB;
  void* reserved = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(reserved, MAP_FAILED) << "cannot reserve " << span << " bytes of address space";
  uint8_t* base = static_cast<uint8_t*>(reserved);
  // base: the decoy a 32-bit screen distance reaches; main + 2 MiB: the one
  // a 32-bit depth distance reaches.
  uint8_t* decoy = base;
  uint8_t* main = base + FOUR_GIB;
  uint8_t* main_depth = main + MIB;
  uint8_t* depth_decoy = main + 2 * MIB;
  uint8_t* sub = base + 2 * FOUR_GIB;
  uint8_t* sub_depth = sub + 2 * MIB;
  ASSERT_EQ(mprotect(decoy, MIB, PROT_READ | PROT_WRITE), 0);
  ASSERT_EQ(mprotect(main, 3 * MIB, PROT_READ | PROT_WRITE), 0);
  ASSERT_EQ(mprotect(sub, 3 * MIB, PROT_READ | PROT_WRITE), 0);
  std::memset(decoy, 0x5A, MIB);
  std::memset(depth_decoy, 2, MIB); // every pixel would take a sub-screen partner

  g_Settings.TransparencyInEffect = 1;
  ASSERT_TRUE(InitPictureRenderer());
  scene::FillPalette(41);
  g_Ppu.BgMode = 1;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 42);
  scene::FillLayer(1, 4, 0x2000, 0xA000, false, 43);
  scene::SetScroll(1, 37, 3);
  g_Ppu.FixedColourRed = 9;
  g_Ppu.FixedColourBlue = 4;
  scene::SetRegister(0x212C, 0x01);
  scene::SetRegister(0x212D, 0x02);
  auto picture = []
  {
    scene::DrawFrame();
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 224; y++)
      for (int x = 0; x < 256; x++)
        pixels.push_back(scene::Pixel(x, y));
    return pixels;
  };
  scene::SetRegister(0x2130, 0x02);
  scene::SetRegister(0x2131, 0x00);
  const std::vector<uint16_t> without_math = picture();
  // BG1 and the back-drop with the sub screen (or the fixed colour where
  // the sub screen is clear): added, and subtracted and halved.
  for (const uint8_t cgadsub : {uint8_t{0x21}, uint8_t{0xE1}})
  {
    scene::SetRegister(0x2131, cgadsub);
    HeadlessPlaceScreens(nullptr, nullptr, nullptr, nullptr);
    const std::vector<uint16_t> adjacent = picture();
    size_t mixed = 0;
    for (size_t i = 0; i < adjacent.size(); i++)
      mixed += adjacent[i] != without_math[i];
    ASSERT_GT(mixed, adjacent.size() / 4) << "the scene shows too little colour math";
    HeadlessPlaceScreens(main, sub, main_depth, sub_depth);
    const std::vector<uint16_t> apart = picture();
    HeadlessPlaceScreens(nullptr, nullptr, nullptr, nullptr);
    size_t wrong = 0;
    for (size_t i = 0; i < adjacent.size(); i++)
      wrong += apart[i] != adjacent[i];
    EXPECT_EQ(wrong, 0u) << "$2131=" << std::hex << int{cgadsub};
  }
  SelectRenderTarget(); // the host's buffers again, before the reservation goes
  munmap(reserved, span);
}

} // namespace
