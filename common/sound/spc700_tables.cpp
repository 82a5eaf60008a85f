// The SPC700 opcode table and cycle table, both laid out as the opcode map:
// the row is the opcode's high nibble, the column its low nibble.
#include "common/sound/spc700.h"
#include "common/sound/spc700_ops.h"

const SpcOpcodeHandler SpcOpcodeTable[256] = {
    // clang-format off
//  x0           x1            x2               x3                 x4            x5             x6             x7               x8             x9                xA                   xB            xC            xD            xE               xF
    SpcOpNop,    SpcOpTcall0,  SpcOpSet1DpBit0, SpcOpBbsDpBit0Rel, SpcOpOrADp,   SpcOpOrAAbs,   SpcOpOrAIndX,  SpcOpOrADpXInd,  SpcOpOrAImm,   SpcOpOrDpDp,      SpcOpOr1CMemBit,     SpcOpAslDp,   SpcOpAslAbs,  SpcOpPushPsw, SpcOpTset1Abs,   SpcOpBrk,         // 0x
    SpcOpBplRel, SpcOpTcall1,  SpcOpClr1DpBit0, SpcOpBbcDpBit0Rel, SpcOpOrADpX,  SpcOpOrAAbsX,  SpcOpOrAAbsY,  SpcOpOrADpIndY,  SpcOpOrDpImm,  SpcOpOrIndXIndY,  SpcOpDecwDp,         SpcOpAslDpX,  SpcOpAslA,    SpcOpDecX,    SpcOpCmpXAbs,    SpcOpJmpAbsXInd,  // 1x
    SpcOpClrp,   SpcOpTcall2,  SpcOpSet1DpBit1, SpcOpBbsDpBit1Rel, SpcOpAndADp,  SpcOpAndAAbs,  SpcOpAndAIndX, SpcOpAndADpXInd, SpcOpAndAImm,  SpcOpAndDpDp,     SpcOpOr1CNotMemBit,  SpcOpRolDp,   SpcOpRolAbs,  SpcOpPushA,   SpcOpCbneDpRel,  SpcOpBraRel,      // 2x
    SpcOpBmiRel, SpcOpTcall3,  SpcOpClr1DpBit1, SpcOpBbcDpBit1Rel, SpcOpAndADpX, SpcOpAndAAbsX, SpcOpAndAAbsY, SpcOpAndADpIndY, SpcOpAndDpImm, SpcOpAndIndXIndY, SpcOpIncwDp,         SpcOpRolDpX,  SpcOpRolA,    SpcOpIncX,    SpcOpCmpXDp,     SpcOpCallAbs,     // 3x
    SpcOpSetp,   SpcOpTcall4,  SpcOpSet1DpBit2, SpcOpBbsDpBit2Rel, SpcOpEorADp,  SpcOpEorAAbs,  SpcOpEorAIndX, SpcOpEorADpXInd, SpcOpEorAImm,  SpcOpEorDpDp,     SpcOpAnd1CMemBit,    SpcOpLsrDp,   SpcOpLsrAbs,  SpcOpPushX,   SpcOpTclr1Abs,   SpcOpPcallUpage,  // 4x
    SpcOpBvcRel, SpcOpTcall5,  SpcOpClr1DpBit2, SpcOpBbcDpBit2Rel, SpcOpEorADpX, SpcOpEorAAbsX, SpcOpEorAAbsY, SpcOpEorADpIndY, SpcOpEorDpImm, SpcOpEorIndXIndY, SpcOpCmpwYaDp,       SpcOpLsrDpX,  SpcOpLsrA,    SpcOpMovXA,   SpcOpCmpYAbs,    SpcOpJmpAbs,      // 5x
    SpcOpClrc,   SpcOpTcall6,  SpcOpSet1DpBit3, SpcOpBbsDpBit3Rel, SpcOpCmpADp,  SpcOpCmpAAbs,  SpcOpCmpAIndX, SpcOpCmpADpXInd, SpcOpCmpAImm,  SpcOpCmpDpDp,     SpcOpAnd1CNotMemBit, SpcOpRorDp,   SpcOpRorAbs,  SpcOpPushY,   SpcOpDbnzDpRel,  SpcOpRet,         // 6x
    SpcOpBvsRel, SpcOpTcall7,  SpcOpClr1DpBit3, SpcOpBbcDpBit3Rel, SpcOpCmpADpX, SpcOpCmpAAbsX, SpcOpCmpAAbsY, SpcOpCmpADpIndY, SpcOpCmpDpImm, SpcOpCmpIndXIndY, SpcOpAddwYaDp,       SpcOpRorDpX,  SpcOpRorA,    SpcOpMovAX,   SpcOpCmpYDp,     SpcOpReti,        // 7x
    SpcOpSetc,   SpcOpTcall8,  SpcOpSet1DpBit4, SpcOpBbsDpBit4Rel, SpcOpAdcADp,  SpcOpAdcAAbs,  SpcOpAdcAIndX, SpcOpAdcADpXInd, SpcOpAdcAImm,  SpcOpAdcDpDp,     SpcOpEor1CMemBit,    SpcOpDecDp,   SpcOpDecAbs,  SpcOpMovYImm, SpcOpPopPsw,     SpcOpMovDpImm,    // 8x
    SpcOpBccRel, SpcOpTcall9,  SpcOpClr1DpBit4, SpcOpBbcDpBit4Rel, SpcOpAdcADpX, SpcOpAdcAAbsX, SpcOpAdcAAbsY, SpcOpAdcADpIndY, SpcOpAdcDpImm, SpcOpAdcIndXIndY, SpcOpSubwYaDp,       SpcOpDecDpX,  SpcOpDecA,    SpcOpMovXSp,  SpcOpDivYaX,     SpcOpXcnA,        // 9x
    SpcOpEi,     SpcOpTcall10, SpcOpSet1DpBit5, SpcOpBbsDpBit5Rel, SpcOpSbcADp,  SpcOpSbcAAbs,  SpcOpSbcAIndX, SpcOpSbcADpXInd, SpcOpSbcAImm,  SpcOpSbcDpDp,     SpcOpMov1CMemBit,    SpcOpIncDp,   SpcOpIncAbs,  SpcOpCmpYImm, SpcOpPopA,       SpcOpMovIndXIncA, // Ax
    SpcOpBcsRel, SpcOpTcall11, SpcOpClr1DpBit5, SpcOpBbcDpBit5Rel, SpcOpSbcADpX, SpcOpSbcAAbsX, SpcOpSbcAAbsY, SpcOpSbcADpIndY, SpcOpSbcDpImm, SpcOpSbcIndXIndY, SpcOpMovwYaDp,       SpcOpIncDpX,  SpcOpIncA,    SpcOpMovSpX,  SpcOpDasA,       SpcOpMovAIndXInc, // Bx
    SpcOpDi,     SpcOpTcall12, SpcOpSet1DpBit6, SpcOpBbsDpBit6Rel, SpcOpMovDpA,  SpcOpMovAbsA,  SpcOpMovIndXA, SpcOpMovDpXIndA, SpcOpCmpXImm,  SpcOpMovAbsX,     SpcOpMov1MemBitC,    SpcOpMovDpY,  SpcOpMovAbsY, SpcOpMovXImm, SpcOpPopX,       SpcOpMulYa,       // Cx
    SpcOpBneRel, SpcOpTcall13, SpcOpClr1DpBit6, SpcOpBbcDpBit6Rel, SpcOpMovDpXA, SpcOpMovAbsXA, SpcOpMovAbsYA, SpcOpMovDpIndYA, SpcOpMovDpX,   SpcOpMovDpYX,     SpcOpMovwDpYa,       SpcOpMovDpXY, SpcOpDecY,    SpcOpMovAY,   SpcOpCbneDpXRel, SpcOpDaaA,        // Dx
    SpcOpClrv,   SpcOpTcall14, SpcOpSet1DpBit7, SpcOpBbsDpBit7Rel, SpcOpMovADp,  SpcOpMovAAbs,  SpcOpMovAIndX, SpcOpMovADpXInd, SpcOpMovAImm,  SpcOpMovXAbs,     SpcOpNot1MemBit,     SpcOpMovYDp,  SpcOpMovYAbs, SpcOpNotc,    SpcOpPopY,       SpcOpSleep,       // Ex
    SpcOpBeqRel, SpcOpTcall15, SpcOpClr1DpBit7, SpcOpBbcDpBit7Rel, SpcOpMovADpX, SpcOpMovAAbsX, SpcOpMovAAbsY, SpcOpMovADpIndY, SpcOpMovXDp,   SpcOpMovXDpY,     SpcOpMovDpDp,        SpcOpMovYDpX, SpcOpIncY,    SpcOpMovYA,   SpcOpDbnzYRel,   SpcOpStop,        // Fx
    // clang-format on
};

// SPC700 cycles of each opcode; a taken conditional branch adds two.
const uint8_t SPC_OPCODE_CYCLES[256] = {
    // clang-format off
//x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
   2,  8,  4,  5,  3,  4,  3,  6,  2,  6,  5,  4,  5,  4,  6,  8, // 0x
   2,  8,  4,  5,  4,  5,  5,  6,  5,  5,  6,  5,  2,  2,  4,  6, // 1x
   2,  8,  4,  5,  3,  4,  3,  6,  2,  6,  5,  4,  5,  4,  5,  4, // 2x
   2,  8,  4,  5,  4,  5,  5,  6,  5,  5,  6,  5,  2,  2,  3,  8, // 3x
   2,  8,  4,  5,  3,  4,  3,  6,  2,  6,  4,  4,  5,  4,  6,  6, // 4x
   2,  8,  4,  5,  4,  5,  5,  6,  5,  5,  4,  5,  2,  2,  4,  3, // 5x
   2,  8,  4,  5,  3,  4,  3,  6,  2,  6,  4,  4,  5,  4,  5,  5, // 6x
   2,  8,  4,  5,  4,  5,  5,  6,  5,  5,  5,  5,  2,  2,  3,  6, // 7x
   2,  8,  4,  5,  3,  4,  3,  6,  2,  6,  5,  4,  5,  2,  4,  5, // 8x
   2,  8,  4,  5,  4,  5,  5,  6,  5,  5,  5,  5,  2,  2, 12,  5, // 9x
   3,  8,  4,  5,  3,  4,  3,  6,  2,  6,  4,  4,  5,  2,  4,  4, // Ax
   2,  8,  4,  5,  4,  5,  5,  6,  5,  5,  5,  5,  2,  2,  3,  4, // Bx
   3,  8,  4,  5,  4,  5,  4,  7,  2,  5,  6,  4,  5,  2,  4,  9, // Cx
   2,  8,  4,  5,  5,  6,  6,  7,  4,  5,  4,  5,  2,  2,  6,  3, // Dx
   2,  8,  4,  5,  3,  4,  3,  6,  2,  4,  5,  3,  4,  3,  4,  3, // Ex
   2,  8,  4,  5,  4,  5,  5,  6,  3,  4,  5,  4,  2,  2,  4,  3, // Fx
    // clang-format on
};
