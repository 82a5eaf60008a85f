// Super FX loads, stores and immediates: LDW, LDB, STW, STB, LMS, SMS, LM,
// SM, SBK, IBT, IWT, the GETB family and the bank instructions RAMB and ROMB.
//
// RAM is the 64 KB bank RAMBR of Super FX RAM, reached through
// RamBankPointer.  A word at offset a has its low byte at a and its high byte
// at a XOR 1, so it never leaves the bank.  Every load and store records the
// address of its low byte in LastRamAddress, where SBK stores back.  No access
// tests the bus grant; the slice start does.
#include "common/chips/superfx/superfx_ops.h"

namespace
{

inline void RecordRamAddress(uint32_t a)
{
  g_SuperFxCore.LastRamAddress = g_SuperFxCore.RamBankPointer + a;
}

inline uint32_t FetchWordOperand(SuperFxSlice& s)
{
  uint32_t low = FetchOperand(s);
  return low | (FetchOperand(s) << 8);
}

// ---- Register-indirect accesses, R0-R11.

template <int N> void LoadWord(SuperFxSlice& s)
{
  uint32_t a = g_SuperFx.R[N] & 0xFFFF;
  RecordRamAddress(a);
  Prefetch(s);
  *s.Dreg = ReadRamWord(a);
}

template <int N> void LoadByte(SuperFxSlice& s)
{
  uint32_t a = g_SuperFx.R[N] & 0xFFFF;
  RecordRamAddress(a);
  Prefetch(s);
  *s.Dreg = g_SuperFxCore.RamBankPointer[a];
}

// The prefetch comes before the store: a store into the byte just fetched
// does not change the instruction that runs next.
template <int N> void StoreWord(SuperFxSlice& s)
{
  uint32_t a = g_SuperFx.R[N] & 0xFFFF;
  RecordRamAddress(a);
  Prefetch(s);
  WriteRamWord(a, *s.Sreg);
}

template <int N> void StoreByte(SuperFxSlice& s)
{
  uint32_t a = g_SuperFx.R[N] & 0xFFFF;
  RecordRamAddress(a);
  Prefetch(s);
  g_SuperFxCore.RamBankPointer[a] = static_cast<uint8_t>(*s.Sreg);
}

// SBK: Sreg back to the last RAM address, the high byte at the other byte of
// its even-aligned pair.
void StoreBack(SuperFxSlice& s)
{
  SuperFxCoreContext& core = g_SuperFxCore;
  uint32_t value = *s.Sreg;
  Prefetch(s);
  uint32_t offset = static_cast<uint32_t>(core.LastRamAddress - core.Ram);
  core.Ram[offset] = static_cast<uint8_t>(value);
  core.Ram[offset ^ 1] = static_cast<uint8_t>(value >> 8);
}

// ---- Operands in the program stream.  Register N named in the opcode: R14
// moves the ROM buffer, R15 jumps after the opcode already in the pipe.

// IBT Rn, #pp: a sign-extended byte.
template <int N> void LoadByteImmediate(SuperFxSlice& s)
{
  uint32_t value = static_cast<uint32_t>(static_cast<int8_t>(FetchOperand(s))) & 0xFFFF;
  Prefetch(s);
  WriteRegister<N>(s, value);
}

// IWT Rn, #xx.
template <int N> void LoadWordImmediate(SuperFxSlice& s)
{
  uint32_t value = FetchWordOperand(s);
  Prefetch(s);
  WriteRegister<N>(s, value);
}

// LMS Rn, (yy): the word at yy x 2 of the bank's first 512 bytes.
template <int N> void LoadShortAddress(SuperFxSlice& s)
{
  uint32_t a = FetchOperand(s) * 2;
  RecordRamAddress(a);
  Prefetch(s);
  WriteRegister<N>(s, ReadRamWord(a));
}

// SMS (yy), Rn.  R15 is the offset of the operand byte.
template <int N> void StoreShortAddress(SuperFxSlice& s)
{
  uint32_t value = ReadRegister<N>(s);
  uint32_t a = FetchOperand(s) * 2;
  Prefetch(s);
  RecordRamAddress(a);
  WriteRamWord(a, value);
}

// LM Rn, (xx).
template <int N> void LoadAddress(SuperFxSlice& s)
{
  uint32_t a = FetchWordOperand(s);
  RecordRamAddress(a);
  Prefetch(s);
  WriteRegister<N>(s, ReadRamWord(a));
}

// SM (xx), Rn.  R15 is the offset of the first operand byte.
template <int N> void StoreAddress(SuperFxSlice& s)
{
  uint32_t value = ReadRegister<N>(s);
  uint32_t a = FetchWordOperand(s);
  RecordRamAddress(a);
  WriteRamWord(a, value);
  Prefetch(s);
}

// ---- The ROM buffer: the byte at ROMBR:R14 as R14 was last written.

enum class Get
{
  BYTE,       // GETB: zero-extended
  HIGH,       // GETBH: into the high byte of Sreg
  LOW,        // GETBL: into the low byte of Sreg
  SIGNED_BYTE // GETBS: sign-extended
};

template <Get KIND> void GetRomByte(SuperFxSlice& s)
{
  uint32_t b = *g_SuperFxCore.RomBufferPointer;
  uint32_t value;
  switch (KIND)
  {
    case Get::BYTE: value = b; break;
    case Get::HIGH: value = (*s.Sreg & 0x00FF) | (b << 8); break;
    case Get::LOW: value = (*s.Sreg & 0xFF00) | b; break;
    default: value = static_cast<uint32_t>(static_cast<int8_t>(b)) & 0xFFFF; break;
  }
  *s.Dreg = value;
  Prefetch(s);
}

// RAMB: LastRamAddress stays in the old bank.
void SetRamBank(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  fx.RAMBR = *s.Sreg & (SUPERFX_RAM_BANKS - 1);
  g_SuperFxCore.RamBankPointer = g_SuperFxCore.Ram + fx.RAMBR * 0x10000;
  Prefetch(s);
}

// ROMB: the ROM buffer stays on its byte until R14 is written again.
void SetRomBank(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  fx.ROMBR = *s.Sreg & 0x7F;
  g_SuperFxCore.RomBankPointer = g_SuperFxTables.Banks[fx.ROMBR];
  Prefetch(s);
}

} // namespace

void FillSuperFxLoadStoreHandlers(SuperFxRows& rows)
{
  constexpr uint32_t WORD_ROWS = ROW_ALT0 | ROW_ALT2 | ROW_ALT3;
  PutRun(rows, WORD_ROWS, 0x30, {SUPERFX_R0_TO_R11(StoreWord)});
  PutRun(rows, ROW_ALT1, 0x30, {SUPERFX_R0_TO_R11(StoreByte)});
  PutRun(rows, WORD_ROWS, 0x40, {SUPERFX_R0_TO_R11(LoadWord)});
  PutRun(rows, ROW_ALT1, 0x40, {SUPERFX_R0_TO_R11(LoadByte)});
  PutHandler(rows, ALL_ROWS, 0x90, StoreBack);
  PutRun(rows, ROW_ALT0 | ROW_ALT3, 0xA0, {SUPERFX_REGISTERS(LoadByteImmediate)});
  PutRun(rows, ROW_ALT1, 0xA0, {SUPERFX_REGISTERS(LoadShortAddress)});
  PutRun(rows, ROW_ALT2, 0xA0, {SUPERFX_REGISTERS(StoreShortAddress)});
  PutRun(rows, ROW_ALT0 | ROW_ALT3, 0xF0, {SUPERFX_REGISTERS(LoadWordImmediate)});
  PutRun(rows, ROW_ALT1, 0xF0, {SUPERFX_REGISTERS(LoadAddress)});
  PutRun(rows, ROW_ALT2, 0xF0, {SUPERFX_REGISTERS(StoreAddress)});
  PutHandler(rows, ROW_ALT2, 0xDF, SetRamBank);
  PutHandler(rows, ROW_ALT3, 0xDF, SetRomBank);
  PutHandler(rows, ROW_ALT0, 0xEF, GetRomByte<Get::BYTE>);
  PutHandler(rows, ROW_ALT1, 0xEF, GetRomByte<Get::HIGH>);
  PutHandler(rows, ROW_ALT2, 0xEF, GetRomByte<Get::LOW>);
  PutHandler(rows, ROW_ALT3, 0xEF, GetRomByte<Get::SIGNED_BYTE>);
}
