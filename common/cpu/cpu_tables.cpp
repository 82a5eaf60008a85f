// The 65c816 opcode tables: one per combination of register widths, each
// indexed by the opcode byte.  The chart below is written once over M (16-bit
// accumulator and memory) and X (16-bit index registers) and instantiated
// four times:
//
//   table 0  M 8-bit,  X 8-bit   (and all of emulation mode)
//   table 1  M 8-bit,  X 16-bit
//   table 2  M 16-bit, X 16-bit
//   table 3  M 16-bit, X 8-bit
//
// Data instructions are named MNEMONIC<width, mode>; the modes are listed in
// common/cpu/cpu_ops.h in assembler notation.
#include <array>

#include "common/cpu/cpu.h"
#include "common/cpu/cpu_ops.h"

namespace
{

using namespace CpuOps;
using enum Mode;

template <bool M, bool X>
constexpr std::array<CpuOpcodeHandler, 256> OPCODE_TABLE = {
    // clang-format off
//   x0          x1           x2          x3           x4          x5          x6          x7            x8      x9          xA          xB      xC           xD          xE          xF
     BRK,        ORA<M,INDX>, COP,        ORA<M,SR>,   TSB<M,DP>,  ORA<M,DP>,  ASL<M,DP>,  ORA<M,INDL>,  PHP,    ORA<M,IMM>, ASL<M,ACC>, PHD,    TSB<M,ABS>,  ORA<M,ABS>, ASL<M,ABS>, ORA<M,LONG>, // 0x
     BPL,        ORA<M,INDY>, ORA<M,IND>, ORA<M,SRIY>, TRB<M,DP>,  ORA<M,DPX>, ASL<M,DPX>, ORA<M,INDLY>, CLC,    ORA<M,ABY>, INC<M,ACC>, TCS,    TRB<M,ABS>,  ORA<M,ABX>, ASL<M,ABX>, ORA<M,LONGX>, // 1x
     JSR_Abs,    AND<M,INDX>, JSL_Long,   AND<M,SR>,   BIT<M,DP>,  AND<M,DP>,  ROL<M,DP>,  AND<M,INDL>,  PLP,    AND<M,IMM>, ROL<M,ACC>, PLD,    BIT<M,ABS>,  AND<M,ABS>, ROL<M,ABS>, AND<M,LONG>, // 2x
     BMI,        AND<M,INDY>, AND<M,IND>, AND<M,SRIY>, BIT<M,DPX>, AND<M,DPX>, ROL<M,DPX>, AND<M,INDLY>, SEC,    AND<M,ABY>, DEC<M,ACC>, TSC,    BIT<M,ABX>,  AND<M,ABX>, ROL<M,ABX>, AND<M,LONGX>, // 3x
     RTI,        EOR<M,INDX>, WDM,        EOR<M,SR>,   MVP<X>,     EOR<M,DP>,  LSR<M,DP>,  EOR<M,INDL>,  PHA<M>, EOR<M,IMM>, LSR<M,ACC>, PHK,    JMP_Abs,     EOR<M,ABS>, LSR<M,ABS>, EOR<M,LONG>, // 4x
     BVC,        EOR<M,INDY>, EOR<M,IND>, EOR<M,SRIY>, MVN<X>,     EOR<M,DPX>, LSR<M,DPX>, EOR<M,INDLY>, CLI,    EOR<M,ABY>, PHY<X>,     TCD,    JML_Long,    EOR<M,ABX>, LSR<M,ABX>, EOR<M,LONGX>, // 5x
     RTS,        ADC<M,INDX>, PER,        ADC<M,SR>,   STZ<M,DP>,  ADC<M,DP>,  ROR<M,DP>,  ADC<M,INDL>,  PLA<M>, ADC<M,IMM>, ROR<M,ACC>, RTL,    JMP_Ind,     ADC<M,ABS>, ROR<M,ABS>, ADC<M,LONG>, // 6x
     BVS,        ADC<M,INDY>, ADC<M,IND>, ADC<M,SRIY>, STZ<M,DPX>, ADC<M,DPX>, ROR<M,DPX>, ADC<M,INDLY>, SEI,    ADC<M,ABY>, PLY<X>,     TDC,    JMP_IndX,    ADC<M,ABX>, ROR<M,ABX>, ADC<M,LONGX>, // 7x
     BRA,        STA<M,INDX>, BRL,        STA<M,SR>,   STY<X,DP>,  STA<M,DP>,  STX<X,DP>,  STA<M,INDL>,  DEY<X>, BIT<M,IMM>, TXA<M>,     PHB,    STY<X,ABS>,  STA<M,ABS>, STX<X,ABS>, STA<M,LONG>, // 8x
     BCC,        STA<M,INDY>, STA<M,IND>, STA<M,SRIY>, STY<X,DPX>, STA<M,DPX>, STX<X,DPY>, STA<M,INDLY>, TYA<M>, STA<M,ABY>, TXS,        TXY<X>, STZ<M,ABS>,  STA<M,ABX>, STZ<M,ABX>, STA<M,LONGX>, // 9x
     LDY<X,IMM>, LDA<M,INDX>, LDX<X,IMM>, LDA<M,SR>,   LDY<X,DP>,  LDA<M,DP>,  LDX<X,DP>,  LDA<M,INDL>,  TAY<X>, LDA<M,IMM>, TAX<X>,     PLB,    LDY<X,ABS>,  LDA<M,ABS>, LDX<X,ABS>, LDA<M,LONG>, // Ax
     BCS,        LDA<M,INDY>, LDA<M,IND>, LDA<M,SRIY>, LDY<X,DPX>, LDA<M,DPX>, LDX<X,DPY>, LDA<M,INDLY>, CLV,    LDA<M,ABY>, TSX<X>,     TYX<X>, LDY<X,ABX>,  LDA<M,ABX>, LDX<X,ABY>, LDA<M,LONGX>, // Bx
     CPY<X,IMM>, CMP<M,INDX>, REP,        CMP<M,SR>,   CPY<X,DP>,  CMP<M,DP>,  DEC<M,DP>,  CMP<M,INDL>,  INY<X>, CMP<M,IMM>, DEX<X>,     WAI,    CPY<X,ABS>,  CMP<M,ABS>, DEC<M,ABS>, CMP<M,LONG>, // Cx
     BNE,        CMP<M,INDY>, CMP<M,IND>, CMP<M,SRIY>, PEI,        CMP<M,DPX>, DEC<M,DPX>, CMP<M,INDLY>, CLD,    CMP<M,ABY>, PHX<X>,     STP,    JML_IndLong, CMP<M,ABX>, DEC<M,ABX>, CMP<M,LONGX>, // Dx
     CPX<X,IMM>, SBC<M,INDX>, SEP,        SBC<M,SR>,   CPX<X,DP>,  SBC<M,DP>,  INC<M,DP>,  SBC<M,INDL>,  INX<X>, SBC<M,IMM>, NOP,        XBA,    CPX<X,ABS>,  SBC<M,ABS>, INC<M,ABS>, SBC<M,LONG>, // Ex
     BEQ,        SBC<M,INDY>, SBC<M,IND>, SBC<M,SRIY>, PEA,        SBC<M,DPX>, INC<M,DPX>, SBC<M,INDLY>, SED,    SBC<M,ABY>, PLX<X>,     XCE,    JSR_IndX,    SBC<M,ABX>, INC<M,ABX>, SBC<M,LONGX>, // Fx
    // clang-format on
};

} // namespace

const CpuOpcodeHandler* const CpuOpcodeTables[4] = {
    OPCODE_TABLE<false, false>.data(),
    OPCODE_TABLE<false, true>.data(),
    OPCODE_TABLE<true, true>.data(),
    OPCODE_TABLE<true, false>.data(),
};
