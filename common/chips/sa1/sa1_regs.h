#pragma once

#include <cstdint>

// The SA-1's registers in the I/O page.  $2200-$225B are written by either
// CPU, $2300-$230D read by either; the bytes live in the register image.

// Control, interrupts and vectors.
constexpr uint16_t SA1_CCNT = 0x2200; // SA-1 control: 7 IRQ, 6 wait, 5 reset, 4 NMI, 3-0 message
constexpr uint16_t SA1_SIE = 0x2201;  // main-CPU interrupt enables: 7 IRQ, 5 DMA / conversion
constexpr uint16_t SA1_SIC = 0x2202;  // main-CPU interrupt clears: 7 IRQ, 5 DMA / conversion
constexpr uint16_t SA1_CRV = 0x2203;  // SA-1 reset vector, low byte first
constexpr uint16_t SA1_CNV = 0x2205;  // SA-1 NMI vector
constexpr uint16_t SA1_CIV = 0x2207;  // SA-1 IRQ vector
constexpr uint16_t SA1_SCNT = 0x2209; // main-CPU control: 7 IRQ, 6 IRQ vector from SIV, 3-0 message
constexpr uint16_t SA1_CIE = 0x220A;  // SA-1 interrupt enables: 7 main CPU, 6 timer, 5 DMA, 4 NMI
constexpr uint16_t SA1_CIC = 0x220B;  // SA-1 interrupt clears, bits as CIE
constexpr uint16_t SA1_SIV = 0x220E;  // the main CPU's IRQ vector while SCNT bit 6 is set

// Timer.
constexpr uint16_t SA1_TMC = 0x2210;  // 7 linear (else HV), 1 V match enable, 0 H match enable
constexpr uint16_t SA1_CTR = 0x2211;  // any write restarts the count at 0
constexpr uint16_t SA1_HCNT = 0x2212; // H match, 9 bits
constexpr uint16_t SA1_VCNT = 0x2214; // V match, 9 bits

// ROM and BW-RAM mapping.
constexpr uint16_t SA1_CXB = 0x2220; // ROM windows $2220-$2223: the 1 MB block of each bank group
constexpr uint16_t SA1_FXB = 0x2223;
constexpr uint16_t SA1_BMAPS = 0x2224; // the main CPU's 8 KB BW-RAM window
constexpr uint16_t SA1_BMAP = 0x2225;  // the SA-1's BW-RAM window; bit 7 the bit-map view
constexpr uint16_t SA1_CBWE = 0x2228;  // BW-RAM write protection (not enforced)

// DMA and character conversion.
constexpr uint16_t SA1_DCNT = 0x2230; // 7 enable, 5 conversion, 4 type 1, 2 to BW-RAM, 1-0 source
constexpr uint16_t SA1_CDMA = 0x2231; // 7 end of conversion, 4-2 characters per row, 1-0 depth
constexpr uint16_t SA1_SDA = 0x2232;  // source address, 24 bits
constexpr uint16_t SA1_DDA = 0x2235;  // destination address, 24 bits
constexpr uint16_t SA1_DDA_MID = 0x2236;
constexpr uint16_t SA1_DDA_HIGH = 0x2237;
constexpr uint16_t SA1_DTC = 0x2238; // byte count, 16 bits
constexpr uint16_t SA1_BBF = 0x223F; // bit-map format: bit 7 two bits per pixel, else four
constexpr uint16_t SA1_BRF = 0x2240; // bit-map register file $2240-$224F
constexpr uint16_t SA1_BRF_END = 0x224F;

// Arithmetic unit.
constexpr uint16_t SA1_MCNT = 0x2250; // 1-0 mode: 0 multiply, 1 divide, 2-3 sum; bit 1 clears
constexpr uint16_t SA1_MAL = 0x2251;
constexpr uint16_t SA1_MAH = 0x2252;
constexpr uint16_t SA1_MBL = 0x2253;
constexpr uint16_t SA1_MBH = 0x2254; // starts the operation

// Variable-length bit port.
constexpr uint16_t SA1_VBD = 0x2258; // 7 advance on every VDP high read, 3-0 width (0 = 16)
constexpr uint16_t SA1_VDA = 0x2259; // data address, 24 bits
constexpr uint16_t SA1_VDA_HIGH = 0x225B;

// Status reads.
constexpr uint16_t SA1_SFR = 0x2300; // main-CPU flags: 7 IRQ, 5 DMA / conversion, 6 and 3-0 from SCNT
constexpr uint16_t SA1_CFR = 0x2301; // SA-1 flags: 7 IRQ, 6 timer, 5 DMA, 4 NMI, 3-0 message
constexpr uint16_t SA1_HCR = 0x2302; // timer H, 9 bits; reading the low byte latches H and V
constexpr uint16_t SA1_VCR = 0x2304; // timer V as latched, 9 bits
constexpr uint16_t SA1_MR = 0x2306;  // arithmetic result, five bytes $2306-$230A
constexpr uint16_t SA1_MR_TOP = 0x230A;
constexpr uint16_t SA1_VDPL = 0x230C; // variable-length data, 16 bits
constexpr uint16_t SA1_VDPH = 0x230D;
