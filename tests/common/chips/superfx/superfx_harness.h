#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// Test support for the Super FX core: a Super FX cartridge loaded into the
// in-process machine, and Super FX programs run from Super FX RAM bank $71
// (the data the programs touch lies in bank $70, RAMBR 0).

// Opcodes and encodings of the Super FX instruction set, as a program would
// be written.
namespace fx
{
constexpr uint8_t STOP = 0x00, NOP = 0x01, CACHE = 0x02, LSR = 0x03, ROL = 0x04;
constexpr uint8_t BRA = 0x05, BGE = 0x06, BLT = 0x07, BNE = 0x08, BEQ = 0x09, BPL = 0x0A, BMI = 0x0B;
constexpr uint8_t BCC = 0x0C, BCS = 0x0D, BVC = 0x0E, BVS = 0x0F;
constexpr uint8_t LOOP = 0x3C, ALT1 = 0x3D, ALT2 = 0x3E, ALT3 = 0x3F;
constexpr uint8_t PLOT = 0x4C, RPIX_ = 0x4C, SWAP = 0x4D, COLOR = 0x4E, NOT = 0x4F;
constexpr uint8_t MERGE = 0x70, SBK = 0x90, SEX = 0x95, ASR = 0x96, ROR = 0x97, LOB = 0x9E, FMULT = 0x9F;
constexpr uint8_t HIB = 0xC0, GETC = 0xDF, GETB = 0xEF;
constexpr uint8_t To(int n)
{
  return static_cast<uint8_t>(0x10 + n);
}
constexpr uint8_t With(int n)
{
  return static_cast<uint8_t>(0x20 + n);
}
constexpr uint8_t Stw(int n)
{
  return static_cast<uint8_t>(0x30 + n);
}
constexpr uint8_t Ldw(int n)
{
  return static_cast<uint8_t>(0x40 + n);
}
constexpr uint8_t Add(int n)
{
  return static_cast<uint8_t>(0x50 + n);
}
constexpr uint8_t Sub(int n)
{
  return static_cast<uint8_t>(0x60 + n);
}
constexpr uint8_t And(int n)
{
  return static_cast<uint8_t>(0x70 + n);
}
constexpr uint8_t Mult(int n)
{
  return static_cast<uint8_t>(0x80 + n);
}
constexpr uint8_t Link(int n)
{
  return static_cast<uint8_t>(0x90 + n);
}
constexpr uint8_t Jmp(int n)
{
  return static_cast<uint8_t>(0x90 + n);
}
constexpr uint8_t Ibt(int n)
{
  return static_cast<uint8_t>(0xA0 + n);
}
constexpr uint8_t From(int n)
{
  return static_cast<uint8_t>(0xB0 + n);
}
constexpr uint8_t Or(int n)
{
  return static_cast<uint8_t>(0xC0 + n);
}
constexpr uint8_t Inc(int n)
{
  return static_cast<uint8_t>(0xD0 + n);
}
constexpr uint8_t Dec(int n)
{
  return static_cast<uint8_t>(0xE0 + n);
}
constexpr uint8_t Iwt(int n)
{
  return static_cast<uint8_t>(0xF0 + n);
}
} // namespace fx

// Loads a 1 MB Super FX cartridge whose ROM byte at image offset i is
// RomPattern(i), with `title` in its header, onto the chip's start-up record.
// Fails the calling test on error.
void LoadSuperFxCartridge(const char* title = "VELMOR FX TEST");
uint8_t RomPattern(uint32_t offset);

// The fixture of the Super FX tests: a freshly loaded Super FX cartridge.
class SuperFxTest : public ::testing::Test
{
protected:
  void SetUp() override { LoadSuperFxCartridge(); }
};

// Super FX RAM (the cartridge's save RAM).
uint8_t* FxRam();

// Writes `code` at offset `at` of bank $71, points PBR at it, grants both
// buses with the screen mode `scmr` (its RON and RAN bits are set), starts
// the chip at `at` through $301E/$301F and runs one slice.
void RunFxProgram(const std::vector<uint8_t>& code, uint16_t at = 0, uint8_t scmr = 0);
// The same without running: the chip is started and waits for a step.
void StartFxProgram(const std::vector<uint8_t>& code, uint16_t at = 0, uint8_t scmr = 0);

// Z, S, CY and OV as a $3030 read shows them, written "ZSCV" with 1 or 0 per
// flag, and a check of such a pattern in which '-' means any value.
std::string FxFlags();
bool FlagsMatch(const std::string& expected, const std::string& actual);

using RegisterValues = std::vector<std::pair<int, uint16_t>>;
void SetRegisters(const RegisterValues& values);

using RamBytes = std::vector<std::pair<uint32_t, uint8_t>>;
using CodePieces = std::vector<std::pair<uint16_t, std::vector<uint8_t>>>;

// One row of an instruction table: a program (STOP is appended), the
// registers and split flags before it, the registers and the flags after.
struct FxCase
{
  const char* name;
  std::vector<uint8_t> code;
  RegisterValues before;
  RegisterValues after;
  const char* flags = "----"; // ZSCV after the program
  uint32_t carry = 0;         // CarryFlag before
  uint32_t result_word = 1;   // ResultWord before (Z and S clear)
  uint32_t overflow = 0;      // OverflowFlag before
  RamBytes ram_before = {};   // Super FX RAM offsets (bank $70 is 0)
  RamBytes ram_after = {};
  CodePieces also = {}; // more code in bank $71, at its offsets
};
// Runs every row from clean registers (R0-R15 zero) at offset $0100 of bank
// $71, with RAMBR 0 and ROMBR $70 (the ROM buffer reads Super FX RAM), and
// checks it.
void RunFxCases(const std::vector<FxCase>& cases);
// Points the ROM buffer at ROMBR:R14, as a write of R14 by the chip would.
void FollowR14InTest();
