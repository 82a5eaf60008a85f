#include <gtest/gtest.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/cpu/cpu.h"
#include "common/io/controls.h"
#include "common/io/cpuio.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

class ControllerPortTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
    g_Controls.Option = SnesJoypad;
  }

  void TearDown() override
  {
    g_Settings.AllowMouse = 0;
    g_Settings.AllowSuperScope = 0;
    g_Settings.AllowJustifier = 0;
    g_Settings.AllowMultiPlayer5 = 0;
    g_Settings.JoypadSwap = 0;
    g_Settings.DefaultPlugedInputDevice = 1;
    g_TitleFlags = TitleFlags{};
    HeadlessSetPadScript({});
    HeadlessSetLightGun(0, 0, 0);
    HeadlessSetJustifierButtons(0);
  }

  // Pad 1 holds `word` during the frame the host is on now.
  static void HoldPad1(uint16_t word)
  {
    std::vector<uint16_t> script(HeadlessFramesRun() + 1, 0);
    script.back() = word;
    HeadlessSetPadScript(script);
  }

  static void Strobe()
  {
    WriteCpuRegister(1, 0x4016);
    WriteCpuRegister(0, 0x4016);
  }

  // n serial reads of a port, first bit in bit n-1 of the result.
  static uint32_t ReadSerial(uint16_t port, int n)
  {
    uint32_t bits = 0;
    for (int i = 0; i < n; i++)
      bits = (bits << 1) | (ReadCpuRegister(port) & 1);
    return bits;
  }

  static uint16_t AutoRead(uint16_t address)
  {
    return static_cast<uint16_t>(IoRegisterImage()[address] | (IoRegisterImage()[address + 1] << 8));
  }
};

TEST_F(ControllerPortTest, AutoReadFillsTheRegistersWithoutOpposingDirections)
{
  HoldPad1(PAD_B | PAD_LEFT | PAD_RIGHT | PAD_UP | PAD_DOWN | PAD_R);
  IoRegisterImage()[0x4200] = 0x01;
  ReadControllers();
  EXPECT_EQ(AutoRead(0x4218), PAD_B | PAD_LEFT | PAD_UP | PAD_R);
  EXPECT_EQ(AutoRead(0x421A), 0); // pad 2 is connected but idle
  EXPECT_EQ(g_Ppu.JoypadReadPosition[0], 16);

  // Swapped pads: pad 1's word appears in the second register pair.
  g_Settings.JoypadSwap = 1;
  ReadControllers();
  EXPECT_EQ(AutoRead(0x4218), 0);
  EXPECT_EQ(AutoRead(0x421A), PAD_B | PAD_LEFT | PAD_UP | PAD_R);

  // Without automatic reading the registers keep their bytes.
  g_Settings.JoypadSwap = 0;
  IoRegisterImage()[0x4200] = 0x00;
  HoldPad1(PAD_A);
  ReadControllers();
  EXPECT_EQ(AutoRead(0x4218), 0);
  EXPECT_EQ(g_Controls.PadWords[0], PAD_CONNECTED | PAD_A);
}

TEST_F(ControllerPortTest, SerialReadsGiveSixteenButtonsThenTheConnectedBit)
{
  HoldPad1(PAD_B | PAD_START | PAD_A | PAD_R);
  IoRegisterImage()[0x4200] = 0x01;
  ReadControllers();
  // After the automatic read the next bit is bit 31: the pad is connected.
  EXPECT_EQ(ReadCpuRegister(0x4016), 1);
  EXPECT_EQ(ReadSerial(0x4016, 15), 0u); // bits 30-16

  Strobe();
  EXPECT_EQ(ReadSerial(0x4016, 16), PAD_B | PAD_START | PAD_A | PAD_R);
  EXPECT_EQ(ReadCpuRegister(0x4016), 1);
  // Pad 2 reads on $4017.
  Strobe();
  EXPECT_EQ(ReadSerial(0x4017, 17), 1u);

  // While the strobe is high the ports read 0 and do not advance.
  WriteCpuRegister(1, 0x4016);
  EXPECT_EQ(ReadCpuRegister(0x4016), 0);
  EXPECT_EQ(g_Ppu.JoypadReadPosition[0], 0);
}

TEST_F(ControllerPortTest, MultiPlayerAdapterServesFivePads)
{
  g_Controls.Option = SnesMultiPlayer5;
  g_Controls.PadWords[0] = PAD_CONNECTED | PAD_B;
  g_Controls.PadWords[1] = PAD_CONNECTED | PAD_Y;
  g_Controls.PadWords[2] = PAD_CONNECTED | PAD_SELECT;
  g_Controls.PadWords[3] = PAD_CONNECTED | PAD_START;
  g_Controls.PadWords[4] = PAD_CONNECTED | PAD_UP;
  WriteCpuRegister(1, 0x4016);
  EXPECT_EQ(ReadCpuRegister(0x4017), 2); // the adapter's presence
  WriteCpuRegister(0, 0x4016);
  // I/O bit 7 set: pads 2 and 3 on the two data lines.
  WriteCpuRegister(0x80, 0x4201);
  uint8_t first = ReadCpuRegister(0x4017);
  uint8_t second = ReadCpuRegister(0x4017);
  uint8_t third = ReadCpuRegister(0x4017);
  EXPECT_EQ(first, 0);  // B: neither
  EXPECT_EQ(second, 1); // Y: pad 2
  EXPECT_EQ(third, 2);  // Select: pad 3
  // I/O bit 7 clear: pads 4 and 5.
  WriteCpuRegister(0x00, 0x4201);
  Strobe();
  ReadSerial(0x4017, 3);
  EXPECT_EQ(ReadCpuRegister(0x4017), 1); // Start: pad 4
  EXPECT_EQ(ReadCpuRegister(0x4017), 2); // Up: pad 5
}

TEST_F(ControllerPortTest, MouseMotionIsLimitedAndCarriedOver)
{
  g_Settings.AllowMouse = 1;
  g_Controls.Option = SnesMouse;
  g_Controls.MousePrevX[0] = 128;
  g_Controls.MousePrevY[0] = 112;
  HeadlessSetMouse(228, 102, 0x1); // 100 right, 10 up, left button
  ReadControllers();
  uint32_t report = g_Controls.PadWords[1];
  EXPECT_EQ(report & 0xF, 0x1u);         // signature
  EXPECT_EQ((report >> 6) & 3, 1u);      // left button
  EXPECT_EQ((report >> 16) & 0xFF, 63u); // at most 63 per frame
  EXPECT_EQ((report >> 24) & 0xFF, 0x80u | 10);
  ReadControllers();
  report = g_Controls.PadWords[1];
  EXPECT_EQ((report >> 16) & 0xFF, 37u); // the rest of the 100
  EXPECT_EQ((report >> 24) & 0xFF, 0u);
  EXPECT_EQ(g_Controls.MouseReports[0], report);

  // In port 1 the report replaces pad 1's word.
  g_Controls.Option = SnesMouseSwapped;
  HeadlessSetMouse(200, 102, 0x2);
  ReadControllers();
  EXPECT_EQ(g_Controls.PadWords[0] & 0xFF, 0x81u);
  EXPECT_EQ((g_Controls.PadWords[0] >> 16) & 0xFF, 0x80u | 28);
}

TEST_F(ControllerPortTest, MouseSpeedStepsOnStrobedReads)
{
  g_Controls.Option = SnesMouseSwapped;
  g_Ppu.MouseSpeed[0] = 0;
  WriteCpuRegister(1, 0x4016);
  const uint8_t expected[] = {1, 2, 0};
  for (uint8_t speed : expected)
  {
    EXPECT_EQ(ReadCpuRegister(0x4016), 0);
    EXPECT_EQ(g_Ppu.MouseSpeed[0], speed);
  }
  // The mouse in port 1 does not react to port 2's strobe reads.
  ReadCpuRegister(0x4017);
  EXPECT_EQ(g_Ppu.MouseSpeed[0], 0);
  g_Controls.Option = SnesMouse;
  ReadCpuRegister(0x4017);
  EXPECT_EQ(g_Ppu.MouseSpeed[0], 1);
  WriteCpuRegister(0, 0x4016);
}

TEST_F(ControllerPortTest, SuperScopeLatchesItsAim)
{
  g_Settings.AllowSuperScope = 1;
  g_Controls.Option = SnesSuperScope;
  WriteCpuRegister(0x80, 0x4201);
  const struct
  {
    int32_t x, y;
    uint16_t h, v;
  } cases[] = {{250, 100, 290, 101}, {0, 0, 40, 1}, {300, 500, 295, 224}, {-50, -3, 40, 1}};
  for (const auto& c : cases)
  {
    HeadlessSetLightGun(c.x, c.y, 0x9); // fire and pause
    IoRegisterImage()[0x213F] = 0;
    ReadControllers();
    EXPECT_EQ(g_Ppu.LatchedHCounter, c.h) << c.x;
    EXPECT_EQ(g_Ppu.LatchedVCounter, c.v) << c.y;
    EXPECT_EQ(IoRegisterImage()[0x213F] & 0x43, 0x43);
    EXPECT_EQ(g_Controls.PadWords[1], 0xFFu | 0x8000 | 0x1000);
  }
}

TEST_F(ControllerPortTest, JustifierReportsItsWordSerially)
{
  g_Settings.AllowJustifier = 1;
  g_Controls.Option = SnesJustifier;
  IoRegisterImage()[0x4200] = 0x01;
  HeadlessSetLightGun(100, 50, 0x1);
  HeadlessSetJustifierButtons(0);
  ReadControllers();
  EXPECT_EQ(IoRegisterImage()[0x421A], 0x0E);
  EXPECT_EQ(IoRegisterImage()[0x421B], 0x00);
  EXPECT_EQ(g_Ppu.LatchedHCounter, 100);
  EXPECT_EQ(g_Ppu.LatchedVCounter, 51);
  // 32 bits least significant first: $AA with the trigger in bit 0, zero,
  // then bits 16-31 set (bit 12 alternates from frame to frame).
  uint32_t word = 0;
  for (int bit = 0; bit < 32; bit++)
    word |= uint32_t{ReadCpuRegister(0x4017)} << bit;
  EXPECT_EQ(word & ~0x1000u, 0xFFFF00ABu);
  ReadControllers();
  uint32_t next = 0;
  for (int bit = 0; bit < 32; bit++)
    next |= uint32_t{ReadCpuRegister(0x4017)} << bit;
  EXPECT_EQ((word ^ next) & 0x1000u, 0x1000u);

  // Aimed off the screen: nothing is latched.
  HeadlessSetJustifierButtons(1);
  ReadControllers();
  EXPECT_EQ(g_Ppu.CountersLatched, 0);
  EXPECT_EQ(IoRegisterImage()[0x213F], 3);
}

TEST_F(ControllerPortTest, CyclingSkipsDevicesThatAreNotAllowed)
{
  struct Case
  {
    uint8_t mouse, scope, justifier, multitap;
    int32_t from, to;
  };
  const Case cases[] = {
      {0, 0, 1, 0, SnesJoypad, SnesJustifier},
      {0, 0, 1, 0, SnesJustifier, SnesJoypad},
      {1, 0, 0, 0, SnesJoypad, SnesMouseSwapped},
      {1, 0, 0, 0, SnesMouseSwapped, SnesMouse},
      {1, 0, 0, 0, SnesMouse, SnesJoypad},
      {0, 1, 0, 1, SnesSuperScope, SnesMultiPlayer5},
      {1, 1, 1, 1, SnesMultiPlayer5, SnesJoypad},
      {0, 0, 0, 0, SnesJoypad, SnesJoypad},
      {1, 1, 1, 1, 17, SnesJoypad},
  };
  for (const Case& c : cases)
  {
    g_Settings.AllowMouse = c.mouse;
    g_Settings.AllowSuperScope = c.scope;
    g_Settings.AllowJustifier = c.justifier;
    g_Settings.AllowMultiPlayer5 = c.multitap;
    g_Controls.Option = c.from;
    CycleControllerOption();
    EXPECT_EQ(CurrentControllerOption(), c.to) << "from " << c.from;
  }
}

TEST_F(ControllerPortTest, ResetChoosesTheConfiguredDeviceOrTheNextAllowed)
{
  struct Case
  {
    uint32_t configured;
    uint8_t scope, justifier, multitap;
    int32_t chosen;
  };
  const Case cases[] = {
      {1, 0, 0, 0, SnesJoypad},    {4, 1, 0, 0, SnesSuperScope},   {4, 0, 1, 0, SnesJustifier},
      {4, 0, 0, 0, SnesJoypad},    {0, 0, 0, 1, SnesMultiPlayer5}, {0, 0, 0, 0, SnesJoypad},
      {5, 0, 1, 0, SnesJustifier},
  };
  for (const Case& c : cases)
  {
    g_Settings.DefaultPlugedInputDevice = c.configured;
    g_Settings.AllowSuperScope = c.scope;
    g_Settings.AllowJustifier = c.justifier;
    g_Settings.AllowMultiPlayer5 = c.multitap;
    g_Controls.PadWords[3] = 0x1234;
    ResetPpu();
    EXPECT_EQ(CurrentControllerOption(), c.chosen) << "configured " << c.configured;
    EXPECT_EQ(g_Controls.PadWords[3], 0u);
    EXPECT_EQ(g_Controls.MousePrevX[1], 128);
    EXPECT_EQ(g_Controls.MousePrevY[1], 112);
  }
}

TEST_F(ControllerPortTest, TitlePortQuirks)
{
  // A title that reads a CD controller sees port 2 as all ones.
  g_TitleFlags.TitleCdControllerPort = 1;
  IoRegisterImage()[0x4200] = 0x01;
  HoldPad1(0);
  ReadControllers();
  EXPECT_EQ(g_Controls.PadWords[1], 13u);
  EXPECT_EQ(ReadCpuRegister(0x4017), 0xFF);
  g_TitleFlags.TitleCdControllerPort = 0;

  // Titles that probe for the adapter see a constant 1 on a plain joypad.
  g_TitleFlags.TitleMultitapFill = 1;
  g_Controls.PadWords[0] = PAD_CONNECTED;
  EXPECT_EQ(ReadCpuRegister(0x4016), 1);
  EXPECT_EQ(ReadCpuRegister(0x4016), 1);
  g_Controls.Option = SnesMultiPlayer5;
  HoldPad1(PAD_X);
  ReadControllers();
  EXPECT_EQ(g_Controls.PadWords[0], 0xFFFF0000u | PAD_X);
}

} // namespace
