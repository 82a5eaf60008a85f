#pragma once

// The 65c816 opcode tables of a processor P (common/cpu/cpu_ops.h): one per
// combination of register widths, each indexed by the opcode byte.  The chart
// below is written once over P, M (16-bit accumulator and memory) and X
// (16-bit index registers); each processor instantiates it four times:
//
//   table 0  M 8-bit,  X 8-bit   (and all of emulation mode)
//   table 1  M 8-bit,  X 16-bit
//   table 2  M 16-bit, X 16-bit
//   table 3  M 16-bit, X 8-bit
//
// Data instructions are named MNEMONIC<processor, width, mode>; the modes are
// listed in common/cpu/cpu_ops.h in assembler notation.  A processor's unit
// includes this header once, in the file that defines its four tables.
#include <array>

#include "common/cpu/cpu.h"
#include "common/cpu/cpu_ops.h"
#include "common/cpu/cpu_ops_alu.h"
#include "common/cpu/cpu_ops_branch.h"
#include "common/cpu/cpu_ops_load.h"
#include "common/cpu/cpu_ops_stack.h"

namespace CpuOps
{

using enum Mode;

template <Processor P, bool M, bool X>
inline constexpr std::array<CpuOpcodeHandler, 256> OPCODE_TABLE = {
    // clang-format off
//   x0            x1             x2            x3             x4            x5            x6            x7              x8        x9            xA            xB        xC              xD            xE            xF
     BRK<P>,       ORA<P,M,INDX>, COP<P>,       ORA<P,M,SR>,   TSB<P,M,DP>,  ORA<P,M,DP>,  ASL<P,M,DP>,  ORA<P,M,INDL>,  PHP<P>,   ORA<P,M,IMM>, ASL<P,M,ACC>, PHD<P>,   TSB<P,M,ABS>,   ORA<P,M,ABS>, ASL<P,M,ABS>, ORA<P,M,LONG>,  // 0x
     BPL<P>,       ORA<P,M,INDY>, ORA<P,M,IND>, ORA<P,M,SRIY>, TRB<P,M,DP>,  ORA<P,M,DPX>, ASL<P,M,DPX>, ORA<P,M,INDLY>, CLC<P>,   ORA<P,M,ABY>, INC<P,M,ACC>, TCS<P>,   TRB<P,M,ABS>,   ORA<P,M,ABX>, ASL<P,M,ABX>, ORA<P,M,LONGX>, // 1x
     JSR_Abs<P>,   AND<P,M,INDX>, JSL_Long<P>,  AND<P,M,SR>,   BIT<P,M,DP>,  AND<P,M,DP>,  ROL<P,M,DP>,  AND<P,M,INDL>,  PLP<P>,   AND<P,M,IMM>, ROL<P,M,ACC>, PLD<P>,   BIT<P,M,ABS>,   AND<P,M,ABS>, ROL<P,M,ABS>, AND<P,M,LONG>,  // 2x
     BMI<P>,       AND<P,M,INDY>, AND<P,M,IND>, AND<P,M,SRIY>, BIT<P,M,DPX>, AND<P,M,DPX>, ROL<P,M,DPX>, AND<P,M,INDLY>, SEC<P>,   AND<P,M,ABY>, DEC<P,M,ACC>, TSC<P>,   BIT<P,M,ABX>,   AND<P,M,ABX>, ROL<P,M,ABX>, AND<P,M,LONGX>, // 3x
     RTI<P>,       EOR<P,M,INDX>, WDM<P>,       EOR<P,M,SR>,   MVP<P,X>,     EOR<P,M,DP>,  LSR<P,M,DP>,  EOR<P,M,INDL>,  PHA<P,M>, EOR<P,M,IMM>, LSR<P,M,ACC>, PHK<P>,   JMP_Abs<P>,     EOR<P,M,ABS>, LSR<P,M,ABS>, EOR<P,M,LONG>,  // 4x
     BVC<P>,       EOR<P,M,INDY>, EOR<P,M,IND>, EOR<P,M,SRIY>, MVN<P,X>,     EOR<P,M,DPX>, LSR<P,M,DPX>, EOR<P,M,INDLY>, CLI<P>,   EOR<P,M,ABY>, PHY<P,X>,     TCD<P>,   JML_Long<P>,    EOR<P,M,ABX>, LSR<P,M,ABX>, EOR<P,M,LONGX>, // 5x
     RTS<P>,       ADC<P,M,INDX>, PER<P>,       ADC<P,M,SR>,   STZ<P,M,DP>,  ADC<P,M,DP>,  ROR<P,M,DP>,  ADC<P,M,INDL>,  PLA<P,M>, ADC<P,M,IMM>, ROR<P,M,ACC>, RTL<P>,   JMP_Ind<P>,     ADC<P,M,ABS>, ROR<P,M,ABS>, ADC<P,M,LONG>,  // 6x
     BVS<P>,       ADC<P,M,INDY>, ADC<P,M,IND>, ADC<P,M,SRIY>, STZ<P,M,DPX>, ADC<P,M,DPX>, ROR<P,M,DPX>, ADC<P,M,INDLY>, SEI<P>,   ADC<P,M,ABY>, PLY<P,X>,     TDC<P>,   JMP_IndX<P>,    ADC<P,M,ABX>, ROR<P,M,ABX>, ADC<P,M,LONGX>, // 7x
     BRA<P>,       STA<P,M,INDX>, BRL<P>,       STA<P,M,SR>,   STY<P,X,DP>,  STA<P,M,DP>,  STX<P,X,DP>,  STA<P,M,INDL>,  DEY<P,X>, BIT<P,M,IMM>, TXA<P,M>,     PHB<P>,   STY<P,X,ABS>,   STA<P,M,ABS>, STX<P,X,ABS>, STA<P,M,LONG>,  // 8x
     BCC<P>,       STA<P,M,INDY>, STA<P,M,IND>, STA<P,M,SRIY>, STY<P,X,DPX>, STA<P,M,DPX>, STX<P,X,DPY>, STA<P,M,INDLY>, TYA<P,M>, STA<P,M,ABY>, TXS<P>,       TXY<P,X>, STZ<P,M,ABS>,   STA<P,M,ABX>, STZ<P,M,ABX>, STA<P,M,LONGX>, // 9x
     LDY<P,X,IMM>, LDA<P,M,INDX>, LDX<P,X,IMM>, LDA<P,M,SR>,   LDY<P,X,DP>,  LDA<P,M,DP>,  LDX<P,X,DP>,  LDA<P,M,INDL>,  TAY<P,X>, LDA<P,M,IMM>, TAX<P,X>,     PLB<P>,   LDY<P,X,ABS>,   LDA<P,M,ABS>, LDX<P,X,ABS>, LDA<P,M,LONG>,  // Ax
     BCS<P>,       LDA<P,M,INDY>, LDA<P,M,IND>, LDA<P,M,SRIY>, LDY<P,X,DPX>, LDA<P,M,DPX>, LDX<P,X,DPY>, LDA<P,M,INDLY>, CLV<P>,   LDA<P,M,ABY>, TSX<P,X>,     TYX<P,X>, LDY<P,X,ABX>,   LDA<P,M,ABX>, LDX<P,X,ABY>, LDA<P,M,LONGX>, // Bx
     CPY<P,X,IMM>, CMP<P,M,INDX>, REP<P>,       CMP<P,M,SR>,   CPY<P,X,DP>,  CMP<P,M,DP>,  DEC<P,M,DP>,  CMP<P,M,INDL>,  INY<P,X>, CMP<P,M,IMM>, DEX<P,X>,     WAI<P>,   CPY<P,X,ABS>,   CMP<P,M,ABS>, DEC<P,M,ABS>, CMP<P,M,LONG>,  // Cx
     BNE<P>,       CMP<P,M,INDY>, CMP<P,M,IND>, CMP<P,M,SRIY>, PEI<P>,       CMP<P,M,DPX>, DEC<P,M,DPX>, CMP<P,M,INDLY>, CLD<P>,   CMP<P,M,ABY>, PHX<P,X>,     STP<P>,   JML_IndLong<P>, CMP<P,M,ABX>, DEC<P,M,ABX>, CMP<P,M,LONGX>, // Dx
     CPX<P,X,IMM>, SBC<P,M,INDX>, SEP<P>,       SBC<P,M,SR>,   CPX<P,X,DP>,  SBC<P,M,DP>,  INC<P,M,DP>,  SBC<P,M,INDL>,  INX<P,X>, SBC<P,M,IMM>, NOP<P>,       XBA<P>,   CPX<P,X,ABS>,   SBC<P,M,ABS>, INC<P,M,ABS>, SBC<P,M,LONG>,  // Ex
     BEQ<P>,       SBC<P,M,INDY>, SBC<P,M,IND>, SBC<P,M,SRIY>, PEA<P>,       SBC<P,M,DPX>, INC<P,M,DPX>, SBC<P,M,INDLY>, SED<P>,   SBC<P,M,ABY>, PLX<P,X>,     XCE<P>,   JSR_IndX<P>,    SBC<P,M,ABX>, INC<P,M,ABX>, SBC<P,M,LONGX>, // Fx
    // clang-format on
};

// The four tables of P in the order above.
template <Processor P>
inline constexpr const CpuOpcodeHandler* OPCODE_TABLES[4] = {
    OPCODE_TABLE<P, false, false>.data(),
    OPCODE_TABLE<P, false, true>.data(),
    OPCODE_TABLE<P, true, true>.data(),
    OPCODE_TABLE<P, true, false>.data(),
};

} // namespace CpuOps
