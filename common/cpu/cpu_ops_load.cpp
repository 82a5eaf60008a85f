// 65c816 loads, stores and register transfers.
#include "common/cpu/cpu_ops.h"

namespace CpuOps
{

namespace
{

// Takes the fetched value into a local so that N and Z come from what was read, not from the
// register. With an 8-bit load of 0x00 into a register holding 0x1200, the register stays 0x1200,
// yet Z must be set.
template <bool WIDE, Mode MODE> inline void Load(uint16_t& reg)
{
  uint16_t value = ReadOperand<WIDE, MODE>();
  SetRegister<WIDE>(reg, value);
  SetNZ<WIDE>(value);
}

// A store leaves N and Z alone, unlike a load or a transfer. WIDE decides how much of the value
// reaches memory.
template <bool WIDE, Mode MODE> inline void Store(uint16_t value)
{
  WriteData<WIDE>(EffectiveAddress<MODE, Access::STORE>(), value);
}

// A transfer takes the destination's width: an 8-bit destination keeps its
// high byte.
template <bool WIDE> inline void Transfer(uint16_t& destination, uint16_t source)
{
  ChargeInternal(1);
  SetRegister<WIDE>(destination, source);
  // Flags follow the part that was moved: an 8-bit transfer of 0x3400 into 0x12FF leaves 0x1200
  // and sets Z, although neither register is zero as a whole.
  SetNZ<WIDE>(source);
}

} // namespace

template <bool WIDE, Mode MODE> void LDA()
{
  Load<WIDE, MODE>(g_Reg.A);
}
template <bool WIDE, Mode MODE> void LDX()
{
  Load<WIDE, MODE>(g_Reg.X);
}
template <bool WIDE, Mode MODE> void LDY()
{
  Load<WIDE, MODE>(g_Reg.Y);
}
template <bool WIDE, Mode MODE> void STA()
{
  Store<WIDE, MODE>(g_Reg.A);
}
template <bool WIDE, Mode MODE> void STX()
{
  Store<WIDE, MODE>(g_Reg.X);
}
template <bool WIDE, Mode MODE> void STY()
{
  Store<WIDE, MODE>(g_Reg.Y);
}
template <bool WIDE, Mode MODE> void STZ()
{
  Store<WIDE, MODE>(0);
}

template <bool WIDE> void TAX()
{
  Transfer<WIDE>(g_Reg.X, g_Reg.A);
}
template <bool WIDE> void TAY()
{
  Transfer<WIDE>(g_Reg.Y, g_Reg.A);
}
// WIDE here is the accumulator width, while TAX and TAY take the index width, because the
// destination decides.
template <bool WIDE> void TXA()
{
  Transfer<WIDE>(g_Reg.A, g_Reg.X);
}
template <bool WIDE> void TYA()
{
  Transfer<WIDE>(g_Reg.A, g_Reg.Y);
}
// With 8-bit index registers just the low byte of S arrives in X, so 0x01F0 gives 0xF0.
template <bool WIDE> void TSX()
{
  Transfer<WIDE>(g_Reg.X, g_Reg.S);
}
template <bool WIDE> void TXY()
{
  Transfer<WIDE>(g_Reg.Y, g_Reg.X);
}
template <bool WIDE> void TYX()
{
  Transfer<WIDE>(g_Reg.X, g_Reg.Y);
}

// TXS and TCS copy all 16 bits; emulation mode keeps the stack in page one.
void TXS()
{
  ChargeInternal(1);
  // Bypasses Transfer because TXS changes no flags. In emulation mode X = 0x12F0 gives S = 0x01F0.
  g_Reg.S = InEmulationMode() ? static_cast<uint16_t>(0x0100 | (g_Reg.X & 0xFF)) : g_Reg.X;
}

void TCS()
{
  ChargeInternal(1);
  g_Reg.S = InEmulationMode() ? static_cast<uint16_t>(0x0100 | (g_Reg.A & 0xFF)) : g_Reg.A;
}

// TSC, TCD and TDC have no width parameter: they move 16 bits even while the accumulator is 8 bits
// wide, so TSC and TDC replace its high byte too.
void TSC()
{
  Transfer<true>(g_Reg.A, g_Reg.S);
}
void TCD()
{
  Transfer<true>(g_Reg.D, g_Reg.A);
}
void TDC()
{
  Transfer<true>(g_Reg.A, g_Reg.D);
}

void XBA()
{
  ChargeInternal(2);
  g_Reg.A = static_cast<uint16_t>((g_Reg.A >> 8) | (g_Reg.A << 8));
  // N and Z describe the new low byte at either accumulator width: 0x80FF becomes 0xFF80, which
  // sets N because of 0x80.
  SetNZ<false>(g_Reg.A);
}

} // namespace CpuOps

// The template bodies live in this file, so other units can link only against the combinations
// instantiated here. A mnemonic gaining an addressing mode needs a line in this list; TXS, TCS,
// TSC, TCD, TDC and XBA are plain functions and need none.
CPU_OPS_INSTANTIATE_MODE(LDA, IMM)
CPU_OPS_INSTANTIATE_MODE(LDA, DP)
CPU_OPS_INSTANTIATE_MODE(LDA, DPX)
CPU_OPS_INSTANTIATE_MODE(LDA, ABS)
CPU_OPS_INSTANTIATE_MODE(LDA, ABX)
CPU_OPS_INSTANTIATE_MODE(LDA, ABY)
CPU_OPS_INSTANTIATE_MODE(LDA, LONG)
CPU_OPS_INSTANTIATE_MODE(LDA, LONGX)
CPU_OPS_INSTANTIATE_MODE(LDA, IND)
CPU_OPS_INSTANTIATE_MODE(LDA, INDX)
CPU_OPS_INSTANTIATE_MODE(LDA, INDY)
CPU_OPS_INSTANTIATE_MODE(LDA, INDL)
CPU_OPS_INSTANTIATE_MODE(LDA, INDLY)
CPU_OPS_INSTANTIATE_MODE(LDA, SR)
CPU_OPS_INSTANTIATE_MODE(LDA, SRIY)
CPU_OPS_INSTANTIATE_MODE(LDX, IMM)
CPU_OPS_INSTANTIATE_MODE(LDX, DP)
CPU_OPS_INSTANTIATE_MODE(LDX, DPY)
CPU_OPS_INSTANTIATE_MODE(LDX, ABS)
CPU_OPS_INSTANTIATE_MODE(LDX, ABY)
CPU_OPS_INSTANTIATE_MODE(LDY, IMM)
CPU_OPS_INSTANTIATE_MODE(LDY, DP)
CPU_OPS_INSTANTIATE_MODE(LDY, DPX)
CPU_OPS_INSTANTIATE_MODE(LDY, ABS)
CPU_OPS_INSTANTIATE_MODE(LDY, ABX)
CPU_OPS_INSTANTIATE_MODE(STA, DP)
CPU_OPS_INSTANTIATE_MODE(STA, DPX)
CPU_OPS_INSTANTIATE_MODE(STA, ABS)
CPU_OPS_INSTANTIATE_MODE(STA, ABX)
CPU_OPS_INSTANTIATE_MODE(STA, ABY)
CPU_OPS_INSTANTIATE_MODE(STA, LONG)
CPU_OPS_INSTANTIATE_MODE(STA, LONGX)
CPU_OPS_INSTANTIATE_MODE(STA, IND)
CPU_OPS_INSTANTIATE_MODE(STA, INDX)
CPU_OPS_INSTANTIATE_MODE(STA, INDY)
CPU_OPS_INSTANTIATE_MODE(STA, INDL)
CPU_OPS_INSTANTIATE_MODE(STA, INDLY)
CPU_OPS_INSTANTIATE_MODE(STA, SR)
CPU_OPS_INSTANTIATE_MODE(STA, SRIY)
CPU_OPS_INSTANTIATE_MODE(STX, DP)
CPU_OPS_INSTANTIATE_MODE(STX, DPY)
CPU_OPS_INSTANTIATE_MODE(STX, ABS)
CPU_OPS_INSTANTIATE_MODE(STY, DP)
CPU_OPS_INSTANTIATE_MODE(STY, DPX)
CPU_OPS_INSTANTIATE_MODE(STY, ABS)
CPU_OPS_INSTANTIATE_MODE(STZ, DP)
CPU_OPS_INSTANTIATE_MODE(STZ, DPX)
CPU_OPS_INSTANTIATE_MODE(STZ, ABS)
CPU_OPS_INSTANTIATE_MODE(STZ, ABX)
CPU_OPS_INSTANTIATE_WIDTHS(TAX)
CPU_OPS_INSTANTIATE_WIDTHS(TAY)
CPU_OPS_INSTANTIATE_WIDTHS(TXA)
CPU_OPS_INSTANTIATE_WIDTHS(TYA)
CPU_OPS_INSTANTIATE_WIDTHS(TSX)
CPU_OPS_INSTANTIATE_WIDTHS(TXY)
CPU_OPS_INSTANTIATE_WIDTHS(TYX)
