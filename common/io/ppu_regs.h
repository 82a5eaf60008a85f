#pragma once

#include <cstdint>

// The B-bus registers $2100-$21FF by their hardware names: the PPU ($2100-
// $213F), the sound CPU's ports ($2140-$2143, mirrored up to $217F) and the
// work-RAM port ($2180-$2183).  The values are CPU addresses, which are also
// the indices of the I/O register image; a DMA channel's B address is the low
// byte (REG_x - B_BUS_BASE).

constexpr uint16_t B_BUS_BASE = 0x2100;

// clang-format off
// PPU1/PPU2, write side.
constexpr uint16_t REG_INIDISP = 0x2100; // bit 7 forced blank, bits 0-3 brightness
constexpr uint16_t REG_OBSEL   = 0x2101; // bits 5-7 sprite sizes, 3-4 second-table gap, 0-2 name base (8 K words)
constexpr uint16_t REG_OAMADDL = 0x2102; // OAM word address, low byte
constexpr uint16_t REG_OAMADDH = 0x2103; // bit 7 priority rotation, bit 0 address bit 8 (high table)
constexpr uint16_t REG_OAMDATA = 0x2104; // OAM data port: low-table words are written in pairs
constexpr uint16_t REG_BGMODE  = 0x2105; // bits 4-7 16x16 tiles of BG1-BG4, bit 3 BG3 priority, bits 0-2 mode
constexpr uint16_t REG_MOSAIC  = 0x2106; // bits 4-7 size - 1, bits 0-3 BG1-BG4 enables
constexpr uint16_t REG_BG1SC   = 0x2107; // bits 2-6 tilemap base (1 K words), bits 0-1 size
constexpr uint16_t REG_BG2SC   = 0x2108;
constexpr uint16_t REG_BG3SC   = 0x2109;
constexpr uint16_t REG_BG4SC   = 0x210A;
constexpr uint16_t REG_BG12NBA = 0x210B; // character bases (4 K words): bits 0-2 BG1, 4-6 BG2
constexpr uint16_t REG_BG34NBA = 0x210C; // bits 0-2 BG3, 4-6 BG4
constexpr uint16_t REG_BG1HOFS = 0x210D; // scroll registers, each written twice (low, high) through one shared latch
constexpr uint16_t REG_BG1VOFS = 0x210E;
constexpr uint16_t REG_BG2HOFS = 0x210F;
constexpr uint16_t REG_BG2VOFS = 0x2110;
constexpr uint16_t REG_BG3HOFS = 0x2111;
constexpr uint16_t REG_BG3VOFS = 0x2112;
constexpr uint16_t REG_BG4HOFS = 0x2113;
constexpr uint16_t REG_BG4VOFS = 0x2114;
constexpr uint16_t REG_VMAIN   = 0x2115; // bit 7 step after the high byte, bits 2-3 address remap, bits 0-1 step 1/32/128
constexpr uint16_t REG_VMADDL  = 0x2116; // VRAM word address
constexpr uint16_t REG_VMADDH  = 0x2117;
constexpr uint16_t REG_VMDATAL = 0x2118; // VRAM data port, low byte
constexpr uint16_t REG_VMDATAH = 0x2119; // VRAM data port, high byte
constexpr uint16_t REG_M7SEL   = 0x211A; // bits 6-7 outside-the-map mode, bit 1 V flip, bit 0 H flip
constexpr uint16_t REG_M7A     = 0x211B; // Mode 7 matrix and centre, each written twice (low, high);
constexpr uint16_t REG_M7B     = 0x211C; // M7A and M7B also feed the signed multiplier (MPYL-MPYH)
constexpr uint16_t REG_M7C     = 0x211D;
constexpr uint16_t REG_M7D     = 0x211E;
constexpr uint16_t REG_M7X     = 0x211F;
constexpr uint16_t REG_M7Y     = 0x2120;
constexpr uint16_t REG_CGADD   = 0x2121; // CGRAM colour index; restarts both byte toggles
constexpr uint16_t REG_CGDATA  = 0x2122; // CGRAM data port: low byte, then high byte (bits 0-6)
constexpr uint16_t REG_W12SEL  = 0x2123; // window masks, four bits per layer (BG1/BG2): bit 0/2 invert, 1/3 enable
constexpr uint16_t REG_W34SEL  = 0x2124; // BG3/BG4
constexpr uint16_t REG_WOBJSEL = 0x2125; // sprites / colour window
constexpr uint16_t REG_WH0     = 0x2126; // window 1 left edge
constexpr uint16_t REG_WH1     = 0x2127; // window 1 right edge
constexpr uint16_t REG_WH2     = 0x2128; // window 2 left edge
constexpr uint16_t REG_WH3     = 0x2129; // window 2 right edge
constexpr uint16_t REG_WBGLOG  = 0x212A; // window logic of BG1-BG4, two bits each (OR, AND, XOR, XNOR)
constexpr uint16_t REG_WOBJLOG = 0x212B; // bits 0-1 sprites, 2-3 colour window
constexpr uint16_t REG_TM      = 0x212C; // main-screen layers: bits 0-3 BG1-BG4, bit 4 sprites
constexpr uint16_t REG_TS      = 0x212D; // sub-screen layers
constexpr uint16_t REG_TMW     = 0x212E; // main-screen window masking, same bits
constexpr uint16_t REG_TSW     = 0x212F; // sub-screen window masking
constexpr uint16_t REG_CGWSEL  = 0x2130; // bits 6-7 force black, 4-5 colour math window, bit 1 add the sub screen, bit 0 direct colour
constexpr uint16_t REG_CGADSUB = 0x2131; // bit 7 subtract, bit 6 half, bits 0-5 layers (BG1-BG4, sprites, backdrop)
constexpr uint16_t REG_COLDATA = 0x2132; // bits 5-7 select blue/green/red, bits 0-4 the fixed colour's intensity
constexpr uint16_t REG_SETINI  = 0x2133; // bit 6 EXTBG, bit 3 pseudo hi-res, bit 2 overscan, bit 1 sprite interlace, bit 0 interlace
// PPU1/PPU2, read side.
constexpr uint16_t REG_MPYL    = 0x2134; // 24-bit signed product M7A x (M7B >> 8)
constexpr uint16_t REG_MPYM    = 0x2135;
constexpr uint16_t REG_MPYH    = 0x2136;
constexpr uint16_t REG_SLHV    = 0x2137; // read: latches the H and V counters (while WRIO bit 7 is set)
constexpr uint16_t REG_RDOAM   = 0x2138; // OAM data read port
constexpr uint16_t REG_RDVRAML = 0x2139; // VRAM read latch, low byte
constexpr uint16_t REG_RDVRAMH = 0x213A; // VRAM read latch, high byte
constexpr uint16_t REG_RDCGRAM = 0x213B; // CGRAM read port: low byte, then high byte
constexpr uint16_t REG_OPHCT   = 0x213C; // latched H counter: low byte, then bit 8
constexpr uint16_t REG_OPVCT   = 0x213D; // latched V counter: low byte, then bit 8
constexpr uint16_t REG_STAT77  = 0x213E; // bit 7 sprite time over, bit 6 range over, bits 0-3 PPU1 version
constexpr uint16_t REG_STAT78  = 0x213F; // bit 7 interlace field, bit 6 counters latched, bit 4 PAL, bits 0-3 PPU2 version
// The sound CPU's four ports (mirrored over $2144-$217F).
constexpr uint16_t REG_APUIO0  = 0x2140;
constexpr uint16_t REG_APUIO1  = 0x2141;
constexpr uint16_t REG_APUIO2  = 0x2142;
constexpr uint16_t REG_APUIO3  = 0x2143;
// The work-RAM port.
constexpr uint16_t REG_WMDATA  = 0x2180; // byte at the port address, which then steps by one
constexpr uint16_t REG_WMADDL  = 0x2181; // 17-bit port address: bits 0-7
constexpr uint16_t REG_WMADDM  = 0x2182; // bits 8-15
constexpr uint16_t REG_WMADDH  = 0x2183; // bit 0: address bit 16
// clang-format on

// The PPU's registers, $2100-$213F.
constexpr uint16_t PPU_REGISTER_COUNT = REG_STAT78 - REG_INIDISP + 1;
