// The SPC700 opcode table and cycle table, laid out as the opcode map: one
// block per high nibble, the low nibble running left to right.
#include "common/sound/spc700.h"
#include "common/sound/spc700_ops.h"

// clang-format off
const SpcOpcodeHandler SpcOpcodeTable[256] = {
  SpcOpNop,            SpcOpTcall0,         SpcOpSet1DpBit0,     SpcOpBbsDpBit0Rel,  // 0x00
  SpcOpOrADp,          SpcOpOrAAbs,         SpcOpOrAIndX,        SpcOpOrADpXInd,     // 0x04
  SpcOpOrAImm,         SpcOpOrDpDp,         SpcOpOr1CMemBit,     SpcOpAslDp,         // 0x08
  SpcOpAslAbs,         SpcOpPushPsw,        SpcOpTset1Abs,       SpcOpBrk,           // 0x0C
  SpcOpBplRel,         SpcOpTcall1,         SpcOpClr1DpBit0,     SpcOpBbcDpBit0Rel,  // 0x10
  SpcOpOrADpX,         SpcOpOrAAbsX,        SpcOpOrAAbsY,        SpcOpOrADpIndY,     // 0x14
  SpcOpOrDpImm,        SpcOpOrIndXIndY,     SpcOpDecwDp,         SpcOpAslDpX,        // 0x18
  SpcOpAslA,           SpcOpDecX,           SpcOpCmpXAbs,        SpcOpJmpAbsXInd,    // 0x1C
  SpcOpClrp,           SpcOpTcall2,         SpcOpSet1DpBit1,     SpcOpBbsDpBit1Rel,  // 0x20
  SpcOpAndADp,         SpcOpAndAAbs,        SpcOpAndAIndX,       SpcOpAndADpXInd,    // 0x24
  SpcOpAndAImm,        SpcOpAndDpDp,        SpcOpOr1CNotMemBit,  SpcOpRolDp,         // 0x28
  SpcOpRolAbs,         SpcOpPushA,          SpcOpCbneDpRel,      SpcOpBraRel,        // 0x2C
  SpcOpBmiRel,         SpcOpTcall3,         SpcOpClr1DpBit1,     SpcOpBbcDpBit1Rel,  // 0x30
  SpcOpAndADpX,        SpcOpAndAAbsX,       SpcOpAndAAbsY,       SpcOpAndADpIndY,    // 0x34
  SpcOpAndDpImm,       SpcOpAndIndXIndY,    SpcOpIncwDp,         SpcOpRolDpX,        // 0x38
  SpcOpRolA,           SpcOpIncX,           SpcOpCmpXDp,         SpcOpCallAbs,       // 0x3C
  SpcOpSetp,           SpcOpTcall4,         SpcOpSet1DpBit2,     SpcOpBbsDpBit2Rel,  // 0x40
  SpcOpEorADp,         SpcOpEorAAbs,        SpcOpEorAIndX,       SpcOpEorADpXInd,    // 0x44
  SpcOpEorAImm,        SpcOpEorDpDp,        SpcOpAnd1CMemBit,    SpcOpLsrDp,         // 0x48
  SpcOpLsrAbs,         SpcOpPushX,          SpcOpTclr1Abs,       SpcOpPcallUpage,    // 0x4C
  SpcOpBvcRel,         SpcOpTcall5,         SpcOpClr1DpBit2,     SpcOpBbcDpBit2Rel,  // 0x50
  SpcOpEorADpX,        SpcOpEorAAbsX,       SpcOpEorAAbsY,       SpcOpEorADpIndY,    // 0x54
  SpcOpEorDpImm,       SpcOpEorIndXIndY,    SpcOpCmpwYaDp,       SpcOpLsrDpX,        // 0x58
  SpcOpLsrA,           SpcOpMovXA,          SpcOpCmpYAbs,        SpcOpJmpAbs,        // 0x5C
  SpcOpClrc,           SpcOpTcall6,         SpcOpSet1DpBit3,     SpcOpBbsDpBit3Rel,  // 0x60
  SpcOpCmpADp,         SpcOpCmpAAbs,        SpcOpCmpAIndX,       SpcOpCmpADpXInd,    // 0x64
  SpcOpCmpAImm,        SpcOpCmpDpDp,        SpcOpAnd1CNotMemBit, SpcOpRorDp,         // 0x68
  SpcOpRorAbs,         SpcOpPushY,          SpcOpDbnzDpRel,      SpcOpRet,           // 0x6C
  SpcOpBvsRel,         SpcOpTcall7,         SpcOpClr1DpBit3,     SpcOpBbcDpBit3Rel,  // 0x70
  SpcOpCmpADpX,        SpcOpCmpAAbsX,       SpcOpCmpAAbsY,       SpcOpCmpADpIndY,    // 0x74
  SpcOpCmpDpImm,       SpcOpCmpIndXIndY,    SpcOpAddwYaDp,       SpcOpRorDpX,        // 0x78
  SpcOpRorA,           SpcOpMovAX,          SpcOpCmpYDp,         SpcOpReti,          // 0x7C
  SpcOpSetc,           SpcOpTcall8,         SpcOpSet1DpBit4,     SpcOpBbsDpBit4Rel,  // 0x80
  SpcOpAdcADp,         SpcOpAdcAAbs,        SpcOpAdcAIndX,       SpcOpAdcADpXInd,    // 0x84
  SpcOpAdcAImm,        SpcOpAdcDpDp,        SpcOpEor1CMemBit,    SpcOpDecDp,         // 0x88
  SpcOpDecAbs,         SpcOpMovYImm,        SpcOpPopPsw,         SpcOpMovDpImm,      // 0x8C
  SpcOpBccRel,         SpcOpTcall9,         SpcOpClr1DpBit4,     SpcOpBbcDpBit4Rel,  // 0x90
  SpcOpAdcADpX,        SpcOpAdcAAbsX,       SpcOpAdcAAbsY,       SpcOpAdcADpIndY,    // 0x94
  SpcOpAdcDpImm,       SpcOpAdcIndXIndY,    SpcOpSubwYaDp,       SpcOpDecDpX,        // 0x98
  SpcOpDecA,           SpcOpMovXSp,         SpcOpDivYaX,         SpcOpXcnA,          // 0x9C
  SpcOpEi,             SpcOpTcall10,        SpcOpSet1DpBit5,     SpcOpBbsDpBit5Rel,  // 0xA0
  SpcOpSbcADp,         SpcOpSbcAAbs,        SpcOpSbcAIndX,       SpcOpSbcADpXInd,    // 0xA4
  SpcOpSbcAImm,        SpcOpSbcDpDp,        SpcOpMov1CMemBit,    SpcOpIncDp,         // 0xA8
  SpcOpIncAbs,         SpcOpCmpYImm,        SpcOpPopA,           SpcOpMovIndXIncA,   // 0xAC
  SpcOpBcsRel,         SpcOpTcall11,        SpcOpClr1DpBit5,     SpcOpBbcDpBit5Rel,  // 0xB0
  SpcOpSbcADpX,        SpcOpSbcAAbsX,       SpcOpSbcAAbsY,       SpcOpSbcADpIndY,    // 0xB4
  SpcOpSbcDpImm,       SpcOpSbcIndXIndY,    SpcOpMovwYaDp,       SpcOpIncDpX,        // 0xB8
  SpcOpIncA,           SpcOpMovSpX,         SpcOpDasA,           SpcOpMovAIndXInc,   // 0xBC
  SpcOpDi,             SpcOpTcall12,        SpcOpSet1DpBit6,     SpcOpBbsDpBit6Rel,  // 0xC0
  SpcOpMovDpA,         SpcOpMovAbsA,        SpcOpMovIndXA,       SpcOpMovDpXIndA,    // 0xC4
  SpcOpCmpXImm,        SpcOpMovAbsX,        SpcOpMov1MemBitC,    SpcOpMovDpY,        // 0xC8
  SpcOpMovAbsY,        SpcOpMovXImm,        SpcOpPopX,           SpcOpMulYa,         // 0xCC
  SpcOpBneRel,         SpcOpTcall13,        SpcOpClr1DpBit6,     SpcOpBbcDpBit6Rel,  // 0xD0
  SpcOpMovDpXA,        SpcOpMovAbsXA,       SpcOpMovAbsYA,       SpcOpMovDpIndYA,    // 0xD4
  SpcOpMovDpX,         SpcOpMovDpYX,        SpcOpMovwDpYa,       SpcOpMovDpXY,       // 0xD8
  SpcOpDecY,           SpcOpMovAY,          SpcOpCbneDpXRel,     SpcOpDaaA,          // 0xDC
  SpcOpClrv,           SpcOpTcall14,        SpcOpSet1DpBit7,     SpcOpBbsDpBit7Rel,  // 0xE0
  SpcOpMovADp,         SpcOpMovAAbs,        SpcOpMovAIndX,       SpcOpMovADpXInd,    // 0xE4
  SpcOpMovAImm,        SpcOpMovXAbs,        SpcOpNot1MemBit,     SpcOpMovYDp,        // 0xE8
  SpcOpMovYAbs,        SpcOpNotc,           SpcOpPopY,           SpcOpSleep,         // 0xEC
  SpcOpBeqRel,         SpcOpTcall15,        SpcOpClr1DpBit7,     SpcOpBbcDpBit7Rel,  // 0xF0
  SpcOpMovADpX,        SpcOpMovAAbsX,       SpcOpMovAAbsY,       SpcOpMovADpIndY,    // 0xF4
  SpcOpMovXDp,         SpcOpMovXDpY,        SpcOpMovDpDp,        SpcOpMovYDpX,       // 0xF8
  SpcOpIncY,           SpcOpMovYA,          SpcOpDbnzYRel,       SpcOpStop,          // 0xFC
};

// SPC700 cycles of each opcode; a taken conditional branch adds two.
const uint8_t SPC_OPCODE_CYCLES[256] = {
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
};
// clang-format on
