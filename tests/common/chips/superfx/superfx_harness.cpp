/*
 * Builds a patterned Super FX cartridge in memory, places small programs in Super FX RAM and
 * starts them through the chip's register window. The chip's registers, split flags and RAM are
 * shared state, so the table runner rebuilds them for each row before it runs the program and
 * compares the outcome. A cartridge has to be loaded before the other helpers that touch the chip
 * are used.
 */
#include "tests/common/chips/superfx/superfx_harness.h"

#include <cstring>
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/chips/superfx/superfx_core.h"
#include "common/settings.h"
#include "tests/support/machine.h"

uint8_t RomPattern(uint32_t offset)
{
  // The bank number is mixed in so that equal addresses in neighbouring 32 KB banks differ: offset
  // 0 gives $5A, offset $8000 gives $5B.
  return static_cast<uint8_t>((offset * 7) ^ (offset >> 15) ^ 0x5A);
}

void LoadSuperFxCartridge(const char* title)
{
  StartTestMachine();
  std::vector<uint8_t> image(0x100000);
  for (uint32_t i = 0; i < image.size(); i++)
    image[i] = RomPattern(i);
  uint8_t* header = image.data() + 0x7FC0;
  std::memset(header, ' ', 21);
  std::memcpy(header, title, std::strlen(title));
  header[0x15] = 0x20; // LoROM
  header[0x16] = 0x13; // Super FX, ROM and RAM
  header[0x17] = 0x0A; // 1 MB
  header[0x18] = 0x05; // 32 KB of RAM
  header[0x19] = 0x01;
  header[0x1A] = 0x33;
  header[0x1B] = 0x00;
  for (int vector = 0x24; vector < 0x40; vector += 2)
  {
    header[vector] = 0x00;
    header[vector + 1] = 0x80;
  }
  std::memcpy(image.data() + 0x8000, "\x80\xFE", 2); // the main CPU waits: BRA *
  // The checksum comes after the last change to the image, since it has to cover the final bytes.
  FixHeaderChecksum(image, 0x7FC0);
  // The chip's record carries over from cartridge to cartridge, as the
  // console's chip keeps its registers: every test starts from the record
  // of a fresh start, whatever the test before it left there.
  ClearSuperFxState();
  // A failed ASSERT returns from this function only; called from SetUp, it also keeps the test
  // body from running.
  ASSERT_TRUE(LoadTestImage(image, "fx.sfc"));
  ASSERT_TRUE(g_Settings.SuperFX);
  std::memset(FxRam(), 0, SUPERFX_RAM_SIZE);
}

uint8_t* FxRam()
{
  return g_CoprocessorPointers.SaveRam;
}

void StartFxProgram(const std::vector<uint8_t>& code, uint16_t at, uint8_t scmr)
{
  // Bank $71 is the second 64 KB of the RAM, so `at` plus the code's length must not pass $10000.
  std::memcpy(FxRam() + 0x10000 + at, code.data(), code.size());
  SuperFxWriteRegister(0x71, 0x3034);
  SuperFxWriteRegister(scmr | SCMR_RAN | SCMR_RON, 0x303A);
  // The high byte goes last because the write to $301F starts the chip; bank, bus grants and low
  // byte must be in place by then.
  SuperFxWriteRegister(static_cast<uint8_t>(at), 0x301E);
  SuperFxWriteRegister(static_cast<uint8_t>(at >> 8), 0x301F);
}

void RunFxProgram(const std::vector<uint8_t>& code, uint16_t at, uint8_t scmr)
{
  StartFxProgram(code, at, scmr);
  RunSuperFx();
}

std::string FxFlags()
{
  // Z, S, CY and OV are kept split while the chip runs, so they are read through $3030, which puts
  // them together.
  uint8_t sfr = SuperFxReadRegister(0x3030);
  std::string flags;
  for (uint8_t bit : {SFR_Z, SFR_S, SFR_CY, SFR_OV})
    flags += (sfr & bit) ? '1' : '0';
  return flags;
}

bool FlagsMatch(const std::string& expected, const std::string& actual)
{
  if (expected.size() != actual.size())
    return false;
  for (size_t i = 0; i < expected.size(); i++)
    if (expected[i] != '-' && expected[i] != actual[i])
      return false;
  return true;
}

void SetRegisters(const RegisterValues& values)
{
  for (auto [n, value] : values)
    g_SuperFx.R[n] = value;
}

void FollowR14InTest()
{
  g_SuperFxCore.RomBufferPointer = g_SuperFxCore.RomBankPointer + (g_SuperFx.R[14] & 0xFFFF);
}

void RunFxCases(const std::vector<FxCase>& cases)
{
  for (const FxCase& row : cases)
  {
    SCOPED_TRACE(row.name);
    for (uint32_t& r : g_SuperFx.R)
      r = 0;
    g_SuperFx.CarryFlag = row.carry;
    g_SuperFx.ResultWord = row.result_word;
    g_SuperFx.OverflowFlag = row.overflow;
    std::memset(FxRam(), 0, 0x20000);
    SuperFxWriteRegister(0x00, 0x303C);
    SuperFxWriteRegister(0x70, 0x3036);
    SetRegisters(row.before);
    // R14 was set behind the chip's back, so the buffer pointer is moved by hand, after ROMBR has
    // chosen its bank.
    FollowR14InTest();
    for (auto [offset, value] : row.ram_before)
      FxRam()[offset] = value;
    for (const auto& [at, piece] : row.also)
      std::memcpy(FxRam() + 0x10000 + at, piece.data(), piece.size());
    std::vector<uint8_t> code = row.code;
    code.push_back(fx::STOP);
    code.push_back(fx::NOP);
    RunFxProgram(code, 0x0100);
    EXPECT_FALSE(g_SuperFx.SFR & SFR_GO) << "the program did not reach its STOP";
    for (auto [n, value] : row.after)
      EXPECT_EQ(g_SuperFx.R[n], value) << "R" << n;
    for (auto [offset, value] : row.ram_after)
      EXPECT_EQ(FxRam()[offset], value) << "RAM " << offset;
    std::string flags = FxFlags();
    EXPECT_TRUE(FlagsMatch(row.flags, flags)) << "flags ZSCV " << flags << ", expected " << row.flags;
  }
}
